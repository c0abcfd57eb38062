#include "web/src/JsLocalStorage.h"

#include "web/src/JsImports.h"

#include <vector>

namespace web {
namespace {
int32_t Length(std::string_view s) {
    return static_cast<int32_t>(s.size());
}
} // namespace

std::optional<BrowserStorage::Entries> JsLocalStorage::ReadAll() const {
    std::vector<uint8_t> block;
    // The first call tells the size; another tab may grow the storage in between, so ask again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int32_t size = kr_storage_read(block.data(), static_cast<int32_t>(block.size()));
        if (size < 0) return std::nullopt;
        if (static_cast<size_t>(size) <= block.size()) {
            block.resize(static_cast<size_t>(size));
            return ParseEntries(block);
        }
        block.resize(static_cast<size_t>(size));
    }
    return std::nullopt;
}

BrowserStorage::WriteResult JsLocalStorage::Set(std::string_view key, std::string_view value) {
    switch (kr_storage_set(key.data(), Length(key), value.data(), Length(value))) {
    case 0:
        return WriteResult::Written;
    case 1:
        return WriteResult::Full;
    default:
        return WriteResult::Refused;
    }
}

void JsLocalStorage::Remove(std::string_view key) {
    kr_storage_remove(key.data(), Length(key));
}

} // namespace web
