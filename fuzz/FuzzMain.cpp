// The libFuzzer entry of one target, chosen by KEYRINGS_FUZZ_TARGET at compile time.
#include "fuzz/FuzzTargets.h"

#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every rejected input logs a line; printing them would slow the fuzzer to a crawl.
    platform::Debug::SetConsoleLevel(platform::LogLevel::Error, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::KEYRINGS_FUZZ_TARGET(data, size);
}
