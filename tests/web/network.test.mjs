// The page on a bad network: a file the server does not have is named with
// the server's answer and a Retry button, which goes on once the file is
// back; a connection dropped while loading is tried again by itself.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {press, sharedBrowser, waitForGame, withServedPage} from './browser.mjs';
import {DROP_CONNECTION} from './server.mjs';

const shared = sharedBrowser({site: null});

function withPage(overrides, run) {
  return withServedPage(shared.browser, overrides, async (tab, url, problems) => {
    await run(tab, url);
    assert.deepEqual(problems, []);
  });
}

const shown = (selector) => `!document.querySelector('${selector}').hidden`;

test('a first file the server lacks is named with its answer; Retry goes on once it is back',
     async () => {
       const overrides = {'/Sound.dxw': null};
       await withPage(overrides, async (tab, url) => {
         await tab.goto(url);
         await tab.waitForFunction(shown('#retry'), {timeout: 20000});
         assert.equal(await tab.$eval('#message', (p) => p.textContent),
                      'Sound.dxw could not be downloaded: the server answered 404 Not Found');
         delete overrides['/Sound.dxw'];
         await tab.click('#retry');
         await waitForGame(tab, (s) => s.GameScreen === 3, 'the title after the retry');
         assert.equal(await tab.$eval('#retry', (b) => b.hidden), true);
       });
     });

test('a music file the server lacks: the game goes on, the line names it, and Retry fetches it',
     async () => {
       const overrides = {'/Musik1.dxw': null};
       await withPage(overrides, async (tab, url) => {
         await tab.goto(url);
         await waitForGame(tab, (s) => s.GameScreen === 3, 'the title');
         await tab.waitForFunction(shown('#notice'), {timeout: 20000});
         assert.equal(await tab.$eval('#notice-text', (p) => p.textContent),
                      'Musik1.dxw could not be downloaded: the server answered 404 Not Found');
         delete overrides['/Musik1.dxw'];
         await tab.click('#notice-retry');
         await tab.waitForFunction(() => window.Module.FS.analyzePath('/data/Musik1.dxw').exists,
                                   {timeout: 20000});
         assert.equal(await tab.$eval('#notice', (e) => e.hidden), true);
         // The game the music belongs to starts with it.
         await waitForGame(tab, (s) => s.GameScreen === 3, 'the title');
         for (let tries = 0; tries < 40; ++tries) {
           const record = JSON.parse(await tab.evaluate(() => window.tessaril.probe()));
           if (record.music.loaded === 'Musik1.dxw') break;
           await press(tab, 'Enter');
           await new Promise((resolve) => setTimeout(resolve, 250));
         }
         await waitForGame(tab, (s) => s.GameScreen === 5, 'a game with its music');
       });
     });

test('a connection dropped in the middle of a download is tried again', async () => {
  let asked = 0;
  const overrides = {'/Grafik.dxg': () => (++asked === 1 ? DROP_CONNECTION : undefined)};
  await withPage(overrides, async (tab, url) => {
    await tab.goto(url);
    await waitForGame(tab, (s) => s.GameScreen === 3, 'the title after the dropped download');
    assert.ok(asked >= 2, `Grafik.dxg asked for again (${asked} times)`);
  });
});
