/*
 * Turns a person's name and gender into one line of text.
 */
#include "extension-library/PersonNames/Person.h"

namespace Extensions {

std::string Person::ToString() const {
    std::string gender;
    switch (gender_) {
    case Extensions::Gender::Male:
        gender = "Male";
        break;
    case Extensions::Gender::Female:
        gender = "Female";
        break;
    // A cast can give the enum an unlisted value: 2 prints as "Gender: 2".
    default:
        gender = std::to_string(static_cast<int>(gender_));
        break;
    }
    return "Name: " + name_ + ", Gender: " + gender;
}

} // namespace Extensions
