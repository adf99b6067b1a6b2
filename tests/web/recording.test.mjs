// Recordings in the page are the desktop's key scripts: a game recorded in
// the page replays in the desktop simulator to the page's own trace record,
// and watched from the player's disk in the page to the same record, whose
// end says so and leads back to the title.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import {repoDir, sharedBrowser, startGame, waitForGame} from './browser.mjs';

const SIMULATOR = path.resolve(process.env.TESSARIL_SIM || path.join(repoDir, 'build/tessaril-sim'));
const DATA = path.join(repoDir, 'build/data');
const HOLD_MS = 600;

const shared = sharedBrowser();

async function hold(tab, key) {
  await tab.keyboard.down(key);
  await new Promise((resolve) => setTimeout(resolve, HOLD_MS));
  await tab.keyboard.up(key);
}

test('a game recorded in the page replays in the desktop simulator and in the page alike',
     async () => {
       const folder = await fs.mkdtemp(path.join(os.tmpdir(), 'tessaril-recording-'));
       const tab = await shared.browser.newPage();
       const problems = [];
       tab.on('pageerror', (error) => problems.push(error.message));
       try {
         await tab.goto(shared.server.url + '?record');
         assert.equal(await tab.$eval('#record', (b) => b.textContent), 'Save recording');
         await startGame(tab);
         await waitForGame(tab, (s) => s.PlayerState === 1, 'the fighter in play');
         await hold(tab, 'ArrowDown');
         await tab.keyboard.down('Space');
         await hold(tab, 'ArrowRight');
         await tab.keyboard.up('Space');
         // The recording and the game's record at one moment, between frames.
         const {keys, record} = await tab.evaluate(() => ({
           keys: window.tessaril.recording(), record: window.tessaril.probe(),
         }));
         const frames = JSON.parse(record).frame;
         const file = path.join(folder, 'page.keys');
         await fs.writeFile(file, keys);

         const trace = execFileSync(SIMULATOR, ['--data', DATA, '--keys', file, '--frames',
                                                String(frames), '--trace', '-'],
                                    {encoding: 'utf8', maxBuffer: 1 << 30});
         const lines = trace.trim().split('\n');
         assert.equal(lines.length, frames);
         assert.equal(lines[lines.length - 1], record, 'the simulator ends where the page was');

         // Watched from the disk in the page: to the same record, then back.
         const chooser = tab.waitForFileChooser();
         await tab.click('#watch');
         await (await chooser).accept([file]);
         await tab.waitForNavigation();
         await tab.waitForFunction(() => window.tessaril.replay || window.tessaril.error,
                                   {timeout: 120000, polling: 200});
         const replay = await tab.evaluate(() => window.tessaril.replay);
         assert.ok(replay, await tab.evaluate(() => window.tessaril.error));
         assert.equal(replay.frames, frames);
         assert.equal(replay.record, record, 'the page\'s replay ends where the game was');
         assert.equal(await tab.$eval('#ended', (e) => e.hidden), false, 'the title is offered');
         await Promise.all([tab.waitForNavigation(), tab.click('#to-title')]);
         assert.equal(new URL(tab.url()).search, '');
         await waitForGame(tab, (s) => s.GameScreen === 3, 'the title after the recording');
         assert.deepEqual(problems, []);
       } finally {
         await tab.close();
         await fs.rm(folder, {recursive: true, force: true});
       }
     });
