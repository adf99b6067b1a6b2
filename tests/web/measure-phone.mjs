// By hand: the page's figures on a phone, side by side in one run with a
// desktop window. Frames with the CPU slowed six times (the recorded level,
// at a phone's size and pixel ratio with the touch controls shown); how
// soon a touch reaches the game; the first frame of a second visit, from
// the service worker's copy; and at 1.5 Mbit/s with 300 ms latency the
// first frame against the time its bytes take, and the longest task.
// The replay keeps the recording's pace, slow frames included: beside the
// frames a second shown, the rate the recording keeps over the same frames
// and the frames shown a refresh later than it asks.
// Usage: node tests/web/measure-phone.mjs [--seconds N] [--taps N] [--query Q] [--frames-only]
// (--query adds Q to the page's address for the frames, e.g. display=canvas.)
import fs from 'node:fs/promises';
import path from 'node:path';

import {launch, repoDir, siteDir, waitForGame} from './browser.mjs';
import {LATE_MS, latenessAgainst, recordedLags, recordedRate} from './recording_pace.mjs';
import {serve} from './server.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const seconds = Number(option('--seconds', '30'));
const taps = Number(option('--taps', '20'));
const query = option('--query', '');
const framesOnly = process.argv.includes('--frames-only');
const CPU_SLOWDOWN = 6;
const REFRESH_MS = 1000 / 60;
const SLOW_NETWORK = {latencyMs: 300, bitsPerSecond: 1.5e6};
// What the first frame needs: the page, the program, the font and the
// first two data files.
const FIRST_FRAME_FILES = ['index.html', 'page.js', 'touch.js', 'tessaril.js', 'tessaril.wasm',
                           'Sound.dxw', 'Grafik.dxg', 'LiberationSans-Regular.ttf'];
const MUSIC_FILES = ['Musik1.dxw', 'ShopMusik.dxw', 'Musik2.dxw', 'Musik3.dxw', 'EndMusik.dxw'];

const PHONE = {
  viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
             isLandscape: true},
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like ' +
             'Gecko) Chrome/130.0 Mobile Safari/537.36',
};
// The phone with and without its touch controls: what they cost.
const PROFILES = {
  desktop: {viewport: {width: 1280, height: 960, deviceScaleFactor: 1}, touch: false},
  'phone, no touch': {...PHONE, touch: false},
  phone: {...PHONE, touch: true},
};

const f2 = (v) => v.toFixed(2);
function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

// `within`: the browser, or a context of its own (no service worker, no cache).
async function profiled(within, name) {
  const profile = PROFILES[name];
  const tab = await within.newPage();
  await tab.emulate({viewport: profile.viewport,
                     userAgent: profile.userAgent || (await tab.browser().userAgent())});
  await tab.evaluateOnNewDocument(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({type: 'longtask', buffered: true});
  });
  return tab;
}

async function frames(browser, url, name) {
  const tab = await profiled(browser, name);
  const session = await tab.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', {rate: CPU_SLOWDOWN});
  await tab.goto(`${url}?replay=level1.keys&measure${query ? '&' + query : ''}`);
  await tab.waitForFunction(() => window.tessaril.frames > 0 || window.tessaril.error,
                            {timeout: 120000});
  await tab.evaluate((touch) => (touch ? window.TessarilTouch.show() : window.TessarilTouch.hide()),
                     PROFILES[name].touch);
  const start = await tab.evaluate(() => window.tessaril.frames);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const got = await tab.evaluate((from) => ({
    work: window.tessaril.frameWorkMs.slice(from), at: window.tessaril.frameAtMs.slice(from),
    error: window.tessaril.error, touch: !document.getElementById('touch').hidden,
  }), start);
  await tab.close();
  if (got.error) throw new Error(got.error);
  const span = (got.at[got.at.length - 1] - got.at[0]) / 1000;
  const gaps = got.at.slice(1).map((t, i) => t - got.at[i]);
  // The replay keeps the recording's pace, which has slow frames of its own
  // (276 ms where level 1 starts): a frame is held up only when it comes
  // later than that.
  const firstFrame = start + 1;
  return {
    fps: (got.at.length - 1) / span, median: quantile(got.work, 0.5), p99: quantile(got.work, 0.99),
    late: gaps.filter((g) => g > 2 * REFRESH_MS).length, touch: got.touch,
    recordedFps: recordedRate(lags, firstFrame, got.at.length),
    heldUp: latenessAgainst(lags, got.at, firstFrame).filter((v) => v > LATE_MS).length,
  };
}

