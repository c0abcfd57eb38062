#include "app/script/ScriptCommand.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace frontend {
namespace {

using Kind = ScriptCommand::Kind;

// Splits into words; false with a reason for an unterminated quote.
bool Split(std::string_view line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                word.push_back(q);
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '\n' && line[i] != '#')
                word.push_back(line[i++]);
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < lo || value > hi) return false;
    out = value;
    return true;
}

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

} // namespace

ParsedLine ParseScriptLine(std::string_view line, int lineNumber) {
    ParsedLine result;
    std::vector<std::string> words;
    if (!Split(line, words, result.error)) return result;
    if (words.empty()) return result;

    ScriptCommand c;
    c.line = lineNumber;
    c.source = std::string(line);
    while (!c.source.empty() && (c.source.back() == '\r' || c.source.back() == '\n'))
        c.source.pop_back();
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    auto expect = [&](size_t n, const char* usage) {
        if (args == n) return true;
        result.error = verb + " takes " + usage;
        return false;
    };
    auto point = [&](Kind kind) {
        if (!expect(2, "X Y (pixels from the left and from the top)")) return false;
        double x = 0, y = 0;
        // A coordinate beyond the range of float would reach the pointer as infinity.
        const auto fits = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
        if (!ParseNumber(words[1], x) || !ParseNumber(words[2], y) || !fits(x) || !fits(y)) {
            result.error = verb + " takes X Y as numbers of pixels, not '" + words[1] + " " + words[2] + "'";
            return false;
        }
        c.kind = kind;
        c.point = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    };

    if (verb == "wait") {
        if (!expect(1, "a number of frames (wait 10) or of seconds (wait 1.5s)")) return result;
        const std::string& a = words[1];
        long long frames = 0;
        double seconds = 0;
        if (ParseInt(a, 0, 100000000, frames)) {
            c.kind = Kind::WaitFrames;
            c.count = static_cast<int>(frames);
        } else if (a.size() > 1 && a.back() == 's' && ParseNumber(a.substr(0, a.size() - 1), seconds) &&
                   seconds >= 0 && seconds <= 1e6) {
            c.kind = Kind::WaitSeconds;
            c.seconds = seconds;
        } else {
            return fail("wait takes a number of frames (wait 10) or of seconds (wait 1.5s), not '" + a + "'");
        }
    } else if (verb == "tap") {
        if (!point(Kind::Tap)) return result;
    } else if (verb == "down") {
        if (!point(Kind::Down)) return result;
    } else if (verb == "drag") {
        if (!point(Kind::Drag)) return result;
    } else if (verb == "up") {
        if (!point(Kind::Up)) return result;
    } else if (verb == "tap-column") {
        if (!expect(1, "a column number counted from 0")) return result;
        long long column = 0;
        if (!ParseInt(words[1], 0, 1000000, column))
            return fail("tap-column takes a column number counted from 0, not '" + words[1] + "'");
        c.kind = Kind::TapColumn;
        c.count = static_cast<int>(column);
    } else if (verb == "click") {
        if (!expect(1, "the name of an object (quoted when it has blanks)")) return result;
        c.kind = Kind::Click;
        c.name = words[1];
    } else if (verb == "key") {
        if (!expect(1, "one letter or digit")) return result;
        const std::string& k = words[1];
        const char ch = k.size() == 1 ? k[0] : 0;
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')))
            return fail("key takes one letter or digit, not '" + k + "'");
        c.kind = Kind::Key;
        c.key = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    } else if (verb == "pref-int") {
        if (!expect(2, "KEY and a 32-bit integer")) return result;
        long long value = 0;
        if (!ParseInt(words[2], INT32_MIN, INT32_MAX, value))
            return fail("pref-int takes a 32-bit integer value, not '" + words[2] + "'");
        c.kind = Kind::PrefInt;
        c.name = words[1];
        c.number = static_cast<int32_t>(value);
    } else if (verb == "pref-string") {
        if (!expect(2, "KEY and a value (quoted when it has blanks)")) return result;
        c.kind = Kind::PrefString;
        c.name = words[1];
        c.text = words[2];
    } else if (verb == "pref-delete") {
        if (!expect(1, "KEY")) return result;
        c.kind = Kind::PrefDelete;
        c.name = words[1];
    } else if (verb == "focus-lost") {
        if (!expect(0, "nothing")) return result;
        c.kind = Kind::FocusLost;
    } else if (verb == "quit") {
        if (!expect(0, "nothing")) return result;
        c.kind = Kind::Quit;
    } else if (verb == "dump" || verb == "screenshot") {
        if (!expect(1, "a file name")) return result;
        if (words[1].empty()) return fail(verb + " takes a file name, not an empty word");
        c.kind = verb == "dump" ? Kind::Dump : Kind::Screenshot;
        c.name = words[1];
    } else {
        return fail("unknown command '" + verb + "'");
    }
    if (c.kind == Kind::PrefInt || c.kind == Kind::PrefString || c.kind == Kind::PrefDelete)
        if (c.name.empty()) return fail(verb + " takes a non-empty KEY");
    result.command = std::move(c);
    return result;
}

} // namespace frontend
