// What the page's benchmarks share: a static server for the built site (and, at /probes/, the
// floor pages), a headless Chromium with a profile of its own, and a page as a phone shows it.
import puppeteer from 'puppeteer-core';

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

export async function startServer(site, probes = null) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const [root, rest] = probes && name.startsWith('/probes/') ? [probes, name.slice(8)] : [site, name];
    const file = path.join(path.resolve(root), rest.endsWith('/') ? rest + 'index.html' : rest);
    if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

export async function launchBrowser(name) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `fragmora-${name}-`));
  const browser = await puppeteer.launch({
    executablePath: process.env.FRAGMORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-dev-shm-usage', '--no-first-run', '--mute-audio', '--enable-precise-memory-info'],
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, profile, close };
}

// 390 x 844 CSS pixels at a pixel ratio of 3, touch; its console lines go to log.
export async function openPhone(context, log) {
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/126.0 Mobile Safari/537.36',
  });
  page.on('console', (message) => log.push(message.text()));
  return page;
}

export function parseOptions(defaults, usage) {
  const options = { ...defaults };
  for (let i = 2; i + 1 < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  if (!options.site) {
    console.error('usage: ' + usage);
    process.exit(2);
  }
  return options;
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
