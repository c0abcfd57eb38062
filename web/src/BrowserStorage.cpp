#include "web/src/BrowserStorage.h"

namespace web {

std::optional<BrowserStorage::Entries> BrowserStorage::ParseEntries(std::span<const uint8_t> block) {
    Entries entries;
    size_t at = 0;
    auto take = [&](std::string& out) {
        if (block.size() - at < 4) return false;
        uint32_t length = 0;
        for (size_t i = 0; i < 4; ++i)
            length |= static_cast<uint32_t>(block[at + i]) << (8 * i);
        at += 4;
        if (block.size() - at < length) return false;
        out.assign(reinterpret_cast<const char*>(block.data() + at), length);
        at += length;
        return true;
    };
    while (at < block.size()) {
        std::string key, value;
        if (!take(key) || !take(value)) return std::nullopt;
        entries.emplace_back(std::move(key), std::move(value));
    }
    return entries;
}

} // namespace web
