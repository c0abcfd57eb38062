// Audio: mono clips, an audio source with pitch whose one-shots overlap, and a global pause.
//
//   AudioClip        mono float samples at a sample rate
//   AudioSource      component: pitch, PlayOneShot(clip) at the current pitch
//   AudioListener    global pause of all output
//   AudioBackend     where one-shots go: OpenAL device, a recorder in tests, or nothing (silent)
//   AudioRecorder    a backend that keeps the last one-shots that reached it (a bounded record),
//                    optionally passing them on to another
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

// Keeps the last one-shots that reached it, oldest first (tests, state dumps), and hands each on
// to `forward`, if set (the program's real output). The record is bounded: it holds at least the
// last kKept and at most kLimit entries, in room allocated once (the oldest kKept go at once when
// it is full, so a one-shot costs no shifting), and `received` counts every one. With `keep` off
// it only counts and hands on (a run of the game, which keeps its own record of its sounds).
class AudioRecorder : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float pitch;
        double time; // Time::unscaledTime when played
        float volume = 1;
    };
    static constexpr size_t kKept = 1024;
    static constexpr size_t kLimit = 2 * kKept;
    explicit AudioRecorder(AudioBackend* forwardTo = nullptr) : forward(forwardTo) { played.reserve(kLimit); }
    void PlayOneShot(const AudioClipPtr& clip, float pitch, float volume) override;
    void SetPaused(bool paused) override;
    std::vector<Played> played; // oldest first
    size_t received = 0;        // every one-shot that reached the recorder
    bool keep = true;           // false: nothing is kept in `played`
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
