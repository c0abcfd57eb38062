// WebAudio: the audio backend of the browser build, on the page's Web Audio context.
//
// A clip is copied into an audio buffer the first time it plays and kept while the clip lives;
// each one-shot is a buffer source with its own playback rate (the pitch) and gain, so sounds
// overlap. Pausing suspends the context: playing sounds hold. The page keeps the context
// suspended until the first tap (browsers allow sound only after one) and while it is hidden;
// one-shots that come while it cannot play are dropped, never queued.
#pragma once

#include "platform/audio/Audio.h"

#include <memory>
#include <vector>

namespace web {

class WebAudio : public platform::AudioBackend {
public:
    WebAudio() = default;
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void PlayOneShot(const platform::AudioClipPtr& clip, float pitch, float volume) override;
    void SetPaused(bool paused) override;

private:
    int32_t BufferFor(const platform::AudioClipPtr& clip);
    void ReleaseUnused();

    struct Buffer {
        std::weak_ptr<const platform::AudioClip> clip;
        const platform::AudioClip* key;
        int32_t id;
    };
    std::vector<Buffer> buffers_;
};

} // namespace web
