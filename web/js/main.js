// Key Rings in the browser: loads the module, its files and the fonts, and drives it.
//
//   loading     the page shows the game's name and a progress bar (index.html) from its first
//               paint; the bar follows the bytes of the files as they arrive, and the loading
//               screen gives way at the first frame on the canvas
//   canvas      sized in canvas pixels: CSS size times the render ratio, which quality.js chooses
//               from the measured frame time (with its multisampling), followed on resize
//   frames      requestAnimationFrame calls the module's frame(now); it paces itself, and draws
//               only a frame that shows something new (platform::FrameChange)
//   pointer     pointer events (mouse, pen, touch) of the primary pointer, in canvas pixels
//   keys        letters and digits, for the developer keys
//   focus       the page hidden (another tab, the phone locked, the page left) is focus loss:
//               the game saves then; shown again is focus regained
//   sound       Web Audio, started by the first tap or key; vibration through navigator.vibrate
//   storage     the preference store on localStorage, under the game's prefix (storage.js); only
//               the first tab of the game saves, one opened while it is open plays without saving
//               (tabs.js decides before the game starts). The page asks the browser to keep its
//               storage (navigator.storage.persist) once the game runs
//   offline     after the first frame the page registers its service worker (sw.js), which keeps
//               this version of every file for starts without a network; a newer version it
//               installed in the background is taken at the next start
//   errors      an uncaught error or rejected promise anywhere on the page, and a trap of the
//               module, is shown on the page's card and in the console; a trap stops the game
//   address     ?seed=N the seed; ?developer the developer's tools (Application::developerMode,
//               off without it); ?ratio=R and ?msaa=N pin the render quality (quality.js)
//
// window.keyrings is the page's handle for tests and tools: state() is the state dump,
// columnPoint(i) where column i's front key is (CSS pixels), firstFrameMs the time from the
// start of navigation to the first frame on screen, ready a promise of that first frame, error
// the reason the game could not start (or stopped), errors every error the page reported,
// timings the milliseconds from navigation to each step of the start (files loaded, module
// ready, tab claimed, game initialised, first frame), and sounds and vibrations the last hundred
// one-shots started on the audio context and patterns handed to navigator.vibrate. tab is what
// tabs.js decided ({ owner, via }: whether this tab saves, and how it asked the others);
// notice() is the preference store's line for the player, as the game shows it on the canvas
// ('' when progress is being saved). moved is what storage.js did with an earlier build's bare
// entries; persisted whether the browser keeps the storage; developerMode() the module's flag;
// quality the render ratio and multisampling in use, frameTimeMs the last median frame time it
// was chosen from (undefined before one was measured); frames { ticked, drawn } since the start;
// version the bundle's version; serviceWorker a promise of the registration's state; update
// what the start found of a newer version ({ waiting, answer, target }; sw.js).
import { createAudio } from './audio.js';
import { createQuality } from './quality.js';
import { createStorage } from './storage.js';
import { claimGame } from './tabs.js';
import { createWasi, ProcessExit } from './wasi.js';
import { createWebGl } from './webgl.js';

// Where the module's C library finds its files: the designer data under /assets, and the fonts
// where the renderer reads them natively (FontAtlas::FontPath).
const FONT_DIR = 'usr/share/fonts/truetype/dejavu/';
const FONTS = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'];
// The module's frame() answers.
const FRAME = { FAILED: -1, ENDED: 0, WAITING: 1, TICKED: 2, DRAWN: 3 };

const canvas = document.getElementById('game');
const message = document.getElementById('message');
const loading = document.getElementById('loading');
const bar = loading?.querySelector('.bar div');
const bundle = (() => {
    try {
        return JSON.parse(document.getElementById('bundle')?.textContent || '{}');
    } catch {
        return {};
    }
})();
const address = new URLSearchParams(location.search);
const fileUrl = (path) => new URL(`../${path}`, import.meta.url).href;

let settleReady;
const handle = {
    ready: new Promise((resolve, reject) => (settleReady = { resolve, reject })),
    firstFrameMs: undefined,
    error: undefined,
    errors: [],
    state: () => null,
    columnPoint: () => null,
    notice: () => '',
    developerMode: () => null,
    tab: undefined,
    moved: undefined,
    persisted: undefined,
    quality: undefined,
    frameTimeMs: undefined,
    frames: { ticked: 0, drawn: 0 },
    version: bundle.version,
    update: undefined,
    serviceWorker: Promise.resolve('none'),
    timings: {},
    sounds: [],
    vibrations: [],
};
window.keyrings = handle;
handle.ready.catch(() => {}); // a failed start is shown on the page, not thrown at nobody

