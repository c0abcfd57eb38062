// DesignerData: every value the level designer tunes, read from the JSON files under assets/ and
// checked before the game scene is built.
//
//   game_manager.json    the game manager's public fields, the grid spacing, the files below,
//                        and which layout each level plays (levelCycleFrom, LayoutIndexOfLevel)
//   levels/*.json        level layouts: one record per ring, outermost first (name, band, place
//                        count, mesh scale, its keys' radius and scale, colour, entry indicators),
//                        and optionally the order of the key colour rule. A layout written before
//                        the ring records (lists by ring position beside the rings, typed places)
//                        still loads to the same layout; a field given in both forms is refused.
//   prices/*.json        the four price tables {"Pricing": {"<level>": price, ...}}
//   feedback.json        durations and eases of the key tweens, indicator fade
//   board.json           the look of the board: camera, light, grid, pipe, platform, key template,
//                        and optionally the rings' least tube thickness and colour-safe palette
//
// Load() never fails silently: each problem names the file, the field and what is wrong, in the
// form "<file>: <field>: <what>". The game is built only from data without problems. Every file
// must be a regular file of at most Limits::kMaxFileBytes holding one JSON object without a key
// twice in any object; every size, count, level and duration lies within Limits below.
#pragma once

#include "Project/Scripts/Core/BoardLimits.h"
#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "platform/render/Color.h"
#include "platform/tween/Tween.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Project::Scenes {

class DesignerData {
public:
    // The bounds of designer data: generous for a designer, small enough that the game stays
    // playable and its memory bounded. The README's "Designer data" section lists them.
    struct Limits {
        static constexpr size_t kMaxFileBytes = size_t{1} << 20; // one JSON file
        static constexpr size_t kMaxJsonDepth = 16;              // nested objects and arrays
        static constexpr size_t kMaxLevelFiles = 64;             // entries of game_manager.json "levels"
        static constexpr size_t kMinRings = 4;                   // the level start may drop the first
        static constexpr size_t kMaxRings = 16;                  // also the bound of every per-ring list
        static constexpr size_t kMinIndicatorGroups = 3;         // of their own, for the first three rings
        static constexpr int32_t kMinPlaces = 3;                 // three keys must fit to merge
        static constexpr int32_t kMaxPlaces = 64;
        static constexpr int32_t kMaxKeyLevel = 999;          // ring bands, spawn band; three digits on a key
        static constexpr int32_t kMaxSpawnGap = kMaxKeyLevel; // spawnedItemMaxValueDiff, from 0
        // The default grid plus every row and column the upgrade panel sells stays within the
        // largest grid (rows are bought up to level kMaxRowLevel, columns up to kMaxColumnLevel).
        static constexpr int32_t kMaxDefaultRows =
            Scripts::Core::kMaxGridRows - (Scripts::Managers::PrestigePanel::kMaxRowLevel - 1);
        static constexpr int32_t kMaxDefaultColumns =
            Scripts::Core::kMaxGridColumns - (Scripts::Managers::PrestigePanel::kMaxColumnLevel - 1);
        static constexpr int32_t kMaxPriceLevel = 999; // price table keys: levels 0 to this
        static constexpr size_t kMaxPriceEntries = static_cast<size_t>(kMaxPriceLevel) + 1;
        static constexpr float kMaxDuration = 10;   // seconds, every tween and fade
        static constexpr float kMaxLength = 1000;   // world units: offsets, radii, scales, label size
        static constexpr float kMaxTubePixels = 64; // rings.minimumTubePixels
    };
    static_assert(Limits::kMaxDefaultRows >= 1 && Limits::kMaxDefaultColumns >= 1,
                  "the largest grid leaves no room for the upgrades");

