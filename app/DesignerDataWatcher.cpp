#include "app/DesignerDataWatcher.h"

#include "Project/Scenes/DesignerData.h"
#include "Project/Scenes/GameScene.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <sys/stat.h>

namespace frontend {
namespace {

using Project::Scenes::DesignerData;

constexpr const char* kGameManager = DesignerData::kGameManagerFile;

// Whether `name` is one of the files the data reads whatever game_manager.json says.
bool FixedFile(const std::string& name) {
    return name == kGameManager || name == DesignerData::kFeedbackFile || name == DesignerData::kBoardFile;
}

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
    // The files watched so far are stamped first (game_manager.json at the start), then the data
    // is read for the list of the files it names: an edit made meanwhile changes a file after its
    // stamp and shows at the next check. A file new to the list is stamped after that read, and
    // before the reload reads it.
    std::vector<Watched> before;
    const auto stamped = [this](std::vector<Watched>& list, const std::string& name) {
        if (name.empty() ||
            std::any_of(list.begin(), list.end(), [&](const Watched& w) { return w.name == name; }))
            return;
        Watched w;
        w.name = name;
        w.path = platform::Files::Join(assetsDir_, name);
        w.stamp = Take(w.path);
        list.push_back(std::move(w));
    };
    stamped(before, kGameManager);
    for (const Watched& w : files_)
        stamped(before, w.name);
    const std::vector<std::string> named = DesignerData::Load(assetsDir_).files;

    std::vector<Watched> files;
    const auto take = [&](const std::string& name) {
        const auto old =
            std::find_if(before.begin(), before.end(), [&](const Watched& w) { return w.name == name; });
        if (old == before.end())
            stamped(files, name);
        else if (std::none_of(files.begin(), files.end(), [&](const Watched& w) { return w.name == name; }))
            files.push_back(*old);
    };
    for (const std::string& name : named)
        take(name);
    // Data that names no file of its own has an unreadable game_manager.json: what the last
    // readable one named is still what a repair will most likely name again.
    if (std::all_of(named.begin(), named.end(), FixedFile))
        for (const Watched& w : before)
            take(w.name);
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
