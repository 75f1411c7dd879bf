// The page's service worker: every file of the page is kept in a cache and
// served from it when the network (or the server) is gone, so the page
// works offline once it has been opened. While the server answers, its
// files win, so a rebuilt page is never hidden behind an old copy.
const CACHE = "dungeon-generator";
const FILES = ["./", "index.html", "page.css", "page.js", "dungen-api.js", "sha256.js", "dungen.js", "dungen.wasm"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })));
});
