// The page on a phone: touch controls alone play the game, several fingers
// at once, and in both orientations no control covers the head-up display.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {gameState, installTestPad, sharedBrowser, waitForGame} from './browser.mjs';

const PHONE_LONG_SIDE = 844;
const PHONE_SHORT_SIDE = 390;
const PHONE_PIXEL_RATIO = 3;
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 ' +
                    '(KHTML, like Gecko) Chrome/130.0 Mobile Safari/537.36';
const PLAYING = 1;  // PlayerState of a fighter under the player's control
const TAP_MS = 80;
const STICK_LEAN_PX = 60;
// Frames a shot takes at most to leave the screen.
const SHOTS_GONE_FRAMES = 90;

const shared = sharedBrowser();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function phonePage(landscape) {
  const tab = await shared.browser.newPage();
  await tab.emulate({
    userAgent: PHONE_AGENT,
    viewport: {
      width: landscape ? PHONE_LONG_SIDE : PHONE_SHORT_SIDE,
      height: landscape ? PHONE_SHORT_SIDE : PHONE_LONG_SIDE,
      deviceScaleFactor: PHONE_PIXEL_RATIO, isMobile: true, hasTouch: true, isLandscape: landscape,
    },
  });
  const problems = [];
  tab.on('pageerror', (error) => problems.push(error.message));
  return {tab, problems};
}

// Fingers on the screen through the browser's own touch input: every event
// names all the fingers down, as a touch screen reports them.
class Fingers {
  constructor(tab) {
    this.tab = tab;
    this.down = new Map();
    this.session = tab.createCDPSession();
  }
  async send(type) {
    const touchPoints = [...this.down].map(([id, p]) => ({id, x: p.x, y: p.y}));
    await (await this.session).send('Input.dispatchTouchEvent', {type, touchPoints});
  }
  async press(id, x, y) {
    this.down.set(id, {x, y});
    await this.send('touchStart');
  }
  async move(id, x, y) {
    this.down.set(id, {x, y});
    await this.send('touchMove');
  }
  async lift(id) {
    this.down.delete(id);
    await this.send('touchEnd');
  }
}

