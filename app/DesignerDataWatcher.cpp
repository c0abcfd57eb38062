#include "app/DesignerDataWatcher.h"

#include "Project/Scenes/DesignerData.h"
#include "Project/Scenes/GameScene.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace frontend {
namespace {

using Limits = Project::Scenes::DesignerData::Limits;

constexpr const char* kGameManager = "game_manager.json";
constexpr const char* kPriceFields[] = {"prizePerItemLevel", "rowLevelPrices", "columnLevelPrices",
                                        "minItemLevelPricing"};

// The names of the files game_manager.json names: the strings of its "levels" array and its four
// price fields, read as the designer data reads them. Anything the data would refuse (a wrong type,
// nesting too deep) is passed over: the reload reports it.
class NamedFiles : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<std::string> levels, prices;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool string(string_t& value) override {
        if (depth_ == 2 && inLevels_ && levels.size() < Limits::kMaxLevelFiles) levels.push_back(value);
        if (depth_ == 1 &&
            std::find(std::begin(kPriceFields), std::end(kPriceFields), key_) != std::end(kPriceFields))
            prices.push_back(value);
        return true;
    }
    bool start_object(std::size_t) override { return Enter(); }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override {
        inLevels_ = depth_ == 1 && key_ == "levels";
        return Enter();
    }
    bool end_array() override {
        if (depth_ == 2) inLevels_ = false;
        return Leave();
    }
    bool key(string_t& name) override {
        if (depth_ == 1) key_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Enter() {
        ++depth_;
        return depth_ <= Limits::kMaxJsonDepth;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    size_t depth_ = 0;
    bool inLevels_ = false;
    std::string key_;
};

} // namespace

void DesignerDataWatcher::Start(const std::string& assetsDir) {
    assetsDir_ = assetsDir;
    Rebuild();
    watching_ = true;
    nextCheck_ = std::chrono::steady_clock::now() + kWindowInterval;
}

std::vector<std::string> DesignerDataWatcher::Files() const {
    std::vector<std::string> names;
    for (const Watched& w : files_)
        names.push_back(w.name);
    return names;
}

DesignerDataWatcher::Stamp DesignerDataWatcher::Take(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<int64_t>(st.st_size), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void DesignerDataWatcher::Rebuild() {
    std::vector<std::string> names = {kGameManager};
    const std::optional<std::string> text =
        platform::Files::ReadText(platform::Files::Join(assetsDir_, kGameManager), Limits::kMaxFileBytes);
    NamedFiles named;
    if (text && nlohmann::json::sax_parse(*text, &named)) {
        names.insert(names.end(), named.levels.begin(), named.levels.end());
        names.insert(names.end(), named.prices.begin(), named.prices.end());
    } else {
        // What the last readable game_manager.json named is still what a repair will most likely
        // name again.
        for (const Watched& w : files_)
            if (w.name != kGameManager && w.name != "feedback.json" && w.name != "board.json")
                names.push_back(w.name);
    }
    names.push_back("feedback.json");
    names.push_back("board.json");

    std::vector<Watched> files;
    for (std::string& name : names) {
        if (name.empty() ||
            std::any_of(files.begin(), files.end(), [&](const Watched& w) { return w.name == name; }))
            continue;
        Watched w;
        w.path = platform::Files::Join(assetsDir_, name);
        w.name = std::move(name);
        w.stamp = Take(w.path);
        files.push_back(std::move(w));
    }
    files_ = std::move(files);
}

bool DesignerDataWatcher::Poll(bool everyFrame) {
    if (!watching_) return false;
    if (!everyFrame && std::chrono::steady_clock::now() < nextCheck_) return false;
    const bool changed = std::any_of(files_.begin(), files_.end(),
                                     [](const Watched& w) { return !(Take(w.path) == w.stamp); });
    if (changed) {
        // The stamps first, then the data: a change made while it is read shows at the next check.
        Rebuild();
        const Project::Scenes::DesignerReload result = Project::Scenes::ReloadDesignerData();
        if (result.reloaded)
            platform::Debug::Log("Designer data reloaded (" + std::to_string(files_.size()) + " files)");
    }
    // The interval runs from the end of this check, and of the reload it made.
    if (!everyFrame) nextCheck_ = std::chrono::steady_clock::now() + kWindowInterval;
    return changed;
}

} // namespace frontend
