// BrowserStorage: the page's key-value text storage (localStorage) as the preference store sees it.
//
// JsLocalStorage is the real one; tests use an in-memory one that can also refuse writes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

class BrowserStorage {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    enum class WriteResult { Written, Full, Refused };

    virtual ~BrowserStorage() = default;
    // Every entry, ours and others'; nothing when the page has no usable storage.
    virtual std::optional<Entries> ReadAll() const = 0;
    virtual WriteResult Set(std::string_view key, std::string_view value) = 0;
    virtual void Remove(std::string_view key) = 0;

    // Reads the entry block the page hands over (kr_storage_read): repeated [u32 key length][key]
    // [u32 value length][value], little-endian. Nothing when the block is cut short.
    static std::optional<Entries> ParseEntries(std::span<const uint8_t> block);
};

} // namespace web
