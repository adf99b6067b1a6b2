// What the page costs in headless Chromium, run by hand after
// scripts/web.sh --build-only:
//
//   node tests/web/measure.mjs [--seconds N] [--display 2d|webgl|both] [--loads N]
//
// - the work of every frame (the game's iteration and showing it on the
//   canvas, performance.now() around it) over N seconds of the recorded
//   level 1 at its own pace: median, maximum, a histogram, the time spent
//   showing the frame, the frames shown late, and the frames in which a
//   music file is loaded;
// - the time from the start of loading the page to its first picture, over
//   several fresh loads;
// - the program's size, wasm and JavaScript, compressed with gzip -9.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

import {launch} from './browser.mjs';
import {LATE_MS, latenessAgainst, recordedLags} from './recording_pace.mjs';
import {serve} from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const root = path.resolve(process.env.TESSARIL_WEB_DIR || path.join(repo, 'build-web/site'));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const seconds = Number(option('--seconds', '60'));
const displays = option('--display', 'both') === 'both' ? ['2d', 'webgl'] : [option('--display')];
const loads = Number(option('--loads', '5'));

// The frames of the recording in which the game loads another music file,
// from the simulator's trace of it (build-web/tessaril-sim.js in node).
function musicChanges(frames) {
  const trace = execFileSync(process.execPath, [
    path.join(repo, 'build-web/tessaril-sim.js'), '--data', path.join(repo, 'build/data'), '--keys',
    path.join(repo, 'tests/recordings/level1.keys'), '--frames', String(frames), '--trace', '-',
  ], {maxBuffer: 1 << 30, encoding: 'utf8'});
  const changes = [];
  let loaded = null;
  for (const line of trace.split('\n')) {
    if (!line) continue;
    const record = JSON.parse(line);
    if (record.music.loaded !== loaded) changes.push({frame: record.frame, file: record.music.loaded});
    loaded = record.music.loaded;
  }
  return changes;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function histogram(values) {
  const edges = [0.5, 1, 1.5, 2, 3, 4, 6, 8, 16, Infinity];
  const counts = edges.map(() => 0);
  for (const v of values) counts[edges.findIndex((edge) => v <= edge)]++;
  let low = 0;
  return edges.map((edge, i) => {
    const label = edge === Infinity ? `> ${low} ms` : `${low}-${edge} ms`;
    low = edge;
    const bar = '#'.repeat(Math.ceil((60 * counts[i]) / values.length));
    return `  ${label.padEnd(12)} ${String(counts[i]).padStart(6)} ${bar}`;
  }).join('\n');
}

const f2 = (v) => v.toFixed(2);

async function frameWork(browser, url, display) {
  const tab = await browser.newPage();
  await tab.goto(`${url}?replay=level1.keys&measure&display=${display}`);
  await tab.waitForFunction(() => window.tessaril.frames > 0 || window.tessaril.error,
                            {timeout: 30000});
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const got = await tab.evaluate(() => ({
    work: window.tessaril.frameWorkMs,
    present: window.tessaril.presentMs,
    at: window.tessaril.frameAtMs,
    display: window.tessaril.display,
    error: window.tessaril.error,
  }));
  await tab.close();
  if (got.error) throw new Error(got.error);
  const work = got.work;
  console.log(`\n== frame work, display ${got.display}: ${work.length} frames in ${seconds} s`);
  console.log(`median ${f2(median(work))} ms, max ${f2(Math.max(...work))} ms` +
              ` (frame ${work.indexOf(Math.max(...work)) + 1}), over 8 ms: ` +
              `${work.filter((v) => v > 8).length}`);
  console.log(`showing the frame (upload): median ${f2(median(got.present))} ms, ` +
              `max ${f2(Math.max(...got.present))} ms`);
  console.log(histogram(work));
  // A frame shown a whole animation frame or more later than the
  // recording's pace asks (the lag before each frame): the browser's main
  // thread was busy with something else when it was due, the page's own
  // tasks or a garbage collection.
  if (got.at) {  // a page that tells when each frame was shown
    const lateness = latenessAgainst(lags, got.at, 1);
    const late = lateness.filter((v) => v > LATE_MS);
    const worst = Math.max(...lateness);
    console.log(`frames shown a refresh (17 ms) late or more: ${late.length}; ` +
                `the latest ${f2(worst)} ms ` +
                `(frame ${lateness.indexOf(worst) + 2})`);
  }
  console.log('the frames that load a music file:');
  for (const {file, frame} of musicChanges(work.length))
    console.log(`  frame ${frame} loads ${file}: ${f2(work[frame - 1])} ms`);
  console.log(`the first frame (it loads the pictures and effects): ${f2(work[0])} ms`);
}

async function firstPicture(browser, url) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const tab = await browser.newPage();
    await tab.setCacheEnabled(false);
    await tab.goto(url);
    await tab.waitForFunction(() => window.tessaril.frames > 0 || window.tessaril.error,
                              {timeout: 30000});
    times.push(await tab.evaluate(() => window.tessaril.firstFrameMs));
    await tab.close();
  }
  console.log(`\n== first picture after loading the page (${loads} fresh loads)`);
  console.log(`median ${f2(median(times))} ms, max ${f2(Math.max(...times))} ms`);
}

async function programSize() {
  console.log('\n== program, compressed with gzip -9');
  let total = 0;
  for (const name of ['tessaril.wasm', 'tessaril.js']) {
    const bytes = await fs.readFile(path.join(root, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    total += packed;
    console.log(`  ${name.padEnd(14)} ${(bytes.length / 1024).toFixed(1)} KB, ` +
                `${(packed / 1024).toFixed(1)} KB compressed`);
  }
  console.log(`  together: ${(total / 1024).toFixed(1)} KB compressed`);
}

const keys = await fs.readFile(path.join(repo, 'tests/recordings/level1.keys'));
const lags = recordedLags(keys.toString());
const server = await serve(root, {'/level1.keys': keys});
const browser = await launch();
try {
  await programSize();
  await firstPicture(browser, server.url);
  for (const display of displays) await frameWork(browser, server.url, display);
} finally {
  await browser.close();
  await server.close();
}
