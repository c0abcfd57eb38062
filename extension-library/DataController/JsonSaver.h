// JsonSaver<T>: the record as one compact JSON object, member per field, in "data.json" (UTF-8,
// no byte-order mark). A save replaces the file whole; a load reads the whole file.
#pragma once

#include "extension-library/DataController/ISaver.h"
#include "extension-library/DataController/RecordCodec.h"
#include "extension-library/DataController/SaveFile.h"

#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace Extensions {

template <SaveRecord T> class JsonSaver final : public ISaver<T> {
public:
    using ISaver<T>::Save;

    JsonSaver() : buildSavePath(SaveFile::InDataDirectory("data.json")) {}

    const std::string& EditorSavePath() const override { return editorSavePath; }
    const std::string& BuildSavePath() const override { return buildSavePath; }

    // Logs "Serialization failed due to: " (the file is not touched) or "File save failed due to: ".
    void Save(const T& data) override {
        std::string text;
        try {
            text = RecordCodec::ToJsonText(RecordCodec::Encode(data));
        } catch (const std::exception& e) {
            LogFailure("Serialization failed due to: ", e);
            throw;
        }
        try {
            SaveFile::Replace(this->GetPath(), text);
        } catch (const std::exception& e) {
            LogFailure("File save failed due to: ", e);
            throw;
        }
    }

    // Logs "Couldn't read data from <path> due to: " or "Deserialization failed due to: ".
    T Load() override {
        const std::string path = this->GetPath();
        T record;
        if (!SaveFile::Exists(path)) {
            record.Init();
            Save(record);
            return record;
        }
        std::string text;
        try {
            text = SaveFile::Read(path);
        } catch (const std::exception& e) {
            LogFailure(("Couldn't read data from " + path + " due to: ").c_str(), e);
            throw;
        }
        try {
            RecordCodec::Decode(RecordCodec::FromJsonText(text), record);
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

    const std::string editorSavePath = "Assets/data.json";
    const std::string buildSavePath;
};

} // namespace Extensions
