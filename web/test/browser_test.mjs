// The browser build end to end, in headless Chromium with a touch phone's profile.
//
//   node web/test/browser_test.mjs --dist web/dist --tools build/web-tools --out build/web/browser-test
//                                  [--reference native.png] [--python python3]
//
// Serves the page with its own server (web/tools/serve.py: gzip, cache headers) on 127.0.0.1,
// opens it as a phone (portrait 390x844 CSS pixels, device pixel ratio 3, touch, mobile) in a
// fresh profile, and checks that
//   1. the page loads and draws its first frame (the time is reported against its 1 s goal);
//      until then it shows its loading screen, not a black canvas (a screenshot while the module
//      is held back), in the game's colours, with a progress bar;
//   2. its first screen looks like the native build's (--reference, the same screen rendered
//      natively at 1170x2532);
//   3. a tap on grid column 0 sends its front key to a ring: one more key on the rings, read
//      through the page's state query; the tap's sounds start on Web Audio at the game's
//      pitches and its haptics reach navigator.vibrate; a board at rest draws few of the frames
//      it ticks, a tap draws its flight;
//   4. the game draws the same picture again after the WebGL context was lost and restored;
//   5. leaving the page saves the board in localStorage under the game's prefix with the native
//      keys and encodings, and after the reload the same keys stand at the same places of the
//      same rings;
//   6. the manifest has the fields an installed app needs, and every icon it lists loads and
//      decodes at its stated size; the service worker caches this version whole, and with the
//      network gone the page starts again from it and plays a tap; a next version deployed over
//      the served page is installed in the background while the running pages (and one started
//      beside them) keep theirs, whole, and the next start takes the next version, whole, and
//      drops the old cache; the only page, reloaded while a version waits, asks it to take over
//      and reloads into it, whole, though requests of the page reach the old version meanwhile;
//   7. a second tab of the game opened while the first is open shows the saved board and plays,
//      says that its progress is not saved, and its saves do not reach localStorage, while the
//      first tab's still do; without Web Locks (BroadcastChannel, then storage events) a second
//      tab finds the first as well;
//   8. nothing went to the console as an error;
//   9. a save of an earlier build under the bare keys is found under the prefix after the start,
//      and the game plays with it; other pages' entries stay as they were;
//  10. held sideways (844x390) the page shows its "turn your phone" card and hides the board;
//      upright again the board is back at its size; inside the safe area of a notched phone;
//  11. ?developer turns the developer's tools on, the plain page has them off; the page asks for
//      durable storage (navigator.storage.persist) once;
//  12. an uncaught error and an unhandled rejection show on the page's card and in the console,
//      and a trap of the module stops the game with its reason;
//  13. the render quality follows the frame time: the slow software renderer here brings the
//      ratio down from the device's 3 to where frames keep 60 a second, never below the phone's
//      floor of 1.5, and the canvas and the game's screen with it;
//  14. a storage that refuses writes (full, turned off) or cannot be read: the game plays on and
//      its notice says that progress cannot be saved; a refusal that ends clears the notice, and
//      the next save reaches localStorage.
// The main flow pins the render quality (?ratio=3&msaa=4), so that its pictures compare with
// each other and with the native build; check 13 lets it adapt. Screenshots go to --out. Prints
// one line per check; exits 1 when one fails.
//
// Chromium is Debian's (/usr/lib/chromium/chromium, or CHROMIUM); playwright-core comes from
// --tools (scripts/setup-web installs both).
import { cpSync, existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { browserFlags, findChromium, loadPlaywright, PHONE, startServer } from './harness.mjs';

const { values: args } = parseArgs({
    options: {
        dist: { type: 'string', default: 'web/dist' },
        tools: { type: 'string', default: 'build/web-tools' },
        out: { type: 'string', default: 'build/web/browser-test' },
        chromium: { type: 'string', default: '' },
        reference: { type: 'string', default: '' },
        python: { type: 'string', default: 'python3' },
    },
});

// The goal for the first frame; measured and reported, never a pass or fail on a loaded machine.
const FIRST_FRAME_GOAL_MS = 1000;
// Beyond this the page is broken, not slow.
const FIRST_FRAME_BROKEN_MS = 15000;
// The tutorial hand and the turning keys move: a few pixels differ between any two moments.
const MAX_DIFFERING = 0.01;
// The game's entries in localStorage (web/js/storage.js).
const PREFIX = 'KeyRings/';

// Compares two PNG files of the same size in the browser: the share of pixels whose colour differs
// by more than `tolerance` in any channel, and the mean difference over all channels.
async function comparePictures(context, first, second, tolerance = 48) {
    const page = await context.newPage();
    try {
        return await page.evaluate(
            async ([a, b, limit]) => {
                const load = async (base64) => {
                    const image = new Image();
                    image.src = `data:image/png;base64,${base64}`;
                    await image.decode();
                    const canvas = new OffscreenCanvas(image.width, image.height);
                    const g = canvas.getContext('2d');
                    g.drawImage(image, 0, 0);
                    return g.getImageData(0, 0, image.width, image.height);
                };
                const [x, y] = [await load(a), await load(b)];
                if (x.width !== y.width || x.height !== y.height) return { size: [x.width, x.height, y.width, y.height] };
                let differing = 0, sum = 0;
                for (let i = 0; i < x.data.length; i += 4) {
                    let worst = 0;
                    for (let c = 0; c < 3; ++c) {
                        const d = Math.abs(x.data[i + c] - y.data[i + c]);
                        sum += d;
                        worst = Math.max(worst, d);
                    }
                    if (worst > limit) ++differing;
                }
                const pixels = x.data.length / 4;
                return { differing: differing / pixels, mean: sum / (pixels * 3) };
            },
            [readFileSync(first).toString('base64'), readFileSync(second).toString('base64'), tolerance],
        );
    } finally {
        await page.close();
    }
}

const results = [];
function check(name, ok, detail) {
    results.push(ok);
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`);
    return ok;
}

// Polls the page's state until `accept(state)` returns a value other than undefined.
async function waitForState(page, accept, timeoutMs, what) {
    const until = Date.now() + timeoutMs;
    let state = null;
    while (Date.now() < until) {
        state = await page.evaluate(() => window.keyrings.state());
        const value = accept(state);
        if (value !== undefined) return value;
        await page.waitForTimeout(100);
    }
    throw new Error(`timed out waiting for ${what}; last game state: ${JSON.stringify(state?.game)}`);
}

const ringLevels = (state) => (state.game?.rings ?? []).map((ring) => ring.places.map((p) => p.level));
const keysOnRings = (state) => ringLevels(state).flat().filter((level) => level !== null).length;

// The board at rest: playing, no key on its way, and the same picture for `quietMs`.
async function waitForRest(page, quietMs = 600) {
    let last = '';
    let since = Date.now();
    return waitForState(
        page,
        (state) => {
            const game = state.game ?? {};
            const picture = JSON.stringify([game.rings, game.columns]);
            if (picture !== last) (last = picture), (since = Date.now());
            const full = (game.columns ?? []).length > 0 && game.columns.every((c) => c.length && c.every((l) => l !== null));
            return game.state === 'Playing' && full && Date.now() - since >= quietMs ? state : undefined;
        },
        15000,
        'the board to come to rest',
    );
}

// The store's line for the player, as the game shows it (PrefsStore::Notice).
const NOTICES = {
    guest: 'The game is open in another tab; progress here is not saved',
    full: "Progress cannot be saved: the browser's storage is full",
    off: "Progress cannot be saved: the browser's storage is turned off",
    unavailable: "Progress will not be saved: the browser's storage is not available",
};

// Without Web Locks a tab asks the others through BroadcastChannel, and without that too through
// storage events. Init scripts that take them away.
const ASKING_WITHOUT_LOCKS = [
    { via: 'broadcast', init: () => delete Navigator.prototype.locks },
    { via: 'storage', init: () => (delete Navigator.prototype.locks, delete window.BroadcastChannel) },
];

// Init scripts for a page whose storage fails: writes throw a DOMException named `refuse` (until
// the page sets window.refuseStorage to ''), or localStorage itself cannot be had.
function failingStorage({ refuse, unreadable }) {
    if (unreadable) {
        Object.defineProperty(window, 'localStorage', {
            get: () => {
                throw new DOMException('The test turned storage off', 'SecurityError');
            },
        });
        return;
    }
    window.refuseStorage = refuse;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
        if (window.refuseStorage) throw new DOMException('The test refuses the write', window.refuseStorage);
        return setItem.call(this, key, value);
    };
}
const STORAGE_FAULTS = [
    { name: 'storage full', fault: { refuse: 'QuotaExceededError' }, notice: NOTICES.full },
    { name: 'storage turned off', fault: { refuse: 'SecurityError' }, notice: NOTICES.off },
    { name: 'storage unreadable', fault: { unreadable: true }, notice: NOTICES.unavailable },
];

function decodeIntArray(text) {
    const bytes = Buffer.from(text, 'base64');
    if (bytes[0] !== 1 || (bytes.length - 1) % 4) return null;
    const out = [];
    for (let i = 1; i < bytes.length; i += 4) out.push(bytes.readInt32LE(i));
    return out;
}

// Whether the board `levels` is saved as the game saves it: `textOf(key)` is a key's stored text
// (Base64, or something else for a value of another type), or undefined when absent.
function boardSaved(levels, textOf) {
    return levels.every((ring, i) => {
        const stored = textOf(`Circle${i}Values`);
        if (!ring.some((l) => l !== null)) return stored === undefined;
        const values = typeof stored === 'string' ? decodeIntArray(stored) : null;
        return values !== null && JSON.stringify(values) === JSON.stringify(ring.map((l) => (l === null ? -1 : l)));
    });
}
// textOf for localStorage's entries ("s:" and the text) and for the game's own store (state.prefs).
const inStorage = (entries) => (key) => (entries[key] === undefined ? undefined : entries[key].startsWith('s:') ? entries[key].slice(2) : null);
const inPrefs = (state) => (key) => state.prefs?.[key];

// The game's entries in localStorage by their keys without the prefix (the page's own entries,
// KeyRings/.<name>, left out), and every entry of the origin.
const storageOf = (page) =>
    page.evaluate(
        (prefix) =>
            Object.fromEntries(
                Object.entries(localStorage)
                    .filter(([key]) => key.startsWith(prefix) && !key.startsWith(`${prefix}.`))
                    .map(([key, value]) => [key.slice(prefix.length), value]),
            ),
        PREFIX,
    );
const allStorageOf = (page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
// Entries outside the prefix that look like the game's (a type tag): none once it runs.
const bareGameEntries = (all) => Object.keys(all).filter((key) => !key.startsWith(PREFIX) && /^[isb]:/.test(all[key]));
const tabOf = (page) => page.evaluate(() => ({ ...window.keyrings.tab, notice: window.keyrings.notice() }));

// The page hidden and shown again: focus loss, when the game saves the board, then focus back.
async function leaveAndReturn(page) {
    await page.evaluate(() => {
        window.dispatchEvent(new Event('pagehide'));
        window.dispatchEvent(new Event('pageshow'));
    });
}

// Taps column 0's front key and waits until the board is at rest with one key more on the rings.
async function tapColumn0(page) {
    const before = await waitForRest(page);
    const point = await page.evaluate(() => window.keyrings.columnPoint(0));
    if (!point) throw new Error('column 0 has no front key to tap');
    await page.touchscreen.tap(point.x, point.y);
    await waitForState(page, (state) => (keysOnRings(state) > keysOnRings(before) ? state : undefined), 10000, 'the tapped key on a ring');
    return { before, after: await waitForRest(page) };
}

async function openPage(context, url, init) {
    const page = await context.newPage();
    if (init) await page.addInitScript(init.script, init.arg);
    const problems = [];
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && (problems.push(m.text()), consoleErrors.push(m.text())));
    page.on('pageerror', (e) => problems.push(String(e)));
    await page.goto(url);
    await page.waitForFunction(() => window.keyrings && (window.keyrings.firstFrameMs !== undefined || window.keyrings.error));
    const error = await page.evaluate(() => window.keyrings.error);
    if (error) throw new Error(`the page reports: ${error}`);
    return { page, problems, consoleErrors };
}

// Pixels of a PNG screenshot, summed up in a page of `context`: the share of near-black pixels,
// and the share near each colour asked about (within 40 in every channel).
async function pictureColours(context, file, colours) {
    const page = await context.newPage();
    try {
        return await page.evaluate(
            async ([base64, wanted]) => {
                const image = new Image();
                image.src = `data:image/png;base64,${base64}`;
                await image.decode();
                const canvas = new OffscreenCanvas(image.width, image.height);
                const g = canvas.getContext('2d');
                g.drawImage(image, 0, 0);
                const { data } = g.getImageData(0, 0, image.width, image.height);
                const near = (i, [r, gr, b]) => Math.abs(data[i] - r) <= 40 && Math.abs(data[i + 1] - gr) <= 40 && Math.abs(data[i + 2] - b) <= 40;
                let black = 0;
                const counts = wanted.map(() => 0);
                for (let i = 0; i < data.length; i += 4) {
                    if (data[i] + data[i + 1] + data[i + 2] < 24) ++black;
                    wanted.forEach((c, k) => near(i, c) && ++counts[k]);
                }
                const pixels = data.length / 4;
                return { black: black / pixels, shares: counts.map((n) => n / pixels) };
            },
            [readFileSync(file).toString('base64'), colours],
        );
    } finally {
        await page.close();
    }
}

// Polls `fn` (which may be async) in the page until it answers truthy; rejects after `timeoutMs`.
async function pollPage(page, fn, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
        if (await page.evaluate(fn).catch(() => false)) return;
        await page.waitForTimeout(100);
    }
    throw new Error(`timed out waiting for ${what}`);
}

// The manifest the page links to, and each of its icons as the page decodes it.
async function readManifest(page) {
    return page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const response = await fetch(link.href);
        const manifest = await response.json();
        const icons = [];
        for (const icon of manifest.icons ?? []) {
            try {
                const r = await fetch(new URL(icon.src, link.href));
                const bitmap = await createImageBitmap(await r.blob());
                icons.push({ ...icon, status: r.status, decoded: `${bitmap.width}x${bitmap.height}` });
            } catch (error) {
                icons.push({ ...icon, decoded: `not decoded (${error})` });
            }
        }
        return { type: response.headers.get('Content-Type'), manifest, icons };
    });
}

// What the service worker has cached, once it is active: its caches and the files in them.
async function cachedFiles(page) {
    await page.evaluate(() => window.keyrings.serviceWorker);
    await pollPage(page, async () => (await navigator.serviceWorker.ready).active?.state === 'activated', 20000, 'the service worker to be active');
    return page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const files = {};
        for (const name of names) files[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname);
        return { names, files, state: registration.active?.state, version: window.keyrings.version };
    });
}

// The earlier build's save: bare keys, as builds before the prefix wrote them, beside another
// page's entries.
const EARLIER_SAVE = { Currency: 'i:250', Level: 'i:2', Tutorial: 'i:3', Sounds: 'i:0' };
const OTHER_PAGES = { theme: 'dark', Level2: 'not ours' };
function seedEarlierSave([save, others]) {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.clear();
    for (const [key, value] of Object.entries({ ...save, ...others })) localStorage.setItem(key, value);
}

// Turns the served copy of the page (`root`) into a next version, as a new build deployed over it
// would: a new v/<version>/ with a changed script beside the old one, and the page, its manifest
// and its service worker naming the new version (`next`, or one of the version's own). Returns the
// new version.
function deployNextVersion(root, version, next = (version[0] === 'f' ? 'e' : 'f') + version.slice(1)) {
    cpSync(join(root, 'v', version), join(root, 'v', next), { recursive: true });
    const script = join(root, 'v', next, 'js', 'main.js');
    writeFileSync(script, `${readFileSync(script, 'utf8')}\n// the next version\n`);
    for (const file of [script, ...['index.html', 'sw.js', 'manifest.webmanifest'].map((f) => join(root, f))]) {
        const text = readFileSync(file, 'utf8').replaceAll(version, next);
        writeFileSync(file, text);
        if (existsSync(`${file}.gz`)) writeFileSync(`${file}.gz`, gzipSync(text, { level: 9 }));
    }
    return next;
}

// The versions of the page's files a page loaded: the v/<version>/ of every file it fetched.
const versionsLoaded = (page) =>
    page.evaluate(() => [...new Set(performance.getEntriesByType('resource').map((e) => /\/v\/(\w+)\//.exec(e.name)?.[1]).filter(Boolean))]);

async function main() {
    const { chromium } = loadPlaywright(args.tools);
    mkdirSync(args.out, { recursive: true });
    // A copy of the page is served, so that a next version can be deployed over it.
    const served = mkdtempSync(join(tmpdir(), 'keyrings-page-'));
    cpSync(args.dist, served, { recursive: true });
    const server = await startServer(args.python, served);
    const base = server.url;
    // The main flow's pictures compare with each other and the native build: the quality is pinned.
    const url = `${base}?seed=7&ratio=3&msaa=4`;
    const profile = mkdtempSync(join(tmpdir(), 'keyrings-chromium-'));
    const executablePath = findChromium(args.chromium);
    const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args: browserFlags(), ...PHONE });
    // A second browser without service workers: the loading screen, with the module held back.
    const plain = await chromium.launch({ executablePath, headless: true, args: browserFlags() });
    try {
        // 1. The loading screen, then load and first frame.
        {
            const fresh = await plain.newContext({ ...PHONE, serviceWorkers: 'block' });
            const page = await fresh.newPage();
            let release;
            const held = new Promise((resolve) => (release = resolve));
            const heldBack = setTimeout(() => release(), 20000); // never longer than this
            await page.route(/keyrings\.wasm$/, async (route) => {
                await held;
                await route.continue();
            });
            await page.goto(url);
            await page.waitForFunction(() => document.querySelector('.bar div') && getComputedStyle(document.getElementById('loading')).opacity === '1');
            await page.waitForTimeout(300);
            const loadingPicture = join(args.out, 'web-390x844@3-loading.png');
            await page.screenshot({ path: loadingPicture });
            const during = await page.evaluate(() => ({
                firstFrame: window.keyrings.firstFrameMs,
                loading: document.body.classList.contains('loading'),
                title: document.querySelector('#loading h1')?.textContent,
                bar: document.querySelector('#loading').getAttribute('aria-valuenow'),
                canvas: getComputedStyle(document.getElementById('game')).visibility,
            }));
            // The page's background, the title's orange and teal.
            const colours = await pictureColours(fresh, loadingPicture, [[0x1b, 0x1e, 0x2c], [0xff, 0x9f, 0x1c], [0x2e, 0xc4, 0xb6]]);
            check('the loading screen before the first frame, not a black canvas',
                during.firstFrame === undefined && during.loading && during.title === 'KEY RINGS' && during.canvas === 'hidden' &&
                    colours.black < 0.01 && colours.shares[0] > 0.8 && colours.shares[1] > 0.001 && colours.shares[2] > 0.001,
                `${JSON.stringify(during)}; ${(colours.black * 100).toFixed(1)}% black, ${(colours.shares[0] * 100).toFixed(1)}% background, title colours ${(colours.shares[1] * 100).toFixed(2)}% and ${(colours.shares[2] * 100).toFixed(2)}%`);
            release();
            clearTimeout(heldBack);
            await page.waitForFunction(() => window.keyrings.firstFrameMs !== undefined || window.keyrings.error);
            await page.waitForTimeout(400); // the loading screen fades out
            const after = await page.evaluate(() => ({
                loading: document.body.classList.contains('loading'),
                opacity: getComputedStyle(document.getElementById('loading')).opacity,
                canvas: getComputedStyle(document.getElementById('game')).visibility,
                bar: document.querySelector('#loading').getAttribute('aria-valuenow'),
            }));
            check('the loading screen gives way to the first frame', !after.loading && after.opacity === '0' && after.canvas === 'visible' && after.bar === '100', JSON.stringify(after));
            await fresh.close();
        }

        let { page, problems } = await openPage(context, url);
        const { firstFrameMs: firstFrame, timings } = await page.evaluate(() => window.keyrings);
        const steps = Object.entries(timings).map(([step, ms]) => `${step} ${ms.toFixed(0)}`).join(', ');
        check('first frame', firstFrame < FIRST_FRAME_BROKEN_MS, `${firstFrame.toFixed(0)} ms after navigation (goal ${FIRST_FRAME_GOAL_MS} ms${firstFrame < FIRST_FRAME_GOAL_MS ? ', met' : ', missed'}; ${steps})`);
        const shape = await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio, matchMedia('(pointer: coarse)').matches]);
        check('phone profile', shape.join() === '390,844,3,true', `viewport ${shape[0]}x${shape[1]} at ratio ${shape[2]}, coarse pointer ${shape[3]}`);
        const before = await waitForRest(page);
        check('game running', before.runtime?.screen?.width === 1170 && before.runtime?.screen?.height === 2532,
            `state ${before.game.state}, screen ${before.runtime?.screen?.width}x${before.runtime?.screen?.height} pixels`);

        const startPicture = join(args.out, 'web-390x844@3-start.png');
        await page.screenshot({ path: startPicture });
        if (args.reference) {
            const d = await comparePictures(context, args.reference, startPicture);
            check('looks like the native build', d.differing !== undefined && d.differing < MAX_DIFFERING,
                d.size ? `sizes differ: ${d.size.join(' ')}` : `${(d.differing * 100).toFixed(2)}% of the pixels differ clearly (limit ${MAX_DIFFERING * 100}%), mean difference ${d.mean.toFixed(2)} of 255, against ${args.reference}`);
        }

        // A board at rest draws a few of the frames it ticks (the keys on the rings rock gently).
        const framesOf = () => page.evaluate(() => ({ ...window.keyrings.frames }));
        const restStart = await framesOf();
        await page.waitForTimeout(3000);
        const restEnd = await framesOf();
        const rest = { ticked: restEnd.ticked - restStart.ticked, drawn: restEnd.drawn - restStart.drawn };
        check('a board at rest draws few of its frames', rest.ticked > 0 && rest.drawn <= rest.ticked / 3,
            `${rest.drawn} of ${rest.ticked} frames drawn in 3 s`);

        // 2. A tap on column 0 sends its front key to a ring.
        const point = await page.evaluate(() => window.keyrings.columnPoint(0));
        if (!check('column 0 has a front key', point !== null, point && `at ${point.x.toFixed(1)}, ${point.y.toFixed(1)} CSS pixels`)) throw new Error('nothing to tap');
        const keysBefore = keysOnRings(before);
        const tapStart = await framesOf();
        await page.touchscreen.tap(point.x, point.y);
        const after = await waitForRest(page);
        check('tap sends the front key to a ring', keysOnRings(after) === keysBefore + 1,
            `keys on the rings ${keysBefore} -> ${keysOnRings(after)}; rings ${JSON.stringify(ringLevels(after))}`);
        const tapEnd = await framesOf();
        check('the tap is drawn', tapEnd.drawn - tapStart.drawn >= 5, `${tapEnd.drawn - tapStart.drawn} of ${tapEnd.ticked - tapStart.ticked} frames drawn from the tap to rest`);

        const tappedPicture = join(args.out, 'web-390x844@3-tapped.png');
        await page.screenshot({ path: tappedPicture });

        // The tap's sounds reach Web Audio at the game's pitches; its haptics reach vibrate. The
        // game's record and the page's are read at one moment.
        const outputs = await page.evaluate(() => ({
            state: window.keyrings.state(),
            sounds: window.keyrings.sounds.map((s) => Math.round(s.pitch * 1e4) / 1e4),
            vibrations: window.keyrings.vibrations,
        }));
        // Sounds before the first tap cannot play (browsers allow sound only after one).
        const played = (outputs.state.sounds?.played ?? []).slice(before.sounds?.played?.length ?? 0).filter((p) => !p.muted).map((p) => p.pitch);
        const started = outputs.sounds;
        check('sounds played through Web Audio with their pitch', played.length > 0 && JSON.stringify(started) === JSON.stringify(played),
            `game ${JSON.stringify(played)}, page ${JSON.stringify(started)}`);
        // Browsers refuse vibration before the first tap: everything from the tap on arrives,
        // earlier haptics (the grid filling up) may not.
        const felt = outputs.state.haptics?.played ?? [];
        const sinceTap = felt.length - (before.haptics?.played?.length ?? 0);
        const vibrations = outputs.vibrations;
        check('haptics of the tap through navigator.vibrate', sinceTap > 0 && vibrations.length >= sinceTap && vibrations.length <= felt.length,
            `game ${JSON.stringify(felt)} (${sinceTap} since the tap), page ${JSON.stringify(vibrations)}`);

        // A phone may take the WebGL context away; the game holds and draws again on a new one.
        const frameBeforeLoss = await page.evaluate(() => {
            const lose = document.getElementById('game').getContext('webgl2').getExtension('WEBGL_lose_context');
            lose.loseContext();
            setTimeout(() => lose.restoreContext(), 300);
            return window.keyrings.state().runtime.frame;
        });
        await page.waitForFunction((f) => window.keyrings.error || window.keyrings.state().runtime.frame > f + 5, frameBeforeLoss);
        await waitForRest(page);
        const restoredPicture = join(args.out, 'web-390x844@3-context-restored.png');
        await page.screenshot({ path: restoredPicture });
        const lost = await comparePictures(context, tappedPicture, restoredPicture);
        const pageError = await page.evaluate(() => window.keyrings.error);
        check('draws again after the WebGL context was lost', !pageError && lost.differing < MAX_DIFFERING,
            pageError || `${(lost.differing * 100).toFixed(2)}% of the pixels differ from the picture before`);

        // 3. Leaving the page is focus loss, when the game saves the board: after a reload the
        // store holds it under the game's prefix with the native keys and encodings, and the game
        // puts it back.
        const levels = ringLevels(after);
        await page.reload();
        await page.waitForFunction(() => window.keyrings && window.keyrings.firstFrameMs !== undefined);
        const saved = await storageOf(page);
        const encodedRight = boardSaved(levels, inStorage(saved));
        const bare = bareGameEntries(await allStorageOf(page));
        // A save is written whole: its record of changes (KeyRings.batch) is gone once it is done.
        check('board saved in localStorage on leaving, under the prefix', encodedRight && !('KeyRings.batch' in saved) && bare.length === 0,
            Object.keys(saved).filter((k) => k.startsWith('Circle')).sort().map((k) => `${PREFIX}${k}=${saved[k]}`).join(' ') + (bare.length ? `; bare: ${bare.join(' ')}` : ''));
        const restored = await waitForState(page, (state) => (JSON.stringify(ringLevels(state)) === JSON.stringify(levels) ? state : undefined), 10000, 'the saved board').catch((e) => e);
        check('saved board back after a reload', !(restored instanceof Error), restored instanceof Error ? restored.message : JSON.stringify(levels));
        await waitForRest(page);
        await page.screenshot({ path: join(args.out, 'web-390x844@3-reloaded.png') });

        // 4. Installable: the manifest and its icons.
        const { type, manifest, icons } = await readManifest(page);
        const wanted = { name: 'Key Rings', short_name: 'Key Rings', display: 'standalone', orientation: 'portrait', start_url: './', theme_color: '#1b1e2c', background_color: '#1b1e2c' };
        const fieldsRight = Object.entries(wanted).every(([k, v]) => manifest[k] === v);
        const iconsRight = icons.length > 0 && icons.every((i) => i.status === 200 && i.decoded === i.sizes);
        const sizes = new Set(icons.map((i) => i.sizes));
        check('the manifest names the app, portrait and standalone, in its colours', fieldsRight && type === 'application/manifest+json',
            `${type}; ${JSON.stringify(Object.fromEntries(Object.keys(wanted).map((k) => [k, manifest[k]])))}`);
        check('every icon of the manifest loads at its stated size, 192 and 512, maskable too',
            iconsRight && sizes.has('192x192') && sizes.has('512x512') && icons.some((i) => i.purpose === 'maskable'),
            icons.map((i) => `${i.src.split('/').pop()} ${i.sizes} ${i.purpose}: ${i.decoded}`).join('; '));

        // 5. Offline: the service worker keeps this version whole; without a network the page
        // starts from it and plays.
        const cache = await cachedFiles(page);
        const cachedNow = cache.files[`keyrings-${cache.version}`] ?? [];
        check('the service worker caches this version whole', cache.state === 'activated' && cache.names.length === 1 &&
            cachedNow.includes('/') && cachedNow.includes('/manifest.webmanifest') && cachedNow.some((f) => f.endsWith(`/v/${cache.version}/keyrings.wasm`)) &&
            cachedNow.filter((f) => f.startsWith('/v/')).every((f) => f.startsWith(`/v/${cache.version}/`)),
            `${cache.state}; caches ${cache.names.join(', ')}; ${cachedNow.length} files`);
        await context.setOffline(true);
        try {
            await page.reload();
            await page.waitForFunction(() => window.keyrings && (window.keyrings.firstFrameMs !== undefined || window.keyrings.error), null, { timeout: 20000 });
            const offline = await page.evaluate(() => ({ error: window.keyrings.error, controlled: !!navigator.serviceWorker.controller, online: navigator.onLine }));
            const offlinePlay = await tapColumn0(page).catch((e) => e);
            check('offline: the page starts from its service worker and plays a tap', !offline.error && offline.controlled && !offline.online && !(offlinePlay instanceof Error),
                offlinePlay instanceof Error ? offlinePlay.message : JSON.stringify(offline));
        } finally {
            await context.setOffline(false);
        }
        await page.screenshot({ path: join(args.out, 'web-390x844@3-offline.png') });

        // A next version deployed: found at the next start and installed in the background, while
        // the running page keeps the version it has, whole; the start after that uses the new
        // one, whole, and the old cache goes.
        {
            const first = cache.version;
            const next = deployNextVersion(served, first);
            await page.reload();
            await page.waitForFunction(() => window.keyrings && window.keyrings.firstFrameMs !== undefined);
            const waiting = await pollPage(page, async () => (await navigator.serviceWorker.getRegistration())?.waiting?.state === 'installed', 30000, 'the next version')
                .then(() => true, () => false);
            const during = { version: await page.evaluate(() => window.keyrings.version), loaded: await versionsLoaded(page) };
            check('a next version is installed in the background; the running page keeps its own, whole',
                waiting && during.version === first && during.loaded.join() === first,
                `${waiting ? 'next version waiting' : 'no next version waiting'}; the page runs ${during.version}, its files from ${during.loaded.join(', ')}`);
            // Another page of the game starting meanwhile does not take the next version either.
            const other = await openPage(context, url);
            const beside = {
                version: await other.page.evaluate(() => window.keyrings.version),
                loaded: await versionsLoaded(other.page),
                waiting: await other.page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.waiting?.state),
                update: await other.page.evaluate(() => window.keyrings.update),
            };
            check('a page started while another runs keeps the running version too', beside.version === first && beside.loaded.join() === first && beside.waiting === 'installed',
                `the second page runs ${beside.version}, its files from ${beside.loaded.join(', ')}; the next version ${beside.waiting ?? 'not waiting'}; at its start ${JSON.stringify(beside.update)}`);
            await other.page.close();
            await page.close();
            // The next start: the next version, whether the browser let it take over as the pages
            // went or the starting page asks it to (it then reloads once before it loads anything).
            ({ page, problems } = await openPage(context, url).then((p) => ({ page: p.page, problems: [...problems, ...p.problems] })));
            const until = Date.now() + 20000;
            let version = null;
            while (Date.now() < until && version !== next) {
                version = await page.evaluate(() => window.keyrings?.firstFrameMs !== undefined && window.keyrings.version).catch(() => null);
                if (version !== next) await page.waitForTimeout(200);
            }
            const after = {
                version,
                loaded: await versionsLoaded(page),
                caches: await page.evaluate(() => caches.keys()),
                update: await page.evaluate(() => window.keyrings.update),
            };
            check('the next start uses the next version, whole, and drops the old one',
                after.version === next && after.loaded.join() === next && after.caches.join() === `keyrings-${next}`,
                `the page runs ${after.version}, its files from ${after.loaded.join(', ')}; caches ${after.caches.join(', ')}; at its start ${JSON.stringify(after.update)}`);
            await waitForRest(page);

            // The only page reloaded while a version waits asks it to take over and reloads into
            // it, while requests of the page (the favicon, the manifest's icons, and here a few
            // more) still reach the outgoing version: they must not hold the takeover up.
            const third = deployNextVersion(served, next, ['d', 'e', 'f'].find((c) => c !== first[0] && c !== next[0]) + next.slice(1));
            await page.reload();
            await page.waitForFunction(() => window.keyrings && window.keyrings.firstFrameMs !== undefined);
            const found = await pollPage(page, async () => (await navigator.serviceWorker.getRegistration())?.waiting?.state === 'installed', 30000, 'the third version')
                .then(() => true, () => false);
            await page.addInitScript(() => {
                const post = ServiceWorker.prototype.postMessage;
                ServiceWorker.prototype.postMessage = function (message, ...rest) {
                    if (message === 'start')
                        for (let ms = 0; ms < 100; ms += 4) setTimeout(() => fetch(`v/${window.keyrings.version}/icons/favicon.png`).catch(() => {}), ms);
                    return post.call(this, message, ...rest);
                };
            });
            await page.reload();
            const end = Date.now() + 20000;
            let running = null;
            while (Date.now() < end && running !== third) {
                running = await page.evaluate(() => window.keyrings?.firstFrameMs !== undefined && window.keyrings.version).catch(() => null);
                if (running !== third) await page.waitForTimeout(200);
            }
            const reloaded = {
                version: running,
                loaded: await versionsLoaded(page),
                caches: await page.evaluate(() => caches.keys()),
                reloadedFor: await page.evaluate(() => sessionStorage.getItem('KeyRings.reloadedFor')),
            };
            check('the only page reloaded takes the waiting version over, whole, and drops the old one',
                found && reloaded.version === third && reloaded.loaded.join() === third && reloaded.caches.join() === `keyrings-${third}` && reloaded.reloadedFor === third,
                `${found ? 'third version waiting' : 'no third version waiting'}; the page runs ${reloaded.version}, its files from ${reloaded.loaded.join(', ')}; caches ${reloaded.caches.join(', ')}; reloaded itself for ${reloaded.reloadedFor}`);
            await waitForRest(page);
        }

        // 6. A second tab while the first is open: it plays on the saved board without saving.
        const savedLevels = ringLevels(await waitForRest(page));
        await leaveAndReturn(page);
        const guest = await openPage(context, url);
        const [first, second] = [await tabOf(page), await tabOf(guest.page)];
        check('a second tab finds the game open in the first', first.owner && first.notice === '' && !second.owner && second.notice === NOTICES.guest,
            `first tab ${JSON.stringify(first)}, second tab ${JSON.stringify(second)}`);
        const storedBefore = await allStorageOf(page);
        const guestPlay = await tapColumn0(guest.page).catch((e) => e);
        if (guestPlay instanceof Error) throw new Error(`the second tab: ${guestPlay.message}`);
        check('the second tab shows the saved board', JSON.stringify(ringLevels(guestPlay.before)) === JSON.stringify(savedLevels),
            `${JSON.stringify(ringLevels(guestPlay.before))}, saved ${JSON.stringify(savedLevels)}`);
        await leaveAndReturn(guest.page);
        const guestState = await guest.page.evaluate(() => window.keyrings.state());
        const guestLevels = ringLevels(guestState);
        const storedAfter = await allStorageOf(page);
        check("the second tab's save stays out of localStorage",
            boardSaved(guestLevels, inPrefs(guestState)) && JSON.stringify(storedAfter) === JSON.stringify(storedBefore),
            `the second tab saved ${JSON.stringify(guestLevels)} in its own store; localStorage ${JSON.stringify(storedAfter) === JSON.stringify(storedBefore) ? 'unchanged' : 'changed'}`);
        await guest.page.screenshot({ path: join(args.out, 'web-390x844@3-second-tab.png') });
        const { after: firstAfter } = await tapColumn0(page);
        await leaveAndReturn(page);
        check('the first tab keeps saving', boardSaved(ringLevels(firstAfter), inStorage(await storageOf(page))), JSON.stringify(ringLevels(firstAfter)));
        await guest.page.close();

        // Held sideways: the card; upright again: the board, at its size.
        await page.setViewportSize({ width: 844, height: 390 });
        await page.waitForTimeout(300);
        const sideways = await page.evaluate(() => ({
            card: getComputedStyle(document.getElementById('turn')).display,
            text: document.getElementById('turn').textContent.trim(),
            canvas: getComputedStyle(document.getElementById('game')).visibility,
        }));
        await page.screenshot({ path: join(args.out, 'web-844x390@3-sideways.png') });
        check('held sideways (844x390) the page asks to turn the phone', sideways.card === 'block' && sideways.canvas === 'hidden' && /turn your phone/i.test(sideways.text),
            JSON.stringify(sideways));
        await page.setViewportSize(PHONE.viewport);
        const upright = await waitForState(page, (state) => (state.runtime?.screen?.width === 1170 && state.runtime?.screen?.height === 2532 ? state : undefined), 10000, 'the board upright').catch((e) => e);
        const uprightView = await page.evaluate(() => ({
            card: getComputedStyle(document.getElementById('turn')).display,
            canvas: getComputedStyle(document.getElementById('game')).visibility,
        }));
        await page.screenshot({ path: join(args.out, 'web-390x844@3-upright-again.png') });
        check('upright again (390x844) the board is back at its size', !(upright instanceof Error) && uprightView.card === 'none' && uprightView.canvas === 'visible',
            upright instanceof Error ? upright.message : JSON.stringify(uprightView));

        // A notched phone: the board stays out of the notch and the home bar.
        const cdp = await context.newCDPSession(page);
        const insets = { top: 47, bottom: 34, left: 0, right: 0 };
        const canInset = await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }).then(() => true, () => false);
        if (canInset) {
            await page.waitForTimeout(300);
            const rect = await page.evaluate(() => {
                const r = document.getElementById('game').getBoundingClientRect();
                return { top: r.top, bottom: r.bottom, width: r.width };
            });
            const near = (a, b) => Math.abs(a - b) < 0.5;
            check('inside the safe area of a notched phone', near(rect.top, insets.top) && near(rect.bottom, PHONE.viewport.height - insets.bottom) && near(rect.width, PHONE.viewport.width),
                `canvas from ${rect.top} to ${rect.bottom} of ${PHONE.viewport.height} CSS pixels, ${rect.width} wide (insets ${insets.top} top, ${insets.bottom} bottom)`);
            await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
        } else {
            console.log('note: this Chromium cannot emulate safe-area insets; not checked');
        }
        await cdp.detach();

        check('no errors on the page', problems.length + guest.problems.length === 0, [...problems, ...guest.problems].slice(0, 3).join(' | '));
        await page.close();

        // Without Web Locks the tabs find each other through messages.
        for (const { via, init } of ASKING_WITHOUT_LOCKS) {
            const a = await openPage(context, url, { script: init });
            const b = await openPage(context, url, { script: init });
            const [tabA, tabB] = [await tabOf(a.page), await tabOf(b.page)];
            check(`a second tab finds the first without Web Locks (${via})`,
                tabA.via === via && tabA.owner && tabA.notice === '' && tabB.via === via && !tabB.owner && tabB.notice === NOTICES.guest,
                `first tab ${JSON.stringify(tabA)}, second tab ${JSON.stringify(tabB)}`);
            await b.page.close();
            await a.page.close();
        }

        // A save of an earlier build, under the bare keys: under the prefix after the start.
        {
            const earlier = await openPage(context, url, { script: seedEarlierSave, arg: [EARLIER_SAVE, OTHER_PAGES] });
            const state = await waitForRest(earlier.page);
            const { moved } = await earlier.page.evaluate(() => ({ moved: window.keyrings.moved }));
            const all = await allStorageOf(earlier.page);
            const underPrefix = Object.entries(EARLIER_SAVE).every(([key, value]) => all[PREFIX + key] === value || (key === 'Level' && all[PREFIX + key] !== undefined));
            const others = Object.entries(OTHER_PAGES).every(([key, value]) => all[key] === value);
            const played = Object.entries({ Currency: 250, Tutorial: 3, Sounds: 0 }).every(([key, value]) => state.prefs?.[key] === value);
            check('a save under the bare keys is found under the prefix after the start, and played',
                moved?.result === 'moved' && moved.count === Object.keys(EARLIER_SAVE).length && underPrefix && bareGameEntries(all).length === 0 && others && played,
                `moved ${JSON.stringify(moved)}; prefs ${JSON.stringify({ Currency: state.prefs?.Currency, Level: state.prefs?.Level, Tutorial: state.prefs?.Tutorial })}; other pages' entries ${others ? 'kept' : 'changed'}`);
            await earlier.page.reload();
            await earlier.page.waitForFunction(() => window.keyrings.firstFrameMs !== undefined);
            const again = await earlier.page.evaluate(() => window.keyrings.moved);
            check('the move happens once', again?.result === 'done', JSON.stringify(again));
            await earlier.page.close();
        }

        // Developer mode from the address; durable storage asked for once the game runs.
        {
            const countPersist = () => {
                const persist = navigator.storage.persist.bind(navigator.storage);
                navigator.storage.persist = () => ((window.persistAsked = (window.persistAsked ?? 0) + 1), persist());
            };
            const plainPage = await openPage(context, url, { script: countPersist });
            await pollPage(plainPage.page, () => typeof window.keyrings.persisted === 'boolean', 10000, 'the answer to persist()').catch(() => {});
            const persisted = await plainPage.page.evaluate(() => ({ asked: window.persistAsked, answer: window.keyrings.persisted }));
            check('the page asks the browser to keep its storage', persisted.asked === 1 && typeof persisted.answer === 'boolean', JSON.stringify(persisted));
            const developerPage = await openPage(context, `${url}&developer`);
            const modes = [await plainPage.page.evaluate(() => window.keyrings.developerMode()), await developerPage.page.evaluate(() => window.keyrings.developerMode())];
            check('?developer turns the developer tools on; the plain page has them off', modes[0] === false && modes[1] === true, `plain ${modes[0]}, ?developer ${modes[1]}`);
            await developerPage.page.close();
            await plainPage.page.close();
        }

        // Errors nobody caught reach the page's card and the console.
        {
            const faults = [
                { name: 'an uncaught error', cause: () => setTimeout(() => { throw new Error('a test fault'); }), text: 'a test fault', stops: false },
                { name: 'an unhandled rejection', cause: () => void Promise.reject(new Error('a test rejection')), text: 'a test rejection', stops: false },
                { name: 'a trap of the module', cause: () => setTimeout(() => { throw new WebAssembly.RuntimeError('unreachable'); }), text: 'unreachable', stops: true },
            ];
            for (const fault of faults) {
                const faulty = await openPage(context, url);
                await faulty.page.evaluate(fault.cause);
                await faulty.page.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 5000 }).catch(() => {});
                await faulty.page.waitForTimeout(200);
                const shown = await faulty.page.evaluate(() => ({
                    card: document.getElementById('message').hidden ? '' : document.getElementById('message').textContent,
                    error: window.keyrings.error,
                    frame: window.keyrings.state()?.runtime?.frame,
                }));
                await faulty.page.waitForTimeout(300);
                const later = await faulty.page.evaluate(() => window.keyrings.state()?.runtime?.frame);
                const stopped = later === shown.frame;
                const logged = faulty.consoleErrors.some((p) => p.includes(fault.text));
                check(`${fault.name} shows on the page's card and in the console${fault.stops ? ', and stops the game' : ''}`,
                    shown.card.includes(fault.text) && logged && stopped === fault.stops && (fault.stops ? !!shown.error : !shown.error),
                    `card ${JSON.stringify(shown.card)}; console ${logged ? 'has it' : 'lacks it'}; frames ${stopped ? 'stopped' : 'go on'}`);
                await faulty.page.close();
            }
        }

        // The render quality adapts: this slow software renderer brings it down from the device's
        // ratio to where frames come at 60 a second, or to the phone's floor of 1.5.
        {
            const adaptive = await openPage(context, `${base}?seed=7`);
            const start = await adaptive.page.evaluate(() => ({ ...window.keyrings.quality }));
            const until = Date.now() + 60000;
            let quality = start;
            let steadySince = Date.now();
            // Taps keep keys flying (frames drawn one after the other are what is measured) until
            // the quality has held for 8 seconds.
            for (let column = 0; Date.now() < until && Date.now() - steadySince < 8000; column = (column + 1) % 4) {
                const p = await adaptive.page.evaluate((c) => window.keyrings.columnPoint(c), column);
                if (p) await adaptive.page.touchscreen.tap(p.x, p.y);
                await adaptive.page.waitForTimeout(700);
                const now = await adaptive.page.evaluate(() => ({ ...window.keyrings.quality }));
                if (now.ratio !== quality.ratio || now.samples !== quality.samples) steadySince = Date.now();
                quality = now;
            }
            const seen = await adaptive.page.evaluate(() => ({
                canvas: [document.getElementById('game').width, document.getElementById('game').height],
                screen: window.keyrings.state().runtime.screen,
                frameMs: window.keyrings.frameTimeMs,
            }));
            const fits = quality.ratio === 1.5 || seen.frameMs <= 1.3 * (1000 / 60);
            check('the render quality follows the frame time: below the device ratio where it is slow, never under 1.5',
                start.ratio === 3 && start.samples === 0 && quality.ratio < 3 && quality.ratio >= 1.5 && fits &&
                    seen.canvas[0] === Math.round(390 * quality.ratio) && seen.screen.width === seen.canvas[0] && seen.screen.height === seen.canvas[1],
                `started at ratio ${start.ratio} with ${start.samples} samples, now ${quality.ratio} with ${quality.samples} (frames ${seen.frameMs?.toFixed(1)} ms); canvas ${seen.canvas.join('x')}`);
            await adaptive.page.screenshot({ path: join(args.out, 'web-390x844@3-adapted.png') });
            await adaptive.page.close();
        }

        // 7. Storage that fails: the game plays on and says why progress is not saved.
        for (const { name, fault, notice } of STORAGE_FAULTS) {
            const failing = await openPage(context, url, { script: failingStorage, arg: fault });
            const faultPlay = await tapColumn0(failing.page).catch((e) => e);
            await leaveAndReturn(failing.page);
            const shown = await failing.page.evaluate(() => window.keyrings.notice());
            await failing.page.screenshot({ path: join(args.out, `web-390x844@3-${name.replaceAll(' ', '-')}.png`) });
            check(`${name}: the game plays on and notices`, !(faultPlay instanceof Error) && shown === notice,
                faultPlay instanceof Error ? faultPlay.message : `notice ${JSON.stringify(shown)}`);
            if (fault.refuse) {
                // The browser takes writes again: the next save writes the board, the notice clears.
                await failing.page.evaluate(() => (window.refuseStorage = ''));
                await leaveAndReturn(failing.page);
                const state = await failing.page.evaluate(() => window.keyrings.state());
                const after = { notice: await failing.page.evaluate(() => window.keyrings.notice()), stored: await storageOf(failing.page) };
                check(`${name}: saved again once writes work`, after.notice === '' && boardSaved(ringLevels(state), inStorage(after.stored)),
                    `notice ${JSON.stringify(after.notice)}, rings ${JSON.stringify(ringLevels(state))}`);
            }
            await failing.page.close();
        }
    } finally {
        await context.close();
        await plain.close();
        await server.close();
        rmSync(profile, { recursive: true, force: true });
        rmSync(served, { recursive: true, force: true });
    }
    const failed = results.filter((ok) => !ok).length;
    console.log(failed ? `${failed} check(s) failed` : 'all checks passed');
    writeFileSync(join(args.out, 'result.txt'), failed ? 'failed\n' : 'passed\n');
    process.exit(failed ? 1 : 0);
}

main().catch((error) => {
    console.error(`FAIL ${error.message}`);
    process.exit(1);
});
