#include "web/src/LocalStoragePrefsStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <span>

namespace web {
namespace {

constexpr std::string_view kInteger = "i:";
constexpr std::string_view kText = "s:";
constexpr std::string_view kBytes = "b:";
constexpr std::string_view kJournal = "j:";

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
    std::optional<BrowserStorage::Entries> entries = storage ? storage->ReadAll() : std::nullopt;
    if (!entries) {
        platform::Debug::LogWarning(
            "The browser's storage is not available; progress will not be saved in this session");
        return;
    }
    storage_ = std::move(storage);
    for (const auto& [key, text] : *entries) {
        if (key != kJournalKey || !text.starts_with(kJournal)) continue;
        Recover(text);
        entries = storage_->ReadAll();
        if (!entries) entries.emplace();
        break;
    }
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

void LocalStoragePrefsStore::Recover(const std::string& journal) {
    const nlohmann::json changes = nlohmann::json::parse(journal.substr(kJournal.size()), nullptr, false);
    bool valid = changes.is_array();
    for (const nlohmann::json& c : valid ? changes : nlohmann::json::array())
        valid = valid && c.is_array() && c.size() == 2 && c[0].is_string() &&
                (c[1].is_string() || c[1].is_null());
    if (!valid) {
        platform::Debug::LogWarning("The browser's storage holds a damaged record of an unfinished save (" +
                                    std::string(kJournalKey) + "); it is dropped");
    } else {
        for (const nlohmann::json& c : changes)
            if (!Apply(c[0].get<std::string>(), c[1].is_null() ? Change() : Change(c[1].get<std::string>()),
                       "finish an interrupted save"))
                return; // the journal stays, to be finished at the next start
        platform::Debug::Log("Preferences: finished a save that was cut short (" +
                             std::to_string(changes.size()) + " changes)");
    }
    storage_->Remove(kJournalKey);
}

bool LocalStoragePrefsStore::Apply(std::string_view key, const Change& change, std::string_view what) {
    if (!change) {
        storage_->Remove(key);
        return true;
    }
    const BrowserStorage::WriteResult result = storage_->Set(key, *change);
    if (result == BrowserStorage::WriteResult::Written) return true;
    platform::Debug::LogError("Could not save preferences (" + std::string(what) +
                              ") to the browser's storage: " + Reason(result) +
                              "; the change holds for this session only");
    return false;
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
    if (batching_)
        pending_.insert_or_assign(std::string(key), Encode(value));
    else
        Apply(key, Encode(value), "set " + std::string(key));
}

void LocalStoragePrefsStore::Delete(std::string_view key) {
    cache_.Delete(key);
    if (!storage_) return;
    if (batching_)
        pending_.insert_or_assign(std::string(key), Change());
    else
        storage_->Remove(key);
}

void LocalStoragePrefsStore::DeleteAll() {
    cache_.DeleteAll();
    if (!storage_) return;
    for (auto& [key, change] : pending_)
        change.reset();
    const std::optional<BrowserStorage::Entries> entries = storage_->ReadAll();
    if (!entries) return;
    platform::PrefValue ignored;
    for (const auto& [key, text] : *entries) {
        if (Decode(text, ignored) == Decoded::NotOurs) continue;
        if (batching_)
            pending_.insert_or_assign(key, Change());
        else
            storage_->Remove(key);
    }
}

void LocalStoragePrefsStore::BeginBatch() {
    batching_ = true;
}

void LocalStoragePrefsStore::EndBatch() {
    batching_ = false;
    std::map<std::string, Change, std::less<>> changes;
    changes.swap(pending_);
    if (changes.empty() || !storage_) return;
    if (changes.size() == 1) {
        const auto& [key, change] = *changes.begin();
        Apply(key, change, "set " + key);
        return;
    }
    nlohmann::json journal = nlohmann::json::array();
    for (const auto& [key, change] : changes)
        journal.push_back({key, change ? nlohmann::json(*change) : nlohmann::json(nullptr)});
    const std::string what = "a save of " + std::to_string(changes.size()) + " keys";
    // Text that is not UTF-8 is replaced in the record; only keys can hold it (values are tagged).
    if (!Apply(kJournalKey,
               std::string(kJournal) + journal.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
               what))
        return; // nothing of the batch is written: all of it holds for the session
    for (const auto& [key, change] : changes)
        if (!Apply(key, change, what)) return; // the journal finishes it at the next start
    storage_->Remove(kJournalKey);
}

} // namespace web
