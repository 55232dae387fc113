// Figures of the browser edition with a real screen reader (run inside
// tests/web/orca_desktop.sh): a key on the menu to Orca's first word of the next page, beside
// the same key to the page's first utterance in the program (medium print, voice on, no
// browser voice, so that Orca announces what the program speaks). Prints figures; gates nothing.
// Usage: node orca_bench.mjs SITE_FOLDER   (run from tests/web/ for its node modules)
import { heardSince, launchHeaded, orcaKey, serve, waitToHear } from '../tests/web/lib.mjs';

const siteFolder = process.argv[2];
const kRounds = 7;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs) => `${Math.min(...xs).toFixed(1)} to ${Math.max(...xs).toFixed(1)}`;
const kFirstLine = 'Assume that about'; // the first words of the page after the menu's key 1

// When (milliseconds since the epoch) Orca's capture first holds a record from `from` on that
// has `text`: polled every millisecond or so, bounded.
async function whenHeard(from, text) {
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    if (heardSince(from).some((said) => said.includes(text))) return Date.now();
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  throw new Error(`Orca did not say "${text}"`);
}

const site = await serve(siteFolder);
const chromium = await launchHeaded(site.url);
try {
  const page = (await chromium.browser.pages())[0];
  await waitToHear(0, ['Focus mode', 'anykey']);
  // Voice, medium print, colour; each page heard before the next key.
  for (const [key, heard] of [['Return', 'screen only'], ['1', 'is large'], ['2', 'is color'], ['2', '-space bar to exit-']]) {
    const from = heardSince(0).length;
    await orcaKey(key);
    await waitToHear(from, [heard]);
  }
  const toOrca = [], toProgram = [];
  for (let round = 0; round < kRounds; ++round) {
    const loaded = heardSince(0).length;
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quilmor.vx.length >= 7, { timeout: 20000 });
    await waitToHear(loaded, ['-space bar to exit-']);
    await page.evaluate(() => {
      window.addEventListener('keydown', () => { window.keyAt = performance.timeOrigin + performance.now(); },
                              { capture: true, once: true });
    });
    const from = heardSince(0).length;
    await orcaKey('1'); // the first explanatory page of the Bayesian analysis
    const heardAt = await whenHeard(from, kFirstLine);
    await page.waitForFunction(() => window.quilmor.vx.length >= 8, { timeout: 20000 });
    const [keyAt, spokenAt] = await page.evaluate(() => [window.keyAt, performance.timeOrigin + window.quilmor.vxAt[7]]);
    toOrca.push(heardAt - keyAt);
    toProgram.push(spokenAt - keyAt);
  }
  console.log(`key on the menu to Orca's first word of the next page: median ${median(toOrca).toFixed(1)} ms ` +
              `(${kRounds} keys, ${range(toOrca)})`);
  console.log(`key on the menu to the next page's first utterance in the program: median ${median(toProgram).toFixed(1)} ms ` +
              `(${range(toProgram)})`);
} finally {
  await chromium.close();
  site.stop();
}
