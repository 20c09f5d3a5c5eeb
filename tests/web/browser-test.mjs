// Plays the web build in headless Chromium as a phone would show it (390 x 844 CSS pixels at a
// device pixel ratio of 3, touch): two levels by autoplay, whose touches are the page's own touch
// events; a real tap that lets the sound start; the stored level in IndexedDB, kept across a
// reload and used by the next run; the progress flushed when the page is hidden; a fragment held
// above the finger by touch and not by the mouse, and a reload mid-level that finds it where it was;
// a pinch that zooms and two fingers that pan; a phone turned sideways and back;
// the services on a local store of its own (scripts/s3-local on $FRAGMORA_WEB_TEST_STORE_PORT,
// default 18115): two levels whose events the bucket holds once each, read back with boto3, a
// remote value in force, a refusal of the bucket that the page can read, and with the store down a
// level that still plays and whose events reach the store on the next visit; a level completed by
// taps alone, each pick-up and put-down heard in the page's live region; a puzzle of the player's
// own photo made, played to its end by taps, found again in My puzzles after a reload, played again
// and deleted; and the page starting again with the server gone (its offline copy).
//
//   node browser-test.mjs --site DIR --out DIR [--port N] [--repo DIR]
//
// Writes DIR/phone.png (a level in play), DIR/loading.png (the loading screen on a slow network),
// DIR/framing.png, own-puzzle.png, own-puzzle-solved.png, my-puzzles.png and my-puzzles-deleted.png
// (the own photo's way),
// DIR/result.json (the checks and figures) and DIR/frame-times.txt (microseconds per frame of the
// page's autoplay run).
import puppeteer from 'puppeteer-core';

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const options = { site: null, out: null, port: Number(process.env.FRAGMORA_WEB_TEST_PORT || 0), repo: null };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || i + 1 >= process.argv.length) {
    console.error(`usage: node browser-test.mjs --site DIR --out DIR [--port N] [--repo DIR] (bad argument ${process.argv[i]})`);
    process.exit(2);
  }
  options[key] = key === 'port' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}
if (!options.site || !options.out) {
  console.error('usage: node browser-test.mjs --site DIR --out DIR [--port N] [--repo DIR]');
  process.exit(2);
}
// The checkout whose scripts run the store: the one that built the site (DIR/build-web/site).
options.repo = options.repo || path.resolve(options.site, '..', '..');
fs.mkdirSync(options.out, { recursive: true });

const kAutoplayTimeout = 600_000;
const kStartTimeout = 120_000;
const checks = [];
const figures = {};

function check(name, pass, detail) {
  checks.push({ name, pass: Boolean(pass), detail });
  console.log(`${pass ? 'PASS' : 'FAIL'} ${name}${detail === undefined ? '' : ': ' + JSON.stringify(detail)}`);
}

// A static server like any web host: the right types, gzip for those who ask, and the bytes sent.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const compressed = new Map();
let bytesSent = 0;
function serve(request, response) {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = path.join(options.site, name.endsWith('/') ? name + 'index.html' : name);
  if (!file.startsWith(path.resolve(options.site)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404);
    response.end();
    return;
  }
  let body = fs.readFileSync(file);
  const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    if (!compressed.has(file)) compressed.set(file, zlib.gzipSync(body, { level: 9 }));
    body = compressed.get(file);
    headers['Content-Encoding'] = 'gzip';
  }
  bytesSent += body.length;
  response.writeHead(200, headers);
  response.end(body);
}

const server = http.createServer(serve);
await new Promise((resolve) => server.listen(options.port, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fragmora-browser-'));
const browser = await puppeteer.launch({
  executablePath: process.env.FRAGMORA_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-dev-shm-usage', '--no-first-run', '--mute-audio'],
});

const log = [];
async function openPhone(context = browser, phone = true) {
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: phone, hasTouch: phone },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/126.0 Mobile Safari/537.36',
  });
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  // The canvas as the page's own script left it, before the program ran.
  await page.evaluateOnNewDocument(() => document.addEventListener('DOMContentLoaded', () => {
    const c = document.getElementById('canvas');
    window.fragmoraCanvasAtStart = { width: c.width, height: c.height, cssWidth: c.clientWidth,
      cssHeight: c.clientHeight };
  }));
  return page;
}

function waitForLog(pattern, from, timeout) {
  const started = Date.now();
  return new Promise((resolve, reject) => {
    const poll = () => {
      const found = log.slice(from).find((line) => pattern.test(line));
      if (found) resolve(found);
      else if (Date.now() - started > timeout) reject(new Error(`no log line ${pattern} within ${timeout} ms`));
      else setTimeout(poll, 100);
    };
    poll();
  });
}

const firstFrame = (page) => page.waitForFunction(() => window.Module && Module.fragmoraFirstFrame,
  { timeout: kStartTimeout, polling: 50 }).then((handle) => handle.jsonValue());

// A file of the save folder as IndexedDB holds it, read past the program; null when it has none.
const storedFile = (page, name) => page.evaluate((name) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(new Error('IndexedDB /data cannot be opened'));
  open.onsuccess = () => {
    if (!open.result.objectStoreNames.contains('FILE_DATA')) { resolve(null); return; }
    const read = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/' + name);
    read.onerror = () => reject(new Error(name + ' cannot be read'));
    read.onsuccess = () => resolve(read.result ? new TextDecoder().decode(read.result.contents) : null);
  };
}), name);
const storedPreferences = (page) => storedFile(page, 'preferences.json');
const storedLayout = async (page) => {
  await page.evaluate(() => Module.fragmoraStorageIdle());
  const text = await storedFile(page, 'level-in-progress.json');
  return text ? JSON.parse(text) : null;
};
const storedLevel = async (page) => {
  const text = await storedPreferences(page);
  return text ? JSON.parse(text).LevelNum : null;
};

