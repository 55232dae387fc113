// The browser edition on the devices a visitor brings: a phone or tablet by touch alone, a
// desktop whose browser keeps its own keys, a visit with no network, a copy opened from disk,
// more contrast, and the stored states that once broke it. Chromium headless, compared with
// what the test backend gives for the same keys.
// Usage: node --test device_test.mjs, with QUIL_SITE, QUIL_EXPECTED_RUN and QUIL_SOURCE (the
// project's folder) set.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { KnownDevices } from 'puppeteer-core';
import { watchdog, canvasDots, differingDots, expected, expectUtterances, kSiteFiles, launch, menuLines, pageText,
         rebuildServiceWorker, serve, setupKeys, siteCopy, titleIs, typeKeys, utterancesUpTo, workerReady,
         asVisitor as sharedAsVisitor, visit as sharedVisit, visitor as sharedVisitor } from './lib.mjs';

const siteFolder = process.env.QUIL_SITE;
const sourceFolder = process.env.QUIL_SOURCE;
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let site, chromium;
before(async () => {
  assert.ok(siteFolder && process.env.QUIL_EXPECTED_RUN && sourceFolder,
            'QUIL_SITE, QUIL_EXPECTED_RUN and QUIL_SOURCE must be set');
  site = await serve(siteFolder);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  site?.stop();
});

// A visitor of their own on `device`, of the site or of `url`.
const visitor = ({ url = site.url, ...options } = {}) => sharedVisitor(chromium, url, options);
const asVisitor = ({ url = site.url, ...options } = {}, run) => sharedAsVisitor(chromium, url, options, run);
const visit = (page, url = site.url) => sharedVisit(page, url);
const box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
});
const answerShown = (page) => page.waitForFunction(() => !document.getElementById('answer').hidden, { timeout: watchdog });

// --- touch alone --------------------------------------------------------------------------
// Taps a keypad button by the key it sends.
async function tap(page, name) {
  const buttons = await page.$$('#keypad button');
  for (const button of buttons)
    if ((await button.evaluate((b) => b.textContent)) === name) return button.tap();
  throw new Error(`no keypad button ${name}`);
}
// Gives the keys as a touch visitor does: "\r" and "\b" as taps on Return and Backspace,
// characters as taps on the keypad, or, at a prompt, as a soft keyboard's characters (an
// `input` event with no keydown) into the focused answer field.
async function touchKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await tap(page, 'Return');
    else if (key === '\b') await tap(page, 'Backspace');
    else if (await page.evaluate(() => document.activeElement === document.getElementById('answer')))
      await page.keyboard.sendCharacter(key);
    else await tap(page, key === ' ' ? 'Space' : key);
  }
}

