#include "app/autoplay/AutoplaySession.h"

#include "Project/Scenes/GameScene.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "app/DataDirectoryLock.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "app/autoplay/AutoplayReport.h"
#include "app/autoplay/Autoplayer.h"
#include "app/autoplay/BoardInvariants.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace frontend {
namespace {

// Keeps the error lines of the log, which an autoplayed game must not write.
class ErrorLines : public platform::LogSink {
public:
    void Write(platform::LogLevel level, std::string_view line) override {
        if (level == platform::LogLevel::Error) lines.emplace_back(line);
    }
    std::vector<std::string> lines;
};

// The ring indexes whose keys the level restores from the store.
std::set<int> SavedRings() {
    std::set<int> rings;
    namespace SaveKeys = Project::Scripts::Managers::SaveKeys;
    for (int i = 0; i < 64; ++i)
        if (SaveKeys::Has(SaveKeys::Ring(static_cast<size_t>(i)).values)) rings.insert(i);
    return rings;
}

constexpr size_t kViolationsShown = 20;

} // namespace

int AutoplaySession::Main(int argc, const char* const* argv) {
    AutoplayOptions options;
    if (const auto code = AutoplayOptions::Parse(argc, argv, options)) return *code;
    return AutoplaySession(std::move(options)).Run();
}

int AutoplaySession::Run() {
    // A run of its own unless told otherwise: a player's progress is never touched.
    std::string dataDir = options_.dataDir;
    const bool temporary = dataDir.empty();
    if (temporary) {
        std::string pattern = (std::filesystem::temp_directory_path() / "keyrings-autoplay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "keyrings: cannot make a data directory for the run\n");
            return kExitFailure;
        }
        dataDir = pattern;
    }

    // One run at a time on a data directory (a temporary one is this run's alone anyway).
    DataDirectoryLock lock;
    if (lock.Acquire(dataDir) == DataDirectoryLock::Result::Busy) {
        std::fprintf(stderr, "keyrings: %s\n", DataDirectoryLock::BusyMessage(dataDir).c_str());
        return kExitFailure;
    }

    // Information lines of the game (one per level start, one per stuck ring...) would drown the
    // report; warnings and errors still show.
    platform::Debug::SetConsoleLevel(platform::LogLevel::Warning);
    ErrorLines errors;
    platform::Debug::AddSink(&errors);
    platform::Screen::width = 540;
    platform::Screen::height = 1170;

    int64_t violationCount = 0, frames = 0;
    size_t printed = 0;
    std::string stall;
    {
        GameSession::Options setup;
        setup.seed = options_.seed;
        setup.store = OpenPreferenceStore(dataDir);
        setup.dataDirectory = dataDir;
        setup.keepRecords = false;
        GameSession session(std::move(setup));
        platform::Runtime& runtime = session.Runtime();
        platform::SceneManager::LoadNow(0);
        Autoplayer player(options_.seed);
        BoardInvariants board;
        size_t errorsSeen = 0;
        while (player.Finished().size() < static_cast<size_t>(options_.levels)) {
            player.BeforeFrame(runtime.scene());
            runtime.Tick(platform::Time::kFixedDelta);
            ++frames;
            std::vector<std::string> found;
            if (player.AfterFrame(runtime.scene(), board.Merges(), found)) board.StartLevel(SavedRings());
            board.Check(runtime.scene(), found);
            for (; errorsSeen < errors.lines.size(); ++errorsSeen)
                found.push_back("the log says: " + errors.lines[errorsSeen]);
            for (const std::string& v : found) {
                if (++violationCount <= static_cast<int64_t>(kViolationsShown))
                    std::printf("violation at frame %lld: %s\n", static_cast<long long>(frames), v.c_str());
            }
            for (; printed < player.Finished().size(); ++printed)
                std::printf("%s\n", AutoplayReport::LevelLine(player.Finished()[printed]).c_str());
            std::fflush(stdout);
            if (!player.Stall().empty()) {
                stall = player.Stall();
                break;
            }
        }
        runtime.SendQuit();

        std::printf("%s\n", AutoplayReport::Summary(player.Finished(), violationCount, frames).c_str());
        if (!stall.empty()) std::printf("autoplay stopped: %s\n", stall.c_str());
        if (!options_.report.empty()) {
            std::string error;
            const std::string title =
                "Key Rings autoplay: money and taps per level (seed " + std::to_string(options_.seed) + ")";
            if (!AutoplayReport::WriteChart(options_.report, player.Finished(), title, error)) {
                std::fprintf(stderr, "keyrings: %s\n", error.c_str());
                violationCount += 1;
            }
        }
    }
    platform::Debug::RemoveSink(&errors);
    lock.Release(); // after the session closed the store
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    if (Project::Scenes::DataProblemsFound()) {
        std::fprintf(stderr,
                     "keyrings: the designer data has problems (see the errors in the log); the run fails\n");
        return kExitFailure;
    }
    return violationCount == 0 && stall.empty() ? kExitOk : kExitFailure;
}

} // namespace frontend
