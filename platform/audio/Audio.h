// Audio: mono clips, an audio source with pitch whose one-shots overlap, and a global pause.
//
//   AudioClip        mono float samples at a sample rate
//   AudioSource      component: pitch, PlayOneShot(clip) at the current pitch
//   AudioListener    global pause of all output
//   AudioBackend     where one-shots go: OpenAL device, a recorder in tests, or nothing (silent)
//   AudioRecorder    a backend that keeps what reached it, optionally passing it on to another
//
// Clips are made by the synthesizer (Synth.h) from recipes (SoundBank.h); there are no files.
#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples; // mono, [-1, 1]
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
    }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void PlayOneShot(const AudioClipPtr& clip, float pitch, float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
};

// Keeps every one-shot that reached it (tests, state dumps) and hands it on to `forward`, if
// set (the program's real output).
class AudioRecorder : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float pitch;
        double time; // Time::unscaledTime when played
        float volume = 1;
    };
    explicit AudioRecorder(AudioBackend* forwardTo = nullptr) : forward(forwardTo) {}
    void PlayOneShot(const AudioClipPtr& clip, float pitch, float volume) override;
    void SetPaused(bool paused) override;
    std::vector<Played> played;
    bool paused = false;
    AudioBackend* forward = nullptr; // not owned
};

class AudioSource : public Behaviour<AudioSource> {
public:
    float pitch = 1;
    float volume = 1;
    // Plays the clip once at the current pitch; several one-shots overlap. Nothing under the
    // global pause, from a disabled source or for an empty clip: those sounds are dropped, not
    // kept for later.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
};

struct AudioListener {
    // Pauses all output: sounds playing now hold, new one-shots are dropped.
    static void SetPause(bool paused);
    static bool IsPaused();
    // The backend is not owned; nullptr plays nothing. A new backend takes the current pause.
    static void SetBackend(AudioBackend* backend);
    static AudioBackend* Backend();
};

} // namespace platform
