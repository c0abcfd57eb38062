// BinarySaver<T>: the record as CBOR (a self-describing binary encoding that carries the field
// names) in "data.bin". A save replaces the file whole; a load reads one record from the start
// of the file and ignores any bytes after it.
#pragma once

#include "extension-library/DataController/ISaver.h"
#include "extension-library/DataController/RecordCodec.h"
#include "extension-library/DataController/SaveFile.h"
#include "extension-library/DataController/SaverSteps.h"

#include <string>
#include <string_view>

namespace Extensions {

template <SaveRecord T> class BinarySaver final : public ISaver<T> {
public:
    using ISaver<T>::Save;

    BinarySaver() : buildSavePath(SaveFile::InDataDirectory("data.bin")) {}

    const std::string& EditorSavePath() const override { return editorSavePath; }
    const std::string& BuildSavePath() const override { return buildSavePath; }

    // Failures are logged by the step they happened in (SaverSteps.h) and passed on.
    void Save(const T& data) override {
        SaverSteps::Save(this->GetPath(), data,
                         [](const T& record) { return RecordCodec::ToCbor(RecordCodec::Encode(record)); });
    }
    T Load() override {
        return SaverSteps::Load(*this, [](std::string_view bytes) { return RecordCodec::FromCbor(bytes); });
    }

    void Delete() override { SaverSteps::Delete(this->GetPath()); }

private:
    const std::string editorSavePath = "Assets/data.bin";
    const std::string buildSavePath;
};

} // namespace Extensions
