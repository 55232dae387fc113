// Shared steps of the browser tests: the built site served on 127.0.0.1, Debian's chromium
// headless in a fresh profile driven by puppeteer-core, and waits that are always bounded.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// Serves `folder` on 127.0.0.1 at a free port; resolves to { url, stop }.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    const timer = setTimeout(() => reject(new Error('the web server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      const port = /port (\d+)/.exec(chunk.toString());
      if (port) {
        clearTimeout(timer);
        resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
      }
    });
    server.on('error', reject);
  });
}

// Chromium headless in a profile of its own, so that every run begins as a first visit.
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), 'quil-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args,
                                           headless: true, protocolTimeout: 60000 });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Opens the page and waits until the program has shown its first page.
export async function open(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.errors = errors;
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelector('#page-text h2') !== null, { timeout: 20000 });
  return page;
}

// Waits until window.quilmor.vx holds at least `count` utterances; returns them all.
export async function utterancesUpTo(page, count, timeout = 20000) {
  await page.waitForFunction((n) => window.quilmor.vx.length >= n, { timeout }, count);
  return page.evaluate(() => window.quilmor.vx.slice());
}
