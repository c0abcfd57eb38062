#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Log.h"

#include <string>

namespace platform {
namespace {

std::unique_ptr<PrefsStore>& store() {
    static std::unique_ptr<PrefsStore> s = std::make_unique<MemoryPrefsStore>();
    return s;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

void PutInt32(std::string& bytes, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}

int32_t GetInt32(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

std::string ToBase64(const std::string& bytes) {
    return prefs_encoding::Base64Encode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void LogCorrupt(std::string_view key) {
    Debug::LogError("Corrupt preference file for " + std::string(key));
}

} // namespace

namespace prefs_encoding {

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
        out.push_back(kAlphabet[(triple >> 18) & 63]);
        out.push_back(kAlphabet[(triple >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(triple >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[triple & 63] : '=');
    }
    return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<size_t>(k)];
            if (c == '=') {
                // Padding only at the very end, in the last one or two places.
                if (i + 4 != text.size() || k < 2) return false;
                ++padding;
                v[k] = 0;
                continue;
            }
            if (padding > 0) return false;
            v[k] = Base64Value(c);
            if (v[k] < 0) return false;
        }
        const uint32_t triple = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                                (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        out.push_back(static_cast<uint8_t>((triple >> 16) & 0xFF));
        if (padding < 2) out.push_back(static_cast<uint8_t>((triple >> 8) & 0xFF));
        if (padding < 1) out.push_back(static_cast<uint8_t>(triple & 0xFF));
    }
    return true;
}

std::string EncodeIntArray(std::span<const int32_t> values) {
    std::string bytes(1, '\x01');
    for (int32_t v : values)
        PutInt32(bytes, v);
    return ToBase64(bytes);
}

std::string EncodeBoolArray(std::span<const bool> values) {
    std::string bytes(1, '\x02');
    PutInt32(bytes, static_cast<int32_t>(values.size()));
    bytes.append((values.size() + 7) / 8, '\0');
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k])
            bytes[5 + k / 8] = static_cast<char>(static_cast<uint8_t>(bytes[5 + k / 8]) | (1u << (k % 8)));
    return ToBase64(bytes);
}

} // namespace prefs_encoding

void PlayerPrefs::SetStore(std::unique_ptr<PrefsStore> s) {
    // An open batch moves to the new store: the old one commits what it holds.
    if (batchDepth_ > 0) store()->EndBatch();
    store() = s ? std::move(s) : std::make_unique<MemoryPrefsStore>();
    if (batchDepth_ > 0) store()->BeginBatch();
}

PlayerPrefs::Batch::Batch() {
    if (batchDepth_++ == 0) store()->BeginBatch();
}

PlayerPrefs::Batch::~Batch() {
    if (--batchDepth_ == 0) store()->EndBatch();
}

PrefsStore& PlayerPrefs::Store() {
    return *store();
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    auto v = store()->Get(key);
    if (!v || !std::holds_alternative<int32_t>(*v)) return defaultValue;
    return std::get<int32_t>(*v);
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    store()->Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = store()->Get(key);
    if (!v || !std::holds_alternative<std::string>(*v)) return std::string(defaultValue);
    return std::get<std::string>(*v);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store()->Set(key, std::string(value));
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return store()->Get(key).has_value();
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    store()->Delete(key);
}
void PlayerPrefs::DeleteAll() {
    store()->DeleteAll();
}

void PlayerPrefs::SetIntArray(std::string_view key, std::span<const int32_t> values) {
    SetString(key, prefs_encoding::EncodeIntArray(values));
}

std::vector<int32_t> PlayerPrefs::GetIntArray(std::string_view key) {
    if (!HasKey(key)) return {};
    std::vector<uint8_t> bytes;
    // Text that is not Base64 at all is as corrupt as a block of the wrong length.
    if (!prefs_encoding::Base64Decode(GetString(key), bytes) || bytes.empty() ||
        (bytes.size() - 1) % 4 != 0) {
        LogCorrupt(key);
        return {};
    }
    if (bytes[0] != 1) {
        Debug::LogError(std::string(key) + " is not a Int32 array");
        return {};
    }
    std::vector<int32_t> values;
    values.reserve((bytes.size() - 1) / 4);
    for (size_t offset = 1; offset < bytes.size(); offset += 4)
        values.push_back(GetInt32(bytes, offset));
    return values;
}

void PlayerPrefs::SetBoolArray(std::string_view key, std::span<const bool> values) {
    SetString(key, prefs_encoding::EncodeBoolArray(values));
}

std::vector<bool> PlayerPrefs::GetBoolArray(std::string_view key) {
    if (!HasKey(key)) return {};
    std::vector<uint8_t> bytes;
    if (!prefs_encoding::Base64Decode(GetString(key), bytes) || bytes.size() <= 4) {
        LogCorrupt(key);
        return {};
    }
    if (bytes[0] != 2) {
        Debug::LogError(std::string(key) + " is not a boolean array");
        return {};
    }
    const int32_t count = GetInt32(bytes, 1);
    // A count the bits cannot hold would invent values: treat it as corrupt.
    if (count < 0 || static_cast<uint64_t>(count) > (bytes.size() - 5) * 8) {
        LogCorrupt(key);
        return {};
    }
    std::vector<bool> values(static_cast<size_t>(count));
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = (bytes[5 + k / 8] >> (k % 8)) & 1u;
    return values;
}

void PlayerPrefs::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool PlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
    if (!HasKey(key)) return defaultValue;
    return GetInt(key, 0) == 1;
}

} // namespace platform
