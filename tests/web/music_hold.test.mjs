// Music the game needs before it has come: the page holds the game over its
// last frame with "Loading NAME..." and the file's progress, blocks nothing
// meanwhile, and the game goes on as if it had never waited. A music file
// the server does not have is named with its answer when the game needs it,
// and Retry goes on once it is back.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';

import {animationFrames, repoDir, sharedBrowser, withServedPage} from './browser.mjs';

const recordings = path.join(repoDir, 'tests/recordings');
// The recorded level's first frames: the title, the menu and the start of
// the game, which loads Musik1.dxw.
const START_FRAMES = 800;
const HELD_FRAMES = 20;  // animation frames the hold is watched
// How long the server keeps the music back once the page holds. A request
// that blocked the page for it would be one task at least this long; the
// page's tasks are far shorter (under 50 ms: tests/web/measure-phone.mjs
// measures that, as a loaded machine stretches any task).
const HOLD_BACK_MS = 2000;
// A phone's network, slow enough that the music comes well after the game
// has started.
const MBIT = 1e6 / 8;
const NETWORK = {offline: false, latency: 150, downloadThroughput: 12 * MBIT,
                 uploadThroughput: 12 * MBIT};

const shared = sharedBrowser({site: null});

async function startOfLevel() {
  const level = await fs.readFile(path.join(recordings, 'level1.keys'), 'utf8');
  const lines = level.split('\n').filter((line) => line !== '' && (!/^\d/.test(line) ||
                                                   Number(line.split(' ')[0]) <= START_FRAMES));
  return Buffer.from(lines.join('\n') + '\n');
}

async function watchLongTasks(tab) {
  await tab.evaluateOnNewDocument(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        window.longTasks.push({start: entry.startTime, ms: entry.duration});
    }).observe({type: 'longtask', buffered: true});
  });
}

async function replayEnd(tab, timeout) {
  await tab.waitForFunction(() => window.tessaril.replay || window.tessaril.state === 'error',
                            {timeout, polling: 200});
  const replay = await tab.evaluate(() => window.tessaril.replay);
  assert.ok(replay, await tab.evaluate(() => window.tessaril.error));
  return replay;
}

const frameAndRecord = (tab) =>
  tab.evaluate(() => ({frames: window.tessaril.frames, record: window.tessaril.probe()}));
const holding = () => document.getElementById('status').classList.contains('holding');

test('music needed before it has come holds the game, blocking nothing, changing nothing',
     async () => {
       const keys = await startOfLevel();
       let unheld;
       await withServedPage(shared.browser, {'/start.keys': keys}, async (tab, url, problems) => {
         await tab.goto(url + '?replay=start.keys&fast');
         unheld = await replayEnd(tab, 120000);
         assert.deepEqual(problems, []);
       });

       let letGo;
       const comes = new Promise((resolve) => { letGo = resolve; });
       const overrides = {'/start.keys': keys, '/Musik1.dxw': () => comes.then(() => undefined)};
       await withServedPage(shared.browser, overrides, async (tab, url, problems) => {
         await watchLongTasks(tab);
         const network = await tab.createCDPSession();
         await network.send('Network.emulateNetworkConditions', NETWORK);
         await tab.goto(url + '?replay=start.keys&fast');
         await tab.waitForFunction(holding, {timeout: 120000, polling: 50});
         assert.equal(await tab.$eval('#message', (p) => p.textContent), 'Loading Musik1...');
         assert.equal(await tab.$eval('#progress', (p) => p.hidden), false, 'a progress bar');
         const asked = await frameAndRecord(tab);
         assert.equal(JSON.parse(asked.record).music.loaded, 'Musik1.dxw');
         const heldSince = Date.now();
         await animationFrames(tab, HELD_FRAMES);
         assert.deepEqual(await frameAndRecord(tab), asked, 'no frame runs while the page holds');
         await new Promise((resolve) => setTimeout(resolve, HOLD_BACK_MS - (Date.now() - heldSince)));

         letGo();
         const replay = await replayEnd(tab, 120000);
         assert.equal(replay.frames, START_FRAMES);
         assert.equal(replay.record, unheld.record, 'the game is where it is without the wait');
         assert.equal(await tab.$eval('#status', (e) => e.hidden), true, 'the line has gone');
         const tasks = await tab.evaluate(() => window.longTasks);
         assert.ok(tasks.every((t) => t.ms < HOLD_BACK_MS),
                   `the page was blocked while the music was held back: ${JSON.stringify(tasks)}`);
         assert.deepEqual(problems, []);
       });
     });

// A file read and checked in one task is a long task on a slow phone: the
// page reads every data file in parts, each a task of its own (a music file
// in two: read and checked, then handed to the page's audio).
test('every data file is read ahead in parts, the music in two tasks or more', async () => {
  const MUSIC = ['Musik1.dxw', 'ShopMusik.dxw', 'Musik2.dxw', 'Musik3.dxw', 'EndMusik.dxw'];
  const LARGE_FIRST_FILES = ['Sound.dxw', 'Grafik.dxg'];
  await withServedPage(shared.browser, {}, async (tab, url, problems) => {
    await tab.goto(url);
    await tab.waitForFunction((names) => names.every((n) => window.tessaril.readIn[n]),
                              {timeout: 120000, polling: 200}, [...MUSIC, ...LARGE_FIRST_FILES]);
    const readIn = await tab.evaluate(() => window.tessaril.readIn);
    for (const name of [...MUSIC, ...LARGE_FIRST_FILES])
      assert.ok(readIn[name] >= 2, `${name} was read in ${readIn[name]} task(s)`);
    assert.deepEqual(problems, []);
  });
});

test('a music file the server lacks when the shop needs it: named, and Retry goes on',
     async () => {
       const expected = await fs.readFile(path.join(recordings, 'level1.expected'), 'utf8');
       const frames = Number(/frames (\d+)/.exec(expected)[1]);
       const digest = /sha256 ([0-9a-f]{64})/.exec(expected)[1];
       const keys = await fs.readFile(path.join(recordings, 'level1.keys'));
       const overrides = {'/level1.keys': keys, '/ShopMusik.dxw': null};
       await withServedPage(shared.browser, overrides, async (tab, url, problems) => {
         const said = 'ShopMusik.dxw could not be downloaded: the server answered 404 Not Found';
         await tab.goto(url + '?replay=level1.keys&fast');
         // Not needed yet: the game goes on, with the line at the top.
         await tab.waitForFunction(() => !document.getElementById('notice').hidden,
                                   {timeout: 60000});
         assert.equal(await tab.$eval('#notice-text', (p) => p.textContent), said);
         await tab.waitForFunction(holding, {timeout: 240000, polling: 200});
         await tab.waitForFunction(() => !document.getElementById('retry').hidden);
         assert.equal(await tab.$eval('#message', (p) => p.textContent), said);
         const asked = JSON.parse(await tab.evaluate(() => window.tessaril.probe()));
         assert.equal(asked.music.loaded, 'ShopMusik.dxw');
         assert.equal(await tab.evaluate(() => window.tessaril.state), 'running');

         delete overrides['/ShopMusik.dxw'];
         await tab.click('#retry');
         const replay = await replayEnd(tab, 240000);
         assert.equal(replay.frames, frames);
         assert.equal(replay.digest, digest, 'the level ends as it does without the failure');
         assert.equal(await tab.$eval('#status', (e) => e.hidden), true);
         assert.equal(await tab.$eval('#notice', (e) => e.hidden), true);
         assert.deepEqual(problems, []);
       });
     });
