// Figures of the browser edition's service worker in headless chromium, each over a copy of the
// site served by scripts/run-web.sh's server (python3 -m http.server):
// - a first visit's page (navigation to the first page's text, nothing cached) against a visit
//   whose cached quilmor.wasm was damaged, so that the worker mends it from the network first;
// - a new build taking over: from the start of the first load after the site changed to the
//   new build's page in control (one automatic reload included), no key pressed.
// Prints figures; gates nothing.
// Usage: node web_cache_bench.mjs SITE_FOLDER SOURCE_FOLDER   (run from tests/web/ for its node modules)
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch } from '../tests/web/lib.mjs';

const [siteFolder, sourceFolder] = process.argv.slice(2).map((p) => path.resolve(p));
const kRounds = Number(process.env.QUIL_ROUNDS || 7);
const kSiteFiles = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'quilmor.js', 'quilmor.wasm'];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const describe = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.length} visits, ${Math.min(...xs).toFixed(0)} to ` +
                         `${Math.max(...xs).toFixed(0)})`;

// scripts/run-web.sh's server over a copy of the site.
function runWebServer(folder, port) {
  return new Promise((resolve, reject) => {
    const server = spawn('bash', [path.join(sourceFolder, 'scripts/run-web.sh')],
                         { cwd: sourceFolder, env: { ...process.env, QUIL_PORT: String(port), QUIL_SITE_DIR: folder },
                           stdio: 'ignore' });
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    const ready = async () => {
      for (;;) {
        try {
          await fetch(`http://127.0.0.1:${port}/`);
          clearTimeout(timer);
          return resolve({ url: `http://127.0.0.1:${port}/`, stop: () => server.kill() });
        } catch (error) {
          await new Promise((r) => setTimeout(r, 50));
        }
      }
    };
    server.on('error', reject);
    ready();
  });
}

const chromium = await launch();
const folder = mkdtempSync(path.join(tmpdir(), 'quil-cache-bench-'));
cpSync(siteFolder, folder, { recursive: true });
const shownPage = () => document.querySelector('#page-text h2') !== null;

async function visitor() {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  return { context, page };
}
async function timedVisit(page, url, ready = shownPage) {
  const start = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(ready, { timeout: 30000, polling: 'raf' });
  return Date.now() - start;
}

const port = 18000 + Math.floor(Math.random() * 1000);
const server = await runWebServer(folder, port).catch((error) => { console.log(`run-web.sh: ${error.message}`); return null; });
const site = server || await (async () => {
  const { serve } = await import('../tests/web/lib.mjs');
  return serve(folder);
})();
try {
  const first = [];
  const healed = [];
  for (let round = 0; round < kRounds; ++round) {
    const { context, page } = await visitor();
    first.push(await timedVisit(page, site.url));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      await cache.put('quilmor.wasm', new Response('garbage'));
    });
    healed.push(await timedVisit(page, site.url));
    await context.close();
  }
  console.log(`first visit's page:                 ${describe(first)}`);
  console.log(`visit with a healed quilmor.wasm:   ${describe(healed)}`);

  const takeovers = [];
  const index = path.join(folder, 'index.html');
  const original = readFileSync(index, 'utf8');
  for (let round = 0; round < kRounds; ++round) {
    const { context, page } = await visitor();
    await timedVisit(page, site.url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    writeFileSync(index, original.replace('<title>', `<meta name="build" content="${round}">\n<title>`));
    execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${sourceFolder}/src/platform/web/sw.js.in`,
                           `-DFILES=${kSiteFiles.join(';')}`, '-P', `${sourceFolder}/programs/web/service_worker.cmake`]);
    takeovers.push(await timedVisit(page, site.url, `document.querySelector('meta[name="build"][content="${round}"]') ` +
                                                    `!== null && document.querySelector('#page-text h2') !== null`));
    await context.close();
  }
  writeFileSync(index, original);
  console.log(`new build in control after a load:  ${describe(takeovers)} (${server ? 'run-web.sh' : 'http.server'})`);
} finally {
  site.stop();
  await chromium.close();
  rmSync(folder, { recursive: true, force: true });
}
