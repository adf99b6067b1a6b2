// Sharp scaling, as the desktop's --scale sharp: the picture enlarged by a
// whole number with nearest neighbours, so that on a screen twice its size
// every pixel of the game is a block of two by two the same, on either
// display; smooth, the blocks blend.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {sharedBrowser, waitForGame} from './browser.mjs';

const FACTOR = 2;
// How far the mean of a colour channel may move between the two scalings.
const COLOUR_TOLERANCE = 12;
const SCREEN = {width: 800 * FACTOR, height: 600 * FACTOR, deviceScaleFactor: 1};
// The title's letters, where neighbouring pixels differ most.
const TITLE = {x: 250 * FACTOR, y: 20 * FACTOR, width: 300 * FACTOR, height: 80 * FACTOR};

const shared = sharedBrowser();

// Of the blocks of FACTOR x FACTOR screen pixels that are not all black,
// the share whose pixels are all the same; and the mean colour of those.
async function uniformBlocks(tab) {
  const png = await tab.screenshot({encoding: 'base64', clip: TITLE});
  return tab.evaluate(async (data, factor) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const copy = document.createElement('canvas');
    copy.width = image.width;
    copy.height = image.height;
    const context = copy.getContext('2d');
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, copy.width, copy.height).data;
    let lit = 0, uniform = 0;
    const sum = [0, 0, 0];
    for (let y = 0; y + factor <= copy.height; y += factor)
      for (let x = 0; x + factor <= copy.width; x += factor) {
        const first = (y * copy.width + x) * 4;
        let same = true, bright = false;
        for (let dy = 0; dy < factor; ++dy)
          for (let dx = 0; dx < factor; ++dx) {
            const i = ((y + dy) * copy.width + x + dx) * 4;
            for (let c = 0; c < 3; ++c) {
              if (rgba[i + c] !== rgba[first + c]) same = false;
              if (rgba[i + c] > 24) bright = true;
            }
          }
        if (bright) {
          ++lit;
          for (let c = 0; c < 3; ++c) sum[c] += rgba[first + c];
          if (same) ++uniform;
        }
      }
    return {uniform: lit ? uniform / lit : 0, mean: sum.map((v) => v / Math.max(lit, 1))};
  }, png, FACTOR);
}

for (const display of ['2d', 'webgl']) {
  test(`?scale=sharp enlarges the ${display} picture by a whole number; the button switches`,
       async () => {
         const tab = await shared.browser.newPage();
         await tab.setViewport(SCREEN);
         try {
           await tab.goto(`${shared.server.url}?display=${display}&scale=sharp`);
           await waitForGame(tab, (s) => s.GameScreen === 3, 'the title');
           await tab.waitForFunction(() => window.tessaril.frames > 60);
           const sharp = await uniformBlocks(tab);
           assert.equal(sharp.uniform, 1, 'every block of the sharp picture is one colour');
           await tab.click('#scale');
           await tab.waitForFunction(() => window.tessaril.frames > 120);
           const smooth = await uniformBlocks(tab);
           assert.ok(smooth.uniform < 0.9, `smooth, the blocks blend (${smooth.uniform} of them one colour)`);
           for (let c = 0; c < 3; ++c)
             assert.ok(Math.abs(sharp.mean[c] - smooth.mean[c]) < COLOUR_TOLERANCE,
                       `the same colours either way: ${sharp.mean} against ${smooth.mean}`);
           assert.equal(await tab.$eval('#scale', (b) => b.getAttribute('aria-pressed')), 'false');
         } finally {
           await tab.close();
         }
       });
}
