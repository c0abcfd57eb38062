/*
 * Reads a screen script, counts the frames its commands take, and writes variants of it that dump
 * the state at chosen frames. Load checks the text and records the expected value and the frames
 * of the '# opened' and '# hold' marks; the other methods build on those checks and on the stored
 * text. ScanForOpening dumps frame by frame up to the opening, WithChecks dumps at the marks, and
 * Shows compares a dump with the expected value.
 */
#include "bench/ScreenScript.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

namespace bench {
namespace {

// Carriage returns are stripped too, so scripts with Windows line ends read the same.
std::string Trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

bool ReadWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// A whole number of at most 7 digits (a million frames is the most keyrings times).
bool Frames(const std::string& word, int& out) {
    // The length is tested before stoi, which therefore sees at most 9999999 and cannot overflow.
    if (word.empty() || word.size() > 7 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(word);
    return true;
}

} // namespace

std::optional<ScreenScript> ScreenScript::Load(const std::string& path, std::string& error) {
    ScreenScript script;
    if (!ReadWhole(path, script.text)) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::istringstream lines(script.text);
    std::string line;
    // `frames` is the count before the current line, and lastCommandFrom is that count at the
    // start of the latest command, or -1 for none. The lines "wait 10", "tap", "# opened" give
    // openingFrom 10 and openedFrame 12.
    int number = 0, frames = 0, lastCommandFrom = -1;
    // Captures by reference, so the message quotes the line and number current at the time of the
    // call.
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(number) + ": " + what + " ('" + line + "')";
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty()) continue;
        if (trimmed[0] == '#') {
            const std::string comment = Trim(trimmed.substr(1));
            if (number == 1 && comment.starts_with("Screen:")) {
                const std::string rest = Trim(comment.substr(7));
                // "# Screen: Main menu. More text" gives the name "Main menu"; without a full stop
                // the whole rest is taken.
                script.name = rest.substr(0, rest.find('.'));
            } else if (comment.starts_with("shows:")) {
                const std::string rest = comment.substr(6);
                const size_t equals = rest.find('=');
                if (equals == std::string::npos) return fail("'# shows:' takes PATH = VALUE");
                std::string where = Trim(rest.substr(0, equals));
                script.showsValue = Trim(rest.substr(equals + 1));
                // '~' and '/' have a meaning of their own in JSON pointers, so they are refused
                // before the dots are turned into slashes: "menu.items.0" becomes "/menu/items/0".
                if (where.empty() || where.find_first_of("~/ ") != std::string::npos ||
                    !nlohmann::json::accept(script.showsValue))
                    return fail("'# shows:' takes a dotted path and a JSON value");
                for (char& c : where)
                    if (c == '.') c = '/';
                script.showsPath = "/" + where;
            } else if (comment.starts_with("frames:")) {
                if (!Frames(Trim(comment.substr(7)), script.maxFrames) || script.maxFrames < 1)
                    return fail("'# frames:' takes a whole number of frames from 1");
            } else if (comment == "opened") {
                // ScanForOpening replays the command before the mark, so that command must be one
                // that takes frames; a "pref-" line in between resets lastCommandFrom and is
                // refused here.
                if (frames < 1 || lastCommandFrom < 0) return fail("'# opened' needs a frame before it");
                if (script.openedFrame >= 0) return fail("a second '# opened'");
                script.openedFrame = frames;
                script.openingFrom = lastCommandFrom;
            } else if (comment == "hold") {
                if (script.holdFrame >= 0) return fail("a second '# hold'");
                script.holdFrame = frames;
            }
            continue;
        }
        std::istringstream words(trimmed);
        std::string verb, first;
        words >> verb >> first;
        int n = 0;
        // Set before the branches add to frames, so it keeps the frame the command starts from.
        lastCommandFrom = frames;
        if (verb == "wait") {
            if (!Frames(first, n)) return fail("the benchmark counts frames: 'wait N' only");
            frames += n;
        } else if (verb == "tap" || verb == "tap-column" || verb == "click") {
            // Counts as much as a "down" and an "up" together.
            frames += 2;
        } else if (verb == "down" || verb == "drag" || verb == "up" || verb == "key") {
            frames += 1;
        } else if (verb.starts_with("pref-") || verb == "focus-lost") {
            lastCommandFrom = -1; // no frame: not what opens a screen
        } else {
            return fail("a command the benchmark does not count ('" + verb + "')");
        }
    }
    if (script.name.empty()) {
        // The loop has moved past the first line, so number and line are set back for the message
        // to quote it.
        number = 1;
        line = script.text.substr(0, script.text.find('\n'));
        return fail("the first line must be '# Screen: NAME. ...'");
    }
    // '# opened' may be left out: openedFrame then stays negative and passes the order test below.
    if (script.showsPath.empty() || script.holdFrame < 0) {
        error = path + ": needs a '# shows:' line and a '# hold' mark";
        return std::nullopt;
    }
    if (script.openedFrame > script.holdFrame) {
        error = path + ": '# opened' comes after '# hold'";
        return std::nullopt;
    }
    return script;
}

