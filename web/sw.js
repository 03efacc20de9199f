// The page's service worker: keeps one build's files in a cache named after its version
// and serves the page from there, so that the game starts offline after one visit.
// A new build changes this file (its version and list): the browser installs it beside
// the running one, it fetches the new build's files, takes over, and deletes the old
// cache; the page a player has open keeps the files it loaded, and the next visit gets
// the new build whole. The hashed names never change content, so no two builds mix.
// (web/package.mjs fills in the version and the list.)
const version = 'VERSION';
const cacheName = `prismaloop-${version}`;
const precache = [/*PRECACHE*/];

self.addEventListener('install', (event) => {
  // The hashed files may come from the browser's HTTP cache (the page just loaded them,
  // and a hashed name never changes content); the others are checked with the server.
  const hashed = /\.[0-9a-f]{12}\.[a-z0-9]+$/;
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(precache.map((url) => new Request(url, { cache: hashed.test(url) ? 'default' : 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('prismaloop-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Keeps an answer from the network in this build's cache when it is good.
async function fetchAndKeep(request, key) {
  const answer = await fetch(request);
  if (answer.ok) {
    const cache = await caches.open(cacheName);
    await cache.put(key, answer.clone());
  }
  return answer;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;  // the game's server: never cached here
  const scope = new URL(self.registration.scope);
  const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null) return;
  if (request.mode === 'navigate' || path === '' || path === 'index.html') {
    // The page, whatever its query (the tests' ?data=fresh): this build's, at once.
    event.respondWith(caches.match('./', { cacheName }).then((kept) => kept || fetchAndKeep(request, './')));
    return;
  }
  if (path === 'settings.json') {
    // Settings may change on the server between builds: the network's when it answers.
    event.respondWith(fetchAndKeep(request, 'settings.json')
      .catch(() => caches.match('settings.json', { cacheName }))
      .then((answer) => answer || new Response('', { status: 504 })));
    return;
  }
  event.respondWith(caches.match(request, { cacheName }).then((kept) => kept || fetch(request)));
});