describe('a phone, by touch alone', () => {
  it('shows a keypad of real buttons, each 44 by 44 at least, named by the key it sends', () => asVisitor({ device: KnownDevices['Pixel 5'] }, async (page) => {
    assert.equal(await page.$eval('#keypad', (k) => k.hidden), false);
    assert.equal(await page.$eval('#keys-switch', (b) => b.getAttribute('aria-pressed')), 'true');
    const names = [];
    for (const button of await page.$$('#keypad button')) {
      const node = await page.accessibility.snapshot({ root: button });
      names.push(`${node.role} ${node.name}`);
    }
    assert.deepEqual(names.sort(), ['7', '8', '9', 'Backspace', '4', '5', '6', '-', '1', '2', '3', '.', '0', 'Space',
                                    'Return'].map((n) => `button ${n}`).sort());
    for (const size of await page.$$eval('#keypad button', (bs) => bs.map((b) => ({ width: b.offsetWidth, height: b.offsetHeight }))))
      assert.ok(size.width >= 44 && size.height >= 44, JSON.stringify(size));
  }));
  it('answers QUILSET and a whole chi-square session by taps and a soft keyboard, as the test backend speaks them', () => asVisitor({ device: KnownDevices['Pixel 5'] }, async (page) => {
    await titleIs(page, 'QUILSET');
    await touchKeys(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
    const setup = expected('quilset', setupKeys(1, 2)).utterances;
    await expectUtterances(page, [...setup, ...expected('quilmor', '2', '2', '1', '0', '').utterances]);
    await visit(page);
    await utterancesUpTo(page, 7);
    // Past the four pages that explain the analysis to the first row's prompt: its two
    // numbers with a space between are a text (a decimal keyboard has no space).
    await touchKeys(page, '3\r\r\r\r');
    await answerShown(page);
    const field = await page.$eval('#answer', (a) => ({ mode: a.inputMode, label: a.getAttribute('aria-label'),
                                                         focused: document.activeElement === a }));
    const promptLines = (await pageText(page)).filter((line) => !line.startsWith('?'));
    assert.deepEqual(field, { mode: 'text', label: promptLines.join(' '), focused: true });
    // A slip mended with the keypad's Backspace, the rows typed, the result, the menu after it.
    const keys = '10 2\b20\r30 40\r\r2';
    await touchKeys(page, keys);
    const wanted = expected('quilmor', '2', '2', '1', '0', `3\r\r\r\r${keys}`);
    await expectUtterances(page, wanted.utterances);
    assert.equal(differingDots(await canvasDots(page), wanted.dots), 0);
    assert.equal(await page.$eval('#answer', (a) => a.hidden), true);
    assert.deepEqual(page.errors, []);
  }));
  for (const [name, side] of [['Pixel 5', false], ['Pixel 5 landscape', true], ['iPad Mini', false],
                              ['iPad Mini landscape', true]]) {
    it(`lays out the page and the keypad without overlap on ${name}, the keypad ${side ? 'beside' : 'below'}`, () => asVisitor({ device: KnownDevices[name] }, async (page) => {
      const view = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      const screen = await box(page, '#screen');
      const keypad = await box(page, '#keypad');
      assert.ok(Math.abs(screen.width / screen.height - 4 / 3) < 0.02, JSON.stringify(screen));
      assert.ok(screen.left >= 0 && screen.top >= 0 && screen.right <= view.width + 0.5 && screen.bottom <= view.height + 0.5);
      assert.ok(keypad.right <= view.width + 0.5 && keypad.bottom <= view.height + 0.5, JSON.stringify(keypad));
      if (side) assert.ok(keypad.left >= screen.right, `${JSON.stringify(screen)} ${JSON.stringify(keypad)}`);
      else assert.ok(keypad.top >= screen.bottom, `${JSON.stringify(screen)} ${JSON.stringify(keypad)}`);
      // In portrait the page takes the full width, at the top.
      if (view.height > view.width)
        assert.ok(Math.abs(screen.width - view.width) < 1 && screen.top < 1, JSON.stringify(screen));
      const pixelated = await page.$eval('#screen', (c) => getComputedStyle(c).imageRendering);
      assert.ok(['pixelated', 'crisp-edges'].includes(pixelated), pixelated);
    }));
  }
});

// --- the desktop's keys ------------------------------------------------------------------
describe('a desktop browser', () => {
  it("leaves the browser its own keys, which never reach the program, and Tab moves out of the page and back", () => asVisitor({}, async (page) => {
    await typeKeys(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
    await visit(page);
    const menu = await utterancesUpTo(page, 7);
    // Every key as a listener at the window sees it, and every key sent to the program.
    await page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', (e) => window.seen.push(`${e.key} ${e.defaultPrevented}`));
      window.sent = [];
      const ccall = Module.ccall;
      Module.ccall = (name, ...rest) => {
        if (name !== 'quil_ctrl_up') window.sent.push(`${name} ${rest[2][0]}`);
        return ccall(name, ...rest);
      };
    });
    const browserKeys = [['Control', 'KeyF'], ['Control', 'KeyL'], ['Control', 'Equal'], ['Control', 'KeyC'],
                         ['Alt', 'KeyD'], ['Meta', 'KeyA'], ['Control', 'ArrowRight'], ['Control', 'KeyR'], ['F5'], ['F12'], ['F11'],
                         ['Alt', 'ArrowLeft'], ['Tab']];
    for (const keys of browserKeys) {
      for (const key of keys) await page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.keyboard.up(key);
    }
    const seen = await page.evaluate(() => window.seen.filter((s) => !/^(Control|Alt|Meta) /.test(s)));
    assert.deepEqual(seen, ['f false', 'l false', '= false', 'c false', 'd false', 'a false', 'ArrowRight false',
                            'r false', 'F5 false', 'F12 false', 'F11 false', 'ArrowLeft false', 'Tab false']);
    // Of them the program was sent the modifiers alone (the listener's Ctrl among them), nothing else.
    assert.deepEqual((await page.evaluate(() => window.sent)).filter((s) => !/ (Control|Alt|Meta)$/.test(s)), []);
    // Tab left the page for the controls; Shift+Tab comes back to it.
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'program');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'program');
    // The program's keys are its own, the listener's Ctrl+Left among them.
    await page.evaluate(() => { window.seen = []; });
    await page.keyboard.down('Control');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Control');
    await expectUtterances(page, [...menu, ...menu]);
    await typeKeys(page, '1');
    assert.deepEqual(await page.evaluate(() => window.seen), ['Control false', 'ArrowLeft true', '1 true']);
    const firstPage = expected('quilmor', '2', '2', '1', '0', '1').utterances.slice(menu.length);
    await expectUtterances(page, [...menu, ...menu, ...firstPage]);
    assert.deepEqual(page.errors, []);
  }));
  it('asks a name in a text field named by the prompt, typed by the keyboard, gone at Return', () => asVisitor({}, async (page) => {
    await typeKeys(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
    await utterancesUpTo(page, 7);
    await typeKeys(page, '!');
    await answerShown(page);
    assert.deepEqual(await page.$eval('#answer', (a) => [a.inputMode, a.getAttribute('aria-label'), document.activeElement === a,
                                                            parseFloat(getComputedStyle(a).fontSize)]),
                     ['text', 'Enter name of condition then press return.', true, 32]);
    await typeKeys(page, 'anxietx');
    await page.keyboard.press('Backspace');
    await typeKeys(page, 'y');
    assert.equal(await page.$eval('#answer', (a) => a.value), 'anxiety');
    await typeKeys(page, '\r');
    // The next prompt asks a number: the field comes back for it, a decimal keyboard's.
    const keys = '!anxietx\by\r';
    await expectUtterances(page, [...expected('quilset', setupKeys(1, 2)).utterances,
                                  ...expected('quilmor', '2', '2', '1', '0', keys).utterances]);
    assert.deepEqual(await page.$eval('#answer', (a) => [a.hidden, a.inputMode, a.value, a.getAttribute('aria-label')]),
                     [false, 'decimal', '', 'Enter initial probability as decimal fraction and press return.']);
    await typeKeys(page, '.3\r');
    await page.waitForFunction(() => document.getElementById('answer').hidden, { timeout: watchdog });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'program');
  }));
  it('shows the keypad when asked by the Keys switch, and remembers it', () => asVisitor({}, async (page) => {
    assert.equal(await page.$eval('#keypad', (k) => k.hidden), true);
    await page.click('#keys-switch');
    assert.equal(await page.$eval('#keypad', (k) => k.hidden), false);
    assert.equal(await page.$eval('#keys-switch', (b) => b.getAttribute('aria-pressed')), 'true');
    await visit(page);
    assert.equal(await page.$eval('#keypad', (k) => k.hidden), false);
    // Its keys reach the program: QUILSET answered by clicks.
    for (const name of ['Return', '1', '2', '2']) {
      const [button] = await page.$$(`xpath/.//div[@id="keypad"]/button[text()="${name}"]`);
      await button.click();
    }
    await titleIs(page, 'QUILMOR');
    await expectUtterances(page, [...expected('quilset', setupKeys(1, 2)).utterances,
                                  ...expected('quilmor', '2', '2', '1', '0', '').utterances]);
  }));
  it('has no accessibility violations that axe-core finds with the keypad and the answer field shown', () => asVisitor({ device: KnownDevices['Pixel 5'] }, async (page) => {
    await touchKeys(page, setupKeys(2, 2));
    await titleIs(page, 'QUILMOR');
    await touchKeys(page, '3\r\r\r\r');
    await answerShown(page);
    await page.evaluate(axeSource);
    const results = await page.evaluate(() => window.axe.run(document));
    assert.deepEqual(results.violations.map((v) => `${v.id}: ${v.help}`), []);
  }));
});

