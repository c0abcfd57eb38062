/*
 * Loads two name lists and draws random entries from them. Both initialisers empty the shared
 * state, fill the lists from text and then mark it initialised; requests made before that return
 * none. A random request picks a gender first, then goes through the by-gender methods, which end
 * in GetNameByGender, where the name is drawn. A source that fails to load leaves its list empty,
 * and requests for that gender return none.
 */
#include "extension-library/PersonNames/PersonFactory.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <string_view>

namespace Extensions {
namespace {

struct State {
    std::vector<std::string> maleNames;
    std::vector<std::string> femaleNames;
    bool isInitialized = false;
};

// The function-local static is built on first use, so callers do not depend on the order in which
// globals are constructed.
State& state() {
    static State s;
    return s;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    // On text shorter than three bytes substr returns what there is, so the comparison just fails.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// Lines of a file: breaks are "\n", "\r\n" and a lone "\r"; a final break ends the last line.
void AppendLines(std::string_view text, std::vector<std::string>& out) {
    text = WithoutByteOrderMark(text);
    size_t start = 0;
    // A blank line in the middle still adds an empty name, since the loop stops only at the end of
    // the text.
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return;
        }
        out.emplace_back(text.substr(start, end - start));
        // For "A\r\nB" the break is at 1 and the next line starts at 3; after a lone "\r" it would
        // start at 2.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// Pieces of a resource: split at every "\n", nothing dropped.
void AppendPieces(std::string_view text, std::vector<std::string>& out) {
    text = WithoutByteOrderMark(text);
    size_t start = 0;
    // Empty text still yields one empty name, and "A\nB\n" yields "A", "B" and "".
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void LogMissing(const std::string& path, const char* which) {
    platform::Debug::LogError(path + " is Empty. " + which + " name Initialization Failed.");
}

void BeginInitialization() {
    State& s = state();
    s.isInitialized = false;
    s.maleNames.clear();
    s.femaleNames.clear();
}

} // namespace

const std::vector<std::string>& PersonFactory::MaleNames() {
    return state().maleNames;
}
const std::vector<std::string>& PersonFactory::FemaleNames() {
    return state().femaleNames;
}

void PersonFactory::Initialize(const std::string& femaleNamePath, const std::string& maleNamePath) {
    BeginInitialization();
    State& s = state();
    // A file that exists but cannot be read is as good as missing.
    if (auto text = platform::Files::ReadText(maleNamePath))
        AppendLines(*text, s.maleNames);
    else
        LogMissing(maleNamePath, "Male");
    if (auto text = platform::Files::ReadText(femaleNamePath))
        AppendLines(*text, s.femaleNames);
    else
        LogMissing(femaleNamePath, "Female");
    // Set even when a file failed to load, so later requests for an empty list return none without
    // the not-initialised log line.
    s.isInitialized = true;
}

void PersonFactory::InitializeWithResources(const std::string& femaleNamePath,
                                            const std::string& maleNamePath) {
    BeginInitialization();
    State& s = state();
    const auto female = platform::Resources::LoadText(femaleNamePath);
    const auto male = platform::Resources::LoadText(maleNamePath);
    if (male)
        AppendPieces(*male, s.maleNames);
    else
        LogMissing(maleNamePath, "Male");
    if (female)
        AppendPieces(*female, s.femaleNames);
    else
        LogMissing(femaleNamePath, "Female");
    s.isInitialized = true;
}

bool PersonFactory::RequireInitialized() {
    if (state().isInitialized) return true;
    platform::Debug::Log("Not initialized. Initialization required.");
    return false;
}

Gender PersonFactory::GetRandomGender(int min, int max) {
    if (min < 0) min = 0;
    if (max < 0) max = 0;
    // A draw of 4 gives Male, a draw of 7 gives Female.
    return platform::Random::Range(min, max) % 2 == 0 ? Gender::Male : Gender::Female;
}

std::optional<std::string> PersonFactory::GetNameByGender(Gender gender) {
    if (!RequireInitialized()) return std::nullopt;
    const std::vector<std::string>& names = gender == Gender::Male ? state().maleNames : state().femaleNames;
    if (names.empty()) return std::nullopt; // nothing to draw from
    // The list size is passed as the upper bound, so the index relies on Range excluding it.
    const int index = platform::Random::Range(0, static_cast<int>(names.size()));
    return names[static_cast<size_t>(index)];
}

std::optional<Person> PersonFactory::GetPersonByGender(Gender gender) {
    if (!RequireInitialized()) return std::nullopt;
    auto name = GetNameByGender(gender);
    if (!name) return std::nullopt;
    return Person(std::move(*name), gender);
}

std::optional<Person> PersonFactory::GetRandomPerson(int min, int max) {
    // Checked before the gender draw, so a refused request logs once and uses up no random number.
    if (!RequireInitialized()) return std::nullopt;
    return GetPersonByGender(GetRandomGender(min, max));
}

std::optional<std::string> PersonFactory::GetRandomName(int min, int max) {
    if (!RequireInitialized()) return std::nullopt;
    return GetNameByGender(GetRandomGender(min, max));
}

void PersonFactory::Reset() {
    BeginInitialization();
}

} // namespace Extensions
