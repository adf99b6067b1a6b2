// Debian's headless Chromium through puppeteer-core, which never downloads
// a browser of its own.
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {after, before} from 'node:test';

import puppeteer from 'puppeteer-core';

import {serve} from './server.mjs';

export const CHROMIUM = process.env.TESSARIL_CHROMIUM || '/usr/bin/chromium';
export const repoDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The folder a web server would serve: the page, the program and the data.
export const siteDir =
    path.resolve(process.env.TESSARIL_WEB_DIR || path.join(repoDir, 'build-web/site'));

export function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Root (as in CI) cannot have the sandbox; a page in the background must
    // keep its animation frames coming; sound waits for a key or a click, as
    // in a browser with a head (headless Chromium would not wait).
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
           '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
           '--mute-audio'],
  });
}

// One browser for a test file, and a server of the site beside it (unless
// `site` is null): the object's `browser` and `server` are there once the
// file's tests run.
export function sharedBrowser({site = siteDir} = {}) {
  const shared = {browser: null, server: null};
  before(async () => {
    shared.browser = await launch();
    if (site) shared.server = await serve(site);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// A new tab of `browser` on a server of the site with `overrides` (see
// server.mjs), closed after `run`, which must leave no error on the page.
export async function withServedPage(browser, overrides, run) {
  const server = await serve(siteDir, overrides);
  const tab = await browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(error.message));
  try {
    await run(tab, server.url, problems);
  } finally {
    await tab.close();
    await server.close();
  }
}

// What the game is doing, from the trace record the page's probe gives.
export async function gameState(page) {
  const text = await page.evaluate(() => window.tessaril.probe());
  return text ? JSON.parse(text).state : null;
}

export async function waitForGame(page, predicate, what, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const state = await gameState(page);
    if (state && predicate(state)) return state;
    const error = await page.evaluate(() => window.tessaril && window.tessaril.error);
    if (error) throw new Error(`the page failed while waiting for ${what}: ${error}`);
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Waits for `count` of the page's animation frames.
export async function animationFrames(tab, count) {
  await tab.evaluate((n) => new Promise((resolve) => {
    const next = () => (--n <= 0 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

export async function press(tab, key) {
  await tab.keyboard.down(key);
  await new Promise((resolve) => setTimeout(resolve, 80));
  await tab.keyboard.up(key);
}

// The menu takes Return only once its pages have slid in: Return, again
// and again, until the game has started.
export async function startGame(tab) {
  await waitForGame(tab, (s) => s.GameScreen === 3, 'the title with the main menu');
  for (let tries = 0; tries < 40; ++tries) {
    const state = await gameState(tab);
    if (state.GameScreen === 5) break;
    await press(tab, 'Enter');
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  return waitForGame(tab, (s) => s.GameScreen === 5 && s.GamePhase === 1, 'a game');
}

// A pad the page can plug in: what navigator.getGamepads() then answers,
// in the standard layout (17 buttons, 4 axes).
export function installTestPad() {
  const pad = {
    id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  };
  let plugged = false;
  navigator.getGamepads = () => (plugged ? [pad] : []);
  window.testPad = {
    plug() {
      plugged = true;
      const event = new Event('gamepadconnected');
      Object.defineProperty(event, 'gamepad', {value: pad});
      window.dispatchEvent(event);
    },
    button(index, down) {
      pad.buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
      pad.timestamp += 1;
    },
  };
}

// The canvas's picture as 800 x 600 RGBA bytes, whichever way it is drawn.
export async function picture(page) {
  const bytes = await page.evaluate(() => {
    const copy = document.createElement('canvas');
    copy.width = 800;
    copy.height = 600;
    const context = copy.getContext('2d');
    context.drawImage(document.getElementById('screen'), 0, 0, 800, 600);
    return Array.from(context.getImageData(0, 0, 800, 600).data);
  });
  return Uint8Array.from(bytes);
}

// How many pixels of a rectangle are not black.
export function litPixels(rgba, x, y, w, h) {
  let lit = 0;
  for (let row = y; row < y + h; ++row)
    for (let col = x; col < x + w; ++col) {
      const i = (row * 800 + col) * 4;
      if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 24) ++lit;
    }
  return lit;
}
