// The page in headless Chromium: it starts, plays, replays a recorded game
// to the simulator's digest, makes sound after a key, says which data file
// is broken, takes a gamepad and switches to full screen. Run by scripts/test.sh: `npm ci && node --test` here.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {gameState, installTestPad, litPixels, picture, press, sharedBrowser, siteDir, startGame,
        waitForGame, withServedPage} from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const recordings = path.join(repo, 'tests/recordings');

const shared = sharedBrowser({site: null});

function withPage(overrides, run) {
  return withServedPage(shared.browser, overrides, run);
}

test('the page reaches the title, and Return starts a game with its display', async () => {
  await withPage({}, async (tab, url, problems) => {
    await tab.goto(url);
    // The main menu opens on "Start".
    await startGame(tab);
    // The fighter flies in; a few frames later everything is drawn.
    await tab.waitForFunction((n) => window.tessaril.frames > n, {},
                              (await tab.evaluate(() => window.tessaril.frames)) + 30);
    const rgba = await picture(tab);
    const state = await gameState(tab);
    // The head-up display: the energy bar (as long as the energy) and the
    // lives icon.
    assert.ok(litPixels(rgba, 350, 15, state.Energy, 20) > state.Energy * 20 * 0.5,
              'the energy bar is drawn');
    assert.ok(litPixels(rgba, 700, 15, 30, 29) > 30 * 29 * 0.3, 'the lives icon is drawn');
    // The background layers fill the screen below it.
    assert.ok(litPixels(rgba, 0, 100, 800, 500) > 800 * 500 * 0.3, 'the background is drawn');
    assert.deepEqual(problems, []);
  });
});

test('a replay of the recorded level 1 ends on the simulator\'s digest', async () => {
  const expected = await fs.readFile(path.join(recordings, 'level1.expected'), 'utf8');
  const frames = Number(/frames (\d+)/.exec(expected)[1]);
  const digest = /sha256 ([0-9a-f]{64})/.exec(expected)[1];
  const keys = await fs.readFile(path.join(recordings, 'level1.keys'));
  await withPage({'/level1.keys': keys}, async (tab, url, problems) => {
    await tab.goto(url + '?replay=level1.keys&fast');
    await tab.waitForFunction(() => window.tessaril.replay || window.tessaril.error,
                              {timeout: 240000, polling: 500});
    const replay = await tab.evaluate(() => window.tessaril.replay);
    assert.ok(replay, await tab.evaluate(() => window.tessaril.error));
    assert.equal(replay.frames, frames);
    assert.equal(replay.digest, digest, 'last trace record: ' + replay.record.slice(0, 300));
    assert.deepEqual(problems, []);
  });
});

test('a recording cut inside its last line replays to its last whole line, saying so, and ends with the end line', async () => {
  // The first 600 frames of the recorded level, and the next frame's lag cut
  // to "1", as a game killed while writing it leaves it.
  const wholeFrames = 600;
  const level = await fs.readFile(path.join(recordings, 'level1.keys'), 'utf8');
  const whole = level.split('\n').filter((line) => line !== '' && (!/^\d/.test(line) ||
                                                    Number(line.split(' ')[0]) <= wholeFrames));
  const keys = whole.join('\n') + '\n' + (wholeFrames + 1) + ' lag 1';
  await withPage({'/cut.keys': Buffer.from(keys)}, async (tab, url, problems) => {
    const said = [];
    tab.on('console', (message) => said.push(message.text()));
    await tab.goto(url + '?replay=cut.keys&fast');
    await tab.waitForFunction(() => window.tessaril.replay || window.tessaril.error,
                              {timeout: 120000, polling: 200});
    const replay = await tab.evaluate(() => window.tessaril.replay);
    assert.ok(replay, await tab.evaluate(() => window.tessaril.error));
    assert.equal(replay.frames, wholeFrames);
    // The last frame stays, with the end line under it, as in the window.
    const rgba = await picture(tab);
    assert.ok(litPixels(rgba, 16, 572, 240, 24) > 240 * 24 * 0.05, 'the end line is drawn');
    assert.equal(litPixels(rgba, 640, 570, 150, 30), 0, 'on a dark band');
    assert.equal(await tab.evaluate(() => window.tessaril.state), 'ended');
    assert.ok(said.includes(`tessaril: /replay/cut.keys:${whole.length + 1}: left out: the last ` +
                            'line has no line break (cut off while being written)'),
              said.join('\n'));
    assert.deepEqual(problems, []);
  });
});

