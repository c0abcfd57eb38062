// ISaver<T>: a file saver of one record type.
//
//   EditorSavePath / BuildSavePath   the file inside the authoring editor / in a built application
//   GetPath()                        the one that applies now (asked anew on every call)
//   Save / Load / Delete             write the record, read it (or create and save a new one), remove it
//
// Every failure is logged by the saver and passed on as DataError (or the failure that occurred).
#pragma once

#include "extension-library/DataController/DataError.h"
#include "extension-library/DataController/IData.h"
#include "extension-library/DataController/RecordFields.h"

#include "platform/core/Application.h"

#include <concepts>
#include <string>

namespace Extensions {

// What every record type of the data controller is.
template <class T>
concept SaveRecord =
    std::derived_from<T, IData> && std::default_initializable<T> && std::copyable<T> && DescribedRecord<T>;

template <SaveRecord T> class ISaver {
public:
    virtual ~ISaver() = default;

    virtual const std::string& EditorSavePath() const = 0;
    virtual const std::string& BuildSavePath() const = 0;
    std::string GetPath() const {
        return platform::Application::isEditor ? EditorSavePath() : BuildSavePath();
    }

    virtual void Save(const T& data) = 0;
    // A null record fails with "Data cannot be null" (not logged; no file is touched).
    void Save(const T* data) {
        if (!data) throw DataError(DataError::Kind::NullData, "Data cannot be null");
        Save(*data);
    }
    // The stored record; with no file, a new record after Init(), which is saved first.
    virtual T Load() = 0;
    // Removes the file if there is one.
    virtual void Delete() = 0;
};

} // namespace Extensions
