// The page at rest: the CPU that headless Chromium's renderer and GPU processes spend on an
// untouched level, at 390 x 844 CSS pixels and a pixel ratio of 3 (touch), over a span of seconds
// once the level has settled; and how many frames the page presented meanwhile.
//
//   node web_idle.mjs --site DIR [--seconds 20] [--settle 12]
//
// Prints one line: "idle_cores C presented P frames F seconds S".
import fs from 'node:fs';

import { launchBrowser, openPhone, parseOptions, pause, startServer } from './web_browser.mjs';

const options = parseOptions({ site: null, seconds: 20, settle: 12 },
  'node web_idle.mjs --site DIR [--seconds 20] [--settle 12]');
const { server, base } = await startServer(options.site);
const { browser, profile, close } = await launchBrowser('idle');

// The renderer and GPU processes below the browser, by their command lines.
function processes() {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let command;
    try {
      command = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    if (command.includes(profile) && /--type=(renderer|gpu-process)/.test(command)) found.push(entry);
  }
  return found;
}
const ticks = (pids) => pids.reduce((sum, pid) => {
  try {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
    return sum + Number(fields[11]) + Number(fields[12]);
  } catch {
    return sum;
  }
}, 0);

let status = 1;
try {
  const log = [];
  const page = await openPhone(browser, log);
  await page.goto(base, { waitUntil: 'load' });
  const started = Date.now();
  while (!log.some((line) => /Scene 2 \(Main\) is built/.test(line))) {
    if (Date.now() - started > 120_000) throw new Error('the main scene did not come');
    await pause(200);
  }
  await pause(Number(options.settle) * 1000);
  const counters = () => page.evaluate(() => ({ presented: Module.fragmoraPresentedFrames || 0,
    frames: Module.fragmoraFrames || 0 }));
  const pids = processes();
  const hz = 100;  // USER_HZ on Linux
  const before = ticks(pids), countedBefore = await counters(), from = process.hrtime.bigint();
  await pause(Number(options.seconds) * 1000);
  const after = ticks(pids), countedAfter = await counters();
  const seconds = Number(process.hrtime.bigint() - from) / 1e9;
  console.log(`idle_cores ${((after - before) / hz / seconds).toFixed(3)} presented ` +
    `${countedAfter.presented - countedBefore.presented} frames ${countedAfter.frames - countedBefore.frames} ` +
    `seconds ${seconds.toFixed(1)} processes ${pids.length}`);
  status = 0;
} catch (error) {
  console.error('web_idle: ' + error.message);
} finally {
  await close();
  server.close();
}
process.exit(status);
