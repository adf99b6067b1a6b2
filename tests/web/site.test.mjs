// The page's folder is what a web server serves, and only that: every file
// in it is one the page asks for, and everything the page asks for is there.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';

import {launch, siteDir, waitForGame} from './browser.mjs';
import {serve} from './server.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

test('the site folder holds every file the page fetches, and nothing else', async () => {
  const inFolder = (await fs.readdir(siteDir)).sort();
  const server = await serve(siteDir);
  const tab = await browser.newPage();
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
    await tab.waitForFunction((count) => performance.getEntriesByType('resource').length >= count,
                              {timeout: 60000}, inFolder.length - 1);
    await tab.waitForNetworkIdle({idleTime: 500, timeout: 60000});
  } finally {
    await tab.close();
    await server.close();
  }
  assert.deepEqual(failed, []);
  assert.deepEqual([...asked].sort(), inFolder);
});
