// Files the platform reads and writes: whole text files, and text resources under assets/Resources.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Files {
    static std::optional<std::string> ReadText(const std::string& path);
    static bool WriteText(const std::string& path, std::string_view text);
    static bool Exists(const std::string& path);
    // Creates the directory and its parents; true when it exists afterwards.
    static bool MakeDirectories(const std::string& path);
    static std::string Join(std::string_view a, std::string_view b);
};

struct Resources {
    // Directory of designer data (assets/); KEYRINGS_ASSETS overrides the built-in location.
    static const std::string& AssetsPath();
    static void SetAssetsPath(std::string path);
    // Text of assets/Resources/<name> with the first existing extension of .txt, .json or none.
    static std::optional<std::string> LoadText(std::string_view name);
};

} // namespace platform
