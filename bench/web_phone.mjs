// The page as a mid-range phone runs it, in headless Chromium at 390 x 844 CSS pixels and a pixel
// ratio of 3 (touch):
//   drag:   level 3 with the renderer's CPU slowed 4 times by the DevTools protocol; a fragment
//           dragged over the board for a few seconds; the intervals between the page's frames
//           (requestAnimationFrame) and the long tasks (over 50 ms) meanwhile; then the same on a
//           page that draws one full-screen quad a frame (bench/probes/webgl_floor.html?frames).
//   memory: autoplay through N levels; the WebAssembly memory and the JS heap once level 1 is done
//           and once level N is done.
//   start:  the first frame from a cold profile (a browser of its own: no cache, no offline copy,
//           no GL context made yet), against a WebGL 2 page that clears once (bench/probes/webgl_floor.html), taken
//           in turns over RUNS runs.
//
//   node web_phone.mjs --site DIR --mode drag|memory|start [--levels 24] [--throttle 4] [--runs 5]
//                      [--probes DIR]   (the folder of the floor page, for start)
//
// Prints one line of figures.
import { launchBrowser, openPhone as openPage, parseOptions, pause, startServer } from './web_browser.mjs';

const options = parseOptions({ site: null, mode: 'drag', levels: 24, throttle: 4, runs: 5, probes: null },
  'node web_phone.mjs --site DIR --mode drag|memory|start [--levels 24] [--throttle 4] [--runs 5] [--probes DIR]');
const { server, base } = await startServer(options.site, options.probes);
const { browser, close } = await launchBrowser('phone');
const log = [];
const openPhone = () => openPage(browser, log);

function count(pattern, from = 0) {
  return log.slice(from).filter((line) => pattern.test(line)).length;
}

async function until(predicate, timeout, what) {
  const started = Date.now();
  while (!predicate()) {
    if (Date.now() - started > timeout) throw new Error(what + ' did not come within ' + timeout + ' ms');
    await pause(200);
  }
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

async function drag() {
  const page = await openPhone();
  // Two levels played by autoplay leave level 3 as the stored one, which the next visit plays.
  let from = log.length;
  await page.goto(base + '?autoplay&levels=2&seed=7', { waitUntil: 'load' });
  await until(() => count(/Fragmora stopped with status/, from) > 0, 900_000, 'the end of two levels');
  await page.evaluate(() => Module.fragmoraStorageIdle());
  from = log.length;
  await page.goto(base + '?seed=3', { waitUntil: 'load' });
  await until(() => count(/Scene 2 \(Main\) is built/, from) > 0, 120_000, 'level 3');
  await pause(3000);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(options.throttle) });
  await page.evaluate(() => {
    window.benchFrames = [];
    window.benchLongTasks = [];
    new PerformanceObserver((list) => list.getEntries().forEach((entry) =>
      window.benchLongTasks.push(entry.duration))).observe({ type: 'longtask' });
    const tick = (time) => { window.benchFrames.push(time); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  // A fragment of the heap, taken where one lies, then round and round over the board.
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 0 }] });
  let taken = false;
  for (const [x, y] of [[195, 690], [110, 650], [280, 650], [195, 740], [110, 740], [280, 740], [195, 620]]) {
    const mark = log.length;
    await touch('touchStart', x, y);
    for (let step = 1; step <= 10; ++step) {
      await touch('touchMove', x + (195 - x) * step / 10, y + (330 - y) * step / 10);
      await pause(30);
    }
    await pause(200);
    if (count(/Audio: DragOnBoard/, mark) > 0) { taken = true; break; }
    await touch('touchEnd', 0, 0);
    await pause(300);
  }
  if (!taken) throw new Error('no fragment could be taken from the heap');
  await page.evaluate(() => { window.benchFrames = []; window.benchLongTasks = []; });
  const steps = 240;
  for (let step = 0; step < steps; ++step) {
    const angle = (2 * Math.PI * step) / 60;
    await touch('touchMove', 195 + 90 * Math.sin(angle), 330 - 90 + 90 * Math.cos(angle));
    await pause(16);
  }
  const result = await page.evaluate(() => ({ frames: window.benchFrames, longTasks: window.benchLongTasks }));
  await touch('touchEnd', 0, 0);
  const intervals = result.frames.slice(1).map((time, i) => time - result.frames[i]).sort((a, b) => a - b);
  const longest = result.longTasks.length ? Math.max(...result.longTasks) : 0;
  const floor = await floorFrames();
  console.log(`drag_frames ${intervals.length} p50_ms ${percentile(intervals, 0.5).toFixed(1)} ` +
    `p95_ms ${percentile(intervals, 0.95).toFixed(1)} max_ms ${intervals[intervals.length - 1].toFixed(1)} ` +
    `long_tasks ${result.longTasks.length} longest_task_ms ${longest.toFixed(0)} throttle ${options.throttle} ` +
    `floor_p50_ms ${percentile(floor, 0.5).toFixed(1)} floor_p95_ms ${percentile(floor, 0.95).toFixed(1)}`);
}

