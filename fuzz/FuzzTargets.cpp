#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fuzz {
namespace {

FailureHandler& handler() {
    static FailureHandler h = nullptr;
    return h;
}

constexpr Target kTargets[] = {
    {"prefs_arrays", PrefsArrays},   {"json_save", JsonSave},       {"binary_save", BinarySave},
    {"designer_data", DesignerData}, {"script_lines", ScriptLines},
};

} // namespace

std::span<const Target> Targets() {
    return kTargets;
}

std::string ScratchDirectory(std::string_view name) {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
            ? shm
            : std::filesystem::temp_directory_path(ec);
    return (base / name).string();
}

void Fail(std::string_view what) {
    if (handler()) {
        handler()(what);
        return;
    }
    std::fprintf(stderr, "fuzz expectation broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void SetFailureHandler(FailureHandler h) {
    handler() = h;
}

} // namespace fuzz