let stopped = false;
function showCard(text) {
    message.textContent = text;
    message.hidden = false;
}
function fail(reason) {
    if (stopped) return;
    handle.error = reason;
    showCard(`Key Rings ${handle.firstFrameMs === undefined ? 'cannot start' : 'stopped'}: ${reason}`);
    console.error(`Key Rings: ${reason}`);
    stopped = true;
    settleReady.reject(new Error(reason));
}

// Errors nobody caught. A trap of the module leaves it in no state to go on: the game stops.
// Anything else is shown and logged, and the game plays on.
let lastError = '';
function report(error, where) {
    const text = error instanceof Error ? `${error.name}: ${error.message}` : String(error);
    handle.errors.push(text);
    if (error instanceof WebAssembly.RuntimeError || error instanceof ProcessExit)
        return fail(`the game failed (${text}${lastError ? `; ${lastError}` : ''})`);
    console.error(`Key Rings: ${where}: ${text}`);
    if (!stopped) showCard(`Key Rings: something went wrong (${text}). Reloading the page may help.`);
}
window.addEventListener('error', (event) => report(event.error ?? event.message, 'uncaught error'));
window.addEventListener('unhandledrejection', (event) => report(event.reason, 'unhandled rejection'));

// Loading ---------------------------------------------------------------------------------------
// The bytes expected (the build notes each file's size) and those that arrived.
const expected = bundle.sizes || {};
const arrived = {};
function progress(path, bytes) {
    arrived[path] = bytes;
    const total = Object.values(expected).reduce((a, b) => a + b, 0);
    const got = Object.keys(expected).reduce((a, p) => a + Math.min(arrived[p] || 0, expected[p]), 0);
    // Downloads fill 90 % of the bar; starting the game the rest.
    setBar(total > 0 ? (90 * got) / total : 0);
}
function setBar(percent) {
    if (!bar) return;
    bar.style.width = `${percent.toFixed(1)}%`;
    loading.setAttribute('aria-valuenow', String(Math.round(percent)));
}

async function fetchOk(path) {
    const response = await fetch(fileUrl(path));
    if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
    if (!response.body) return response;
    // Counted as it arrives; a new response over the counted stream keeps the headers.
    let bytes = 0;
    const counted = response.body.pipeThrough(
        new TransformStream({
            transform(chunk, controller) {
                bytes += chunk.byteLength;
                progress(path, bytes);
                controller.enqueue(chunk);
            },
        }),
    );
    return new Response(counted, { status: response.status, headers: response.headers });
}

async function compile(path) {
    const response = await fetchOk(path);
    // Streaming compilation needs the server to say application/wasm; other servers still work.
    if ((response.headers.get('Content-Type') || '').startsWith('application/wasm'))
        return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());
}

async function loadFiles() {
    const encoder = new TextEncoder();
    const files = new Map();
    const [pack, ...fonts] = await Promise.all([
        fetchOk('assets.json').then((r) => r.json()),
        ...FONTS.map((font) => fetchOk(`fonts/${font}`).then((r) => r.arrayBuffer())),
    ]);
    for (const [path, text] of Object.entries(pack.text)) files.set(`assets/${path}`, encoder.encode(text));
    for (const [path, base64] of Object.entries(pack.base64))
        files.set(`assets/${path}`, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    FONTS.forEach((font, i) => files.set(FONT_DIR + font, new Uint8Array(fonts[i])));
    return files;
}

// Canvas pixels of a pointer event, from the canvas's top left.
function canvasPixel(event) {
    const rect = canvas.getBoundingClientRect();
    return [
        ((event.clientX - rect.left) * canvas.width) / Math.max(rect.width, 1),
        ((event.clientY - rect.top) * canvas.height) / Math.max(rect.height, 1),
    ];
}

// The canvas at `ratio` canvas pixels per CSS pixel. Its size is set only when it changes: setting
// it clears the picture.
function fitCanvas(ratio) {
    const rect = canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(rect.width * ratio));
    const height = Math.max(1, Math.round(rect.height * ratio));
    const changed = canvas.width !== width || canvas.height !== height;
    if (changed) {
        canvas.width = width;
        canvas.height = height;
    }
    return { width, height, changed };
}

