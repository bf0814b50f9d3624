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

// How long a navigation waits for the server before this build's page answers: a
// server that took the connection and says nothing (a captive portal, a dead proxy)
// would otherwise leave a blank tab.
const NAVIGATION_WAIT_MS = 3000;

// The page from the server, asked past the browser's cache, so that a new build is
// seen on the next visit; this build's page when the server fails or has not answered
// within NAVIGATION_WAIT_MS. The page's script and WebAssembly are named by their build,
// so either page finds its own.
async function page(url) {
  const stored = caches.match('index.html', { cacheName: CACHE });
  const abort = new AbortController();
  let timer = 0;
  const late = new Promise((resolve) => {
    timer = setTimeout(() => resolve(null), NAVIGATION_WAIT_MS);
  });
  const asked = fetch(url, { cache: 'no-cache', signal: abort.signal }).then(
    // A navigation may not be answered by a response that followed a redirect.
    (response) => (response.redirected ? Response.redirect(response.url, 302) : response),
    () => null);
  let response = await Promise.race([asked, late]);
  clearTimeout(timer);
  if (response) return response;
  const cached = await stored;
  if (cached) {
    abort.abort();
    return cached;
  }
  // No stored page (a first visit, or a cleared cache): the server is all there is.
  response = await asked;
  return response || Response.error();
}

// Whether a navigation within the scope asks for the page itself (the scope's folder or
// its index.html) rather than a deeper path such as /a/b, where the page's relative
// script and WebAssembly would be looked for in a folder that has none.
function isPage(url) {
  const path = url.pathname;
  const scope = new URL(self.registration.scope).pathname;
  return path === scope || path === scope + 'index.html';
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    if (isPage(url)) {
      event.respondWith(page(request.url));
      return;
    }
    // Any other path of the site, online or not, goes to the page (a link's fragment
    // comes along): but for a file of the site opened by itself, such as an icon.
    const name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
    if (!Object.keys(FILES).some((asked) => asked.split('?')[0] === name)) {
      event.respondWith(Response.redirect(self.registration.scope, 302));
      return;
    }
  }
  event.respondWith(caches.match(request, { cacheName: CACHE })
    .then((cached) => cached || fetch(request)));
});
