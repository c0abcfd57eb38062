#include "Project/Scenes/GameScene.h"

#include "Project/Scenes/BoardBuilder.h"
#include "Project/Scenes/GameDebugHooks.h"
#include "Project/Scenes/InterfaceScene.h"
#include "Project/Scenes/ManagersScene.h"
#include "Project/Scenes/NoticeLine.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/Saturating.h"
#include "Project/Scripts/Managers/Settings.h"
#include "Project/Scripts/Managers/StoreNotice.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/tween/Tween.h"

#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Project::Scenes {

namespace {

bool dataProblemsFound = false;

void ApplyFeedbackSettings(const DesignerData::FeedbackSettings& settings, platform::GameObject* object) {
    auto* feedback = object ? object->GetComponent<Scripts::Managers::FeedbackController>() : nullptr;
    if (!feedback) return;
    feedback->keyToCircleMoveTime = settings.keyToCircleMoveTime;
    feedback->keyOnCircleRotateTime = settings.keyOnCircleRotateTime;
    feedback->keyToCircleMoveTimeEase = settings.keyToCircleMoveTimeEase;
    feedback->keyOnCircleRotateTimeEase = settings.keyOnCircleRotateTimeEase;
    feedback->gridKeyMoveTime = settings.gridKeyMoveTime;
    feedback->gridKeyMoveEase = settings.gridKeyMoveEase;
    feedback->indicatorFadeTime = settings.indicatorFadeTime;
    feedback->indicatorAlphaMaxValue = settings.indicatorAlphaMaxValue;
}

// The data-error notice is world text 10 units in front of a camera with a vertical field of view
// of 60 degrees: 11.5 units high, and 5.3 wide on a portrait phone (9 by 19.5). Lines are wrapped
// to kNoticeWidth (with a margin on either side) and the problem is cut to kNoticeProblemLines,
// so that the notice fits the screen at any portrait size.
constexpr float kNoticeDistance = 10;
constexpr float kNoticeLineHeight = 0.3f;
constexpr float kNoticeWidth = 4.7f;
constexpr size_t kNoticeProblemLines = 24;
constexpr size_t kNoticeProblemBytes = 2048; // far more than 24 lines show; the log has the rest

bool OneOf(std::string_view set, unsigned char c) {
    return set.find(static_cast<char>(c)) != std::string_view::npos;
}

// The advance of a character in line heights, rounded up for its kind in the interface font
// (DejaVu Sans): narrow punctuation and letters, wide letters, capitals and symbols, the rest.
// A byte that continues a UTF-8 character adds nothing; a character beyond ASCII counts as wide
// as a line is high.

float NoticeAdvance(unsigned char c) {
    if ((c & 0xC0) == 0x80) return 0;
    if (c >= 0x80) return 1;
    if (OneOf(" !'(),-./:;[\\]`|Iijlfrt", c)) return 0.35f;
    if (OneOf("mwMW@%", c)) return 0.86f;
    if (std::isupper(c) || !std::isalnum(c)) return 0.72f;
    return 0.56f;
}

float NoticeWidth(std::string_view text) {
    float width = 0;
    for (const char c : text)
        width += NoticeAdvance(static_cast<unsigned char>(c));
    return width;
}

// Lines of `text` no wider than `width` line heights: broken at spaces, and a word wider than a
// line broken after its last '/', '.', '_' or ']' that fits (else after the last character that
// fits), never inside a UTF-8 character. '\n' ends a line.
std::vector<std::string> WrapNotice(std::string_view text, float width) {
    std::vector<std::string> lines;
    size_t paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
        const std::string_view paragraph = text.substr(paragraphStart, paragraphEnd - paragraphStart);
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', at);
            if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
            std::string_view word = paragraph.substr(at, wordEnd - at);
            at = wordEnd + 1;
            if (word.empty()) continue;
            if (!line.empty() && NoticeWidth(line) + NoticeAdvance(' ') + NoticeWidth(word) <= width) {
                line += ' ';
                line += word;
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            while (NoticeWidth(word) > width) {
                size_t fits = 0, breakAfter = 0;
                float used = 0;
                for (size_t i = 0; i < word.size(); ++i) {
                    used += NoticeAdvance(static_cast<unsigned char>(word[i]));
                    if (used > width) break;
                    const bool characterEnds =
                        i + 1 == word.size() || (static_cast<unsigned char>(word[i + 1]) & 0xC0) != 0x80;
                    if (!characterEnds) continue;
                    fits = i + 1;
                    if (OneOf("/._]", static_cast<unsigned char>(word[i]))) breakAfter = i + 1;
                }
                if (fits == 0) { // a line narrower than one character: one character a line
                    fits = 1;
                    while (fits < word.size() && (static_cast<unsigned char>(word[fits]) & 0xC0) == 0x80)
                        ++fits;
                }
                const size_t cut = breakAfter * 2 > fits ? breakAfter : fits;
                lines.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            }
            line = std::string(word);
        }
        lines.push_back(std::move(line));
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Data the game cannot run on: every problem goes to the log, and the scene shows only a notice:
// how many problems there are and the first, wrapped to fit the screen.
void BuildDataErrorScene(platform::Scene& scene, const DesignerData& data) {
    dataProblemsFound = true;
    for (const std::string& problem : data.problems)
        platform::Debug::LogError("Designer data: " + problem);
    platform::GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition(glm::vec3(0, 0, -kNoticeDistance));
    camera.AddComponent<platform::Camera>();
    platform::GameObject& notice = scene.Create("DataErrors");
    auto& label = notice.AddComponent<platform::Label>();
    label.fontSize = kNoticeLineHeight;
    label.richText = false; // a problem quotes the designer's text as it is
    label.alignment = platform::TextAlignment::Center;
    const float width = kNoticeWidth / kNoticeLineHeight;
    std::string_view first = data.problems.front();
    if (first.size() > kNoticeProblemBytes) {
        size_t cut = kNoticeProblemBytes;
        while (cut > 0 && (static_cast<unsigned char>(first[cut]) & 0xC0) == 0x80)
            --cut;
        first = first.substr(0, cut);
    }
    std::vector<std::string> problem = WrapNotice(first, width);
    if (problem.size() > kNoticeProblemLines) {
        problem.resize(kNoticeProblemLines);
        problem.back() = "...";
    }
    label.text =
        JoinLines(WrapNotice("The designer data has " + std::to_string(data.problems.size()) +
                                 (data.problems.size() == 1 ? " problem:" : " problems:"),
                             width)) +
        "\n\n" + JoinLines(problem) + "\n\n" +
        JoinLines(WrapNotice(
            data.problems.size() == 1 ? "It is in the log too." : "See the log for all of them.", width));
}

// The data the game scene is built from, read once and kept across scene loads: the last good
// data, or, before there was any, the data with problems that the data-error scene shows. It
// belongs to the assets directory it was read from (tests switch directories between scenes).
struct SceneData {
    std::shared_ptr<const DesignerData> data;
    std::string assetsPath;
};

SceneData& CurrentData() {
    static SceneData current;
    return current;
}

void BuildFromAssets(platform::Scene& scene) {
    SceneData& current = CurrentData();
    if (!current.data || current.assetsPath != platform::Resources::AssetsPath()) {
        current.assetsPath = platform::Resources::AssetsPath();
        current.data = std::make_shared<const DesignerData>(DesignerData::LoadGameData());
    }
    // The scene keeps the data alive while it builds, whatever a reload does meanwhile.
    const std::shared_ptr<const DesignerData> data = current.data;
    if (!data->Valid()) return BuildDataErrorScene(scene, *data);
    BuildGameScene(scene, *data);
}

// The notice of refused data: the first problem and how many more, fitted to the notice line.
std::string RefusedDataNotice(const std::vector<std::string>& problems) {
    const size_t more = problems.size() - 1;
    const std::string tail = more == 0   ? std::string()
                             : more == 1 ? std::string(" (and 1 more problem: see the log)")
                                         : " (and " + std::to_string(more) + " more problems: see the log)";
    return Scripts::Managers::StoreNotice::Fit("Designer data not reloaded: ", problems.front(), tail);
}

} // namespace

bool DataProblemsFound() {
    return dataProblemsFound;
}

DesignerReload ReloadDesignerData() {
    using Scripts::Managers::StoreNotice;
    SceneData& current = CurrentData();
    auto fresh = std::make_shared<const DesignerData>(DesignerData::LoadGameData());
    const bool hadGoodData =
        current.data && current.data->Valid() && current.assetsPath == platform::Resources::AssetsPath();
    DesignerReload result;
    result.problems = fresh->problems.size();
    if (fresh->Valid() || !hadGoodData) {
        // Good data replaces the last; before any good data, the data-error scene shows the new
        // problems (logging them as it is built).
        current.assetsPath = platform::Resources::AssetsPath();
        current.data = std::move(fresh);
        result.reloaded = current.data->Valid();
        if (result.reloaded) {
            dataProblemsFound = false;
            StoreNotice::SetDesignerNotice({});
        }
        if (platform::SceneManager::GetActiveSceneBuildIndex() == 0) {
            // The board saved as at the end of a run (tweens finished first), then the game's own
            // reload, which restores it.
            if (auto* game = platform::FindObjectOfType<Scripts::Managers::GameManager>()) {
                platform::Tweens::KillAll(true);
                game->SaveData();
                game->LoadLevel(false);
            } else {
                platform::SceneManager::LoadScene(0);
            }
        }
        return result;
    }
    for (const std::string& problem : fresh->problems)
        platform::Debug::LogError("Designer data: " + problem);
    StoreNotice::SetDesignerNotice(RefusedDataNotice(fresh->problems));
    return result;
}

// The layout of the level about to start: the saved "Level" counts the levels won, so the level
// in play is one more, as the game manager reports its start (the same clamped reading).
static const DesignerData::LevelLayout& LayoutOfLevelInPlay(const DesignerData& data) {
    using Scripts::Managers::SaturatingAdd;
    return data.LayoutOfLevel(SaturatingAdd(Scripts::Managers::StoredProgress::Level(), 1));
}

void BuildGameScene(platform::Scene& scene, const DesignerData& data) {
    // The player's settings first: the board is built and played with them.
    Scripts::Managers::Settings::Load();
    SceneRefs refs;
    refs.data = &data;
    refs.layout = &LayoutOfLevelInPlay(data);

    BuildView(scene, refs);
    BuildTemplates(scene, refs);
    BuildLevel(scene, refs);
    BuildBoard(scene, refs);
    BuildGameManager(scene, refs);

    // The managers, the canvas, its input panel, the in-play and level-won panels.
    refs.managers = BuildManagersScene(scene);
    ApplyFeedbackSettings(data.feedback, refs.managers.feedback);
    refs.gameManager->tutorial1 = refs.managers.tutorial1;
    refs.gameManager->tutorial2 = refs.managers.tutorial2;

    // The interface's further panels (the upgrade panel, tutorial3) are added here from `refs`.
    BuildInterfaceScene(scene, refs);
    // Last, so that it lies over every panel.
    BuildNoticeLine(*refs.managers.canvas);
}

void RegisterGameScenes() {
    // A new registration reads the data afresh, and no refusal from before stands.
    CurrentData() = {};
    Scripts::Managers::StoreNotice::SetDesignerNotice({});
    platform::SceneManager::RegisterScene(0, "Game", BuildFromAssets);
    RegisterGameDebugHooks();
}

} // namespace Project::Scenes
