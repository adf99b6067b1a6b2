// The page as an installed app: after one visit it starts offline from its
// service worker's copy, and a new build's files replace the old ones all
// together, never some of them.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import {repoDir, sharedBrowser, siteDir, waitForGame} from './browser.mjs';
import {serve} from './server.mjs';

const shared = sharedBrowser({site: null});

// Until the page's service worker has the whole site and answers for it.
async function keptForOffline(tab) {
  await tab.waitForFunction(() => navigator.serviceWorker.controller !== null,
                            {timeout: 60000, polling: 200});
}

test('after one visit the page reaches the title offline, every file from its copy', async () => {
  const server = await serve(siteDir);
  const tab = await shared.browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(error.message));
  try {
    await tab.goto(server.url);
    await waitForGame(tab, (s) => s.GameScreen === 3, 'the title on the first visit');
    await keptForOffline(tab);

    await tab.setOfflineMode(true);
    const fromNetwork = [];
    tab.on('response', (response) => {
      if (!response.fromServiceWorker()) fromNetwork.push(response.url());
    });
    await tab.reload();
    await waitForGame(tab, (s) => s.GameScreen === 3, 'the title offline');
    assert.deepEqual(fromNetwork, [], 'nothing came from the network');
    assert.deepEqual(problems, []);
  } finally {
    await tab.close();
    await server.close();
  }
});

// A build like this one with two of its files changed, and its service
// worker made as the build makes it.
const BUILD_MARK = {'index.html': '\n<!-- build 2 -->\n', 'touch.js': '\n// build 2\n'};

async function deployNewBuild(folder) {
  const worker = await fs.readFile(path.join(folder, 'sw.js'), 'utf8');
  const names = [...worker.matchAll(/"name": "([^"]+)"/g)].map((m) => m[1]);
  for (const [name, mark] of Object.entries(BUILD_MARK)) await fs.appendFile(path.join(folder, name), mark);
  execFileSync('cmake', [
    `-DSITE=${folder}`, `-DFILES=${names.join(';')}`,
    `-DTEMPLATE=${path.join(repoDir, 'platform/web/page/sw.js')}`, `-DOUT=${path.join(folder, 'sw.js')}`,
    '-P', path.join(repoDir, 'platform/web/site_list.cmake'),
  ]);
}

// Which build each marked file the page gets comes from.
async function buildsSeen(tab) {
  return tab.evaluate(async (marks) => {
    const seen = {};
    for (const [name, mark] of Object.entries(marks))
      seen[name] = (await (await fetch(name)).text()).endsWith(mark) ? 2 : 1;
    return seen;
  }, BUILD_MARK);
}

// A page closes a moment after it is told to: until then the old worker
// has a page and the new one waits. The browser's own account of the
// site's workers tells when the new one has taken over and the old is gone.
async function newBuildActive(url) {
  const watcher = await shared.browser.newPage();
  try {
    const session = await watcher.createCDPSession();
    const versions = new Map();
    let settled;
    const done = new Promise((resolve) => { settled = resolve; });
    session.on('ServiceWorker.workerVersionUpdated', ({versions: updated}) => {
      for (const v of updated)
        if (v.scriptURL.startsWith(url)) versions.set(v.versionId, v.status);
      const states = [...versions.values()];
      if (states.includes('redundant') && states.filter((s) => s !== 'redundant').length === 1 &&
          states.includes('activated'))
        settled();
    });
    await session.send('ServiceWorker.enable');
    await Promise.race([done, new Promise((resolve, reject) => setTimeout(
        () => reject(new Error(`the new build's worker never took over: ${[...versions]}`)), 30000))]);
  } finally {
    await watcher.close();
  }
}

test('a new build\'s files replace the old ones together, once no page of the old is open',
     async () => {
       const folder = await fs.mkdtemp(path.join(os.tmpdir(), 'tessaril-site-'));
       await fs.cp(siteDir, folder, {recursive: true});
       const server = await serve(folder);
       try {
         let tab = await shared.browser.newPage();
         await tab.goto(server.url);
         await waitForGame(tab, (s) => s.GameScreen === 3, 'the title of the first build');
         await keptForOffline(tab);
         await tab.close();

         await deployNewBuild(folder);
         // The next visit is still the old build, whole, while the new one
         // is fetched beside it.
         tab = await shared.browser.newPage();
         await tab.goto(server.url);
         await waitForGame(tab, (s) => s.GameScreen === 3, 'the title during the update');
         assert.deepEqual(await buildsSeen(tab), {'index.html': 1, 'touch.js': 1});
         await tab.waitForFunction(async () => {
           const registration = await navigator.serviceWorker.getRegistration();
           return registration && registration.waiting !== null;
         }, {timeout: 60000, polling: 200});
         await tab.close();
         await newBuildActive(server.url);

         // With no page of the old build open, the new one takes over whole.
         tab = await shared.browser.newPage();
         await tab.goto(server.url);
         await waitForGame(tab, (s) => s.GameScreen === 3, 'the title of the new build');
         assert.deepEqual(await buildsSeen(tab), {'index.html': 2, 'touch.js': 2});
         const caches = await tab.evaluate(() => caches.keys());
         assert.equal(caches.length, 1, `one copy of the site is kept: ${caches}`);
         await tab.close();
       } finally {
         await server.close();
         await fs.rm(folder, {recursive: true, force: true});
       }
     });
