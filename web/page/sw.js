// The page's offline copy. Every file of one build is kept in one cache named by the
// build's content, each checked against its digest as it is stored, so that a visit
// is served one build whole and never a mix. The stored patterns live in IndexedDB,
// which this worker never touches.
'use strict';

const BUILD = '@BUILD@';
const CACHE = 'patedit-' + BUILD;
// The site's files as the page asks for them, with the SHA-256 of each.
const FILES = @FILES@;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file `name` as this build has it: from the browser's cache when it holds this
// build's (the page has just fetched it), else from the server. A server already on
// another build would make the cache a mix: refused, and the next visit tries again.
async function fetchChecked(name) {
  for (const cache of ['default', 'reload']) {
    const response = await fetch(name, { cache });
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    if (await sha256(await response.clone().arrayBuffer()) === FILES[name]) return response;
  }
  throw new Error(name + ' is not of build ' + BUILD);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(FILES);
    const responses = await Promise.all(names.map(fetchChecked));
    const cache = await caches.open(CACHE);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('patedit-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The server first, asked past the browser's cache, so that a new build is seen
    // on the next visit; without a network, this build's page. The page's script and
    // WebAssembly are named by their build, so either page finds its own.
    event.respondWith(fetch(request.url, { cache: 'no-cache' }).then(
      // A navigation may not be answered by a response that followed a redirect.
      (response) => (response.redirected ? Response.redirect(response.url, 302) : response),
      async () => {
        const cached = await caches.match('index.html', { cacheName: CACHE });
        return cached || Response.error();
      }));
    return;
  }
  event.respondWith(caches.match(request, { cacheName: CACHE })
    .then((cached) => cached || fetch(request)));
});
