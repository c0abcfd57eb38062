// BinarySaver<T>: the record as CBOR (a self-describing binary encoding that carries the field
// names) in "data.bin". A save replaces the file whole; a load reads one record from the start
// of the file and ignores any bytes after it.
#pragma once

#include "extension-library/DataController/ISaver.h"
#include "extension-library/DataController/RecordCodec.h"
#include "extension-library/DataController/SaveFile.h"

#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace Extensions {

template <SaveRecord T> class BinarySaver final : public ISaver<T> {
public:
    using ISaver<T>::Save;

    BinarySaver() : buildSavePath(SaveFile::InDataDirectory("data.bin")) {}

    const std::string& EditorSavePath() const override { return editorSavePath; }
    const std::string& BuildSavePath() const override { return buildSavePath; }

    // Logs "Serialization failed due to: " unless the file could not even be opened.
    void Save(const T& data) override {
        try {
            SaveFile::Replace(this->GetPath(), RecordCodec::ToCbor(RecordCodec::Encode(data)));
        } catch (const DataError& e) {
            if (e.kind() != DataError::Kind::FileOpen) LogFailure("Serialization failed due to: ", e);
            throw;
        } catch (const std::exception& e) {
            LogFailure("Serialization failed due to: ", e);
            throw;
        }
    }

    // Logs "Deserialization failed due to: " unless the file could not even be opened.
    T Load() override {
        T record;
        const std::string path = this->GetPath();
        if (!SaveFile::Exists(path)) {
            record.Init();
            Save(record);
            return record;
        }
        try {
            RecordCodec::Decode(RecordCodec::FromCbor(SaveFile::Read(path)), record);
        } catch (const DataError& e) {
            if (e.kind() != DataError::Kind::FileOpen) LogFailure("Deserialization failed due to: ", e);
            throw;
        } catch (const std::exception& e) {
            LogFailure("Deserialization failed due to: ", e);
            throw;
        }
        return record;
    }

    void Delete() override {
        if (SaveFile::Exists(this->GetPath())) SaveFile::Remove(this->GetPath());
    }

private:
    static void LogFailure(const char* prefix, const std::exception& e) {
        platform::Debug::LogError(std::string(prefix) + e.what());
    }

    const std::string editorSavePath = "Assets/data.bin";
    const std::string buildSavePath;
};

} // namespace Extensions
