// Figures of the browser edition in headless chromium: the site's size as transferred
// (gzip), page load to the first utterance, and a key on the menu to the next page's first
// utterance (medium print, voice on). Prints figures; gates nothing.
// Usage: node web_bench.mjs SITE_FOLDER   (run from tests/web/ for its node modules)
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../tests/web/lib.mjs';

const siteFolder = process.argv[2];
const kRounds = 10;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

let total = 0;
for (const name of readdirSync(siteFolder).sort()) {
  const bytes = readFileSync(path.join(siteFolder, name));
  const zipped = gzipSync(bytes, { level: 9 }).length;
  total += zipped;
  console.log(`${name.padEnd(14)} ${String(bytes.length).padStart(8)} bytes, ${String(zipped).padStart(8)} gzip`);
}
console.log(`site transferred (gzip): ${total} bytes`);

const site = await serve(siteFolder);
const { browser, close } = await launch();
try {
  const page = await browser.newPage();
  await page.goto(site.url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelector('#page-text h2') !== null);
  for (const key of ['Enter', '1', '2', '2']) await page.keyboard.press(key); // voice, medium, colour
  await page.waitForFunction(() => document.title === 'QUILMOR' && window.quilmor.vx.length >= 16);
  const loads = [], keys = [];
  for (let round = 0; round < kRounds; ++round) {
    await page.goto(site.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.quilmor.vx.length >= 7);
    loads.push(await page.evaluate(() => window.quilmor.vxAt[0]));
    await page.evaluate(() => {
      window.addEventListener('keydown', () => { window.keyAt = performance.now(); }, { capture: true, once: true });
    });
    await page.keyboard.press('Digit1'); // the first explanatory page of the Bayesian analysis
    await page.waitForFunction(() => window.quilmor.vx.length >= 8);
    keys.push(await page.evaluate(() => window.quilmor.vxAt[7] - window.keyAt));
  }
  console.log(`page load to the first utterance: median ${median(loads).toFixed(1)} ms (${kRounds} loads, ` +
              `${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)})`);
  console.log(`key on the menu to the next page's first utterance: median ${median(keys).toFixed(2)} ms ` +
              `(${Math.min(...keys).toFixed(2)} to ${Math.max(...keys).toFixed(2)})`);
} finally {
  await close();
  site.stop();
}
