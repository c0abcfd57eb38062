// Script text of any content, parsed line by line as the script driver does. Every line is a
// command, nothing (blank or comment) or an error with a message; never both, never a crash.
#include "fuzz/FuzzTargets.h"

#include "app/script/ScriptCommand.h"

#include <cmath>
#include <string>
#include <string_view>

namespace fuzz {

int ScriptLines(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int number = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const frontend::ParsedLine parsed =
            frontend::ParseScriptLine(text.substr(start, end - start), ++number);
        if (parsed.command && !parsed.error.empty()) Fail("a line is both a command and an error");
        if (parsed.command) {
            const frontend::ScriptCommand& c = *parsed.command;
            if (c.line != number) Fail("a command has the wrong line number");
            if (!std::isfinite(c.point.x) || !std::isfinite(c.point.y))
                Fail("a pointer command off any screen");
            if (c.kind == frontend::ScriptCommand::Kind::WaitSeconds && !(c.seconds >= 0))
                Fail("a wait of negative seconds");
            if (c.count < 0) Fail("a negative count");
        }
        start = end + 1;
    }
    return 0;
}

} // namespace fuzz
