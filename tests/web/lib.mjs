// Shared steps of the browser tests: the built site served on 127.0.0.1, Debian's chromium
// headless in a fresh profile driven by puppeteer-core, and waits that are always bounded.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export { KnownDevices } from 'puppeteer-core';

// The one bound of every wait of the browser tests, in milliseconds: minutes, so that it only
// catches a hang and no expectation depends on the machine's speed. QUIL_WATCHDOG sets it in
// seconds, as for the shell tests.
export const watchdog = 1000 * Number(process.env.QUIL_WATCHDOG || 180);

// Serves `folder` on 127.0.0.1 at a free port; resolves to { url, stop }.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    const timer = setTimeout(() => reject(new Error('the web server did not start')), watchdog);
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

// The browser the tests drive: Debian's chromium headless, or with QUIL_BROWSER=firefox
// Debian's firefox-esr headless over WebDriver BiDi.
export const inFirefox = process.env.QUIL_BROWSER === 'firefox';

// The browser headless in a profile of its own, so that every run begins as a first visit.
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), inFirefox ? 'quil-firefox-' : 'quil-chromium-'));
  let browser;
  if (inFirefox) {
    browser = await puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi', headless: true,
                                       executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
                                       userDataDir: profile, protocolTimeout: watchdog });
  } else {
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args,
                                       headless: true, protocolTimeout: watchdog });
  }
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
  await page.waitForFunction(() => document.querySelector('#page-text h2') !== null, { timeout: watchdog });
  return page;
}

// Run in the page before its scripts: one voice, of no language the page prefers, so that the
// page speaks with it as the browser's default; what it is given to speak is recorded.
// With `lateBy` milliseconds, the voice is there only after that time, told by 'voiceschanged'.
export function standInVoice(lateBy) {
  const voice = { name: 'Stand-in', lang: 'und', default: true, localService: true, voiceURI: 'stand-in' };
  const voices = lateBy > 0 ? [] : [voice];
  window.spokenByVoice = [];
  speechSynthesis.getVoices = () => voices.slice();
  speechSynthesis.speak = (utterance) => window.spokenByVoice.push(utterance.text);
  speechSynthesis.cancel = () => {};
  if (lateBy > 0)
    setTimeout(() => {
      voices.push(voice);
      speechSynthesis.dispatchEvent(new Event('voiceschanged'));
    }, lateBy);
}
// Waits until window.quilmor.vx holds at least `count` utterances; returns them all.
export async function utterancesUpTo(page, count, timeout = watchdog) {
  await page.waitForFunction((n) => window.quilmor.vx.length >= n, { timeout }, count);
  return page.evaluate(() => window.quilmor.vx.slice());
}

// --- what the test backend gives, and the canvas as colour numbers --------------------------
export const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
export const menuLines = ['CLINICAL INFERENCE', 'Select:', '1 Bayesian Inference', '2 Binomial Expansion',
                          '3 Chi Square', '-space bar to exit-'];
// QUILSET's keys for the given answers: any key, voice (1 or 2), print size (1 to 3), screen.
export const setupKeys = (voice, size, screen = 2) => `\r${voice}${size}${screen}`;

const work = mkdtempSync(path.join(tmpdir(), 'quil-web-expected-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
let runs = 0;
// The test backend's utterances, canvas dots, the page's lines and the page as the core presents
// it (`presented`) for these arguments (the expected_run program of the desktop build, named by
// QUIL_EXPECTED_RUN).
export function expected(...args) {
  const dots = path.join(work, `dots-${++runs}`);
  const out = execFileSync(process.env.QUIL_EXPECTED_RUN, [...args, dots], { encoding: 'utf8' });
  const lines = readFileSync(`${dots}.lines`, 'utf8').split('\n').filter((l) => l !== '');
  return { utterances: out.split('\n').filter((l) => l !== '').map((l) => JSON.parse(l)), dots: readFileSync(dots), lines,
           presented: readFileSync(`${dots}.presented`) };
}

// The canvas's pixels as colour numbers; -1 for a colour not in the palette.
export async function canvasDots(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  });
  const dots = new Int8Array(rgba.length / 4);
  for (let i = 0; i < dots.length; ++i)
    dots[i] = palette.indexOf((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]);
  return dots;
}
export function differingDots(dots, wanted) {
  let differ = 0;
  for (let i = 0; i < wanted.length; ++i) if (dots[i] !== wanted[i]) ++differ;
  return differ;
}

// Waits for exactly these utterances: all of them, and no more once the program waits for a
// key again (or has ended), which it does only when it has said what it had to say.
export async function expectUtterances(page, wanted, timeout = watchdog) {
  const heard = await utterancesUpTo(page, wanted.length, timeout);
  await page.waitForFunction(() => window.quilmor.waitingForKey || window.quilmor.ended, { timeout });
  const all = await page.evaluate(() => window.quilmor.vx.slice());
  if (JSON.stringify(all) !== JSON.stringify(wanted))
    throw new Error(`utterances differ:\n heard  ${JSON.stringify(all)}\n wanted ${JSON.stringify(wanted)}`);
  return heard;
}
// The lines of the page shown, as the page's text holds them (the typed answer is the field's).
export const pageText = (page) => page.evaluate(() => window.quilmor.pageLines());
export async function titleIs(page, title) {
  await page.waitForFunction((t) => document.title === t, { timeout: watchdog }, title);
}

