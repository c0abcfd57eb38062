#include "web/src/WebAudio.h"

#include "web/src/JsImports.h"

#include <algorithm>

namespace web {

WebAudio::~WebAudio() {
    for (const Buffer& b : buffers_)
        kr_audio_release(b.id);
}

void WebAudio::ReleaseUnused() {
    std::erase_if(buffers_, [](const Buffer& b) {
        if (!b.clip.expired()) return false;
        kr_audio_release(b.id);
        return true;
    });
}

int32_t WebAudio::BufferFor(const platform::AudioClipPtr& clip) {
    for (const Buffer& b : buffers_)
        if (b.key == clip.get() && !b.clip.expired()) return b.id;
    ReleaseUnused(); // a dead clip's address may come back for a new clip
    const int32_t id =
        kr_audio_clip(clip->samples.data(), static_cast<int32_t>(clip->samples.size()), clip->sampleRate);
    if (id != 0) buffers_.push_back({clip, clip.get(), id});
    return id;
}

void WebAudio::PlayOneShot(const platform::AudioClipPtr& clip, float pitch, float volume) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    if (const int32_t id = BufferFor(clip)) kr_audio_play(id, pitch, volume);
}

void WebAudio::SetPaused(bool paused) {
    kr_audio_pause(paused ? 1 : 0);
}

} // namespace web
