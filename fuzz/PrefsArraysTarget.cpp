// Stored preference text of any shape through the array and boolean readers. Whatever decodes
// must encode back to what decodes the same; nothing else may happen but an empty result.
#include "fuzz/FuzzTargets.h"

#include "platform/prefs/PlayerPrefs.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzz {

int PrefsArrays(const uint8_t* data, size_t size) {
    using platform::PlayerPrefs;
    namespace enc = platform::prefs_encoding;
    PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<uint8_t> bytes;
    if (enc::Base64Decode(text, bytes)) {
        std::vector<uint8_t> again;
        if (!enc::Base64Decode(enc::Base64Encode(bytes), again) || again != bytes)
            Fail("Base64: decoded bytes do not survive encoding and decoding");
    }

    PlayerPrefs::SetString("Circle0Values", text);
    const std::vector<int32_t> ints = PlayerPrefs::GetIntArray("Circle0Values");
    PlayerPrefs::SetIntArray("Circle1Values", ints);
    if (PlayerPrefs::GetIntArray("Circle1Values") != ints) Fail("an integer array does not read back");

    PlayerPrefs::SetString("Circle0ValuesForward", text);
    const std::vector<bool> bools = PlayerPrefs::GetBoolArray("Circle0ValuesForward");
    std::unique_ptr<bool[]> plain(new bool[bools.size() + 1]);
    for (size_t k = 0; k < bools.size(); ++k)
        plain[k] = bools[k];
    PlayerPrefs::SetBoolArray("Circle1ValuesForward", std::span<const bool>(plain.get(), bools.size()));
    if (PlayerPrefs::GetBoolArray("Circle1ValuesForward") != bools)
        Fail("a boolean array does not read back");

    return 0;
}

} // namespace fuzz
