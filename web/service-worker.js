// Keeps every file of the page, so that it starts without a network once it has loaded. The
// build writes the version below from the files' contents: a new build replaces the old copy. The
// page puts the program's files, which it has just downloaded, in the same cache; only what is
// missing is fetched here.
const VERSION = '@FRAGMORA_VERSION@';
const FILES = ['./', 'index.html', 'fragmora.js', 'fragmora.wasm', 'fragmora.data', 'manifest.webmanifest',
               'logo.png', 'loader_background.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
const CACHE = 'fragmora-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(FILES.map((file) => cache.match(file).then((hit) => hit || cache.add(file)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('fragmora-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cached copy first, the network for anything else (and for a copy not cached yet).
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  const lookup = url.origin === self.location.origin ? url.pathname.endsWith('/') ? './' : event.request : null;
  if (!lookup) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(lookup, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request))));
});
