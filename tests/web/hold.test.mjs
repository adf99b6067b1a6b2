// A page hidden in the middle of a game: its sound is suspended, and on its
// return the page holds the game over the last frame until a key or a tap,
// which are the page's own: the game sees no time pass and nothing happen.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {sharedBrowser, startGame, waitForGame} from './browser.mjs';

const PLAYING = 1;  // PlayerState of a fighter under the player's control
const HELD_FRAMES = 30;  // animation frames the page is watched holding

const shared = sharedBrowser();

async function animationFrames(tab, count) {
  await tab.evaluate((n) => new Promise((resolve) => {
    const next = () => (--n <= 0 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

// Another tab in front hides this one, as switching tabs does.
async function hideAndReturn(tab) {
  const other = await shared.browser.newPage();
  await other.bringToFront();
  await tab.waitForFunction(() => document.visibilityState === 'hidden');
  const whileHidden = await tab.evaluate(() => ({
    sound: window.tessaril.audio.context.state, record: window.tessaril.probe(),
    frames: window.tessaril.frames,
  }));
  await tab.bringToFront();
  await other.close();
  await tab.waitForFunction(() => !document.getElementById('hold').hidden);
  return whileHidden;
}

// How the hold is ended: a key, or a tap on the picture.
const continuations = [
  {what: 'a key', go: (tab) => tab.keyboard.press('Escape')},
  {what: 'a tap', go: (tab) => tab.touchscreen.tap(400, 300)},
];

test('a hidden page suspends its sound and holds the game on return until a key or a tap',
     async () => {
       const tab = await shared.browser.newPage();
       const problems = [];
       tab.on('pageerror', (error) => problems.push(error.message));
       try {
         await tab.goto(shared.server.url);
         await startGame(tab);
         await waitForGame(tab, (s) => s.PlayerState === PLAYING, 'the fighter in play');
         await tab.waitForFunction(() => window.tessaril.audio.context.state === 'running');
         for (const continuation of continuations) {
           const hidden = await hideAndReturn(tab);
           assert.equal(hidden.sound, 'suspended', 'no sound while hidden');
           assert.equal(await tab.$eval('#hold', (e) => e.textContent.trim()),
                        'Paused - press a key or tap to continue');
           await animationFrames(tab, HELD_FRAMES);
           const held = await tab.evaluate(() => ({
             sound: window.tessaril.audio.context.state, record: window.tessaril.probe(),
             frames: window.tessaril.frames,
           }));
           assert.equal(held.frames, hidden.frames, 'no frame runs while the page holds');
           assert.equal(held.record, hidden.record, 'the game is as it was when hidden');
           assert.equal(held.sound, 'suspended', 'silent while holding');

           await continuation.go(tab);
           await tab.waitForFunction(() => document.getElementById('hold').hidden);
           await tab.waitForFunction((n) => window.tessaril.frames > n + 10, {}, held.frames);
           await tab.waitForFunction(() => window.tessaril.audio.context.state === 'running');
           // Escape would have left the game: it went to the page instead.
           const after = JSON.parse(await tab.evaluate(() => window.tessaril.probe())).state;
           assert.equal(after.GameScreen, 5, `${continuation.what} continues the game`);
           assert.equal(after.ReturnToTitle, 0, `${continuation.what} reaches the page, not the game`);
         }
         assert.deepEqual(problems, []);
       } finally {
         await tab.close();
       }
     });