async function centreOf(tab, label) {
  return tab.$eval(`[aria-label="${label}"]`, (e) => {
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
}

async function tap(fingers, label) {
  const at = await centreOf(fingers.tab, label);
  await fingers.press(1, at.x, at.y);
  await sleep(TAP_MS);
  await fingers.lift(1);
}

// Weapon chooses in the menus as Return does: it starts a game once the
// main menu's pages have slid in.
async function startGameByTouch(tab, fingers) {
  await waitForGame(tab, (s) => s.GameScreen === 3, 'the title with the main menu');
  for (let tries = 0; tries < 40 && (await gameState(tab)).GameScreen !== 5; ++tries) {
    await tap(fingers, 'Weapon');
    await sleep(250);
  }
  return waitForGame(tab, (s) => s.GameScreen === 5 && s.PlayerState === PLAYING,
                     'the fighter under the player\'s control');
}

async function trace(tab) {
  return JSON.parse(await tab.evaluate(() => window.tessaril.probe()));
}

async function fighter(tab) {
  const record = await trace(tab);
  const kampf = record.sprites.find((s) => s.class === 'TKampf');
  const shots = record.sprites.filter((s) => s.class === 'TMiniGun').length;
  return {x: kampf.x, y: kampf.y, shots};
}

async function framesPass(tab, count) {
  const now = await tab.evaluate(() => window.tessaril.frames);
  await tab.waitForFunction((n) => window.tessaril.frames >= n, {}, now + count);
}

test('on a phone, touch alone starts a game, moves the fighter and fires while it moves', async () => {
  const {tab, problems} = await phonePage(true);
  try {
    await tab.goto(shared.server.url);
    const fingers = new Fingers(tab);
    await startGameByTouch(tab, fingers);
    for (const label of ['Move', 'Fire', 'Weapon', 'Mega', 'Pause', 'Back'])
      assert.ok(await tab.$(`[aria-label="${label}"]`), `a control named ${label}`);

    // One finger leans the stick down and right: the fighter goes that way.
    const stick = await tab.$eval('[aria-label="Move"]', (e) => {
      const r = e.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    });
    const start = await fighter(tab);
    await fingers.press(1, stick.x, stick.y);
    await fingers.move(1, stick.x + STICK_LEAN_PX, stick.y + STICK_LEAN_PX);
    await framesPass(tab, 20);
    const moved = await fighter(tab);
    assert.ok(moved.x > start.x && moved.y > start.y, `the fighter moved: ${JSON.stringify([start, moved])}`);
    assert.equal(moved.shots, 0, 'nothing fired yet');

    // A second finger holds Fire while the first turns the stick up.
    const fire = await centreOf(tab, 'Fire');
    await fingers.press(2, fire.x, fire.y);
    await fingers.move(1, stick.x, stick.y - STICK_LEAN_PX);
    await framesPass(tab, 20);
    const firing = await fighter(tab);
    assert.ok(firing.shots > 0, 'Fire held fires');
    assert.ok(firing.y < moved.y, 'the fighter goes up while firing');

    // Both fingers lifted: the fighter stops and the gun falls silent.
    await fingers.lift(2);
    await fingers.lift(1);
    await framesPass(tab, 40);
    const still = await fighter(tab);
    await framesPass(tab, 20);
    const later = await fighter(tab);
    assert.deepEqual([later.x, later.y], [still.x, still.y], 'the fighter stands still');
    assert.equal(later.shots, 0, 'no shots after Fire is let go');

    // A key hides the controls: the player has a keyboard.
    await tab.keyboard.press('Shift');
    assert.equal(await tab.$eval('#touch', (e) => e.hidden), true);
    assert.deepEqual(problems, []);
  } finally {
    await tab.close();
  }
});

// The controls go as the player takes up a keyboard or a pad, and come back
// with the next touch.
const otherInput = [
  {what: 'a key', go: (tab) => tab.keyboard.press('Shift')},
  {what: 'a pad\'s button', go: async (tab) => {
    await tab.evaluate(() => window.testPad.plug());
    await tab.evaluate(() => window.testPad.button(0, true));
  }},
];
for (const input of otherInput) {
  test(`${input.what} hides the touch controls; a touch shows them again`, async () => {
    const {tab, problems} = await phonePage(true);
    try {
      await tab.evaluateOnNewDocument(installTestPad);
      await tab.goto(shared.server.url);
      await waitForGame(tab, (s) => s.GameScreen === 3, 'the title');
      const fingers = new Fingers(tab);
      await fingers.press(1, PHONE_LONG_SIDE / 2, PHONE_SHORT_SIDE / 2);
      await fingers.lift(1);
      await tab.waitForFunction(() => !document.getElementById('touch').hidden);
      await input.go(tab);
      await tab.waitForFunction(() => document.getElementById('touch').hidden, {timeout: 5000});
      await fingers.press(1, PHONE_LONG_SIDE / 2, PHONE_SHORT_SIDE / 2);
      await fingers.lift(1);
      await tab.waitForFunction(() => !document.getElementById('touch').hidden, {timeout: 5000});
      assert.deepEqual(problems, []);
    } finally {
      await tab.close();
    }
  });
}

test('a hidden page lets go of what the fingers held', async () => {
  const {tab, problems} = await phonePage(true);
  try {
    await tab.goto(shared.server.url);
    const fingers = new Fingers(tab);
    await startGameByTouch(tab, fingers);
    const fire = await centreOf(tab, 'Fire');
    await fingers.press(2, fire.x, fire.y);
    await framesPass(tab, 20);
    assert.ok((await fighter(tab)).shots > 0, 'Fire held fires');

    // Hidden with the finger still on Fire, then back: a tap elsewhere
    // ends the page's hold, and the finger holds nothing any more.
    const other = await shared.browser.newPage();
    await other.bringToFront();
    await tab.waitForFunction(() => document.visibilityState === 'hidden');
    await tab.bringToFront();
    await other.close();
    await tab.waitForFunction(() => !document.getElementById('hold').hidden);
    await fingers.press(3, PHONE_LONG_SIDE / 2, PHONE_SHORT_SIDE / 2);
    await fingers.lift(3);
    await tab.waitForFunction(() => document.getElementById('hold').hidden);
    await framesPass(tab, SHOTS_GONE_FRAMES);
    assert.equal((await fighter(tab)).shots, 0, 'the gun is silent');
    assert.equal(await tab.evaluate(() => window.TessarilTouch.held.Space), 0);
    await fingers.lift(2);
    assert.deepEqual(problems, []);
  } finally {
    await tab.close();
  }
});

// The head-up display's rectangle in the picture (800 x 600): the mega bar
// from x 200, the lives from y 10 down to the icon's lower edge.
const HUD = {left: 200, top: 10, right: 800, bottom: 46};
const PICTURE_WIDTH = 800;

// Colours at page points in a screenshot, read back through an image.
async function coloursAt(tab, png, points) {
  return tab.evaluate(async (data, points, ratio) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const copy = document.createElement('canvas');
    copy.width = image.width;
    copy.height = image.height;
    const context = copy.getContext('2d');
    context.drawImage(image, 0, 0);
    return points.map((p) => Array.from(
        context.getImageData(Math.round(p.x * ratio), Math.round(p.y * ratio), 1, 1).data));
  }, png, points, PHONE_PIXEL_RATIO);
}

for (const landscape of [true, false]) {
  test(`in ${landscape ? 'landscape' : 'portrait'} the controls leave the head-up display uncovered`,
       async () => {
         const {tab, problems} = await phonePage(landscape);
         try {
           await tab.goto(shared.server.url);
           const fingers = new Fingers(tab);
           await startGameByTouch(tab, fingers);
           // Paused, the picture stands still between the two screenshots.
           await tap(fingers, 'Pause');
           await framesPass(tab, 10);
           const corners = await tab.$eval('#screen', (canvas, hud, width) => {
             const r = canvas.getBoundingClientRect();
             const scale = r.width / width;
             const inset = 2;
             const at = (x, y) => ({x: r.left + x * scale, y: r.top + y * scale});
             return [at(hud.left + inset, hud.top + inset), at(hud.right - inset, hud.top + inset),
                     at(hud.left + inset, hud.bottom - inset),
                     at(hud.right - inset, hud.bottom - inset)];
           }, HUD, PICTURE_WIDTH);
           const fire = await centreOf(tab, 'Fire');
           const points = [...corners, fire];
           for (const p of corners)
             assert.equal(await tab.evaluate((x, y) => document.elementFromPoint(x, y).id, p.x, p.y),
                          'screen', `the picture is on top at ${JSON.stringify(p)}`);
           const withControls = await coloursAt(tab, await tab.screenshot({encoding: 'base64'}), points);
           await tab.$eval('#touch', (e) => { e.style.visibility = 'hidden'; });
           const without = await coloursAt(tab, await tab.screenshot({encoding: 'base64'}), points);
           assert.deepEqual(withControls.slice(0, 4), without.slice(0, 4),
                            'the head-up display\'s corners look the same with and without controls');
           assert.notDeepEqual(withControls[4], without[4], 'the controls are drawn');
           assert.deepEqual(problems, []);
         } finally {
           await tab.close();
         }
       });
}
