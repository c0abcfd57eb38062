// DataError: the failure that the savers and the data controller pass on to their caller.
// what() is the message the savers log after their fixed prefixes.
#pragma once

#include <stdexcept>
#include <string>

namespace Extensions {

class DataError : public std::runtime_error {
public:
    enum class Kind {
        NullData,        // a null record was given to Save
        Serialization,   // the record could not be turned into bytes or text
        Deserialization, // the stored bytes or text are not a record of this type
        FileOpen,        // the file could not be opened or created
        FileRead,        // reading an opened file failed
        FileWrite,       // writing, flushing, replacing or deleting the file failed
        NoSaver,         // the controller was initialised with an unknown save type
    };

    DataError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace Extensions
