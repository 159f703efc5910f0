// The offline copy of the site (registered by index.html). On its first visit a browser
// keeps every file of the site in one cache named for this version of the site and the
// files' contents; from then on every file comes from that cache, network or not.
// package-web/stamp-site.sh fills in the cache's name and the list of files, so a new build of
// the site is a new sw.js, which the browser sees on the next visit: it fetches
// the whole new site into a new cache and, once every file is in, takes over and drops
// the old cache. Until then the old copy serves, whole: a page never mixes the two.
'use strict';
const CACHE = '@CACHE@';
const FILES = [@FILES@];
const PAGE = 'index.html';

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      // Past the browser's HTTP cache (revalidated), which may still hold the old files.
      // addAll keeps nothing unless every answer is a success: never an error page.
      await cache.addAll(FILES.map(name => new Request(name, {cache: 'no-cache'})));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;  // not installed: the copy in use stays, and the next visit tries again
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('quibbet-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The site's files from the cache; anything else from the network, kept nowhere.
self.addEventListener('fetch', event => {
  const request = event.request, url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const home = url.pathname === new URL('./', self.location).pathname;
  event.respondWith(caches.match(home ? PAGE : request, {cacheName: CACHE, ignoreSearch: true})
    .then(kept => kept || fetch(request)));
});