// Keeps the script's lines and puts a dump command straight after a mark, so the state is taken
// before the next command runs.
std::string ScreenScript::WithChecks(const std::string& dumpAt) const {
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line)) {
        out += line + "\n";
        const std::string trimmed = Trim(line);
        if (trimmed == "# opened") out += "dump \"" + dumpAt + "-opened.json\"\n";
        if (trimmed == "# hold") out += "dump \"" + dumpAt + "-hold.json\"\n";
    }
    return out;
}

// Call it on a script that has an '# opened' mark. With openingFrom 10 and "wait 3" before the
// mark, the wait becomes three times "wait 1", dumped as frames 11, 12 and 13; any other command
// stays whole and gets one dump, at openedFrame.
std::string ScreenScript::ScanForOpening(const std::string& dumpAt) const {
    std::istringstream lines(text);
    std::string line, out, pending;
    auto dump = [&](int frame) { return "dump \"" + dumpAt + "-" + std::to_string(frame) + ".json\"\n"; };
    while (std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        if (trimmed == "# opened") break;
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // A command is held back until the next one turns up, so at the mark `pending` holds the
        // one to split.
        out += pending;
        pending = line + "\n";
    }
    // The command before the mark (Load checked that it takes frames), split frame by frame.
    std::istringstream words(pending);
    std::string verb, count;
    words >> verb >> count;
    if (verb == "wait") {
        // Load let this number through Frames, so stoi gets digits only.
        const int n = std::stoi(count);
        for (int f = 1; f <= n; ++f)
            out += "wait 1\n" + dump(openingFrom + f);
    } else {
        out += pending + dump(openedFrame);
    }
    // The script's lines after the mark are left out, so the run has to be ended here.
    return out + "quit\n";
}

bool ScreenScript::Shows(const std::string& dumpPath, std::string& error) const {
    std::string dumped;
    if (!ReadWhole(dumpPath, dumped)) {
        error = "no state dump at " + dumpPath;
        return false;
    }
    // With false as the last argument a bad dump gives a discarded value instead of an exception.
    const nlohmann::json dump = nlohmann::json::parse(dumped, nullptr, false);
    if (dump.is_discarded()) {
        error = dumpPath + " is not JSON";
        return false;
    }
    // Load built showsPath with a leading slash and no '~', which keeps the pointer well formed.
    const nlohmann::json::json_pointer pointer(showsPath);
    const nlohmann::json expected = nlohmann::json::parse(showsValue, nullptr, false);
    // Tested first because at() throws when the path is missing.
    if (!dump.contains(pointer)) {
        error = "the state dump has no " + showsPath;
        return false;
    }
    // Compares parsed values, so spacing and the order of object keys in the script make no
    // difference.
    if (dump.at(pointer) != expected) {
        error = showsPath + " is " + dump.at(pointer).dump() + ", not " + showsValue;
        return false;
    }
    return true;
}

} // namespace bench
