// Keeps one build of the game for offline play. The page puts every file it fetched into this
// build's cache; this worker answers from it first. A new build (a new worker) replaces the cache
// whole once it takes over: nothing of two builds is ever mixed.
'use strict';
const version = /*KESTRO_VERSION*/null;
const shell = /*KESTRO_SHELL*/null;
const cacheName = 'kestro-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('kestro-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Cache first, for the page too: a second visit costs nothing. A new build comes with a new
  // worker (the browser checks this file on every visit), which keeps the new page.
  event.respondWith(caches.open(cacheName).then(async (cache) => {
    const key = new URL(request.url);
    key.search = '';
    return (await cache.match(key)) || fetch(request);
  }));
});
