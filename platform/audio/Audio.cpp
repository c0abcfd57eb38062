/*
 * Routes one-shots from sources to the one installed backend, which may be a recorder that passes
 * them on to another. The pause flag and backend pointer are shared by all sources, and a pause
 * set before a backend exists is kept for it.
 */
#include "platform/audio/Audio.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
bool paused = false;
AudioBackend* backend = nullptr;
} // namespace

void AudioRecorder::PlayOneShot(const AudioClipPtr& clip, float pitch, float volume) {
    if (keep) {
        // At 2048 entries the oldest 1025 go, leaving 1023, so the push below brings the record to
        // exactly 1024.
        if (played.size() >= kLimit)
            played.erase(played.begin(), played.end() - static_cast<long>(kKept - 1));
        played.push_back({clip ? clip->name : std::string(), pitch, Time::unscaledTime, volume});
    }
    ++received;
    if (forward) forward->PlayOneShot(clip, pitch, volume);
}

void AudioRecorder::SetPaused(bool value) {
    paused = value;
    if (forward) forward->SetPaused(value);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || clip->samples.empty() || AudioListener::IsPaused() || !isActiveAndEnabled()) return;
    if (AudioBackend* b = AudioListener::Backend()) b->PlayOneShot(clip, pitch, volume * volumeScale);
}

void AudioListener::SetPause(bool value) {
    paused = value;
    if (backend) backend->SetPaused(value);
}

bool AudioListener::IsPaused() {
    return paused;
}

void AudioListener::SetBackend(AudioBackend* value) {
    backend = value;
    if (backend) backend->SetPaused(paused);
}

AudioBackend* AudioListener::Backend() {
    return backend;
}

} // namespace platform
