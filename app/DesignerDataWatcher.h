// DesignerDataWatcher: developer mode's live reload of the designer data. It watches every file
// the data is read from, as the loader lists them (DesignerData::files: game_manager.json, the
// layouts and price tables it names, feedback.json and board.json), by existence, size, inode and
// modification time in nanoseconds, and when one changes reads the data again
// (Project::Scenes::ReloadDesignerData): good data reloads the game scene, data with problems is
// refused with a notice while play goes on with the last good data.
//
// Each check takes the files' stamps before the data is read, so that a change made while it is
// read (a file saved in parts) is seen by the next check and read again: data caught mid-write is
// refused once, then loaded when the write is complete. A changed game_manager.json may name other
// files; the list is made again at every change (the data read once more for it), so new files are
// watched from then on.
//
// A window checks at most every kWindowInterval of real time; headless, scripted and recorded
// runs, which tick at a fixed step, check on every frame, so a script sees an edit on its next
// frame. A frame on which nothing changed allocates nothing (the paths are built beforehand).
// The front end starts it only in developer mode: a player's run watches no file.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

class DesignerDataWatcher {
public:
    static constexpr std::chrono::milliseconds kWindowInterval{250};

    // Starts watching the data under `assetsDir`; call before the data is first read.
    void Start(const std::string& assetsDir);
    bool Watching() const { return watching_; }
    // Once a frame, before it ticks: checks the files when due (always with `everyFrame`), and
    // reloads on a change. True when the data was read again.
    bool Poll(bool everyFrame);

    // The files watched, relative to the assets directory (game_manager.json first).
    std::vector<std::string> Files() const;

private:
    struct Stamp {
        bool exists = false;
        int64_t size = 0;
        uint64_t inode = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Watched {
        std::string name; // relative to the assets directory
        std::string path; // built once
        Stamp stamp;
    };

    static Stamp Take(const std::string& path);
    // The watch list as the data names its files now, with fresh stamps; without a readable
    // game_manager.json the names of the list before are kept.
    void Rebuild();

    bool watching_ = false;
    std::string assetsDir_;
    std::vector<Watched> files_;
    std::chrono::steady_clock::time_point nextCheck_{};
};

} // namespace frontend
