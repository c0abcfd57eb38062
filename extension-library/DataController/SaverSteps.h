// SaverSteps: the save and the load of the file savers, written once for every format, so that
// each failure is logged by the step it happened in and then passed on:
//
//   encoding the record      "Serialization failed due to: "          (the file is not touched)
//   writing the file         "File save failed due to: "
//   reading the file         "Couldn't read data from <path> due to: "
//   decoding what was read   "Deserialization failed due to: "
//   removing the file        "File delete failed due to: "            (no file: nothing to do)
//
// A file-system failure (a directory in the file's place, a parent that is a file, a missing
// permission, a full disk) is never reported as an encoding problem; its message after "due to: "
// names the failed operation and the path (SaveFile).
#pragma once

#include "extension-library/DataController/ISaver.h"
#include "extension-library/DataController/RecordCodec.h"
#include "extension-library/DataController/SaveFile.h"

#include "platform/core/Log.h"

#include <exception>
#include <string>
#include <string_view>

namespace Extensions::SaverSteps {

inline void LogFailure(const std::string& prefix, const std::exception& e) {
    platform::Debug::LogError(prefix + e.what());
}

// `toBytes(record)` is the format: the record's bytes or text.
template <SaveRecord T, class ToBytes> void Save(const std::string& path, const T& data, ToBytes toBytes) {
    std::string bytes;
    try {
        bytes = toBytes(data);
    } catch (const std::exception& e) {
        LogFailure("Serialization failed due to: ", e);
        throw;
    }
    try {
        SaveFile::Replace(path, bytes);
    } catch (const std::exception& e) {
        LogFailure("File save failed due to: ", e);
        throw;
    }
}

// `toTree(bytes)` is the format: the tree the file holds. With no file, a new record after Init(),
// saved through `saver` first.
template <SaveRecord T, class ToTree> T Load(ISaver<T>& saver, ToTree toTree) {
    T record;
    const std::string path = saver.GetPath();
    if (!SaveFile::Exists(path)) {
        record.Init();
        saver.Save(record);
        return record;
    }
    std::string bytes;
    try {
        bytes = SaveFile::Read(path);
    } catch (const std::exception& e) {
        LogFailure("Couldn't read data from " + path + " due to: ", e);
        throw;
    }
    try {
        RecordCodec::Decode(toTree(std::string_view(bytes)), record);
    } catch (const std::exception& e) {
        LogFailure("Deserialization failed due to: ", e);
        throw;
    }
    return record;
}

inline void Delete(const std::string& path) {
    try {
        if (SaveFile::Exists(path)) SaveFile::Remove(path);
    } catch (const std::exception& e) {
        LogFailure("File delete failed due to: ", e);
        throw;
    }
}

} // namespace Extensions::SaverSteps
