// Person: a generated person, a name and a gender.
#pragma once

#include "extension-library/PersonNames/Gender.h"

#include <string>
#include <utility>

namespace Extensions {

class Person {
public:
    Person(std::string name, Extensions::Gender gender) : name_(std::move(name)), gender_(gender) {}

    const std::string& Name() const { return name_; }
    Extensions::Gender Gender() const { return gender_; }
    // "Name: <name>, Gender: <Male|Female>", the number for a value outside the enumeration.
    std::string ToString() const;

private:
    std::string name_;
    Extensions::Gender gender_;
};

} // namespace Extensions
