// Save files of any content through the savers' Load. A file either loads or fails with a
// DataError (logged); a record that loaded saves again and reloads to the same bytes.
#include "fuzz/FuzzTargets.h"
#include "fuzz/SaveRecord.h"

#include "extension-library/DataController/BinarySaver.h"
#include "extension-library/DataController/JsonSaver.h"
#include "extension-library/DataController/RecordCodec.h"
#include "platform/core/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {
namespace {

using Extensions::DataError;
using Extensions::RecordCodec;

// A directory of its own for the save files, made once per process and removed at its exit.
struct DataDirectory {
    std::string path;
    DataDirectory() {
        std::string pattern = ScratchDirectory("keyrings-fuzz-XXXXXX");
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~DataDirectory() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

const std::string& DataPath() {
    static const DataDirectory dir;
    if (dir.path.empty()) Fail("cannot make a directory for the save files");
    return dir.path;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

std::string Bytes(const FuzzRecord& r) {
    return RecordCodec::ToCbor(RecordCodec::Encode(r));
}

template <class Saver> int LoadFile(const char* fileName, const uint8_t* data, size_t size) {
    platform::Application::persistentDataPath = DataPath();
    platform::Application::isEditor = false;
    Saver saver;
    if (!WriteFile(saver.GetPath(), data, size)) Fail(std::string("cannot write ") + fileName);
    FuzzRecord loaded;
    try {
        loaded = saver.Load();
    } catch (const DataError& e) {
        if (e.kind() != DataError::Kind::Deserialization)
            Fail(std::string("unexpected failure: ") + e.what());
        return 0;
    }
    try {
        saver.Save(loaded);
    } catch (const DataError& e) {
        // A value the format can hold but not write back (so a loaded game could never be saved).
        Fail(std::string("a loaded record can not be saved again: ") + e.what());
        return 0;
    }
    FuzzRecord again;
    try {
        again = saver.Load();
    } catch (const DataError& e) {
        Fail(std::string("a saved record does not load: ") + e.what());
        return 0;
    }
    if (Bytes(again) != Bytes(loaded)) Fail("a loaded record changes when saved and loaded again");
    return 0;
}

} // namespace

int JsonSave(const uint8_t* data, size_t size) {
    return LoadFile<Extensions::JsonSaver<FuzzRecord>>("data.json", data, size);
}

int BinarySave(const uint8_t* data, size_t size) {
    return LoadFile<Extensions::BinarySaver<FuzzRecord>>("data.bin", data, size);
}

} // namespace fuzz
