// The page offline: after one visit the site's files are kept in the browser, one
// release at a time, and the page starts from them with the network off.
//
// The build (write_service_worker.js) puts `Release` above this: every file of the
// site with its SHA-256, and the release's name made from them and this script. So a
// new release is a new worker script, and the browser installs it beside the one
// running: it fills a cache of its own with every file, each checked against its hash
// (a server caught halfway through an upload fails the check, and the release is tried
// again on the next visit), and only once all are in does it wait to take over. It
// takes over when no page of the old release is open, so a page keeps the release it
// started on for its whole life, the workshop's scripts it loads later included; then
// the old cache goes. Requests for anything but the site's own files go to the network
// untouched.
"use strict";
const Scope = new URL(self.registration.scope);
const CachePrefix = `tarn ${Scope.pathname} `;
const CacheName = CachePrefix + Release.name;
// The type each file is kept with, whatever the server sent.
const Types = { html: "text/html", js: "text/javascript", css: "text/css", wasm: "application/wasm",
  webmanifest: "application/manifest+json", svg: "image/svg+xml", png: "image/png" };

const hex = buffer => [...new Uint8Array(buffer)].map(b => b.toString(16).padStart(2, "0")).join("");

async function keptFile(name, hash) {
  // Past the browser's own cache: its copy may be of another release.
  const response = await fetch(new URL(name, Scope), { cache: "no-store" });
  if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
  const bytes = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== hash)
    throw new Error(`${name}: not the file of this release`);
  const type = Types[name.split(".").pop()] || response.headers.get("Content-Type") || "application/octet-stream";
  return new Response(bytes, { headers: { "Content-Type": type } });
}

self.addEventListener("install", event => {
  event.waitUntil((async () => {
    const files = await Promise.all(Object.entries(Release.files).map(async ([name, hash]) =>
      [name, await keptFile(name, hash)]));
    // All or nothing: the cache is written only once every file has come and checked.
    await caches.delete(CacheName);
    const cache = await caches.open(CacheName);
    await Promise.all(files.map(([name, response]) => cache.put(new URL(name, Scope), response)));
  })());
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys().then(names => Promise.all(names
    .filter(name => name.startsWith(CachePrefix) && name !== CacheName)
    .map(name => caches.delete(name)))));
});

// The site file a request asks for, or null: the page itself for the folder's address
// (whatever its query), any other file by its exact address.
function siteFile(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  if (url.origin !== Scope.origin || !url.pathname.startsWith(Scope.pathname)) return null;
  const name = url.pathname.slice(Scope.pathname.length);
  if (request.mode === "navigate" && (name === "" || name === "index.html")) return "index.html";
  return url.search === "" && Object.hasOwn(Release.files, name) ? name : null;
}

self.addEventListener("fetch", event => {
  const name = siteFile(event.request);
  if (!name) return;
  event.respondWith(caches.open(CacheName)
    .then(cache => cache.match(new URL(name, Scope)))
    .then(kept => kept || fetch(event.request)));
});