// Two fingers that spread zoom the view in; moved together they pan it. The layout kept when the
// page is hidden holds the zoom and the pan.
async function pinchAndPan(page) {
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })) });
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const gesture = async (from, to) => {
    for (let step = 1; step <= 10; ++step) {
      await touch('touchMove', from.map(([x, y], i) =>
        [x + (to[i][0] - x) * step / 10, y + (to[i][1] - y) * step / 10]));
      await pause(40);
    }
  };
  const stored = async () => {
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })));
    return storedLayout(page);
  };
  await touch('touchStart', [[175, 330], [215, 330]]);
  await pause(60);
  await gesture([[175, 330], [215, 330]], [[95, 330], [295, 330]]);
  await touch('touchEnd', []);
  await pause(300);
  const zoomed = await stored();
  await touch('touchStart', [[150, 300], [240, 300]]);
  await pause(60);
  await gesture([[150, 300], [240, 300]], [[210, 380], [300, 380]]);
  await touch('touchEnd', []);
  await pause(300);
  const panned = await stored();
  return { zoomed, panned };
}

// Two fingers pan the zoomed view, and the page reloads with no hide of its own before (a reload
// ends the page before its hide reaches IndexedDB): the view comes back as the gesture left it.
async function viewAfterReload(page) {
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })) });
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  await touch('touchStart', [[150, 300], [240, 300]]);
  for (let step = 1; step <= 5; ++step) {
    await pause(40);
    await touch('touchMove', [[150 - 12 * step, 300 - 8 * step], [240 - 12 * step, 300 - 8 * step]]);
  }
  await touch('touchEnd', []);
  await pause(300);
  await page.evaluate(() => Module.fragmoraStorageIdle());
  const board = async () => (await readState(page)).boardScreenRect.map(Math.round);
  const before = await board();
  const from = log.length;
  await page.reload({ waitUntil: 'load' });
  await waitForLog(/Scene 2 \(Main\) is built/, from, kStartTimeout);
  await pause(500);
  return { before, after: await board() };
}

// A phone turned sideways shows the request to turn it upright; turned back, the game fills the
// screen again at its pixel ratio.
async function turnAndBack(page) {
  const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    isLandscape: true });
  await pause(500);
  const sideways = await turnShown();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const canvas = await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    return c.width === 1170 && c.height === 2532 && { width: c.width, height: c.height };
  }, { timeout: 10_000, polling: 100 }).then((handle) => handle.jsonValue(), () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height };
  }));
  return { sideways, upright: await turnShown(), canvas };
}

// A photo of the player's own, chosen through the page's file input as a phone's picker hands it
// over: the browser decodes it (turned upright, reduced) and the game gets its pixels; a file that
// is no picture is refused with its name. The photo is made here, in the browser's own encoder.
async function choosePhotoThroughTheFileInput() {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  const start = log.length;
  await page.goto(base + '?seed=11', { waitUntil: 'load' });
  await waitForLog(/Scene 2 \(Main\) is built/, start, kStartTimeout);
  const accepts = await page.$eval('#photo-input', (input) => ({ type: input.type, accept: input.accept }));
  check('the page offers a file input for images', accepts.type === 'file' && accepts.accept === 'image/*', accepts);
  const jpeg = await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(4000, 3000);
    const context = canvas.getContext('2d');
    const gradient = context.createLinearGradient(0, 0, 4000, 3000);
    gradient.addColorStop(0, '#d04020');
    gradient.addColorStop(1, '#2040d0');
    context.fillStyle = gradient;
    context.fillRect(0, 0, 4000, 3000);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 })).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const photo = path.join(options.out, 'photo-12mp.jpg');
  const notes = path.join(options.out, 'notes.jpg');
  fs.writeFileSync(photo, Buffer.from(jpeg, 'base64'));
  fs.writeFileSync(notes, 'a shopping list, not a picture\n');
  const input = await page.$('#photo-input');
  let from = log.length;
  const chosenAt = Date.now();
  await input.uploadFile(photo);
  const received = await waitForLog(/Photo received: "photo-12mp\.jpg", 4000 x 3000/, from, 60_000)
    .then((line) => line, () => null);
  figures.photoChosenToPixelsMs = Date.now() - chosenAt;
  check('a 12-megapixel photo chosen through the file input reaches the game at its own size', received !== null,
    received);
  from = log.length;
  await input.uploadFile(notes);
  const refused = await waitForLog(/Photo refused: /, from, 30_000).then((line) => line, () => null);
  check('a file that is no picture is refused with its name',
    refused !== null && refused.includes('"notes.jpg" is not a picture'), refused);
  fs.rmSync(photo, { force: true });
  fs.rmSync(notes, { force: true });
}

// --- A level by taps alone, and what a screen reader hears of it ---

const readState = async (page) => JSON.parse(await page.evaluate(() => Module.ccall('fragmora_state', 'string', [], [])));

// Every text the game writes into the live region, in order, kept by the page from now on.
const listenToAnnouncements = (page) => page.evaluate(() => {
  window.fragmoraHeard = [];
  const region = document.getElementById('announcer');
  new MutationObserver(() => { if (region.textContent) fragmoraHeard.push(region.textContent); })
    .observe(region, { childList: true, characterData: true, subtree: true });
  return region.getAttribute('aria-live');
});
const heard = (page) => page.evaluate(() => window.fragmoraHeard.slice());

