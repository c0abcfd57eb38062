#include "platform/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace platform {

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return text;
}

bool Files::WriteText(const std::string& path, std::string_view text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Files::Join(std::string_view a, std::string_view b) {
    std::string r(a);
    if (!r.empty() && r.back() != '/') r += '/';
    r += b;
    return r;
}

namespace {
std::string& assetsPath() {
    static std::string path = [] {
        if (const char* env = std::getenv("KEYRINGS_ASSETS"); env && *env) return std::string(env);
        return std::string(KEYRINGS_SOURCE_DIR) + "/assets";
    }();
    return path;
}
} // namespace

const std::string& Resources::AssetsPath() { return assetsPath(); }
void Resources::SetAssetsPath(std::string path) { assetsPath() = std::move(path); }

std::optional<std::string> Resources::LoadText(std::string_view name) {
    const std::string base = Files::Join(Files::Join(AssetsPath(), "Resources"), name);
    for (const char* ext : {".txt", ".json", ""})
        if (auto text = Files::ReadText(base + ext)) return text;
    return std::nullopt;
}

} // namespace platform
