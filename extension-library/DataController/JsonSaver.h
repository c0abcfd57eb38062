// JsonSaver<T>: the record as one compact JSON object, member per field, in "data.json" (UTF-8,
// no byte-order mark). A save replaces the file whole; a load reads the whole file.
#pragma once

#include "extension-library/DataController/ISaver.h"
#include "extension-library/DataController/RecordCodec.h"
#include "extension-library/DataController/SaveFile.h"
#include "extension-library/DataController/SaverSteps.h"

#include <string>
#include <string_view>

namespace Extensions {

template <SaveRecord T> class JsonSaver final : public ISaver<T> {
public:
    using ISaver<T>::Save;

    JsonSaver() : buildSavePath(SaveFile::InDataDirectory("data.json")) {}

    const std::string& EditorSavePath() const override { return editorSavePath; }
    const std::string& BuildSavePath() const override { return buildSavePath; }

    // Failures are logged by the step they happened in (SaverSteps.h) and passed on.
    void Save(const T& data) override {
        SaverSteps::Save(this->GetPath(), data, [](const T& record) {
            return RecordCodec::ToJsonText(RecordCodec::Encode(record));
        });
    }
    T Load() override {
        return SaverSteps::Load(*this,
                                [](std::string_view bytes) { return RecordCodec::FromJsonText(bytes); });
    }

    void Delete() override { SaverSteps::Delete(this->GetPath()); }

private:
    const std::string editorSavePath = "Assets/data.json";
    const std::string buildSavePath;
};

} // namespace Extensions