// Taps, each a press and a release at one point with no motion between: one on a tile of a
// fragment that is not home (a spot no other fragment covers), one on the cell where that tile
// belongs. The state's rectangles are in device pixels from the top left.
async function playLevelByTaps(page) {
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const centre = (rect) => [(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2];
  const inside = (point, rect) => point[0] > rect[0] && point[0] < rect[2] && point[1] > rect[1] && point[1] < rect[3];
  const tap = async (point) => { await page.touchscreen.tap(point[0] / ratio, point[1] / ratio); await pause(250); };
  let taps = 0;
  for (let round = 0; round < 40; ++round) {
    const state = await readState(page);
    if (state.levelIsComplete) return { complete: true, taps };
    const [bx0, by0, bx1, by1] = state.boardScreenRect;
    const [columns, rows] = state.boardSize;
    const home = (hash) => [bx0 + (Math.floor(hash / 100) + 0.5) * (bx1 - bx0) / columns,
      by1 - ((hash % 100) + 0.5) * (by1 - by0) / rows];
    const rects = state.fragments.flatMap((fragment, index) => fragment.tileRects.map((rect) => ({ index, rect })));
    let choice = null;
    state.fragments.forEach((fragment, index) => {
      if (choice || (fragment.status === 'LayingOnBoard' && fragment.tileRects.every((rect, t) =>
        inside(home(fragment.tiles[t]), rect)))) return;
      fragment.tileRects.forEach((rect, t) => {
        const point = centre(rect);
        if (!choice && rects.every((other) => other.index === index || !inside(point, other.rect)))
          choice = { index, point, tile: fragment.tiles[t] };
      });
    });
    if (!choice) return { complete: false, taps, stuck: 'no fragment free to tap' };
    await tap(choice.point);
    await tap(home(choice.tile));
    taps += 2;
  }
  return { complete: (await readState(page)).levelIsComplete, taps };
}

// The keys reach the game, not the browser: Tab focuses the first fragment, Enter picks it up and
// Escape sends it back, each heard through the live region.
async function checkKeysInPage(page, fragments) {
  const from = (await heard(page)).length;
  for (const key of ['Tab', 'Enter', 'Escape']) {
    await page.keyboard.press(key);
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
  const said = (await heard(page)).slice(from);
  const focus = await page.evaluate(() => document.activeElement && document.activeElement.id);
  check('the keyboard plays in the page: Tab, Enter and Escape are the game\'s and are heard',
    said[0] === `Fragment 1 of ${fragments}, beside the board` && said[1] === `Fragment 1 of ${fragments} picked up` &&
    /^Fragment 1 of \d+ sent back; 0 of \d+ tiles home$/.test(said[2] || ''), { said, focus });
}

async function checkLevelByTaps() {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context, true);
  const start = log.length;
  await page.goto(base + '?seed=11', { waitUntil: 'load' });
  await waitForLog(/Scene 2 \(Main\) is built/, start, kStartTimeout);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const live = await listenToAnnouncements(page);
  await checkKeysInPage(page, (await readState(page)).fragments.length);
  const played = await playLevelByTaps(page);
  check('a level is completed by taps alone, with no motion between press and release', played.complete, played);
  const said = await heard(page);
  const fragments = (await readState(page)).fragments.length;
  const pickUp = new RegExp(`^Fragment \\d+ of ${fragments} picked up$`);
  const onBoard = new RegExp(`^Fragment \\d+ of ${fragments} on the board; \\d+ of \\d+ tiles home$`);
  check('each pick-up and put-down is announced in the page\'s live region',
    live === 'polite' && said.some((text) => pickUp.test(text)) && said.some((text) => onBoard.test(text)) &&
    /the picture is whole!$/.test(said[said.length - 1] || ''), { live, heard: said.slice(-6), count: said.length });
  await page.close();
  await context.close();
}

// A page whose system asks for less motion plays with it, until the player chooses otherwise; the
// pages before it, asking nothing, never did.
async function reducedMotionFollowsTheSystem() {
  const before = log.some((line) => /Reduced motion:/.test(line));
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  const from = log.length;
  await page.goto(base, { waitUntil: 'load' });
  const followed = await waitForLog(/Reduced motion: .*as the system asks/, from, kStartTimeout)
    .then(() => true, () => false);
  await page.close();
  await context.close();
  return { before, followed };
}

// The services on a store of the test's own, which it stops and starts again: the game's key and
// the store reach the page through its link (a page served from this machine takes them so).
const kStorePort = Number(process.env.FRAGMORA_WEB_TEST_STORE_PORT || 18115);
const storeDir = path.join(options.out, 'store');
const storeScript = () => path.join(options.repo, 'scripts', 's3-local');
function storeStart() {
  execFileSync(storeScript(), ['start', storeDir, String(kStorePort)], { stdio: ['ignore', 'ignore', 'inherit'] });
  const env = {};
  for (const line of fs.readFileSync(path.join(storeDir, 'env'), 'utf8').split('\n')) {
    const found = /^export ([A-Z0-9_]+)=(.*)$/.exec(line);
    if (found) env[found[1]] = found[2].replace(/^"(.*)"$/, '$1');
  }
  return env;
}
const storeStop = () => execFileSync(storeScript(), ['stop', storeDir], { stdio: 'inherit' });
// The bucket through boto3 with the operator's key (tests/store/bucket.py), never through the game.
function bucket(env, args, input) {
  return execFileSync('/usr/bin/python3', [path.join(options.repo, 'tests', 'store', 'bucket.py'), ...args],
    { env: { ...process.env, ...env }, input, encoding: 'utf8' });
}
const bucketEvents = (env) => JSON.parse(bucket(env, ['events', 'analytics/'])).map((item) => item.event);
function servicesQuery(env) {
  return new URLSearchParams({ 's3-endpoint': env.S3_ENDPOINT, 's3-region': env.S3_REGION, 's3-bucket': env.S3_BUCKET,
    's3-access-key': env.S3_ACCESS_KEY, 's3-secret-key': env.S3_SECRET_KEY }).toString();
}
// Waits until the bucket holds events that satisfy `enough`; the last look either way.
async function eventsOnceStored(env, enough, timeout = 90_000) {
  const started = Date.now();
  for (;;) {
    const events = bucketEvents(env);
    if (enough(events) || Date.now() - started > timeout) return events;
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
}
// Each event of the install once: sequence numbers without a repeat or a gap.
function onceEach(events) {
  const seqs = events.map((event) => event.seq).sort((a, b) => a - b);
  return seqs.length > 0 && seqs.every((seq, i) => i === 0 || seq === seqs[i - 1] + 1) &&
    new Set(events.map((event) => event.install)).size === 1;
}
const named = (events, name, level) => events.filter((event) => event.name === name &&
  (level === undefined || event.params.level === level)).length;
// The run's state dump (?dump-state), written as the game stops.
const stateDump = (page) => page.evaluate(() => JSON.parse(new TextDecoder().decode(FS.readFile('/tmp/state.json'))));

async function playWithServices() {
  let env = storeStart();
  const context = await browser.createBrowserContext();
  try {
    bucket(env, ['put', 'config/remote.json'], '{"ads_cooldown": 42}\n');
    const page = await openPhone(context);
    // Two levels, the remote value in force.
    let from = log.length;
    await page.goto(base + '?' + servicesQuery(env) + '&autoplay&levels=2&seed=7&fixed-dt=0.0166667&dump-state',
      { waitUntil: 'load' });
    const played = await waitForLog(/Fragmora stopped with status/, from, kAutoplayTimeout);
    const state = await stateDump(page);
    check('the page plays two levels with the services, the store\'s remote value in force',
      /status 0$/.test(played) && state.services.ready === true && state.services.adsCooldown === 42, state.services);
    let events = await eventsOnceStored(env, (found) => named(found, 'post_score') >= 2);
    check('the bucket holds the events of both levels, read back with boto3, once each, from the web',
      onceEach(events) && events.every((event) => event.platform === 'web') && named(events, 'app_open') === 1 && named(events, 'level_start', 1) === 1 &&
      named(events, 'level_start', 2) === 1 && named(events, 'post_score', 1) === 1 &&
      named(events, 'post_score', 2) === 1, events.map((event) => `${event.seq} ${event.name}`));
    const install = events.length ? events[0].install : null;
    // A refusal reaches the page as the bucket's answer, not as a store it cannot reach.
    const refusal = await page.evaluate((url) => fetch(url).then(async (answer) => `${answer.status} ${await answer.text()}`,
      (error) => String(error)), `${env.S3_ENDPOINT}/${env.S3_BUCKET}?list-type=2`);
    check('the page reads the bucket\'s refusal of a listing', /^403 /.test(refusal), refusal.slice(0, 120));

    // The store is down: the next visit still plays, and keeps its events.
    storeStop();
    from = log.length;
    await page.goto(base + '?' + servicesQuery(env) + '&autoplay&levels=1&seed=8&fixed-dt=0.0166667&dump-state',
      { waitUntil: 'load' });
    const offline = await waitForLog(/Fragmora stopped with status/, from, kAutoplayTimeout);
    const offlineState = await stateDump(page);
    await page.evaluate(() => Module.fragmoraStorageIdle());
    const kept = (await storedFile(page, 'analytics-outbox.jsonl') || '').split('\n').filter(Boolean)
      .map((line) => JSON.parse(line));
    check('with the store down the page plays on, on the remote value it fetched last, and keeps the level\'s events',
      /status 0$/.test(offline) && offlineState.services.ready !== true && offlineState.services.adsCooldown === 42 &&
      kept.some((event) => event.name === 'post_score' && event.params.level === 3),
      { ready: offlineState.services.ready, adsCooldown: offlineState.services.adsCooldown, kept: kept.length });

    // The store is back (an empty bucket, a new remote value): the next visit sends what was kept.
    env = storeStart();
    bucket(env, ['put', 'config/remote.json'], '{"ads_cooldown": 7}\n');
    from = log.length;
    await page.goto(base + '?' + servicesQuery(env) + '&autoplay&levels=1&seed=9&fixed-dt=0.0166667&dump-state',
      { waitUntil: 'load' });
    await waitForLog(/Fragmora stopped with status/, from, kAutoplayTimeout);
    const backState = await stateDump(page);
    events = await eventsOnceStored(env, (found) => named(found, 'post_score', 4) >= 1);
    check('back online, the kept events reach the store once each, with the next visit\'s, and the new remote value holds',
      onceEach(events) && events[0].install === install && named(events, 'level_start', 3) === 1 &&
      named(events, 'post_score', 3) === 1 && named(events, 'post_score', 4) === 1 &&
      backState.services.adsCooldown === 7,
      { adsCooldown: backState.services.adsCooldown, events: events.map((event) => `${event.seq} ${event.name}`) });
    await page.close();
  } finally {
    // Its service worker may be gone before the context (Chromium then answers "session not found").
    await context.close().catch(() => {});
    storeStop();
  }
}

// --- A puzzle of the player's own photo, made, played, found again and deleted in the page ---

const pauseFor = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The rectangle on screen (device pixels from the top left) of the control of that name, once a
// press reaches it (the loading screen covers the game until it fades); null if it never does.
async function reachable(page, name, timeout = 30_000) {
  const started = Date.now();
  for (;;) {
    const found = ((await readState(page)).controls || []).find((control) => control.name === name);
    if (found) return found.screenRect;
    if (Date.now() - started > timeout) return null;
    await pauseFor(200);
  }
}

// A finger's tap on the middle of the control, where a player sees it; false when it is not there.
async function tapControl(page, name) {
  const rect = await reachable(page, name);
  if (!rect) return false;
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  await page.touchscreen.tap((rect[0] + rect[2]) / 2 / ratio, (rect[1] + rect[3]) / 2 / ratio);
  return true;
}

// The hues (degrees, null where grey) a screenshot shows at fractions of a rectangle, decoded by the
// browser itself.
const huesIn = (page, png, rect, points) => page.evaluate(async (png, rect, points) => {
  const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
  const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  return points.map(([fx, fy]) => {
    const x = Math.round(rect[0] + (rect[2] - rect[0]) * fx), y = Math.round(rect[1] + (rect[3] - rect[1]) * fy);
    const [r, g, b] = context.getImageData(x, y, 1, 1).data;
    const max = Math.max(r, g, b), span = max - Math.min(r, g, b);
    if (span < 60) return null;
    const sector = max === r ? (g - b) / span : max === g ? 2 + (b - r) / span : 4 + (r - g) / span;
    return (sector * 60 + 360) % 360;
  });
}, png, rect, points);
const hueNear = (hue, expected) => hue !== null && Math.min(Math.abs(hue - expected), 360 - Math.abs(hue - expected)) <= 20;

// The photo: twelve blocks of 1000 pixels in four columns and three rows, block i of hue 30 i
// degrees; the square framed at the start (its middle 3000 x 3000) shows each block in part, red
// at the top left, yellow-green at the top right, blue and pink at the bottom.
const kPhotoCorners = [[[0.1, 0.1], 0], [[0.9, 0.1], 90], [[0.1, 0.9], 240], [[0.9, 0.9], 330]];
const kPhotoGrid = [];
for (let i = 1; i < 8; ++i) for (let j = 1; j < 8; ++j) kPhotoGrid.push([i / 8, j / 8]);

// Does the thumbnail in the screenshot show the framed photo, upright and unmirrored?
async function showsThePhoto(page, png, rect) {
  const corners = await huesIn(page, png, rect, kPhotoCorners.map(([point]) => point));
  const grid = await huesIn(page, png, rect, kPhotoGrid);
  const buckets = new Set(grid.filter((hue) => hue !== null).map((hue) => Math.round(hue / 30) % 12));
  return { upright: corners.every((hue, i) => hueNear(hue, kPhotoCorners[i][1])),
    corners: corners.map((hue) => hue === null ? null : Math.round(hue)), hues: buckets.size };
}

// A puzzle of the player's own photo as a person makes and keeps it, by touch on a 390 x 844 phone:
// the new-puzzle button opens the browser's file picker, the chosen photo shows under its frame,
// "Make puzzle" cuts and packs it into a level that starts in play, played to its end by taps; after
// a reload "My puzzles" lists it with its thumbnail (my-puzzles.png), plays it again, and deletes it.
async function makeAPuzzleOfAPhotoInThePage() {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  let from = log.length;
  await page.goto(base + '?seed=5', { waitUntil: 'load' });
  await waitForLog(/Scene 2 \(Main\) is built/, from, kStartTimeout);
  const photo = path.join(options.out, 'own-photo.jpg');
  const jpeg = await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(4000, 3000);
    const context = canvas.getContext('2d');
    for (let i = 0; i < 12; ++i) {
      context.fillStyle = `hsl(${i * 30}, 70%, 55%)`;
      context.fillRect((i % 4) * 1000, Math.floor(i / 4) * 1000, 1000, 1000);
    }
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 })).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  fs.writeFileSync(photo, Buffer.from(jpeg, 'base64'));
  try {
    from = log.length;
    // The button once the game shows; the picker opens with the frame after the tap.
    await reachable(page, 'NewPuzzleButton');
    const chooser = page.waitForFileChooser({ timeout: 20_000 }).catch(() => null);
    const tapped = await tapControl(page, 'NewPuzzleButton');
    const picker = await chooser;
    check('the new-puzzle button opens the browser\'s file picker for images',
      tapped && picker !== null && picker.isMultiple() === false,
      { tapped, accepts: await page.$eval('#photo-input', (i) => i.accept) });
    if (!picker) return;
    const chosenAt = Date.now();
    await picker.accept([photo]);
    const received = await waitForLog(/Photo received: "own-photo\.jpg"/, from, 60_000).then(() => true, () => false);
    await reachable(page, 'MakePuzzleButton');
    await page.screenshot({ path: path.join(options.out, 'framing.png') });
    await tapControl(page, 'MakePuzzleButton');
    const saved = await waitForLog(/My puzzle (\S+) is saved/, from, 400_000).then((line) => line, () => null);
    const started = saved && await waitForLog(/ReportLevelStarted/, log.indexOf(saved), 60_000).then(() => true, () => false);
    // A figure, not a check: photo chosen to the first frame of its puzzle.
    figures.photoChosenToPuzzleMs = started ? Date.now() - chosenAt : null;
    await pauseFor(1000);
    await page.screenshot({ path: path.join(options.out, 'own-puzzle.png') });
    const id = saved && saved.match(/My puzzle (\S+) is saved/)[1];
    const inPlay = await readState(page);
    check('the chosen photo is framed, cut, packed and starts as a puzzle in play',
      received && started && inPlay.ownPuzzle === id && inPlay.fragments.length > 1,
      { received, saved, started, ownPuzzle: inPlay.ownPuzzle, fragments: inPlay.fragments.length });
    if (!id) return;

    // Played to its end by taps, as by a player who does not drag: the end panel opens.
    const played = await playLevelByTaps(page);
    const endPanel = played.complete && await reachable(page, 'NextLevelButton', 10_000);
    await pauseFor(1500);
    await page.screenshot({ path: path.join(options.out, 'own-puzzle-solved.png') });
    check('the puzzle of the photo is played to its end by taps, and the end panel opens',
      played.complete && Boolean(endPanel), { ...played, endPanel: Boolean(endPanel) });

    await page.evaluate(() => Module.fragmoraStorageIdle());
    const kept = Boolean(await storedFile(page, `puzzles/${id}.txt`));
    from = log.length;
    await page.reload({ waitUntil: 'load' });
    await waitForLog(/Scene 2 \(Main\) is built/, from, kStartTimeout);
    const keptAfterReload = Boolean(await storedFile(page, `puzzles/${id}.txt`));
    await tapControl(page, 'MyPuzzlesButton');
    const thumbnail = await reachable(page, 'Thumbnail0', 10_000);
    await pauseFor(500);
    const listed = await page.screenshot({ encoding: 'base64' });
    fs.writeFileSync(path.join(options.out, 'my-puzzles.png'), Buffer.from(listed, 'base64'));
    const shown = thumbnail ? await showsThePhoto(page, listed, thumbnail) : null;
    const damaged = log.slice(from).some((line) => /My puzzle .* is damaged|cannot be shown/.test(line));
    check('after a reload My puzzles lists the puzzle, its thumbnail the framed photo upright, without a warning',
      kept && keptAfterReload && !damaged && shown && shown.upright && shown.hues >= 8 &&
      (await readState(page)).myPuzzles.length === 1, { id, kept, keptAfterReload, damaged, shown });

    // Its thumbnail plays it again, from the start.
    from = log.length;
    await tapControl(page, 'Thumbnail0');
    const again = await waitForLog(/ReportLevelStarted/, from, 60_000).then(() => true, () => false);
    await reachable(page, 'MyPuzzlesButton');
    const replay = await readState(page);
    check('a tap on its thumbnail plays the puzzle again from the start',
      again && replay.ownPuzzle === id && !replay.levelIsComplete &&
      replay.fragments.every((fragment) => fragment.status === 'LayingOutsideBoard'),
      { again, ownPuzzle: replay.ownPuzzle, complete: replay.levelIsComplete });

    // "Delete", then a tap on it: its files go from the page's storage and the list is empty.
    await tapControl(page, 'MyPuzzlesButton');
    await tapControl(page, 'DeleteButton');
    await pauseFor(300);
    await tapControl(page, 'Thumbnail0');
    await pauseFor(500);
    await page.evaluate(() => Module.fragmoraStorageIdle());
    const files = [await storedFile(page, `puzzles/${id}.txt`), await storedFile(page, `puzzles/${id}.jpg`)];
    const after = await readState(page);
    await page.screenshot({ path: path.join(options.out, 'my-puzzles-deleted.png') });
    check('after "Delete" a tap on the puzzle deletes it: its files are gone and the list is empty',
      files.every((file) => file === null) && after.myPuzzles.length === 0 &&
      !after.controls.some((control) => control.name === 'Thumbnail0'),
      { files: files.map((file) => file !== null), myPuzzles: after.myPuzzles.length });
  } finally {
    fs.rmSync(photo, { force: true });
    await page.close();
    await context.close();
  }
}

