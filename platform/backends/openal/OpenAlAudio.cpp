/*
 * Plays clips through OpenAL on a fixed set of sources used as voices. Opening creates a device, a
 * context and the voices; a one-shot then finds or uploads its clip's buffer, picks a voice and
 * starts it. Buffers are cached per clip through weak references and are freed once the clip is
 * gone and no voice still sounds it. In loopback mode the mix is pulled by Render instead of going
 * to an output device.
 */
#include "platform/backends/openal/OpenAlAudio.h"

#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace platform {

namespace {

// Looked up by OpenLoopback and shared by all instances; Render does nothing while it is null.
LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

ALCdevice* Device(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Context(void* p) {
    return static_cast<ALCcontext*>(p);
}

} // namespace

// Returns an object even when no device opens, so callers need no null check. OpenLoopback, in
// contrast, returns nullptr on failure.
std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(const char* deviceName) {
    std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio());
    audio->device_ = alcOpenDevice(deviceName);
    if (!audio->device_ || !audio->CreateContext(nullptr)) {
        Debug::Log(std::string("Audio: no output device") +
                   (deviceName ? std::string(" \"") + deviceName + "\"" : "") +
                   " could be opened; running silent");
        if (audio->device_) alcCloseDevice(Device(audio->device_));
        // Cleared so that the destructor does not close the device a second time.
        audio->device_ = nullptr;
    }
    return audio;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(int sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !renderSamples) return nullptr;
    std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio());
    audio->device_ = openLoopback(nullptr);
    // From here on an early return needs no cleanup code, because destroying audio closes whatever
    // was opened.
    if (!audio->device_) return nullptr;
    audio->loopback_ = true;
    if (!formatSupported(Device(audio->device_), sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) return nullptr;
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_MONO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              sampleRate,
                              0};
    if (!audio->CreateContext(attributes)) return nullptr;
    return audio;
}

// Needs device_ to be open. On failure it undoes its own work and leaves context_ null, while the
// device stays open for the caller to close.
bool OpenAlAudio::CreateContext(const int* attributes) {
    context_ = alcCreateContext(Device(device_), attributes);
    if (!context_ || !alcMakeContextCurrent(Context(context_))) {
        if (context_) alcDestroyContext(Context(context_));
        context_ = nullptr;
        return false;
    }
    sources_.assign(kVoices, 0);
    alGenSources(kVoices, sources_.data());
    if (alGetError() != AL_NO_ERROR) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Context(context_));
        context_ = nullptr;
        sources_.clear();
        return false;
    }
    startedAt_.assign(kVoices, 0);
    for (const unsigned s : sources_) {
        // One-shots are not placed in space: no panning, no distance falloff.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    }
    return true;
}

OpenAlAudio::~OpenAlAudio() {
    if (context_) {
        // Order matters: AL calls need a current context, a buffer cannot be deleted while a
        // source holds it, and the context is released before it is destroyed. The device closes
        // last.
        alcMakeContextCurrent(Context(context_));
        alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
        alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        for (const Buffer& b : buffers_)
            alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Context(context_));
    }
    if (device_) alcCloseDevice(Device(device_));
}

// Returns the AL buffer holding the clip's samples, uploading them on first use, or 0 if OpenAL
// reports an error.
unsigned OpenAlAudio::BufferFor(const AudioClipPtr& clip) {
    // The address alone is not enough: a new clip may be allocated where a destroyed one lay.
    // Requiring the weak reference to be alive rules out such a stale match.
    for (const Buffer& b : buffers_)
        if (b.key == clip.get() && !b.clip.expired()) return b.id;
    // Cleanup happens only here, so buffers of dead clips stay until another clip has to be
    // uploaded.
    ReleaseUnusedBuffers();
    std::vector<int16_t> pcm(clip->samples.size());
    // The clamp keeps samples beyond full scale from wrapping around in 16 bits: 1.5 becomes
    // 32767, and 0.5 becomes 16384.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
    unsigned id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_.push_back({clip, clip.get(), id});
    return id;
}

void OpenAlAudio::ReleaseUnusedBuffers() {
    std::erase_if(buffers_, [&](const Buffer& b) {
        if (!b.clip.expired()) return false;
        for (const unsigned s : sources_) {
            ALint attached = 0;
            alGetSourcei(s, AL_BUFFER, &attached);
            if (static_cast<unsigned>(attached) == b.id) {
                ALint state = 0;
                alGetSourcei(s, AL_SOURCE_STATE, &state);
                // A voice that is playing or paused still needs the data, so the entry is kept for
                // a later pass.
                if (state == AL_PLAYING || state == AL_PAUSED) return false;
                // A finished voice keeps its buffer attached, and OpenAL refuses to delete an
                // attached buffer.
                alSourcei(s, AL_BUFFER, 0);
            }
        }
        alDeleteBuffers(1, &b.id);
        return true;
    });
}

void OpenAlAudio::PlayOneShot(const AudioClipPtr& clip, float pitch, float volume) {
    if (IsSilent() || paused_ || !clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    // AL calls act on the current context, which another instance may have changed since the last
    // call.
    alcMakeContextCurrent(Context(context_));
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return;
    // A free voice, else the one that started longest ago.
    size_t voice = 0;
    bool found = false;
    for (size_t i = 0; i < sources_.size() && !found; ++i) {
        ALint state = 0;
        alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
        if (state == AL_INITIAL || state == AL_STOPPED) {
            voice = i;
            found = true;
        }
    }
    // Start numbers grow with each play, so the smallest marks the oldest: with 7, 4 and 9 the
    // second voice is cut off and reused.
    if (!found)
        voice =
            static_cast<size_t>(std::min_element(startedAt_.begin(), startedAt_.end()) - startedAt_.begin());
    const unsigned s = sources_[voice];
    // OpenAL does not allow the buffer of a playing or paused source to be changed.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    // OpenAL needs a positive pitch; a pitch stepped below zero plays very low instead.
    alSourcef(s, AL_PITCH, std::clamp(std::isnan(pitch) ? 1.0f : pitch, 0.01f, 64.0f));
    alSourcef(s, AL_GAIN, std::max(0.0f, volume));
    alSourcePlay(s);
    startedAt_[voice] = ++plays_;
}

void OpenAlAudio::SetPaused(bool paused) {
    // Without a context the flag is still recorded. An unchanged value needs no pass over the
    // voices.
    if (IsSilent() || paused == paused_) {
        paused_ = paused;
        return;
    }
    paused_ = paused;
    alcMakeContextCurrent(Context(context_));
    for (const unsigned s : sources_) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(s);
        // Only paused voices are resumed, and they go on from where they held. Playing a stopped
        // one would start its old sound again.
        if (!paused && state == AL_PAUSED) alSourcePlay(s);
    }
}

// Voices held by a pause are not counted.
int OpenAlAudio::PlayingCount() const {
    if (IsSilent()) return 0;
    alcMakeContextCurrent(Context(context_));
    int count = 0;
    for (const unsigned s : sources_) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        count += state == AL_PLAYING ? 1 : 0;
    }
    return count;
}

// Fills out with the next stretch of the mix. The loopback context is mono float, so out needs
// room for one float per frame. Returns false, leaving out untouched, when this is not a working
// loopback device.
bool OpenAlAudio::Render(float* out, int frames) {
    if (!loopback_ || IsSilent() || !renderSamples) return false;
    alcMakeContextCurrent(Context(context_));
    renderSamples(Device(device_), out, frames);
    return true;
}

} // namespace platform