// --- with a screen reader (inside orca_desktop.sh) ---------------------------------------------

// Chromium headed on the private desktop, its accessibility on for the screen reader, in a
// profile of its own, opening `url`.
export async function launchHeaded(url) {
  const profile = mkdtempSync(path.join(tmpdir(), 'quil-chromium-'));
  const args = ['--force-renderer-accessibility', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-gpu', '--disable-quic',
                '--window-position=0,0', '--window-size=1024,768', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: [...args, url],
                                           headless: false, defaultViewport: null, protocolTimeout: watchdog });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// What Orca has said, utterance by utterance, from the index `from` on: the capture's lines
// "RATE PITCH LANGUAGE TEXT", a text going on over the lines that follow it.
export function heardSince(from) {
  const heard = [];
  for (const line of readFileSync(process.env.QUIL_ORCA_CAPTURE, 'utf8').split('\n')) {
    const said = /^-?\d+ -?\d+ \S+ (.*)$/.exec(line);
    if (said) heard.push(said[1]);
    else if (heard.length > 0 && line !== '') heard[heard.length - 1] += ` ${line}`;
  }
  return heard.slice(from);
}
// Waits (bounded) until Orca has said these texts in this order from the index `from` on;
// returns what it said from there.
export async function waitToHear(from, texts, timeout = watchdog) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const heard = heardSince(from);
    const said = heard.join(' ');
    let at = 0;
    if (texts.every((text) => (at = said.indexOf(text, at)) >= 0 && (at += text.length))) return heard;
    if (Date.now() > deadline)
      throw new Error(`Orca did not say ${JSON.stringify(texts)}; it said:\n${heard.join('\n')}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
// Presses a key (an X key name: Return, 2, space) as the keyboard does, to the focused window.
export async function orcaKey(name) {
  execFileSync('xdotool', ['key', '--delay', '30', name], { timeout: watchdog });
}
// Types the text ("\r" is Return) as the keyboard does.
export async function orcaType(text) {
  for (const piece of text.split(/(\r)/)) {
    if (piece === '\r') await orcaKey('Return');
    else if (piece !== '') execFileSync('xdotool', ['type', '--delay', '60', piece], { timeout: watchdog });
  }
}

// --- copies of the site ----------------------------------------------------------------------
// The files of the site its service worker keeps, beside the worker itself.
export const kSiteFiles = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
                           'quilmor.js', 'quilmor.wasm'];
// A copy of the built site (QUIL_SITE) in a folder of its own, for a server the test may stop.
export function siteCopy() {
  const folder = mkdtempSync(path.join(tmpdir(), 'quil-site-'));
  cpSync(process.env.QUIL_SITE, folder, { recursive: true });
  return folder;
}
// Writes the copy's service worker again for its files as they are now (a new build), with the
// project's template (QUIL_SOURCE). The files are dated a few seconds on, as a build deployed a
// moment later would be: the server dates files in whole seconds, and a worker rewritten in the
// second the browser last fetched it would be answered "not modified", so never updated.
export function rebuildServiceWorker(folder) {
  const source = process.env.QUIL_SOURCE;
  execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${source}/src/platform/web/sw.js.in`,
                         `-DFILES=${kSiteFiles.join(';')}`, '-P', `${source}/programs/web/service_worker.cmake`]);
  const later = Date.now() / 1000 + 3;
  for (const name of readdirSync(folder)) utimesSync(path.join(folder, name), later, later);
}
// Waits until the page is controlled by the site's service worker.
export const workerReady = (page) => page.waitForFunction(
  () => navigator.serviceWorker.controller !== null, { timeout: watchdog });

// --- visitors ---------------------------------------------------------------------------------
// Loads `url` in `page` and waits until it shows its first page.
export async function visit(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelector('#page-text h2') !== null, { timeout: watchdog });
}
// A visitor of their own (empty storage) of `url` in `browser` (from launch()), on `device`
// (a puppeteer device, or a viewport); `keypad`: the keypad shown by the visitor's stored
// choice; `beforeLoad`: a script run before the page's own. The page shows its first page.
export async function visitor(browser, url, { device = null, keypad = false, beforeLoad = null } = {}) {
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  if (device && device.userAgent) await page.emulate(device);
  else await page.setViewport(device || { width: 1024, height: 768 });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  if (keypad) await page.evaluateOnNewDocument(() => localStorage.setItem('quilmor.keypad', 'shown'));
  await visit(page, url);
  return { context, page };
}
// Runs `run` with a visitor of its own (`visitor`'s arguments), whose browser context is
// closed after it.
export async function asVisitor(browser, url, options, run) {
  const { context, page } = await visitor(browser, url, options);
  try {
    await run(page, context);
  } finally {
    await context.close();
  }
}
// Types `keys` on the keyboard: "\r" as Return, "\b" as Backspace.
export async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else if (key === '\b') await page.keyboard.press('Backspace');
    else await page.keyboard.type(key);
  }
}