    struct Place {
        int idx = 0;
        glm::vec3 rotation{0};
    };
    struct IndicatorGroup {
        bool startsActive = false; // groups that appear later start with their objects off
    };
    // One ring of a layout. Its position in the layout (outermost first) is also the position
    // whose key radius and scale its keys take in play, until the level start drops the first ring
    // and the others move up (Project/Scripts/Core/Level.h).
    struct Ring {
        std::string name;
        int minLevel = 0;
        int maxLevel = 0;
        int placeCount = 0;
        std::vector<Place> places; // PlacesOf(placeCount), unless an older layout typed them
        float meshScale = 1;       // the ring mesh's scale; 1 is the size of the outermost position
        float keyRadius = 0;       // where its keys' boxes stand, from the centre
        glm::vec3 keyScale{1};     // its keys' box scale
        platform::Color colour = platform::Color::White(); // the tube's and its keys' colour
        // The entry indicators of its position. The rings that have their own come first (at
        // least the first three); a ring without shares those of the last ring before it.
        std::optional<IndicatorGroup> indicators;
    };
    struct LevelLayout {
        std::string file;
        float ringMeshRadius = 1; // torus radius at mesh scale 1
        float ringTubeRadius = 0.1f;
        std::vector<Ring> rings; // ring order, outermost first
        // Indexes into `rings`, each ring once, in the order the key colour rule walks them (a key
        // takes the colour of the first ring whose maxLevel reaches its level): ring order unless
        // the layout gives "colourOrder" (or an older layout listed its colours in another order).
        std::vector<size_t> colourOrder;
    };
    struct GameSettings {
        int spawnedItemMaxValueDiff = 1;
        int defaultMinItemLevel = 1;
        int defaultMaxItemLevel = 2;
        int defaultRowCount = 4;
        int defaultColumnCount = 4;
        float columnOffset = 3;
        float rowOffset = 3;
        bool keyboardSpawner = false; // the designer's digit keys put keys on the rings
    };
    struct FeedbackSettings {
        float keyToCircleMoveTime = 0.25f;
        float keyOnCircleRotateTime = 0.3f;
        platform::Ease keyToCircleMoveTimeEase = platform::Ease::Linear;
        platform::Ease keyOnCircleRotateTimeEase = platform::Ease::Linear;
        float gridKeyMoveTime = 0.3f;
        platform::Ease gridKeyMoveEase = platform::Ease::Linear;
        float indicatorFadeTime = 1;
        float indicatorAlphaMaxValue = 0.5f;
    };
    struct BoardLook {
        glm::vec3 cameraPosition{0, 0, -40};
        float cameraFieldOfView = 60;
        platform::Color background{0.1f, 0.1f, 0.15f, 1};
        glm::vec3 lightRotation{50, -30, 0};
        glm::vec3 gridPosition{0};
        glm::vec3 pipePosition{0};
        glm::vec3 platformSize{12, 12, 0.6f}; // at blend weights 0
        platform::Color platformColour{0.2f, 0.22f, 0.3f, 1};
        platform::Color slotColour{0.3f, 0.32f, 0.42f, 1};
        platform::Color pipeColour{0.5f, 0.5f, 0.55f, 1};
        glm::vec3 keyBoxSize{1, 0.6f, 1};
        float keyLabelSize = 0.55f;
        platform::Color keyLabelColour = platform::Color::White();
        // The rings' look beyond the layouts (the optional object "rings"): the least thickness of
        // a ring's tube on screen, in pixels, and the colour-safe palette by ring position in a
        // layout (repeated past its end), told apart under protanopia, deuteranopia and
        // tritanopia (the game's tests check the palette the game ships).
        float ringMinimumTubePixels = 3;
        std::vector<platform::Color> colourSafeRings = {{0.247f, 0.871f, 1.000f, 1},
                                                        {0.886f, 0.635f, 0.145f, 1},
                                                        {0.667f, 0.173f, 0.016f, 1},
                                                        {0.624f, 0.094f, 0.984f, 1},
                                                        {0.420f, 0.533f, 0.510f, 1}};
    };

    // The layouts, in the order the levels play them: level 1 plays the first (see
    // LayoutIndexOfLevel).
    std::vector<LevelLayout> levels;
    // game_manager.json "levelCycleFrom", optional: the layout (counted from 1) from which the
    // levels after the last layout cycle; 1 to levels.size(), by default 1.
    int32_t levelCycleFrom = 1;
    GameSettings game;
    FeedbackSettings feedback;
    BoardLook board;
    std::shared_ptr<Scripts::Core::LevelPriceMatching> prizePerItemLevel;
    std::shared_ptr<Scripts::Core::LevelPriceMatching> rowLevelPrices;
    std::shared_ptr<Scripts::Core::LevelPriceMatching> columnLevelPrices;
    std::shared_ptr<Scripts::Core::LevelPriceMatching> minItemLevelPricing;

    // "<file>: <field>: <what is wrong>", one per problem found.
    std::vector<std::string> problems;
    bool Valid() const { return problems.empty(); }

    // The files read whatever game_manager.json names, relative to the assets directory.
    static constexpr const char* kGameManagerFile = "game_manager.json";
    static constexpr const char* kFeedbackFile = "feedback.json";
    static constexpr const char* kBoardFile = "board.json";
    // Every file the data names, relative to the assets directory, each once, in the order Load
    // reads them: game_manager.json, the layouts and price tables it names, feedback.json and
    // board.json; also those that could not be read (what the live reload watches).
    std::vector<std::string> files;

    // Reads and checks everything under `assetsDir` (game_manager.json names the other files).
    static DesignerData Load(const std::string& assetsDir);
    // The same for the game's assets directory.
    static DesignerData LoadGameData();

    // Which layout a level plays: levels 1 to `layoutCount` play the layouts in order, and the
    // levels after them cycle through layouts `cycleFrom` to `layoutCount` (both counted from 1,
    // so 4 reads "levels 1 to 3 once, then cycle from the fourth"). `level` counts from 1, as the
    // game manager reports a level start; the result is an index into `levels`, from 0. Values out
    // of range are taken to their nearest end (level 1, the first or the last layout), so every
    // level up to INT32_MAX has a layout; no layouts give 0.
    static size_t LayoutIndexOfLevel(int32_t level, size_t layoutCount, int32_t cycleFrom);
    // The layout of `level` (counted from 1) by the rule above. The data must hold a layout.
    const LevelLayout& LayoutOfLevel(int32_t level) const;

    // The places of a ring of `placeCount` places (kMinPlaces to kMaxPlaces; none otherwise): place
    // k (from 0) has idx k + 1 and turns 360 / placeCount * (k + 1/2) degrees about Y, to the
    // ten-thousandth of a degree, as layouts have always written them (so a layout whose places
    // were typed plays the same without them).
    static std::vector<Place> PlacesOf(int placeCount);
    // Checks of a level layout alone (also run by Load); problems are appended.
    static void CheckLayout(const LevelLayout& layout, std::vector<std::string>& problems);
    // Name of an ease as the data writes it ("Linear", "OutQuad", ...), and back.
    static const char* EaseName(platform::Ease ease);
    static bool EaseFromName(const std::string& name, platform::Ease& out);
};

} // namespace Project::Scenes
