// Keeps the page's files so that a class that opened the page once can use
// it without a network. Every file comes from the cache first; the cache is
// filled whole when the worker installs, and a new build of the page, whose
// version the build stamps below, brings a cache of its own and removes the
// old one once it takes over.
'use strict';

const Version = '@SITE_VERSION@';
const CacheName = `daisyworld-${Version}`;
const Files = [
    './',
    'index.html',
    'page.js',
    'style.css',
    'font.css',
    'daisyworld-simd.js',
    'daisyworld.js',
    'manifest.webmanifest',
    'icon-192.png',
    'icon-512.png',
    'DejaVuSans-LICENSE.txt',
    'LiberationSans-LICENSE.txt',
];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CacheName)
        .then((cache) => cache.addAll(Files))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names
            .filter((name) => name.startsWith('daisyworld-') && name !== CacheName)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(caches.open(CacheName).then(async (cache) => {
        const kept = await cache.match(request, { ignoreSearch: true });
        return kept ?? fetch(request);
    }));
});
