// The page's folder is what a web server serves, and only that: the
// service worker's list of the site is the folder, everything the page asks
// for is there, and the page asks for every file it plays with.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';

import {sharedBrowser, siteDir, waitForGame} from './browser.mjs';
import {serve} from './server.mjs';

const shared = sharedBrowser({site: null});

test('the site folder holds every file the page fetches, and nothing else', async () => {
  const inFolder = (await fs.readdir(siteDir)).sort();
  const server = await serve(siteDir);
  const tab = await shared.browser.newPage();
  const asked = new Set();
  const failed = [];
  tab.on('request', (request) => {
    const url = new URL(request.url());
    if (url.origin + '/' === server.url) asked.add(url.pathname === '/' ? 'index.html' : url.pathname.slice(1));
  });
  tab.on('response', (response) => {
    if (!response.ok()) failed.push(`${response.url()}: ${response.status()}`);
  });
  try {
    await tab.goto(server.url);
    await waitForGame(tab, (s) => s.GameScreen === 3, 'the title with the main menu');
    // The music comes in the background, one file after the other.
    await tab.waitForFunction(() => navigator.serviceWorker.controller !== null,
                              {timeout: 60000, polling: 200});
  } finally {
    await tab.close();
    await server.close();
  }
  assert.deepEqual(failed, []);
  const worker = await fs.readFile(path.join(siteDir, 'sw.js'), 'utf8');
  const listed = [...worker.matchAll(/"name": "([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual([...listed, 'sw.js'].sort(), inFolder, 'the worker keeps the whole folder');
  for (const name of asked) assert.ok(inFolder.includes(name), `${name} is in the folder`);
  // What the browser itself fetches to keep or install the page: the
  // worker, the app's description and its icons.
  const forInstalling = (name) => ['sw.js', 'manifest.webmanifest'].includes(name) ||
                                  name.endsWith('.png');
  assert.deepEqual(inFolder.filter((name) => !forInstalling(name) && !asked.has(name)), [],
                   'the page asks for every other file');
});