// The same screen and throttling on a page that draws one full-screen blended quad a frame: what
// the browser's software rasteriser alone costs here.
async function floorFrames() {
  const page = await openPhone();
  const cdp = await page.createCDPSession();
  await page.goto(base + 'probes/webgl_floor.html?frames', { waitUntil: 'load' });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(options.throttle) });
  await pause(1000);
  await page.evaluate(() => { window.floorFrames = []; });
  await pause(4000);
  const frames = await page.evaluate(() => window.floorFrames);
  await page.close();
  return frames.slice(1).map((time, i) => time - frames[i]).sort((a, b) => a - b);
}

async function memory() {
  const page = await openPhone();
  const cdp = await page.createCDPSession();
  const levels = Number(options.levels);
  const measure = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => (window.HEAP8 || Module.HEAP8).buffer.byteLength);
    return { wasm, js: heap.usedSize, total: wasm + heap.usedSize };
  };
  const from = log.length;
  await page.goto(base + `?autoplay&levels=${levels}&seed=5&fixed-dt=0.0166667`, { waitUntil: 'load' });
  // The main scene is built once per level: the second build comes once level 1 is done.
  await until(() => count(/Scene 2 \(Main\) is built/, from) >= 2, 600_000, 'the end of level 1');
  const one = await measure();
  await until(() => count(/Fragmora stopped with status/, from) > 0, 3_600_000, `the end of level ${levels}`);
  const all = await measure();
  const mb = (bytes) => (bytes / 1048576).toFixed(1);
  console.log(`memory_after_1_mib ${mb(one.total)} (wasm ${mb(one.wasm)} js ${mb(one.js)}) ` +
    `memory_after_${levels}_mib ${mb(all.total)} (wasm ${mb(all.wasm)} js ${mb(all.js)}) ` +
    `ratio ${(all.total / one.total).toFixed(2)}`);
}

async function start() {
  // A browser of its own each time: a cold profile, and a GPU process that has made no context yet.
  const firstFrameIn = async (url, probe) => {
    const cold = await launchBrowser('cold');
    const page = await openPage(cold.browser, log);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const started = Date.now();
    let time = null;
    while (!(time = await page.evaluate(probe))) {
      if (Date.now() - started > 120_000) throw new Error(url + ': no first frame within 120 s');
      await pause(20);
    }
    await cold.close();
    return time;
  };
  const game = [], floor = [];
  for (let run = 0; run < Number(options.runs); ++run) {
    game.push(await firstFrameIn(base, () => window.Module && Module.fragmoraFirstFrame));
    floor.push(await firstFrameIn(base + 'probes/webgl_floor.html', () => window.floorFirstFrame));
  }
  const ratios = game.map((time, i) => time / floor[i]).sort((a, b) => a - b);
  const sorted = (list) => [...list].sort((a, b) => a - b);
  const spread = (list) => `${list[0].toFixed(0)}/${percentile(list, 0.5).toFixed(0)}/${list[list.length - 1].toFixed(0)}`;
  console.log(`first_frame_ms min/median/max game ${spread(sorted(game))} floor ${spread(sorted(floor))} ` +
    `ratio ${ratios[0].toFixed(2)}/${percentile(ratios, 0.5).toFixed(2)}/${ratios[ratios.length - 1].toFixed(2)}`);
}

let status = 1;
try {
  await ({ drag, memory, start })[options.mode]();
  status = 0;
} catch (error) {
  console.error('web_phone: ' + error.message);
} finally {
  await close();
  server.close();
}
process.exit(status);
