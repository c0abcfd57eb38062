#include "web/src/LocalStoragePrefsStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <charconv>
#include <span>

namespace web {
namespace {

constexpr std::string_view kInteger = "i:";
constexpr std::string_view kText = "s:";
constexpr std::string_view kBytes = "b:";

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF): exactly what a
// UTF-16 string holds without change.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1Fu, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0Fu, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07u, min = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false; // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

const char* Reason(BrowserStorage::WriteResult result) {
    return result == BrowserStorage::WriteResult::Full ? "the storage is full"
                                                       : "the browser refused the write";
}

} // namespace

std::string LocalStoragePrefsStore::Encode(const platform::PrefValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return std::string(kInteger) + std::to_string(*i);
    const std::string& text = std::get<std::string>(value);
    if (IsUtf8(text)) return std::string(kText) + text;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return std::string(kBytes) + platform::prefs_encoding::Base64Encode(bytes);
}

LocalStoragePrefsStore::Decoded LocalStoragePrefsStore::Decode(std::string_view text,
                                                               platform::PrefValue& out) {
    const std::string_view tag = text.substr(0, 2);
    const std::string_view body = text.substr(tag.size());
    if (tag == kInteger) {
        int32_t v = 0;
        // from_chars takes no '+', no spaces and nothing outside int32_t, as wanted.
        const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), v);
        if (body.empty() || error != std::errc() || end != body.data() + body.size()) return Decoded::Damaged;
        out = v;
        return Decoded::Value;
    }
    if (tag == kText) {
        out = std::string(body);
        return Decoded::Value;
    }
    if (tag == kBytes) {
        std::vector<uint8_t> bytes;
        if (!platform::prefs_encoding::Base64Decode(body, bytes)) return Decoded::Damaged;
        out = std::string(bytes.begin(), bytes.end());
        return Decoded::Value;
    }
    return Decoded::NotOurs;
}

LocalStoragePrefsStore::LocalStoragePrefsStore(std::unique_ptr<BrowserStorage> storage) {
    const std::optional<BrowserStorage::Entries> entries = storage ? storage->ReadAll() : std::nullopt;
    if (!entries) {
        platform::Debug::LogWarning(
            "The browser's storage is not available; progress will not be saved in this session");
        return;
    }
    storage_ = std::move(storage);
    for (const auto& [key, text] : *entries) {
        platform::PrefValue value;
        switch (Decode(text, value)) {
        case Decoded::Value:
            cache_.Set(key, value);
            break;
        case Decoded::Damaged:
            platform::Debug::LogWarning("Preference " + key + " in the browser's storage (\"" + text +
                                        "\") is neither a 32-bit integer nor text; it reads as absent");
            break;
        case Decoded::NotOurs:
            break;
        }
    }
}

std::optional<platform::PrefValue> LocalStoragePrefsStore::Get(std::string_view key) const {
    return cache_.Get(key);
}

std::vector<std::string> LocalStoragePrefsStore::Keys() const {
    return cache_.Keys();
}

void LocalStoragePrefsStore::Set(std::string_view key, const platform::PrefValue& value) {
    cache_.Set(key, value);
    if (!storage_) return;
    const BrowserStorage::WriteResult result = storage_->Set(key, Encode(value));
    if (result != BrowserStorage::WriteResult::Written)
        platform::Debug::LogError("Could not save preferences (set " + std::string(key) +
                                  ") to the browser's storage: " + Reason(result) +
                                  "; the change holds for this session only");
}

void LocalStoragePrefsStore::Delete(std::string_view key) {
    cache_.Delete(key);
    if (storage_) storage_->Remove(key);
}

void LocalStoragePrefsStore::DeleteAll() {
    cache_.DeleteAll();
    if (!storage_) return;
    const std::optional<BrowserStorage::Entries> entries = storage_->ReadAll();
    if (!entries) return;
    platform::PrefValue ignored;
    for (const auto& [key, text] : *entries)
        if (Decode(text, ignored) != Decoded::NotOurs) storage_->Remove(key);
}

} // namespace web