test('sound starts with the first key, and reaches the output', async () => {
  await withPage({}, async (tab, url) => {
    await tab.goto(url);
    await waitForGame(tab, (s) => s.GameScreen === 3, 'the title with the main menu');
    // Browsers let a page make sound only after a key or a click.
    assert.equal(await tab.evaluate(() => window.tessaril.audio.context.state), 'suspended');
    // Return starts a game, and its music.
    await startGame(tab);
    await tab.waitForFunction(() => window.tessaril.audio.context.state === 'running');
    await tab.waitForFunction(() => {
      const analyser = window.tessaril.audio.output;
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      return samples.some((v) => Math.abs(v) > 0.01);
    }, {timeout: 20000, polling: 50});
  });
});

// A browser's first AudioContext can take a tenth of a second to make: the
// page makes it at the first key, which browsers ask for before any sound.
test('the page reaches the title without a sound device, and the first key makes it', async () => {
  await withPage({}, async (tab, url, problems) => {
    await tab.goto(url);
    await waitForGame(tab, (s) => s.GameScreen === 3, 'the title with the main menu');
    assert.equal(await tab.evaluate(() => window.tessaril.audio.live), null);
    await press(tab, 'ArrowDown');
    await tab.waitForFunction(() => window.tessaril.audio.live?.state === 'running');
    assert.deepEqual(problems, []);
  });
});

// A data file that is not what it should be stops the game with one line
// naming it and saying why.
const brokenFiles = [
  {what: 'a corrupt Grafik.dxg', file: 'Grafik.dxg', bytes: async (good) => {
    const bad = Buffer.from(good);
    bad.fill(0x5a, 64, 4096);
    return bad;
  }},
  {what: 'a Grafik.dxg cut short', file: 'Grafik.dxg', bytes: async (good) => good.subarray(0, 1000)},
  {what: 'a missing Sound.dxw', file: 'Sound.dxw', bytes: async () => null},
];

for (const broken of brokenFiles) {
  test(`${broken.what} shows its one-line message`, async () => {
    const good = await fs.readFile(path.join(siteDir, broken.file));
    await withPage({['/' + broken.file]: await broken.bytes(good)}, async (tab, url) => {
      await tab.goto(url);
      await tab.waitForFunction(() => window.tessaril.error, {timeout: 20000});
      const message = await tab.$eval('#message', (p) => p.textContent);
      // Read and found wanting, or not downloaded at all.
      assert.match(message, new RegExp(broken.file.replace('.', '\\.') +
                                       '(: | could not be downloaded: )'));
      assert.doesNotMatch(message, /\n/);
      assert.ok(await tab.$eval('#message', (p) => p.offsetHeight > 0), 'the line is shown');
    });
  });
}

test('a gamepad plugged in plays: its B button starts a game as Return does', async () => {
  await withPage({}, async (tab, url, problems) => {
    await tab.evaluateOnNewDocument(installTestPad);
    await tab.goto(url);
    await waitForGame(tab, (s) => s.GameScreen === 3, 'the title with the main menu');
    await tab.evaluate(() => window.testPad.plug());
    const kB = 1;  // the standard layout's right face button
    for (let tries = 0; tries < 40; ++tries) {
      if ((await gameState(tab)).GameScreen === 5) break;
      await tab.evaluate((b) => window.testPad.button(b, true), kB);
      await new Promise((resolve) => setTimeout(resolve, 80));
      await tab.evaluate((b) => window.testPad.button(b, false), kB);
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    await waitForGame(tab, (s) => s.GameScreen === 5, 'a game started from the pad');
    assert.deepEqual(problems, []);
  });
});

// The button is not part of the full-screen picture: F11, Alt+Enter (or the
// browser's own Escape) lead back.
test('F11 switches to full screen and back; Alt+Enter and the page\'s button to full screen', async () => {
  await withPage({}, async (tab, url, problems) => {
    await tab.goto(url);
    await tab.waitForFunction(() => window.tessaril.frames > 0, {timeout: 30000});
    const fullScreen = () => tab.waitForFunction(
        () => document.fullscreenElement && document.fullscreenElement.id === 'stage',
        {timeout: 5000});
    const windowed = () => tab.waitForFunction(() => !document.fullscreenElement, {timeout: 5000});
    await press(tab, 'F11');
    await fullScreen();
    await press(tab, 'F11');
    await windowed();
    await tab.click('#fullscreen');
    await fullScreen();
    await press(tab, 'F11');
    await windowed();
    await tab.keyboard.down('Alt');
    await press(tab, 'Enter');
    await tab.keyboard.up('Alt');
    await fullScreen();
    assert.deepEqual(problems, []);
  });
});