// --- the page's lines, copied -----------------------------------------------------------
describe('results to keep', () => {
  it("copies the page's lines as text with the Copy page button", () => asVisitor({}, async (page, context) => {
    await context.overridePermissions(site.url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write',
                                                                    'clipboard-sanitized-write']);
    await typeKeys(page, setupKeys(2, 2));
    await titleIs(page, 'QUILMOR');
    await page.waitForFunction(() => window.quilmor.pageLines().length === 6, { timeout: watchdog });
    await page.click('#copy-page');
    await page.waitForFunction(() => document.getElementById('copy-status').textContent !== '', { timeout: watchdog });
    assert.equal(await page.$eval('#copy-status', (s) => s.textContent), 'Page copied');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), menuLines.join('\n') + '\n');
    // At a prompt: its lines, then its "?" and the answer as typed, as the page's texts stand.
    await typeKeys(page, '@12');
    await page.waitForFunction(() => document.getElementById('answer').value === '12', { timeout: watchdog });
    await page.click('#copy-page');
    await page.waitForFunction(() => document.getElementById('copy-status').textContent === 'Page copied', { timeout: watchdog });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 'Enter number of trials\nand press return.\n?12\n');
  }));
});

// --- contrast ----------------------------------------------------------------------------
describe('more contrast', () => {
  const brightened = (dots) => dots.map((d) => (d >= 1 && d <= 6 ? d + 8 : d));
  for (const media of [[{ name: 'forced-colors', value: 'active' }], [{ name: 'prefers-contrast', value: 'more' }]]) {
    it(`presents colours 1 to 6 as 9 to 14 with ${media[0].name}: ${media[0].value}, and as drawn without`, () => asVisitor({}, async (page) => {
      const client = await page.createCDPSession();
      await client.send('Emulation.setEmulatedMedia', { features: media });
      await typeKeys(page, setupKeys(1, 2));
      await titleIs(page, 'QUILMOR');
      await visit(page);
      const wanted = expected('quilmor', '2', '2', '1', '0', '');
      await expectUtterances(page, wanted.utterances);
      assert.ok(wanted.dots.some((d) => d >= 1 && d <= 6), 'the menu has dark colours');
      assert.equal(await page.evaluate(() => window.quilmor.presentedInMoreContrast), true);
      assert.equal(differingDots(await canvasDots(page), brightened(Array.from(wanted.dots))), 0);
      await client.send('Emulation.setEmulatedMedia', { features: [{ name: media[0].name, value: media[0].name === 'forced-colors' ? 'none' : 'no-preference' }] });
      await page.waitForFunction(() => window.quilmor.presentedInMoreContrast === false, { timeout: watchdog });
      assert.equal(differingDots(await canvasDots(page), wanted.dots), 0);
    }));
  }
});

