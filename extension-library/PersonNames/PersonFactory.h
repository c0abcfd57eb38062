// PersonFactory: random people and names for game content, from one list of male and one list of
// female first names.
//
//   Initialize(femalePath, malePath)               loads the lists from two text files
//   InitializeWithResources(femalePath, malePath)  loads them from two text resources
//   GetRandomPerson / GetRandomName                a random gender, then a random name of it
//   GetPersonByGender / GetNameByGender            a random name of the given gender
//
// Line rules differ by source. A file is read as lines: a line ends at "\n", "\r\n" or a lone
// "\r", and a final break adds no empty name. A resource is split at every "\n" only: nothing is
// trimmed, so a final "\n" adds an empty name and a "\r" before a "\n" stays in the name. A UTF-8
// byte order mark at the start of either is not part of the first name.
//
// Every request returns none before an initialisation (with the log line "Not initialized.
// Initialization required.") and for a gender whose list is empty. Static state, main thread only.
#pragma once

#include "extension-library/PersonNames/Gender.h"
#include "extension-library/PersonNames/Person.h"

#include <optional>
#include <string>
#include <vector>

namespace Extensions {

class PersonFactory {
public:
    PersonFactory() = delete;

    // Male names in source order.
    static const std::vector<std::string>& MaleNames();
    // Female names in source order.
    static const std::vector<std::string>& FemaleNames();

    // Empties both lists, then loads each from its file; a missing or unreadable file logs
    // "<path> is Empty. Male name Initialization Failed." (or Female) and leaves its list empty.
    // The factory counts as initialised afterwards either way.
    static void Initialize(const std::string& femaleNamePath, const std::string& maleNamePath);
    // The same from text resources (assets/Resources/<path>, see platform::Resources).
    static void InitializeWithResources(const std::string& femaleNamePath, const std::string& maleNamePath);

    // Gender drawn as Random::Range(max(min, 0), max(max, 0)) % 2: even Male, odd Female.
    static std::optional<Person> GetRandomPerson(int min = 0, int max = 10);
    static std::optional<std::string> GetRandomName(int min = 0, int max = 10);
    static std::optional<Person> GetPersonByGender(Gender gender);
    // Any value other than Male draws from the female list.
    static std::optional<std::string> GetNameByGender(Gender gender);

    // Back to the state before the first initialisation: empty lists, not initialised.
    static void Reset();

private:
    static Gender GetRandomGender(int min, int max);
    static bool RequireInitialized();
};

} // namespace Extensions
