// The page's service worker: after the first visit every file of the page
// is served from one cache, so the game starts and plays offline. The build
// writes the list of files and their SHA-256 into this file; a new build is
// a new list and so a new worker, which fetches the whole list (checking
// each file against its hash, so a site caught half deployed is not taken)
// into a cache of its own. It takes over only once no page of the old one
// is open: a page never mixes files of two builds.
'use strict';

var SITE = @TESSARIL_SITE_FILES@;
var CACHE = 'tessaril-' + '@TESSARIL_SITE_VERSION@';
var CACHE_PREFIX = 'tessaril-';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer)).map(function(b) {
    return b.toString(16).padStart(2, '0');
  }).join('');
}

function fetchChecked(file) {
  return fetch(new Request(file.name, {cache: 'no-store'})).then(function(response) {
    if (!response.ok) throw new Error(file.name + ': ' + response.status + ' ' + response.statusText);
    return response.clone().arrayBuffer().then(function(bytes) {
      return crypto.subtle.digest('SHA-256', bytes);
    }).then(function(hash) {
      if (hex(hash) !== file.sha256) throw new Error(file.name + ': not the file of this build');
      return response;
    });
  });
}

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return Promise.all(SITE.map(fetchChecked)).then(function(responses) {
      return Promise.all(responses.map(function(response, i) {
        return cache.put(SITE[i].name, response);
      }));
    }).catch(function(error) {
      // Nothing of a build that could not be had whole is kept.
      return caches.delete(CACHE).then(function() { throw error; });
    });
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

var NAMES = {};
SITE.forEach(function(file) { NAMES[file.name] = true; });

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  // Anything else (a recording beside the page) comes from the server.
  if (!NAMES[name]) return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(name);
  }).then(function(cached) {
    return cached || fetch(request);
  }));
});
