// The offline copy of the game: every file of the game is cached on install; a visit reads
// the network first (so a new build arrives as soon as the server has it) and falls back to
// the copy when the server cannot be reached. API requests are never cached: without the
// server the game says that it cannot reach it.
"use strict";

var CACHE = "crateline-v1";
var GAME_FILES = ["./", "index.html", "crateline-page.js", "crateline-typing.js", "crateline.js", "crateline.wasm", "crateline.data",
                  "crateline-hints.js", "crateline-hints.wasm",
                  "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(GAME_FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name !== CACHE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin || url.pathname.indexOf("/api/") === 0) return;
  var path = url.pathname.replace(/^\//, "") || "./";
  if (GAME_FILES.indexOf(path) < 0 && path !== "./") return;
  event.respondWith(fetch(event.request).then(function (reply) {
    if (reply.ok) {
      var copy = reply.clone();
      caches.open(CACHE).then(function (cache) { cache.put(event.request, copy); });
    }
    return reply;
  }).catch(function () {
    return caches.match(event.request, { ignoreSearch: true }).then(function (cached) {
      return cached || caches.match("index.html");
    });
  }));
});
