// The page's service worker: the game starts without a network, and updates as a whole.
//
// The build writes the bundle's version (a hash of its content) and its files into this script
// (web/tools/make_bundle.py); every file of a version lives under v/<version>/, and the page,
// its manifest and this script at the top. So:
//   install    caches every file of this version in the cache "keyrings-<version>", fetched
//              afresh from the network; a version that cannot be cached whole is not installed
//   activate   once no page of an older version is open (the next start of the game), deletes
//              the caches of the other versions. A page that starts while this version waits
//              asks it ("start", with a port for the answer): when that page is the only one of
//              the game, this version takes over at once ("take"; the page then reloads itself
//              before it loads anything), else it keeps waiting ("stay"). "version" answers the
//              version, so that a page of another one reloads. Pages already running are never
//              taken over by a new version (only the first version takes its page)
//   fetch      answers the page (any address of it: ?seed, ?developer) and its files from this
//              version's cache, and anything else from the network; the files and the manifest go
//              through the browser's router where it has one, without starting the worker (below)
// A new version is found when the browser checks this script (at a start, in the background),
// installed beside the running one, and used from the next start: a page never gets files of two
// versions.
const VERSION = '{{VERSION}}';
const FILES = {{FILES}};
const CACHE = `keyrings-${VERSION}`;
const PAGE = new URL('./', self.registration.scope).href;

self.addEventListener('install', (event) => {
    event.waitUntil(
        Promise.all([
            caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))),
            routeOwnFiles(event),
        ]),
    );
});

// The version's own files (under v/<version>/) and its manifest come from its cache without this
// worker, where the browser has a router for that (InstallEvent.addRoutes); elsewhere the fetch
// handler below answers them the same way. This is what lets a version take over at a start: after
// skipWaiting() the browser asks the running version to stop once it is idle, and activates this
// one when it has stopped; but a request of the page that comes after (the browser fetching the
// favicon or the manifest's icons) would start the old worker again, and a worker started afresh
// stops only at its usual idle time (half a minute; never while developer tools are attached): the
// page that asked would wait for the takeover in vain and start the old version. With the files
// routed, the only requests that start the worker are navigations, and the page makes none while
// it waits.
function routeOwnFiles(event) {
    if (typeof event.addRoutes !== 'function' || typeof URLPattern !== 'function') return undefined;
    const scope = self.registration.scope;
    const under = (path) => new URLPattern({ baseURL: scope, pathname: new URL(path, scope).pathname });
    return event
        .addRoutes([`v/${VERSION}/*`, 'manifest.webmanifest'].map((path) => ({ condition: { urlPattern: under(path) }, source: { cacheName: CACHE } })))
        .catch((error) => console.warn(`Key Rings: the version's files go through the worker (${error})`));
}

self.addEventListener('message', (event) => {
    const reply = event.ports?.[0];
    if (!reply) return;
    if (event.data === 'version') return reply.postMessage(VERSION);
    if (event.data !== 'start') return;
    event.waitUntil(
        self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((pages) => {
            const alone = pages.length <= 1;
            reply.postMessage(alone ? 'take' : 'stay');
            if (alone) return self.skipWaiting();
        }),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys().then(async (names) => {
            const older = names.filter((n) => n.startsWith('keyrings-') && n !== CACHE);
            await Promise.all(older.map((n) => caches.delete(n)));
            // The first version takes the page that installed it at once (it is that page's own
            // version); a new version takes only pages that start from now on.
            if (older.length === 0) await self.clients.claim();
        }),
    );
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const url = new URL(request.url);
    if (url.origin !== self.location.origin) return;
    const isPage = request.mode === 'navigate' && (url.href.split(/[?#]/)[0] === PAGE || url.pathname.endsWith('/index.html'));
    event.respondWith(
        caches
            .open(CACHE)
            .then((cache) => cache.match(isPage ? PAGE : request, { ignoreSearch: isPage }))
            .then((cached) => cached || fetch(request)),
    );
});
