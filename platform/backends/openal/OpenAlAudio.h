// OpenAlAudio: the audio backend of native front ends, on OpenAL Soft.
//
// Clips become mono 16-bit buffers (made once per clip and kept while the clip lives); one-shots
// play on a pool of sources so that they overlap, each with its own pitch and gain; when the
// pool is busy the oldest sound gives way. Pausing holds every playing sound.
// When no output device opens, Open logs one information line and the backend plays nothing.
// A loopback device (ALC_SOFT_loopback) renders the mix into memory instead of a sound card.
#pragma once

#include "platform/audio/Audio.h"

#include <memory>
#include <vector>

namespace platform {

class OpenAlAudio : public AudioBackend {
public:
    static constexpr int kVoices = 24;

    // The default output device, or the named one.
    static std::unique_ptr<OpenAlAudio> Open(const char* deviceName = nullptr);
    // A device that mixes into memory at `sampleRate` in mono float (Render); nullptr when the
    // library lacks the loopback extension.
    static std::unique_ptr<OpenAlAudio> OpenLoopback(int sampleRate);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // No device: every request is ignored.
    bool IsSilent() const { return context_ == nullptr; }
    void PlayOneShot(const AudioClipPtr& clip, float pitch, float volume) override;
    void SetPaused(bool paused) override;
    // Sources playing now.
    int PlayingCount() const;
    // Loopback devices: mixes the next `frames` samples into `out`; false on other devices.
    bool Render(float* out, int frames);

private:
    OpenAlAudio() = default;
    bool CreateContext(const int* attributes);
    unsigned BufferFor(const AudioClipPtr& clip);
    void ReleaseUnusedBuffers();

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key;
        unsigned id;
    };
    // ALCdevice and ALCcontext, kept opaque so that the OpenAL headers stay in the .cpp.
    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    bool paused_ = false;
    std::vector<unsigned> sources_;
    std::vector<unsigned long long> startedAt_; // play order of each source, for stealing
    unsigned long long plays_ = 0;
    std::vector<Buffer> buffers_;
};

} // namespace platform
