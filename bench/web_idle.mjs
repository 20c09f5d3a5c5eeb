// The page at rest: the CPU that headless Chromium's renderer and GPU processes spend on an
// untouched level, at 390 x 844 CSS pixels and a pixel ratio of 3 (touch), over a span of seconds
// once the level has settled; and how many frames the page presented meanwhile.
//
//   node web_idle.mjs --site DIR [--seconds 20] [--settle 12]
//
// Prints one line: "idle_cores C presented P frames F seconds S".
import puppeteer from 'puppeteer-core';

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const options = { site: null, seconds: 20, settle: 12 };
for (let i = 2; i + 1 < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options.site) {
  console.error('usage: node web_idle.mjs --site DIR [--seconds 20] [--settle 12]');
  process.exit(2);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = path.join(options.site, name.endsWith('/') ? name + 'index.html' : name);
  if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fragmora-idle-'));
const browser = await puppeteer.launch({
  executablePath: process.env.FRAGMORA_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-dev-shm-usage', '--no-first-run', '--mute-audio'],
});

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
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/126.0 Mobile Safari/537.36',
  });
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
  const started = Date.now();
  while (!log.some((line) => /Scene 2 \(Main\) is built/.test(line))) {
    if (Date.now() - started > 120_000) throw new Error('the main scene did not come');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  await new Promise((resolve) => setTimeout(resolve, Number(options.settle) * 1000));
  const counters = () => page.evaluate(() => ({ presented: Module.fragmoraPresentedFrames || 0,
    frames: Module.fragmoraFrames || 0 }));
  const pids = processes();
  const hz = 100;  // USER_HZ on Linux
  const before = ticks(pids), countedBefore = await counters(), from = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, Number(options.seconds) * 1000));
  const after = ticks(pids), countedAfter = await counters();
  const seconds = Number(process.hrtime.bigint() - from) / 1e9;
  console.log(`idle_cores ${((after - before) / hz / seconds).toFixed(3)} presented ` +
    `${countedAfter.presented - countedBefore.presented} frames ${countedAfter.frames - countedBefore.frames} ` +
    `seconds ${seconds.toFixed(1)} processes ${pids.length}`);
  status = 0;
} catch (error) {
  console.error('web_idle: ' + error.message);
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
