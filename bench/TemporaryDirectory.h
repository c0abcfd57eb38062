// TemporaryDirectory: a new directory under the system's temporary directory, removed with
// everything in it when the object goes. Path() is empty when none could be made.
#pragma once

#include <string>

namespace bench {

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace bench
