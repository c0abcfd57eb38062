// The fuzz targets: each takes one input of arbitrary bytes, feeds it through one boundary where
// the program reads data it did not write itself, and checks what must hold for any input.
//
//   PrefsArrays    stored preference text -> GetIntArray / GetBoolArray / GetBool, Base64
//   JsonSave       a "data.json" file -> JsonSaver<T>::Load, and a loaded record saves and reloads
//   BinarySave     a "data.bin" file  -> BinarySaver<T>::Load, the same round trip
//   DesignerData   "<file>\n<content>": one designer file replaced -> DesignerData::Load
//   ScriptLines    script text -> ParseScriptLine, line by line
//
// A broken expectation goes to Fail(): under libFuzzer it aborts (a crash with the input kept),
// in the regression test it is reported as a test failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

int PrefsArrays(const uint8_t* data, size_t size);
int JsonSave(const uint8_t* data, size_t size);
int BinarySave(const uint8_t* data, size_t size);
int DesignerData(const uint8_t* data, size_t size);
int ScriptLines(const uint8_t* data, size_t size);

struct Target {
    const char* name; // also the directory of its cases under fuzz/corpus/
    int (*run)(const uint8_t* data, size_t size);
};
std::span<const Target> Targets();

// A mkdtemp pattern for a scratch directory: in memory (/dev/shm) where there is one, since the
// savers flush every file to disk, else in the temporary directory.
std::string ScratchDirectory(std::string_view name);

// Reports a broken expectation. Aborts unless a handler was installed.
void Fail(std::string_view what);
using FailureHandler = void (*)(std::string_view what);
void SetFailureHandler(FailureHandler handler);

} // namespace fuzz
