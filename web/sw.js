// Keeps the game's files so that it starts and plays with no network after
// the first visit. The build writes its own version below; a new version
// fetches the files anew and drops the old copy.
'use strict';
const VERSION = '@BUSGAME_VERSION@';
const CACHE = 'busgame-' + VERSION;
const FILES = ['./', 'index.html', 'busgame.js', 'busgame.wasm', 'busgame.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('busgame-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Our own files from the copy (the address's query is the game's options,
// not another file); anything else from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((c) =>
    c.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
