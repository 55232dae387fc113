// Figures of the browser edition in headless chromium: the site's size as transferred
// (gzip; service worker, manifest, icons and keypad included), page load to the first
// utterance with the site cached by its service worker and uncached, beside a plain static
// page served the same way, a key on the menu to the next page's first utterance (medium
// print, voice on), and a tap on the phone's keypad to the next page's first utterance.
// Prints figures; gates nothing.
// Usage: node web_bench.mjs SITE_FOLDER   (run from tests/web/ for its node modules)
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { KnownDevices, launch, serve } from '../tests/web/lib.mjs';

const siteFolder = process.argv[2];
const kRounds = 10;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

let total = 0;
for (const name of readdirSync(siteFolder).sort()) {
  const bytes = readFileSync(path.join(siteFolder, name));
  const zipped = gzipSync(bytes, { level: 9 }).length;
  total += zipped;
  console.log(`${name.padEnd(20)} ${String(bytes.length).padStart(8)} bytes, ${String(zipped).padStart(8)} gzip`);
}
console.log(`site transferred (gzip): ${total} bytes (${(total / 1024).toFixed(1)} KiB; budget 120 KiB)`);

// A plain static page of text, served the same way: navigation to its text in the document.
const plainFolder = mkdtempSync(path.join(tmpdir(), 'quil-plain-'));
writeFileSync(path.join(plainFolder, 'index.html'), '<!doctype html><html lang="en"><head><meta charset="utf-8">' +
              '<title>Plain</title></head><body><p>CLINICAL INFERENCE</p>' +
              '<script>window.shownAt = performance.now();</script></body></html>');
const plain = await serve(plainFolder);
const describe = (xs) => `median ${median(xs).toFixed(1)} ms (${xs.length} loads, ${Math.min(...xs).toFixed(1)} to ` +
                         `${Math.max(...xs).toFixed(1)})`;
// Loads each of `loads` ({ url, ready, mark }) in turn, kRounds times, cached (the service
// worker and the HTTP cache at work) or not; `mark` gives the time of the first utterance, or
// of the plain page's text. The times of each, and the ratio of each round's first to its
// second.
async function loadTimes(page, cached, loads) {
  const client = await page.createCDPSession();
  await client.send('Network.setCacheDisabled', { cacheDisabled: !cached });
  await client.send('Network.setBypassServiceWorker', { bypass: !cached });
  const times = loads.map(() => []);
  const ratios = [];
  for (let round = 0; round < kRounds; ++round) {
    for (const [i, { url, ready, mark }] of loads.entries()) {
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(ready);
      times[i].push(await page.evaluate(mark));
    }
    ratios.push(times[0][round] / times[1][round]);
  }
  await client.send('Network.setCacheDisabled', { cacheDisabled: false });
  await client.send('Network.setBypassServiceWorker', { bypass: false });
  return { times, ratios };
}

const site = await serve(siteFolder);
const { browser, close } = await launch();
try {
  const page = await browser.newPage();
  await page.goto(site.url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelector('#page-text h2') !== null);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  for (const key of ['Enter', '1', '2', '2']) await page.keyboard.press(key); // voice, medium, colour
  await page.waitForFunction(() => document.title === 'QUILMOR' && window.quilmor.vx.length >= 16);
  const firstUtterance = () => window.quilmor.vx.length >= 7;
  const utteredAt = () => window.quilmor.vxAt[0];
  const plainShown = () => window.shownAt !== undefined;
  const shownAt = () => window.shownAt;
  for (const cached of [false, true]) {
    const state = cached ? 'cached' : 'uncached';
    const { times: [siteTimes, plainTimes], ratios } = await loadTimes(page, cached, [
      { url: site.url, ready: firstUtterance, mark: utteredAt }, { url: plain.url, ready: plainShown, mark: shownAt }]);
    console.log(`page load to the first utterance, ${state}: ${describe(siteTimes)}; a plain static page's text ` +
                `(loaded in turn with it): ${describe(plainTimes)}; ${median(ratios).toFixed(2)} times the plain page ` +
                `(median of the rounds' ratios)`);
  }
  const keys = [];
  for (let round = 0; round < kRounds; ++round) {
    await page.goto(site.url, { waitUntil: 'load' });
    await page.waitForFunction(firstUtterance);
    await page.evaluate(() => {
      window.addEventListener('keydown', () => { window.keyAt = performance.now(); }, { capture: true, once: true });
    });
    await page.keyboard.press('Digit1'); // the first explanatory page of the Bayesian analysis
    await page.waitForFunction(() => window.quilmor.vx.length >= 8);
    keys.push(await page.evaluate(() => window.quilmor.vxAt[7] - window.keyAt));
  }
  console.log(`key on the menu to the next page's first utterance: median ${median(keys).toFixed(2)} ms ` +
              `(${Math.min(...keys).toFixed(2)} to ${Math.max(...keys).toFixed(2)})`);

  // The phone: its keypad's "1" tapped on the menu.
  const phone = await (await browser.createBrowserContext()).newPage();
  await phone.emulate(KnownDevices['Pixel 5']);
  await phone.goto(site.url, { waitUntil: 'load' });
  await phone.waitForFunction(() => document.querySelector('#page-text h2') !== null);
  const tap = async (name) => (await phone.$(`xpath/.//div[@id="keypad"]/button[text()="${name}"]`)).tap();
  for (const name of ['Return', '1', '2', '2']) await tap(name);
  await phone.waitForFunction(() => document.title === 'QUILMOR' && window.quilmor.vx.length >= 16);
  const taps = [];
  for (let round = 0; round < kRounds; ++round) {
    await phone.goto(site.url, { waitUntil: 'load' });
    await phone.waitForFunction(firstUtterance);
    await phone.evaluate(() => {
      window.addEventListener('touchstart', () => { window.tapAt = performance.now(); }, { capture: true, once: true });
    });
    await tap('1');
    await phone.waitForFunction(() => window.quilmor.vx.length >= 8);
    taps.push(await phone.evaluate(() => window.quilmor.vxAt[7] - window.tapAt));
  }
  console.log(`tap on the phone's keypad to the next page's first utterance: median ${median(taps).toFixed(2)} ms ` +
              `(${Math.min(...taps).toFixed(2)} to ${Math.max(...taps).toFixed(2)})`);
} finally {
  await close();
  site.stop();
  plain.stop();
  rmSync(plainFolder, { recursive: true, force: true });
}
