// Sound (import module "keyrings": audio_*) on the Web Audio API.
//
// Clips arrive once as mono float samples and become audio buffers; a one-shot is a buffer
// source at a playback rate (the pitch) through its own gain. Browsers let a page make sound
// only after a tap or a key press, so the audio context is made at the first one (unlock). It
// runs only while it may: it is suspended while the page is hidden and under the game's global
// pause, so that playing sounds hold. One-shots that come while it does not run are dropped,
// never played late.

// `started`: where each one-shot that starts is noted ({ pitch, volume, seconds }), for tests.
export function createAudio(memory, started) {
    const Context = window.AudioContext || window.webkitAudioContext;
    const buffers = new Map();
    let context = null;
    let broken = !Context || typeof AudioBuffer !== 'function';
    let nextId = 1;
    let paused = false;
    let hidden = false;
    let resuming = false; // a resume is on its way: sounds of that moment play a few ms late

    function update() {
        if (!context) return;
        const run = !paused && !hidden;
        if (run && context.state === 'suspended' && !resuming) {
            resuming = true;
            context.resume().catch(() => {}).finally(() => (resuming = false));
        }
        if (!run && context.state === 'running') context.suspend().catch(() => {});
    }

    const imports = {
        audio_clip(samples, count, sampleRate) {
            if (broken) return 0;
            try {
                const buffer = new AudioBuffer({ length: count, numberOfChannels: 1, sampleRate });
                buffer.copyToChannel(new Float32Array(memory(), samples, count), 0);
                const id = nextId++;
                buffers.set(id, buffer);
                return id;
            } catch (error) {
                console.warn(`Key Rings: a sound cannot be made (${error})`);
                return 0;
            }
        },
        audio_release(id) {
            buffers.delete(id);
        },
        audio_play(id, pitch, volume) {
            const buffer = buffers.get(id);
            if (!context || !buffer || !(context.state === 'running' || resuming) || paused || hidden) return;
            const source = context.createBufferSource();
            source.buffer = buffer;
            // As the native output: a positive rate; a pitch stepped below zero plays very low.
            source.playbackRate.value = Number.isNaN(pitch) ? 1 : Math.min(Math.max(pitch, 0.01), 64);
            const gain = context.createGain();
            gain.gain.value = Math.max(0, volume);
            source.connect(gain).connect(context.destination);
            source.start();
            started.push({ pitch: source.playbackRate.value, volume: gain.gain.value, seconds: buffer.duration });
            if (started.length > 100) started.shift();
        },
        audio_pause(value) {
            paused = value !== 0;
            update();
        },
    };

    return {
        imports,
        // A tap or a key press: the moment the browser allows sound.
        unlock() {
            // A touch counts only when it lifts; made earlier, the context would stay suspended.
            if (navigator.userActivation && !navigator.userActivation.isActive) return;
            if (!context && !broken) {
                try {
                    context = new Context({ latencyHint: 'interactive' });
                } catch (error) {
                    broken = true;
                    console.warn(`Key Rings: no sound (${error})`);
                }
            }
            update();
        },
        setHidden(value) {
            hidden = value;
            update();
        },
    };
}