let status = 1;
try {
  // 1. Two levels by autoplay, from a first visit.
  const page = await openPhone();
  const from = log.length;
  await page.goto(base + '?autoplay&levels=2&seed=7&fixed-dt=0.0166667&frame-times', { waitUntil: 'load' });
  // A figure for bench/web_page.sh, not a check: speed goals are no test's business.
  figures.firstLoaderFrameMs = Math.round(await firstFrame(page));
  figures.firstVisitBytesSent = bytesSent;
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
  });
  check('the canvas fills the phone screen at its pixel ratio',
    canvas.width === 1170 && canvas.height === 2532 && canvas.cssWidth === 390 && canvas.cssHeight === 844, canvas);
  const atStart = await page.evaluate(() => window.fragmoraCanvasAtStart);
  check('the canvas has that size before the program runs', JSON.stringify(atStart) === JSON.stringify(canvas),
    atStart);
  const loading = await page.evaluate(() => ({ ...window.fragmoraLoading, firstFrame: Module.fragmoraFirstFrame,
    loaderShown: getComputedStyle(document.getElementById('loader')).display }));
  check('the loading screen shows the download\'s progress before the first frame, then gives way',
    loading.firstProgress > 0 && loading.firstProgress < loading.firstFrame && loading.percent === 100 &&
    loading.loaderShown === 'none', loading);
  const cdp = await page.createCDPSession();
  const installability = await cdp.send('Page.getInstallabilityErrors');
  check('the page can be installed', installability.installabilityErrors.length === 0,
    installability.installabilityErrors);
  const manifest = await cdp.send('Page.getAppManifest');
  check('its manifest is read without errors', manifest.errors.length === 0 && !!manifest.data, manifest.errors);

  // A person's tap (a trusted touch): browsers let the sound start only after one.
  await page.touchscreen.tap(195, 60);
  const audio = await page.waitForFunction(() => window.AL && AL.currentCtx &&
    AL.currentCtx.audioCtx.state === 'running' && AL.currentCtx.audioCtx.state, { timeout: 10_000 })
    .then((handle) => handle.jsonValue(), () => page.evaluate(() => window.AL && AL.currentCtx &&
      AL.currentCtx.audioCtx.state));
  check('the sound starts with the first touch', audio === 'running', audio);

  // The board in play, as the first fragment is dragged.
  await waitForLog(/Audio: DragOnBoard/, from, kAutoplayTimeout);
  await page.screenshot({ path: path.join(options.out, 'phone.png') });
  const stopped = await waitForLog(/Fragmora stopped with status/, from, kAutoplayTimeout);
  check('autoplay completes two levels by touch', /status 0$/.test(stopped), stopped);
  const builds = log.slice(from).filter((line) => /Scene 2 \(Main\) is built/.test(line)).length;
  check('each completed level brings the next', builds === 2, builds + ' main scenes built');
  await page.evaluate(() => Module.fragmoraStorageIdle());
  check('the completed levels are stored in IndexedDB', await storedLevel(page) === 3, await storedPreferences(page));
  const frameTimes = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/tmp/frame-times.txt')));
  fs.writeFileSync(path.join(options.out, 'frame-times.txt'), frameTimes);
  const times = frameTimes.trim().split('\n').map(Number).sort((a, b) => a - b);
  figures.frames = times.length;
  figures.medianFrameWorkUs = times[Math.floor(times.length / 2)];
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  figures.firstVisitBytesWithOfflineCopy = bytesSent;

  // 2. A reload plays on from the stored level: one more level makes it the fourth. The browser now
  // prefers Brazilian Portuguese, and the game speaks it.
  const again = log.length;
  await page.evaluateOnNewDocument(() =>
    Object.defineProperty(navigator, 'languages', { get: () => ['pt-BR', 'pt', 'en-US'] }));
  await page.goto(base + '?autoplay&levels=1&seed=8', { waitUntil: 'load' });
  const next = await waitForLog(/Fragmora stopped with status/, again, kAutoplayTimeout);
  await page.evaluate(() => Module.fragmoraStorageIdle());
  check('after a reload the game goes on from the stored level',
    /status 0$/.test(next) && await storedLevel(page) === 4, await storedPreferences(page));
  check('the game takes its language from the browser\'s preferred languages',
    !log.slice(from, again).some((line) => /Language: /.test(line)) &&
    log.slice(again).some((line) => /Language: pt_BR$/.test(line)),
    log.filter((line) => /Language/.test(line)));

  // 3. A hidden page stores the progress at once.
  const commits = await page.evaluate(() => Module.fragmoraStorageCommits);
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })));
  await page.evaluate(() => Module.fragmoraStorageIdle());
  const after = await page.evaluate(() => Module.fragmoraStorageCommits);
  check('hiding the page flushes the progress to IndexedDB', after === commits + 1, { before: commits, after });
  await page.close();

  // 4. On a slow network (a fresh profile, no offline copy) the loading screen shows at once; and,
  //    once the level is up and nobody touches it, the page presents only the frames that change.
  const fresh = await browser.createBrowserContext();
  const slow = await openPhone(fresh);
  const slowCdp = await slow.createCDPSession();
  await slowCdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 3_000_000, uploadThroughput: 1_000_000 });
  const slowFrom = log.length;
  await slow.goto(base, { waitUntil: 'domcontentloaded' });
  const midway = await slow.waitForFunction(() => window.fragmoraLoading && fragmoraLoading.percent >= 15 &&
    !(window.Module && Module.fragmoraFirstFrame) && fragmoraLoading.percent, { timeout: kStartTimeout, polling: 50 })
    .then((handle) => handle.jsonValue(), () => null);
  if (midway !== null) await slow.screenshot({ path: path.join(options.out, 'loading.png') });
  figures.loadingScreenshotPercent = midway;
  await slowCdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await firstFrame(slow);
  // Counted in frames, not seconds: a span of 60 frames of the main scene in which the page
  // presented next to none (a label that changes each second may show), once it has come to rest;
  // then a touch brings the drift and the presents back.
  await waitForLog(/Scene 2 \(Main\) is built/, slowFrom, kStartTimeout);
  const restWindow = () => slow.waitForFunction(() => {
    const now = { frames: Module.fragmoraFrames || 0, presented: Module.fragmoraPresentedFrames || 0 };
    const marks = (window.fragmoraRestMarks = window.fragmoraRestMarks || []);
    if (!marks.length || marks[marks.length - 1].frames !== now.frames) marks.push(now);
    const old = marks.find((mark) => now.frames - mark.frames <= 60);
    while (marks.length && now.frames - marks[0].frames > 60) marks.shift();
    return old && now.frames - old.frames >= 55 && now.presented - old.presented <= 2 &&
      { frames: now.frames - old.frames, presented: now.presented - old.presented };
  }, { timeout: 90_000, polling: 'raf' }).then((handle) => handle.jsonValue(), () => null);
  const rest = await restWindow();
  check('an untouched level comes to rest and the page stops presenting', rest !== null, rest);
  await slow.screenshot({ path: path.join(options.out, 'phone-rest.png') });
  const beforeTouch = await slow.evaluate(() => Module.fragmoraPresentedFrames || 0);
  await slow.touchscreen.tap(195, 60);
  const woken = await slow.waitForFunction((mark) => Module.fragmoraPresentedFrames > mark + 5 &&
    Module.fragmoraPresentedFrames - mark, { timeout: 30_000, polling: 100 }, beforeTouch)
    .then((handle) => handle.jsonValue(), () => null);
  check('a touch wakes it', woken !== null, woken);
  await fresh.close();

  // 5. By touch a fragment is held above the finger, with the mouse it is not; a reload mid-level
  // finds it where it was. Each in a profile of its own, on level 1 with the same start layout.
  const levelInPlay = async (context, phone) => {
    const played = await openPhone(context, phone);
    const start = log.length;
    await played.goto(base + '?seed=9', { waitUntil: 'load' });
    await waitForLog(/Scene 2 \(Main\) is built/, start, kStartTimeout);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return played;
  };
  const phoneContext = await browser.createBrowserContext();
  const phone = await levelInPlay(phoneContext, true);
  const coarse = await phone.evaluate(() => matchMedia('(pointer: coarse)').matches);
  // A fragment is dragged down, away from the board, from each spot of the heap in turn until one
  // takes a fragment (and so keeps the level).
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const kDrag = 100;
  let spot = null, lifted = null;
  for (const y of [650, 700, 600, 750]) {
    for (const x of [195, 110, 280, 60, 330]) {
      await phone.touchscreen.touchStart(x, y);
      await pause(100);
      for (let step = 1; step <= 5; ++step) {
        await phone.touchscreen.touchMove(x, y + kDrag * step / 5);
        await pause(50);
      }
      await phone.touchscreen.touchEnd();
      await pause(300);
      lifted = await storedLayout(phone);
      if (lifted) { spot = { x, y }; break; }
    }
    if (spot) break;
  }
  const deskContext = await browser.createBrowserContext();
  const desk = await levelInPlay(deskContext, false);
  const fine = await desk.evaluate(() => !matchMedia('(pointer: coarse)').matches);
  let still = null;
  if (spot) {
    await desk.mouse.move(spot.x, spot.y);
    await desk.mouse.down();
    await pause(100);
    for (let step = 1; step <= 5; ++step) {
      await desk.mouse.move(spot.x, spot.y + kDrag * step / 5);
      await pause(50);
    }
    await desk.mouse.up();
    await pause(300);
    still = await storedLayout(desk);
  }
  const last = (layout) => layout && layout.Fragments[layout.Fragments.length - 1];
  const lift = lifted && still ? [last(lifted).Position[0] - last(still).Position[0],
    last(lifted).Position[1] - last(still).Position[1]] : null;
  check('a fragment taken by touch is held 0.6 units above the finger, by the mouse not at all',
    coarse && fine && lift && Math.abs(lift[0]) < 1e-3 && Math.abs(lift[1] - 0.6) < 1e-3,
    { coarse, fine, spot, lift });
  await desk.close();
  await deskContext.close();

  const reloaded = log.length;
  await phone.reload({ waitUntil: 'load' });
  const laidOut = await waitForLog(/The level in progress is laid out as it was left/, reloaded, kStartTimeout)
    .then(() => true, () => false);
  await pause(500);
  const kept = await storedLayout(phone);
  check('a reload mid-level finds the fragments where they were',
    laidOut && lifted && JSON.stringify(kept) === JSON.stringify(lifted), { laidOut, kept: Boolean(kept) });
  const view = await pinchAndPan(phone);
  const zoomOf = (layout) => layout && layout.Zoom;
  const panOf = (layout) => layout && layout.Pan;
  const moved = view.zoomed && view.panned &&
    Math.hypot(panOf(view.panned)[0] - panOf(view.zoomed)[0], panOf(view.panned)[1] - panOf(view.zoomed)[1]);
  check('two fingers spread zoom in past 1.5 times, and moved together pan the view',
    zoomOf(view.zoomed) > 1.5 && moved > 0.2, { zoom: zoomOf(view.zoomed), pan: panOf(view.panned), moved });
  const reloadedView = await viewAfterReload(phone);
  check('a zoomed and panned view comes back after a reload', JSON.stringify(reloadedView.before) ===
    JSON.stringify(reloadedView.after), reloadedView);
  const turned = await turnAndBack(phone);
  check('turned sideways the page asks to be held upright, and turned back the game fills the screen',
    turned.sideways === 'flex' && turned.upright === 'none' && turned.canvas.width === 1170 &&
    turned.canvas.height === 2532, turned);
  await phone.close();
  await phoneContext.close();

  // 6. A photo of the player's own through the page's file input.
  await choosePhotoThroughTheFileInput();
  await makeAPuzzleOfAPhotoInThePage();

  // 7. The system's wish for less motion reaches the game.
  const motion = await reducedMotionFollowsTheSystem();
  check('a system that asks for less motion gets it, one that does not never does',
    !motion.before && motion.followed, motion);

  // 8. The services on a store of the test's own, down and up again.
  await playWithServices();

  // 9. A level by taps alone, heard through the live region.
  await checkLevelByTaps();

  // 10. With the server gone, the page starts from its offline copy.
  // A connection the browser keeps open (an answer still streaming, a kept-alive socket) would hold
  // close() forever: they are cut at once.
  const closed = new Promise((resolve) => server.close(resolve));
  server.closeAllConnections?.();
  await closed;
  const offline = await openPhone();
  const offlineFrom = log.length;
  let offlineFrame = null;
  try {
    await offline.goto(base, { waitUntil: 'load', timeout: 30_000 });
    offlineFrame = Math.round(await firstFrame(offline));
  } catch (error) {
    log.push('offline start: ' + error.message);
  }
  check('the page starts offline once it has loaded', offlineFrame !== null &&
    log.slice(offlineFrom).some((line) => /Scene 0 \(Loader\) is built/.test(line)), offlineFrame);
  status = checks.every((c) => c.pass) ? 0 : 1;
} catch (error) {
  check('the browser run ends', false, error.message);
} finally {
  fs.writeFileSync(path.join(options.out, 'result.json'), JSON.stringify({ checks, figures }, null, 2) + '\n');
  fs.writeFileSync(path.join(options.out, 'console.log'), log.join('\n') + '\n');
  console.log('figures ' + JSON.stringify(figures));
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
