// Lighthouse's performance and accessibility scores of the browser edition at its mobile and
// desktop presets, the site served on 127.0.0.1 as the browser tests serve it, in Debian's
// chromium headless. Each preset runs kRuns times on a fresh profile (a first visit: QUILSET's
// title page); the median score is printed with the range, and the metrics behind the
// performance score. Prints figures; gates nothing.
// Usage: node lighthouse_bench.mjs SITE_FOLDER   (after npm ci in bench/lighthouse/ and tests/web/)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { serve } from '../../tests/web/lib.mjs';

const siteFolder = process.argv[2];
const kRuns = 3;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function audit(url, config) {
  const profile = mkdtempSync(path.join(tmpdir(), 'quil-lighthouse-'));
  const flags = ['--headless', '--disable-gpu', '--no-first-run', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chrome = await chromeLauncher.launch({ chromePath: process.env.CHROMIUM || '/usr/bin/chromium', chromeFlags: flags,
                                               userDataDir: profile });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error',
                                           onlyCategories: ['performance', 'accessibility'] }, config);
    const { categories, audits } = result.lhr;
    return { performance: categories.performance.score * 100, accessibility: categories.accessibility.score * 100,
             metrics: ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift',
                       'speed-index']
               .map((id) => `${id} ${audits[id]?.displayValue ?? audits[id]?.score ?? '-'}`) };
  } finally {
    await chrome.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

const site = await serve(siteFolder);
try {
  for (const [preset, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const runs = [];
    for (let run = 0; run < kRuns; ++run) runs.push(await audit(site.url, config));
    const scores = (key) => runs.map((r) => r[key]);
    const figure = (key) => `${median(scores(key))} (${Math.min(...scores(key))} to ${Math.max(...scores(key))})`;
    console.log(`Lighthouse ${preset}: performance ${figure('performance')}, accessibility ${figure('accessibility')} ` +
                `of 100 in ${kRuns} runs; the last run's ${runs[kRuns - 1].metrics.join(', ')}`);
  }
} finally {
  site.stop();
}