// From the touch's event to the start of the frame that takes it in, over
// several taps on Fire during a game.
async function touchToFrame(browser, url) {
  const tab = await profiled(browser, 'phone');
  await tab.goto(url + '?measure');
  await waitForGame(tab, (s) => s.GameScreen === 3, 'the title', 120000);
  await tab.evaluate(() => {
    window.touchedAt = [];
    window.addEventListener('touchstart', (e) => window.touchedAt.push(performance.now()), true);
  });
  const session = await tab.createCDPSession();
  const fire = await tab.$eval('[aria-label="Fire"]', (e) => {
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  for (let i = 0; i < taps; ++i) {
    await session.send('Input.dispatchTouchEvent',
                       {type: 'touchStart', touchPoints: [{id: 1, x: fire.x, y: fire.y}]});
    await new Promise((resolve) => setTimeout(resolve, 60 + 17 * Math.random()));
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const {touchedAt, frameAt, work} = await tab.evaluate(() => ({
    touchedAt: window.touchedAt, frameAt: window.tessaril.frameAtMs,
    work: window.tessaril.frameWorkMs,
  }));
  await tab.close();
  // frameAtMs is when a frame's work ended; it started its work before that.
  const delays = touchedAt.map((t) => {
    const i = frameAt.findIndex((end, k) => end - work[k] >= t);
    return i < 0 ? NaN : frameAt[i] - work[i] - t;
  }).filter((d) => !Number.isNaN(d));
  return {median: quantile(delays, 0.5), max: Math.max(...delays), count: delays.length};
}

async function secondVisit(browser, url) {
  const first = await browser.newPage();
  await first.goto(url);
  await first.waitForFunction(() => navigator.serviceWorker.controller !== null,
                              {timeout: 120000, polling: 200});
  await first.close();
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const tab = await browser.newPage();
    await tab.goto(url);
    await tab.waitForFunction(() => window.tessaril.frames > 0, {timeout: 30000});
    times.push(await tab.evaluate(() => window.tessaril.firstFrameMs));
    await tab.close();
  }
  return {median: quantile(times, 0.5), max: Math.max(...times)};
}

async function slowNetwork(browser, url) {
  const fresh = await browser.createBrowserContext();
  const tab = await profiled(fresh, 'phone');
  const session = await tab.createCDPSession();
  const bytesPerSecond = SLOW_NETWORK.bitsPerSecond / 8;
  await session.send('Network.emulateNetworkConditions', {
    offline: false, latency: SLOW_NETWORK.latencyMs, downloadThroughput: bytesPerSecond,
    uploadThroughput: bytesPerSecond,
  });
  let bytes = 0;
  for (const name of FIRST_FRAME_FILES) bytes += (await fs.stat(path.join(siteDir, name))).size;
  await tab.goto(url);
  await tab.waitForFunction(() => window.tessaril.frames > 0, {timeout: 300000, polling: 200});
  const firstFrameMs = await tab.evaluate(() => window.tessaril.firstFrameMs);
  // Until the last music file has come and been read ahead, and a few
  // seconds more.
  await tab.waitForFunction((names) => names.every((name) => window.tessaril.readIn[name]),
                            {timeout: 300000, polling: 500}, MUSIC_FILES);
  const allReadMs = await tab.evaluate(() => performance.now());
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const longest = await tab.evaluate(() => Math.max(0, ...window.longTasks));
  await fresh.close();
  return {firstFrameMs, bytesMs: (bytes / bytesPerSecond) * 1000, bytes, longest, allReadMs};
}

async function theRest() {
  const touch = await touchToFrame(browser, server.url);
  console.log(`\n== a touch on Fire to the start of the frame that takes it (${touch.count} taps)`);
  console.log(`median ${f2(touch.median)} ms, max ${f2(touch.max)} ms (a refresh: ${f2(REFRESH_MS)} ms)`);
  const second = await secondVisit(browser, server.url);
  console.log('\n== second visit, first frame from the service worker\'s copy (5 loads)');
  console.log(`median ${f2(second.median)} ms, max ${f2(second.max)} ms`);
  const slow = await slowNetwork(browser, server.url);
  console.log(`\n== ${SLOW_NETWORK.bitsPerSecond / 1e6} Mbit/s, ${SLOW_NETWORK.latencyMs} ms latency`);
  console.log(`first frame ${f2(slow.firstFrameMs)} ms; its ${slow.bytes} bytes take ` +
              `${f2(slow.bytesMs)} ms at that rate: ${f2(slow.firstFrameMs / slow.bytesMs)}x; ` +
              `the longest task until the music has come and been read (at ` +
              `${f2(slow.allReadMs)} ms) ${f2(slow.longest)} ms`);
}

const keys = await fs.readFile(path.join(repoDir, 'tests/recordings/level1.keys'));
const lags = recordedLags(keys.toString());
const server = await serve(siteDir, {'/level1.keys': keys});
const browser = await launch();
try {
  console.log(`== frames, CPU slowed ${CPU_SLOWDOWN}x, ${seconds} s of the recorded level`);
  console.log('profile          frames/s  work median  work p99  shown 2+ refreshes late  touch shown' +
              '  recording\'s frames/s  a refresh later than the recording');
  for (const name of Object.keys(PROFILES)) {
    const r = await frames(browser, server.url, name);
    console.log(`${name.padEnd(16)} ${f2(r.fps).padStart(8)}  ${f2(r.median).padStart(8)} ms` +
                `  ${f2(r.p99).padStart(5)} ms  ${String(r.late).padStart(23)}  ` +
                `${String(r.touch).padEnd(11)}  ${f2(r.recordedFps).padStart(20)}  ` +
                `${String(r.heldUp).padStart(33)}`);
  }
  if (!framesOnly) await theRest();
} finally {
  await browser.close();
  await server.close();
}