// --- offline and installable ---------------------------------------------------------------

describe('offline and installable', () => {
  it('starts QUILMOR with no network after a first visit', async () => {
    const folder = siteCopy();
    const own = await serve(folder);
    const { context, page } = await visitor({ url: own.url });
    try {
      await workerReady(page);
      await typeKeys(page, setupKeys(1, 2));
      await titleIs(page, 'QUILMOR');
      own.stop();
      await page.setOfflineMode(true);
      await visit(page, own.url);
      await titleIs(page, 'QUILMOR');
      await expectUtterances(page, expected('quilmor', '2', '2', '1', '0', '').utterances);
      await visit(page, `${own.url}?setup`); // the page whatever its query
      await titleIs(page, 'QUILSET');
    } finally {
      await context.close();
      own.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
  it('replaces the cached site with a new build at the next visit', async () => {
    const folder = siteCopy();
    const own = await serve(folder);
    const { context, page } = await visitor({ url: own.url });
    try {
      await workerReady(page);
      const before = await page.evaluate(() => caches.keys());
      const index = path.join(folder, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', '<meta name="build" content="new">\n<title>'));
      rebuildServiceWorker(folder);
      await visit(page, own.url);
      // What the page and its worker stand at, told when a wait below fails.
      const failedWith = async (error) => {
        const state = await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          return JSON.stringify({ caches: await caches.keys(), active: registration?.active?.state,
                                  waiting: registration?.waiting?.state, installing: registration?.installing?.state,
                                  keysSent: window.quilmor.keysSent, update: window.quilmor.updateOutcome,
                                  siteChecked: await window.quilmor.siteChecked, worker: await window.quilmor.serviceWorker,
                                  build: document.querySelector('meta[name=quilmor-build]').content,
                                  activeBuild: await new Promise((resolve) => {
                                    const channel = new MessageChannel();
                                    channel.port1.onmessage = (event) => resolve(event.data);
                                    registration.active.postMessage('quilmor: which build', [channel.port2]);
                                    setTimeout(() => resolve('no answer'), 2000);
                                  }),
                                  controller: navigator.serviceWorker.controller?.state });
        });
        throw new Error(`${error.message}: ${state} before ${before}`);
      };
      await page.waitForFunction(() => document.querySelector('meta[name="build"]') !== null, { timeout: watchdog })
        .catch(failedWith);
      await page.waitForFunction(() => document.querySelector('#page-text h2') !== null, { timeout: watchdog });
      // The new build is shown at once; its worker takes over and replaces the old cache.
      await page.waitForFunction((old) => caches.keys().then((names) => !names.includes(old)), { timeout: watchdog },
                                 before[0]).catch(failedWith);
      const now = await page.evaluate(() => caches.keys());
      assert.equal(before.length, 1);
      assert.equal(now.length, 1);
      assert.notEqual(now[0], before[0]);
    } finally {
      await context.close();
      own.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
  it('has a valid manifest and a service worker that keeps every file of the site', () => asVisitor({}, async (page, context) => {
    await workerReady(page);
    const client = await page.createCDPSession();
    const manifest = await client.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, 'QUILMOR');
    assert.equal(parsed.display, 'standalone');
    assert.equal(new URL(parsed.start_url, manifest.url).href, site.url);
    for (const icon of parsed.icons) {
      const png = Buffer.from(await page.evaluate(async (src) => Array.from(new Uint8Array(
        await (await fetch(src)).arrayBuffer())), icon.src));
      assert.equal(png.subarray(1, 4).toString(), 'PNG');
      assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes);
    }
    const installability = await client.send('Page.getInstallabilityErrors');
    // A browser context of its own is an incognito one, where nothing is installed.
    assert.deepEqual(installability.installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    const cached = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      return (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1));
    });
    assert.deepEqual(cached.sort(), ['', ...kSiteFiles].sort());
  }));
  it('says plainly in an alert that the folder must be served when opened from disk', async () => {
    const { context, page } = await (async () => {
      const context = await chromium.browser.createBrowserContext();
      return { context, page: await context.newPage() };
    })();
    try {
      await page.goto(`file://${siteFolder}/index.html`, { waitUntil: 'load' });
      await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: watchdog });
      const alert = await page.$eval('#failure', (a) => ({ role: a.getAttribute('role'), text: a.textContent,
                                                            shown: a.getBoundingClientRect().height > 0 }));
      assert.equal(alert.role, 'alert');
      assert.ok(alert.shown);
      assert.match(alert.text, /quilmor\.wasm did not load/);
      assert.match(alert.text, /must be served: run scripts\/run-web\.sh, or serve the folder with any web server/);
    } finally {
      await context.close();
    }
  });
});