const keyOf = (event) => {
    const m = /^(?:Key([A-Z])|Digit([0-9])|Numpad([0-9]))$/.exec(event.code);
    return m ? (m[1] || m[2] || m[3]).charCodeAt(0) : 0;
};

function pinnedQuality() {
    const number = (name) => (address.has(name) && Number.isFinite(Number(address.get(name))) ? Number(address.get(name)) : undefined);
    const ratio = number('ratio');
    const samples = number('msaa');
    return ratio === undefined && samples === undefined ? null : { ratio, samples };
}

// A question to a service worker, answered on a port; `fallback` after a moment without answer.
function ask(worker, question, fallback) {
    return new Promise((resolve) => {
        const channel = new MessageChannel();
        const timer = setTimeout(() => resolve(fallback), 1000);
        channel.port1.onmessage = (event) => (clearTimeout(timer), resolve(event.data));
        worker.postMessage(question, [channel.port2]);
    });
}

// A version of the page installed in the background while an older one ran is used from the next
// start: this one. True when this page must reload to get it, before it loads anything: a version
// waits and this is the only page of the game (it then takes over, sw.js), or the version in charge
// is not this page's (it took over while this page was on its way). Once per version, so that a
// server that serves a page of another version than its worker cannot make it reload forever.
async function newerVersion() {
    const workers = navigator.serviceWorker;
    if (!workers?.controller || !bundle.version) return false;
    const registration = await workers.getRegistration().catch(() => null);
    if (!registration) return false;
    let target = null;
    const waiting = registration.waiting;
    handle.update = { waiting: !!waiting };
    if (waiting && (handle.update.answer = await ask(waiting, 'start', 'stay')) === 'take') {
        const activated = await new Promise((resolve) => {
            // Activation waits for the outgoing version to stop once it is idle (sw.js), and then
            // for the activate event (a second later in Chromium, then the old cache deleted): on a
            // busy phone that can take seconds, and a page that gave up would start the old one.
            const timer = setTimeout(() => resolve(false), 10000);
            const check = () => waiting.state === 'activated' && (clearTimeout(timer), resolve(true));
            waiting.addEventListener('statechange', check);
            check();
        });
        if (activated) target = await ask(waiting, 'version', null);
    } else if (!waiting && registration.active) {
        const theirs = await ask(registration.active, 'version', bundle.version);
        if (theirs !== bundle.version) target = theirs;
    }
    handle.update.target = target;
    if (!target || target === bundle.version) return false;
    try {
        if (sessionStorage.getItem('KeyRings.reloadedFor') === target) return false;
        sessionStorage.setItem('KeyRings.reloadedFor', target);
    } catch {
        return false; // no way to tell a second reload from the first
    }
    return true;
}

// After the first frame: the service worker (a start without a network) and durable storage.
function afterFirstFrame() {
    if ('serviceWorker' in navigator && window.isSecureContext) {
        // Registered (the first start), or asked to look for a new version (every later start):
        // one found installs in the background and is used from the next start.
        handle.serviceWorker = navigator.serviceWorker
            .register(new URL('sw.js', document.baseURI).href)
            .then((registration) => {
                if (registration.active) registration.update().catch(() => {}); // offline: no new version
                return registration.active ? 'active' : 'installing';
            })
            .catch((error) => {
                console.warn(`Key Rings: no offline play (${error})`);
                return 'failed';
            });
    } else {
        console.info('Key Rings: no service worker here (it needs https or localhost): no offline play');
    }
    if (navigator.storage?.persist) {
        navigator.storage
            .persist()
            .then((granted) => (handle.persisted = granted))
            .catch(() => (handle.persisted = false));
    }
}

