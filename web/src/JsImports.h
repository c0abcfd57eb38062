// The page's functions the game calls (web/js/imports.js implements them), import module "keyrings".
//
//   storage   localStorage entries as one byte block, writes and removals
//   audio     clips handed over once, one-shots with pitch and volume, global pause
//   vibrate   navigator.vibrate with a pattern of milliseconds
//
// Strings cross as UTF-8 bytes with a length; pointers are offsets into the module's memory.
// In the browser build the page provides them; natively they are ordinary functions, which the
// tests define to stand in for the page.
#pragma once

#include <cstdint>

#if defined(__wasm__)
#define KEYRINGS_JS_IMPORT(name) __attribute__((import_module("keyrings"), import_name(#name)))
#else
#define KEYRINGS_JS_IMPORT(name)
#endif

extern "C" {

// Serialises every localStorage entry as repeated [u32 key length][key][u32 value length][value]
// (little-endian, UTF-8) and copies it to `out` when `capacity` suffices. Returns the size of the
// block, or -1 when the page has no usable localStorage.
KEYRINGS_JS_IMPORT(storage_read) int32_t kr_storage_read(uint8_t* out, int32_t capacity);
// 0 when written; 1 when the storage is full; 2 when the browser refused it for another reason.
KEYRINGS_JS_IMPORT(storage_set)
int32_t kr_storage_set(const char* key, int32_t keyLength, const char* value, int32_t valueLength);
KEYRINGS_JS_IMPORT(storage_remove) void kr_storage_remove(const char* key, int32_t keyLength);

// Copies a mono clip into an audio buffer; returns its id, or 0 when the page has no audio.
KEYRINGS_JS_IMPORT(audio_clip)
int32_t kr_audio_clip(const float* samples, int32_t count, int32_t sampleRate);
KEYRINGS_JS_IMPORT(audio_release) void kr_audio_release(int32_t clip);
KEYRINGS_JS_IMPORT(audio_play) void kr_audio_play(int32_t clip, float pitch, float volume);
KEYRINGS_JS_IMPORT(audio_pause) void kr_audio_pause(int32_t paused);

// Vibrates on, off, on... for the given milliseconds; nothing where the device cannot.
KEYRINGS_JS_IMPORT(vibrate) void kr_vibrate(const int32_t* pattern, int32_t count);
}
