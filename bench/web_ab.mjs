// Two builds of the browser edition side by side: page load to the first utterance of site A
// and of site B (medium print, voice on, settings kept), uncached and cached, in one browser
// page, loaded in turn A B B A ... so that each comes second as often as first. Prints the
// medians and the median of the rounds' differences (B minus A). Each site is served from a
// copy whose files all have one modification time: the browser's caching of a file depends on
// its age.
// Prints figures; gates nothing.
// Usage: node web_ab.mjs SITE_A SITE_B [ROUNDS]   (run from tests/web/ for its node modules)
import { cpSync, mkdtempSync, readdirSync, rmSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, serve } from '../tests/web/lib.mjs';

const copies = process.argv.slice(2, 4).map((folder) => {
  const copy = mkdtempSync(path.join(tmpdir(), 'quil-ab-'));
  cpSync(folder, copy, { recursive: true });
  return copy;
});
const kRounds = Number(process.argv[4] || 30);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const anHourAgo = Date.now() / 1000 - 3600;
for (const copy of copies)
  for (const name of readdirSync(copy)) utimesSync(path.join(copy, name), anHourAgo, anHourAgo);
const sites = [await serve(copies[0]), await serve(copies[1])];
const { browser, close } = await launch();
try {
  const page = await browser.newPage();
  for (const site of sites) {
    await page.goto(site.url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.querySelector('#page-text h2') !== null);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    for (const key of ['Enter', '1', '2', '2']) await page.keyboard.press(key); // voice, medium, colour
    await page.waitForFunction(() => document.title === 'QUILMOR' && window.quilmor.vx.length >= 16);
  }
  const client = await page.createCDPSession();
  for (const cached of [false, true]) {
    await client.send('Network.setCacheDisabled', { cacheDisabled: !cached });
    await client.send('Network.setBypassServiceWorker', { bypass: !cached });
    const times = [[], []];
    for (let round = 0; round < kRounds; ++round) {
      for (const i of round % 2 ? [1, 0] : [0, 1]) {
        await page.goto(sites[i].url, { waitUntil: 'load' });
        await page.waitForFunction(() => window.quilmor && window.quilmor.vx.length >= 7);
        times[i].push(await page.evaluate(() => window.quilmor.vxAt[0]));
      }
    }
    const differences = times[1].map((b, round) => b - times[0][round]);
    console.log(`page load to the first utterance, ${cached ? 'cached' : 'uncached'}: A median ` +
                `${median(times[0]).toFixed(1)} ms, B ${median(times[1]).toFixed(1)} ms; B minus A, median of ` +
                `${kRounds} rounds: ${median(differences).toFixed(2)} ms`);
  }
} finally {
  await close();
  for (const site of sites) site.stop();
  for (const copy of copies) rmSync(copy, { recursive: true, force: true });
}
