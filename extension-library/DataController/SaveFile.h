// SaveFile: the file operations of the savers, with failures as DataError naming the path.
//
//   Replace(path, bytes)   writes "<path>.tmp", flushes it to disk and renames it over `path`: a
//                          reader sees the old record or the new one, never a part
//   Read(path)             the whole file
#pragma once

#include <string>
#include <string_view>

namespace Extensions {

class SaveFile {
public:
    // The persistent data directory followed by "/" and `fileName` (the platform's default
    // directory when the front end set none).
    static std::string InDataDirectory(std::string_view fileName);

    static bool Exists(const std::string& path);
    // FileOpen when the file can not be opened, FileRead when reading it fails.
    static std::string Read(const std::string& path);
    // Creates the directory when missing. FileOpen when the temporary file can not be created,
    // FileWrite when writing, flushing or renaming fails; the temporary file is removed then.
    static void Replace(const std::string& path, std::string_view bytes);
    // FileWrite when the file exists but can not be removed.
    static void Remove(const std::string& path);
};

} // namespace Extensions
