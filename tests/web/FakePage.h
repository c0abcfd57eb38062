// FakePage: stands in for the browser page behind the imports of web/src/JsImports.h, so the
// browser build's storage, audio and vibration code runs natively. One page per test (reset by
// the constructor).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FakePage {
    FakePage();
    ~FakePage();
    static FakePage& Current();

    // localStorage, in key order; `storageMissing` makes it unusable, `setResult` answers writes.
    std::map<std::string, std::string> storage;
    bool storageMissing = false;
    int32_t setResult = 0;
    int storageReads = 0;
    // Grows the storage by one entry right after the next call that only asks for the size.
    bool growAfterSizeQuery = false;

    struct Clip {
        std::vector<float> samples;
        int32_t sampleRate;
    };
    std::map<int32_t, Clip> clips; // live audio buffers by id
    int32_t nextClip = 1;
    bool audioMissing = false;
    struct Play {
        int32_t clip;
        float pitch, volume;
    };
    std::vector<Play> plays;
    std::vector<int32_t> pauses;

    std::vector<std::vector<int32_t>> vibrations;
};
