#include "FakePage.h"

#include "web/src/JsImports.h"

#include <cstring>
#include <stdexcept>

namespace {
FakePage* current = nullptr;

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
} // namespace

FakePage::FakePage() {
    current = this;
}
FakePage::~FakePage() {
    current = nullptr;
}
FakePage& FakePage::Current() {
    if (!current) throw std::logic_error("no FakePage in this test");
    return *current;
}

extern "C" {

int32_t kr_storage_read(uint8_t* out, int32_t capacity) {
    FakePage& page = FakePage::Current();
    ++page.storageReads;
    if (page.storageMissing) return -1;
    std::string block;
    for (const auto& [key, value] : page.storage) {
        Put32(block, static_cast<uint32_t>(key.size()));
        block += key;
        Put32(block, static_cast<uint32_t>(value.size()));
        block += value;
    }
    const auto size = static_cast<int32_t>(block.size());
    if (size <= capacity) {
        std::memcpy(out, block.data(), block.size());
    } else if (page.growAfterSizeQuery) {
        page.growAfterSizeQuery = false;
        page.storage["zz-late"] = "written by another tab in between";
    }
    return size;
}

int32_t kr_storage_set(const char* key, int32_t keyLength, const char* value, int32_t valueLength) {
    FakePage& page = FakePage::Current();
    if (page.storageMissing) return 2;
    if (page.setResult == 0)
        page.storage[std::string(key, static_cast<size_t>(keyLength))] =
            std::string(value, static_cast<size_t>(valueLength));
    return page.setResult;
}

void kr_storage_remove(const char* key, int32_t keyLength) {
    FakePage::Current().storage.erase(std::string(key, static_cast<size_t>(keyLength)));
}

int32_t kr_audio_clip(const float* samples, int32_t count, int32_t sampleRate) {
    FakePage& page = FakePage::Current();
    if (page.audioMissing) return 0;
    const int32_t id = page.nextClip++;
    page.clips[id] = {std::vector<float>(samples, samples + count), sampleRate};
    return id;
}

void kr_audio_release(int32_t clip) {
    FakePage::Current().clips.erase(clip);
}

void kr_audio_play(int32_t clip, float pitch, float volume) {
    FakePage::Current().plays.push_back({clip, pitch, volume});
}

void kr_audio_pause(int32_t paused) {
    FakePage::Current().pauses.push_back(paused);
}

void kr_vibrate(const int32_t* pattern, int32_t count) {
    FakePage::Current().vibrations.emplace_back(pattern, pattern + count);
}
}