// --- stored states that once broke the page ----------------------------------------------
const storedPreferences = (page) => page.evaluate(() => localStorage.getItem('quilmor.speech.bytes'));
async function fasterOnce(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.up('Control');
}

describe('stored states', () => {
  it('keeps every byte of the speech preferences: a NUL and bytes that are not UTF-8', () => asVisitor({}, async (page) => {
    await typeKeys(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
    // As an earlier build kept them, as text: a NUL in a comment cut the rest off.
    await page.evaluate(() => localStorage.setItem('quilmor.speech.conf', 'rate = 200\n# \u0000 caf\u00e9\npitch = 60\n'));
    await visit(page);
    assert.equal(await page.evaluate(() => window.quilmor.speech.wordsPerMinute), 200);
    await fasterOnce(page);
    const rate = await page.evaluate(() => window.quilmor.speech.wordsPerMinute);
    assert.ok(rate > 200);
    assert.equal(await storedPreferences(page), `rate = ${rate}\n# \u0000 caf\u00c3\u00a9\npitch = 60\n`);
    // As bytes: one that is no UTF-8 (E9) stays as it is.
    await page.evaluate(() => localStorage.setItem('quilmor.speech.bytes', '# caf\u00e9 \u0000\nrate = 300\n'));
    await visit(page);
    assert.equal(await page.evaluate(() => window.quilmor.speech.wordsPerMinute), 300);
    await fasterOnce(page);
    const faster = await page.evaluate(() => window.quilmor.speech.wordsPerMinute);
    assert.equal(await storedPreferences(page), `# caf\u00e9 \u0000\nrate = ${faster}\n`);
    assert.equal(await page.evaluate(() => localStorage.getItem('quilmor.speech.conf')), null);
  }));
  it('says why the page is blank when the stored settings are a folder, and the setup replaces it', () => asVisitor({}, async (page) => {
    await typeKeys(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
    await page.evaluate(async () => {
      Module.FS.unlink('/quilmor/QUILMOR.DAT');
      Module.FS.mkdir('/quilmor/QUILMOR.DAT');
      Module.FS.writeFile('/quilmor/QUILMOR.DAT/inside', 'x');
      if (!(await Module.quilmorStoreFolder())) throw new Error('the folder was not stored');
      // The copy kept beside the folder is gone too: it would start QUILMOR on its own.
      localStorage.removeItem('quilmor.settings.bytes');
    });
    await page.goto(site.url, { waitUntil: 'load' });
    await titleIs(page, 'QUILMOR');
    await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: watchdog });
    const notice = await page.$eval('#notice', (n) => ({ role: n.getAttribute('role'), text: n.textContent,
                                                         link: n.querySelector('a').getAttribute('href') }));
    assert.deepEqual(notice, { role: 'alert', link: '?setup',
                               text: 'The stored settings (QUILMOR.DAT) are a folder, not a file, so QUILMOR has ' +
                                     'nothing to show. Run the setup again to replace them.' });
    await page.click('#notice a');
    await page.waitForFunction(() => document.querySelector('#page-text h2') !== null, { timeout: watchdog });
    await titleIs(page, 'QUILSET');
    await typeKeys(page, setupKeys(1, 3));
    await titleIs(page, 'QUILMOR');
    await visit(page);
    const wanted = expected('quilmor', '3', '6', '1', '0', '');
    await expectUtterances(page, wanted.utterances);
    assert.equal(differingDots(await canvasDots(page), wanted.dots), 0);
    assert.equal(await page.$eval('#notice', (n) => n.hidden), true);
  }));
  it("keeps QUILSET's new settings through a reload just after the last answer", () => asVisitor({}, async (page) => {
    await typeKeys(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
    await visit(page, `${site.url}?setup`);
    await typeKeys(page, '\r13');
    await page.waitForFunction(() => window.quilmor.waitingForKey && window.quilmor.pageLines()[0] === 'Select Screen:',
                               { timeout: watchdog });
    // The last answer and the reload in one go.
    await page.evaluate(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: '2', code: 'Digit2' }));
      location.replace(location.pathname);
    });
    await page.waitForFunction(() => location.search === '' && document.readyState === 'complete', { timeout: watchdog });
    await page.waitForFunction(() => document.querySelector('#page-text h2') !== null, { timeout: watchdog });
    await titleIs(page, 'QUILMOR');
    const wanted = expected('quilmor', '3', '6', '1', '0', '');
    await expectUtterances(page, wanted.utterances);
    assert.equal(differingDots(await canvasDots(page), wanted.dots), 0);
  }));
});
