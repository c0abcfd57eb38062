// ScriptCommand: one line of a keyrings script, parsed.
//
// Syntax: one command a line; words are separated by blanks; "double quotes" group a word with
// blanks or '#' in it (\" and \\ inside quotes); '#' outside quotes starts a comment.
//
//   wait N            N frames                  tap X Y      press, then release a frame later
//   wait Ns           N seconds of game time    down X Y     press
//   key K             letter or digit, 1 frame  drag X Y     move the pressed pointer
//   tap-column I      the front key of column I up X Y       release
//   click NAME        the object named NAME     focus-lost   the application loses focus
//   pref-int KEY V    pref-string KEY V         pref-delete KEY
//   dump FILE         screenshot FILE           quit
//
// X Y are pixels of the screen as in a screenshot: X from the left edge, Y from the TOP edge
// (the driver converts them to the platform's bottom-left origin). Fractions are allowed.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

struct ScriptCommand {
    enum class Kind {
        WaitFrames,
        WaitSeconds,
        Tap,
        Down,
        Drag,
        Up,
        TapColumn,
        Click,
        Key,
        PrefInt,
        PrefString,
        PrefDelete,
        FocusLost,
        Quit,
        Dump,
        Screenshot,
    };
    Kind kind = Kind::Quit;
    int line = 0;       // from 1
    std::string source; // the line as written
    int count = 0;      // WaitFrames: frames; TapColumn: column
    double seconds = 0; // WaitSeconds
    glm::vec2 point{0}; // pointer commands, from the top left
    char key = 0;       // Key: 'A'..'Z' or '0'..'9'
    std::string name;   // Click: object; Pref*: key; Dump, Screenshot: file
    int32_t number = 0; // PrefInt
    std::string text;   // PrefString
};

struct ParsedLine {
    std::optional<ScriptCommand> command; // none for blank and comment lines
    std::string error;                    // set when the line is malformed
};

ParsedLine ParseScriptLine(std::string_view line, int lineNumber);

} // namespace frontend
