// ScreenScript: a script of bench/screens/ that brings keyrings to one screen and holds it there,
// read for what the render benchmark needs to know about it. The script itself is an ordinary
// keyrings script; the benchmark reads its comments:
//
//   # Screen: NAME. ...        what the screen is (the first line)
//   # shows: a.b.c = VALUE     the state dump at the marks shows this (a JSON value at that path)
//   # frames: N                at most N frames of the screen are timed (a screen that passes)
//   # opened                   the screen opens during the command just before this line (a
//                              click, a key, or a wait for something that takes its time): the
//                              benchmark finds the frame with a headless run (ScanForOpening)
//   # hold                     the screen is up: the frames from here on are timed
//
// Frames are counted as keyrings runs them: `wait N` N, `tap`, `tap-column` and `click` 2, `down`,
// `drag`, `up` and `key` 1, everything else none. `wait Ns` is refused (its frames depend on the
// time scale), and so is a command the count does not know, so that a mark is never misplaced.
#pragma once

#include <optional>
#include <string>

namespace bench {

struct ScreenScript {
    std::string name;       // from "# Screen: NAME."
    std::string text;       // the whole file
    std::string showsPath;  // "/hud/SucceedPanel/active": a JSON pointer into the state dump
    std::string showsValue; // "true": JSON text
    int holdFrame = -1;     // frames run before "# hold"
    int openedFrame = -1;   // frames run before "# opened", -1 without one
    int openingFrom = -1;   // frames run before the command just before "# opened"
    int maxFrames = -1;     // "# frames: N", -1 without one

    // Reads and checks the file; on failure `error` names the file, the line and what is wrong.
    static std::optional<ScreenScript> Load(const std::string& path, std::string& error);

    // The script with a state dump at each mark: `dumpAt` + "-hold.json" and, where there is an
    // "# opened", `dumpAt` + "-opened.json".
    std::string WithChecks(const std::string& dumpAt) const;

    // The script up to "# opened" with a state dump after each frame of the command before it
    // (`dumpAt` + "-N.json" after frame N; a click or key, which cannot be split, after its last
    // frame), then the end of the run: for a headless run that finds the first frame of the screen.
    std::string ScanForOpening(const std::string& dumpAt) const;

    // Whether the dump at `path` shows what the script says; `error` says what it shows instead.
    bool Shows(const std::string& dumpPath, std::string& error) const;
};

} // namespace bench