async function start() {
    if (await newerVersion()) return location.reload();
    // Asked first: the other tabs' answers come while the files load.
    const claim = claimGame().catch((error) => {
        console.warn(`Key Rings: could not ask the other tabs (${error}); this one saves`);
        return { owner: true, via: 'none' };
    });
    const phone = matchMedia('(pointer: coarse)').matches;
    const quality = createQuality({ devicePixelRatio: window.devicePixelRatio || 1, phone, pinned: pinnedQuality() });
    handle.quality = quality.current();

    // Made while the files load (the canvas stays hidden behind the loading screen until its
    // first frame, so an empty context shows nothing).
    const gl = canvas.getContext('webgl2', {
        alpha: false,
        antialias: false, // the renderer multisamples its own frame
        depth: false,
        stencil: false,
        preserveDrawingBuffer: false,
        powerPreference: 'default',
    });
    if (!gl) return fail('this browser has no WebGL 2');
    const downloads = Promise.all([loadFiles(), compile('keyrings.wasm')]);
    fitCanvas(handle.quality.ratio);

    let files, module;
    try {
        [files, module] = await downloads;
        handle.timings.loaded = performance.now();
    } catch (error) {
        return fail(`a file did not load (${error.message})`);
    }
    setBar(92);

    let exports = null;
    const memory = () => exports.memory.buffer;
    const wasi = createWasi({
        files,
        memory,
        onLine(stream, line) {
            if (line.startsWith('[error]')) (lastError = line.slice(8)), console.error(line);
            else if (stream === 2) console.warn(line);
            else console.log(line);
        },
    });
    const audio = createAudio(memory, handle.sounds);
    const webgl = createWebGl(gl, memory, (size) => exports.alloc(size));
    const storage = createStorage(memory);
    const vibrate = (ptr, count) => {
        // Browsers refuse vibration until the first tap on the page (and say so in the console).
        if (typeof navigator.vibrate !== 'function' || navigator.userActivation?.hasBeenActive === false) return;
        const pattern = Array.from(new Int32Array(memory(), ptr, count));
        try {
            if (navigator.vibrate(pattern)) handle.vibrations.push(pattern);
            if (handle.vibrations.length > 100) handle.vibrations.shift();
        } catch {
            // Not allowed here (a frame without the permission): no vibration.
        }
    };
    const imports = {
        wasi_snapshot_preview1: wasi.imports(module),
        keyrings: { ...storage.imports, ...audio.imports, vibrate },
        webgl: webgl.imports,
    };
    const missing = WebAssembly.Module.imports(module).filter(
        ({ module: from, name }) => from !== 'wasi_snapshot_preview1' && !(imports[from] && name in imports[from]),
    );
    if (missing.length) return fail(`the page lacks ${missing.map((i) => `${i.module}.${i.name}`).join(', ')}`);

    let pointerBuffer = 0;
    try {
        exports = (await WebAssembly.instantiate(module, imports)).exports;
        exports._initialize();
        handle.timings.instantiated = performance.now();
        setBar(95);
        const seed = Number(address.get('seed')) || crypto.getRandomValues(new Uint32Array(1))[0];
        const { width, height } = fitCanvas(handle.quality.ratio);
        // The store opens in init: whether it saves is settled before, and an earlier build's
        // entries are under the prefix by then.
        handle.tab = await claim;
        handle.timings.claimed = performance.now();
        handle.moved = storage.prepare(handle.tab.owner);
        const developer = address.has('developer') ? 1 : 0;
        // The player's own choice, once saved, wins over the system's.
        exports.reduced_motion_default(matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0);
        if (!exports.init(width, height, handle.quality.ratio, seed, handle.tab.owner ? 1 : 0, developer, handle.quality.samples))
            return fail(lastError || 'see the console');
        pointerBuffer = exports.alloc(8);
        handle.timings.initialised = performance.now();
    } catch (error) {
        wasi.flush();
        return fail(error instanceof ProcessExit ? `${error.message}: ${lastError}` : String(error));
    }

    // A NUL-terminated text the module returns.
    const cText = (at) => {
        const all = new Uint8Array(memory());
        let end = at;
        while (all[end] !== 0) ++end;
        return new TextDecoder().decode(all.subarray(at, end));
    };
    handle.state = () => JSON.parse(cText(exports.state()));
    handle.notice = () => cText(exports.notice());
    handle.developerMode = () => exports.developer_mode() === 1;
    handle.columnPoint = (column) => {
        if (!exports.column_point(column, pointerBuffer)) return null;
        const [x, y] = new Float32Array(memory(), pointerBuffer, 2);
        const rect = canvas.getBoundingClientRect();
        return { x: rect.left + (x * rect.width) / canvas.width, y: rect.top + (y * rect.height) / canvas.height };
    };

    // Input ---------------------------------------------------------------------------------------
    let primary = null; // the pointer that went down, followed until it goes up
    const send = (kind, event) => exports.pointer(kind, ...canvasPixel(event));
    canvas.addEventListener('pointerdown', (event) => {
        audio.unlock();
        if (!event.isPrimary || event.button !== 0 || primary !== null) return;
        primary = event.pointerId;
        canvas.setPointerCapture(event.pointerId);
        send(0, event);
        event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
        if (primary === null ? event.isPrimary && event.pointerType === 'mouse' : event.pointerId === primary) send(1, event);
    });
    const release = (event) => {
        audio.unlock();
        if (event.pointerId !== primary) return;
        primary = null;
        send(2, event);
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('keydown', (event) => {
        audio.unlock();
        const key = keyOf(event);
        if (!key || event.repeat || event.ctrlKey || event.metaKey || event.altKey) return;
        exports.key(key);
    });

    // Focus ---------------------------------------------------------------------------------------
    let focused = true;
    const setFocus = (value) => {
        audio.setHidden(!value);
        if (value === focused) return;
        focused = value;
        exports.focus(value ? 1 : 0);
    };
    document.addEventListener('visibilitychange', () => setFocus(document.visibilityState === 'visible'));
    window.addEventListener('pagehide', () => setFocus(false));
    window.addEventListener('pageshow', () => setFocus(document.visibilityState === 'visible'));

    // Size and quality ----------------------------------------------------------------------------
    const resize = () => {
        const { width, height, changed } = fitCanvas(handle.quality.ratio);
        if (changed) exports.resize(width, height, handle.quality.ratio);
    };
    new ResizeObserver(resize).observe(canvas);
    window.addEventListener('resize', resize); // a new device pixel ratio (zoom) keeps the CSS size
    const applyQuality = (next) => {
        const samplesChanged = next.samples !== handle.quality.samples;
        handle.quality = next;
        if (samplesChanged && !exports.samples(next.samples)) return fail(lastError || 'the renderer could not be made again');
        const { width, height } = fitCanvas(next.ratio);
        exports.resize(width, height, next.ratio);
    };

    // The WebGL context ----------------------------------------------------------------------------
    // Phones take it away under memory pressure. The game holds while it is gone (as while the
    // page is hidden) and renders anew on the context the browser gives back.
    let contextLost = false;
    canvas.addEventListener('webglcontextlost', (event) => {
        event.preventDefault(); // asks for the context back
        contextLost = true;
    });
    canvas.addEventListener('webglcontextrestored', () => {
        webgl.reset();
        if (!exports.restore_renderer()) return fail(lastError || 'the WebGL context came back unusable');
        contextLost = false;
    });

    // Frames --------------------------------------------------------------------------------------
    let lastTick = -1; // page time of the last tick, and whether it drew
    let lastTickDrew = false;
    const frame = (now) => {
        if (stopped) return;
        if (contextLost || gl.isContextLost()) return requestAnimationFrame(frame);
        let result;
        try {
            result = exports.frame(now / 1000);
        } catch (error) {
            wasi.flush();
            return fail(error instanceof ProcessExit ? `${error.message}: ${lastError}` : `${error} ${lastError}`);
        }
        if (result === FRAME.TICKED || result === FRAME.DRAWN) {
            ++handle.frames.ticked;
            const drew = result === FRAME.DRAWN;
            if (drew) ++handle.frames.drawn;
            // Two frames drawn one after the other: the time between them is the frame time.
            if (drew && lastTickDrew) {
                const next = quality.frame(now - lastTick);
                handle.frameTimeMs = quality.measured();
                if (next) applyQuality(next);
            }
            lastTick = now;
            lastTickDrew = drew;
        }
        if (handle.firstFrameMs === undefined && result === FRAME.DRAWN) {
            handle.firstFrameMs = handle.timings.firstFrame = performance.now();
            setBar(100);
            document.body.classList.remove('loading');
            settleReady.resolve();
            afterFirstFrame();
        }
        if (result === FRAME.FAILED) {
            // Drawing failed: the context went away during the frame, or the renderer is broken.
            if (!gl.isContextLost()) return fail(lastError || 'a frame could not be drawn');
            contextLost = true;
        } else if (result === FRAME.ENDED) {
            showCard('Key Rings has ended.');
            return;
        }
        if (!stopped) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
}

start().catch((error) => fail(String(error)));
