// The browser edition as a low-vision visitor meets it: every window size and browser zoom
// with and without the keypad (labels whole, the answer field wide, the page never smaller as
// the zoom grows, everything reachable by scrolling at 320 CSS pixels), the focus ring seen
// and measured from screenshots, the answer being typed magnified on the page as the core
// presents it, taps on the page, the layout still at load, and the first page heard with the
// real voices of a Speech Dispatcher behind Chromium.
// Usage: node --test low_vision_test.mjs, with QUIL_SITE, QUIL_EXPECTED_RUN and QUIL_SOURCE set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import puppeteer from 'puppeteer-core';
import { differingDots, expected, expectUtterances, inFirefox, KnownDevices, launch, palette, serve, setupKeys,
         titleIs, typeKeys, watchdog, asVisitor as sharedAsVisitor, visit as sharedVisit,
         visitor as sharedVisitor } from './lib.mjs';

const siteFolder = process.env.QUIL_SITE;
const sourceFolder = process.env.QUIL_SOURCE;
const kWatchdog = watchdog; // milliseconds: only a hang takes this long

let site, browser;
before(async () => {
  assert.ok(siteFolder && process.env.QUIL_EXPECTED_RUN && sourceFolder,
            'QUIL_SITE, QUIL_EXPECTED_RUN and QUIL_SOURCE must be set');
  site = await serve(siteFolder);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  site?.stop();
});

// A visitor of their own (empty storage) with this viewport or device; `keypad`: the keypad
// shown by the visitor's stored choice. The page is loaded and shows its first page.
const visitor = (options) => sharedVisitor(browser, site.url, options);
const asVisitor = (options, run) => sharedAsVisitor(browser, site.url, options, run);
const visit = (page, url = site.url) => sharedVisit(page, url);
const waitingForKey = (page) => page.waitForFunction(() => window.quilmor.waitingForKey, { timeout: kWatchdog });
// QUILSET answered (voice on, medium print), then QUILMOR's prompt for a condition's name.
async function toNamePrompt(page) {
  await typeKeys(page, setupKeys(1, 2));
  await titleIs(page, 'QUILMOR');
  await typeKeys(page, '!');
  await page.waitForFunction(() => !document.getElementById('answer').hidden, { timeout: kWatchdog });
}

// --- window sizes and zoom -----------------------------------------------------------------
// The browser's zoom as the page meets it: the same window in device pixels, its CSS pixels
// fewer by the zoom and that many device pixels to each (through the DevTools protocol, or
// WebDriver BiDi in Firefox). A window that does not divide is rounded up, never smaller.
// Waits for the page's resize event (its layout runs there) and the frame after it.
async function zoomTo(page, window, zoom) {
  const width = Math.ceil(window.width / zoom), height = Math.ceil(window.height / zoom);
  await page.evaluate(() => {
    window.resized = new Promise((resolve) => addEventListener('resize', () => requestAnimationFrame(resolve), { once: true }));
  });
  await page.setViewport({ width, height, deviceScaleFactor: zoom });
  await page.evaluate(() => window.resized);
  assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio]), [width, height, zoom]);
}
// What the layout gives at the present size and zoom, measured in the page.
const measure = (page) => page.evaluate(() => {
  const rect = (element) => element.getBoundingClientRect();
  const field = document.getElementById('answer');
  const style = getComputedStyle(field);
  const probe = Object.assign(document.createElement('span'), { textContent: '0'.repeat(16) });
  probe.style.font = style.font;
  probe.style.whiteSpace = 'pre';
  document.body.append(probe);
  const sixteen = probe.getBoundingClientRect().width;
  probe.remove();
  const controls = document.getElementById('controls');
  const controlsStyle = getComputedStyle(controls);
  const buttons = [...document.querySelectorAll('#controls button')].filter((b) => b.offsetParent !== null);
  const screen = rect(document.getElementById('screen'));
  const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  return {
    pageDevicePixels: screen.width * devicePixelRatio,
    aspect: screen.width / screen.height,
    cut: buttons.filter((b) => b.scrollWidth > b.clientWidth).map((b) => `${b.textContent} ${b.scrollWidth}>${b.clientWidth}`),
    buttons: buttons.length,
    fieldShown: !field.hidden && field.offsetWidth > 0,
    fieldText: field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
    sixteen,
    fieldWidth: field.offsetWidth,
    controlsRoom: controls.clientWidth - parseFloat(controlsStyle.paddingLeft) - parseFloat(controlsStyle.paddingRight),
    overlapping: [...buttons, field].filter((e) => overlap(rect(e), screen)).map((e) => e.textContent || e.id),
  };
});

const kWindows = [[667, 375], [568, 320], [1024, 768], [1280, 900], [1280, 1024], [390, 844]];
describe('every window and zoom', () => {
  for (const keypad of [false, true]) {
    it(`keeps every label whole, the answer field 16 large characters wide and the page as large at 200% and 400% zoom, ${keypad ? 'with' : 'without'} the keypad`, () => asVisitor({ keypad }, async (page) => {
      await toNamePrompt(page);
      const failures = [];
      for (const [width, height] of kWindows) {
        const window = { width, height };
        let atFirst = null;
        for (const zoom of [1, 2, 4]) {
          await zoomTo(page, window, zoom);
          const m = await measure(page);
          const where = `${width}x${height} at ${zoom * 100}%`;
          atFirst ??= m.pageDevicePixels;
          if (m.cut.length > 0) failures.push(`${where}: labels cut: ${m.cut.join(', ')}`);
          if (m.buttons !== (keypad ? 17 : 2)) failures.push(`${where}: ${m.buttons} buttons shown`);
          if (!m.fieldShown) failures.push(`${where}: no answer field`);
          else if (m.fieldText < m.sixteen - 0.5 && m.fieldWidth < m.controlsRoom - 0.5)
            failures.push(`${where}: the field holds ${m.fieldText} px for 16 characters of ${m.sixteen} px, and is ${m.fieldWidth} px of ${m.controlsRoom}`);
          if (m.pageDevicePixels < atFirst - 0.01)
            failures.push(`${where}: the page ${m.pageDevicePixels} device pixels wide, at 100% ${atFirst}`);
          if (Math.abs(m.aspect - 4 / 3) > 0.01) failures.push(`${where}: the page's aspect ${m.aspect}`);
          if (m.overlapping.length > 0) failures.push(`${where}: over the page: ${m.overlapping.join(', ')}`);
        }
        await zoomTo(page, window, 1);
      }
      assert.deepEqual(failures, []);
      // The keys keep their names where their labels wrap.
      await zoomTo(page, { width: 390, height: 844 }, 4);
      if (keypad && !inFirefox) {
        const names = [];
        for (const button of await page.$$('#keypad button')) names.push((await page.accessibility.snapshot({ root: button })).name);
        assert.ok(names.includes('Backspace') && names.includes('Return') && names.includes('Space'), names.join(' '));
      }
      assert.deepEqual(page.errors, []);
    }));
  }

  // WCAG's reflow: at 320 CSS pixels of width nothing needs a sideways scroll, nothing sits
  // above or beside the document, and each control comes fully into the window by scrolling.
  for (const [what, window, zoom] of [['a window of 320 by 256', { width: 320, height: 256 }, 1],
                                      ['1280 by 1024 at 400%', { width: 1280, height: 1024 }, 4]]) {
    it(`reaches every control by scrolling in one direction in ${what}`, () => asVisitor({ keypad: true }, async (page) => {
      await toNamePrompt(page);
      await zoomTo(page, { width: 1280, height: 1024 }, 1);
      await zoomTo(page, window, zoom);
      const reach = await page.evaluate(async () => {
        const root = document.documentElement;
        const controls = [document.getElementById('program'), document.getElementById('answer'),
                          ...document.querySelectorAll('#controls button')];
        const out = [];
        for (const element of controls) {
          const before = element.getBoundingClientRect();
          if (before.left + scrollX < -0.5 || before.top + scrollY < -0.5) out.push(`${element.id || element.textContent} above or left of the document`);
          element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
          await new Promise(requestAnimationFrame);
          const r = element.getBoundingClientRect();
          const whole = r.left >= -0.5 && r.right <= root.clientWidth + 0.5 &&
                        (r.height > innerHeight || (r.top >= -0.5 && r.bottom <= innerHeight + 0.5));
          if (!whole) out.push(`${element.id || element.textContent} not in the window: ${JSON.stringify(r)}`);
        }
        return { out, sideways: root.scrollWidth - root.clientWidth, scrolls: root.scrollHeight > root.clientHeight,
                 overflow: getComputedStyle(document.body).overflowY };
      });
      assert.deepEqual(reach.out, []);
      assert.ok(reach.sideways <= 0, `${reach.sideways} px to scroll sideways`);
      assert.ok(reach.scrolls, 'the controls below the page, reached by scrolling');
      assert.notEqual(reach.overflow, 'hidden');
    }));
  }
});

// --- the focus ring --------------------------------------------------------------------------
// sRGB relative luminance and the contrast ratio of two colours.
const luminance = ([r, g, b]) => {
  const linear = (c) => ((c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
};
const contrast = (a, b) => {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};
// The screenshot's pixels as RGB triples, read back in the page from a PNG.
async function pixels(page, clip) {
  const png = await page.screenshot({ clip, encoding: 'base64' });
  return page.evaluate(async (data, width, height) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0, width, height);
    return Array.from(context.getImageData(0, 0, width, height).data);
  }, png, clip.width, clip.height);
}

// Takes the focus to a mark of no size before everything, so that Tab goes on from there.
function focusStartOfDocument() {
  let mark = document.getElementById('start-mark');
  if (!mark) {
    mark = Object.assign(document.createElement('span'), { id: 'start-mark', tabIndex: -1 });
    mark.style.position = 'absolute';
    document.body.prepend(mark);
  }
  mark.focus();
}

describe('the focus', { skip: inFirefox && 'headless firefox-esr gives the same screenshot with the focus and without it after Tab here' }, () => {
  it('shows a ring of 3:1 or more against what surrounds it on the program, the answer field and every button', () => asVisitor({ keypad: true }, async (page) => {
    await toNamePrompt(page);
    // The caret alone would blink between two screenshots.
    await page.addStyleTag({ content: '#answer { caret-color: transparent; }' });
    // The focus order, and where each element stands (the focus moves nothing).
    const focusedNow = () => page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body || !e.closest('#stage')) return null;
      const r = e.getBoundingClientRect();
      return { name: e.tagName === 'BUTTON' ? e.textContent : e.id, left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const viewport = page.viewport();
    const margin = 8;
    const clipOf = (e) => {
      const x = Math.max(0, Math.floor(e.left - margin)), y = Math.max(0, Math.floor(e.top - margin));
      return { x, y, width: Math.min(viewport.width, Math.ceil(e.left + e.width + margin)) - x,
               height: Math.min(viewport.height, Math.ceil(e.top + e.height + margin)) - y };
    };
    const order = [];
    await page.evaluate(focusStartOfDocument);
    for (let element; order.length < 30; order.push(element)) {
      await page.keyboard.press('Tab');
      element = await focusedNow();
      if (!element || order.some((e) => e.name === element.name)) break;
    }
    await page.evaluate(focusStartOfDocument);
    const unfocused = [];
    for (const element of order) unfocused.push(await pixels(page, clipOf(element)));
    const seen = [];
    for (const [index, element] of order.entries()) {
      await page.keyboard.press('Tab');
      assert.equal((await focusedNow())?.name, element.name);
      // The pixels the focus changed in and about the element with a contrast of 3:1 or more
      // against the same pixel without the focus: a ring at least 2 pixels thick all round.
      const now = await pixels(page, clipOf(element));
      let strong = 0;
      for (let i = 0; i < now.length; i += 4)
        if (contrast(now.slice(i, i + 3), unfocused[index].slice(i, i + 3)) >= 3) ++strong;
      seen.push({ name: element.name, strong, perimeter: 2 * (element.width + element.height) });
    }
    const names = seen.map((s) => s.name);
    for (const name of ['program', 'answer', 'Backspace', 'Return', 'Space', '7', 'Keys', 'Copy page'])
      assert.ok(names.includes(name), `${name} never took the focus: ${names.join(', ')}`);
    assert.deepEqual(seen.filter((s) => s.strong < 2 * s.perimeter), []);
  }));
});

// --- the answer, large ---------------------------------------------------------------------
// How many of the canvas's pixels differ from these colour numbers, counted in the page.
const dotsDiffering = (page, wanted) => page.evaluate((base64, colours) => {
  const want = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const canvas = document.getElementById('screen');
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let differ = 0;
  for (let i = 0; i < want.length; ++i)
    if (((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]) !== colours[want[i]]) ++differ;
  return differ;
}, Buffer.from(wanted).toString('base64'), palette);

describe('the answer being typed', () => {
  for (const [size, scaleX, scaleY] of [[2, 2, 2], [3, 3, 6]]) {
    it(`is drawn on the page magnified at print size ${size}, as the core presents it, at each keystroke`, () => asVisitor({}, async (page) => {
      await typeKeys(page, setupKeys(1, size));
      await titleIs(page, 'QUILMOR');
      await typeKeys(page, '!');
      await page.waitForFunction(() => !document.getElementById('answer').hidden, { timeout: kWatchdog });
      // Keys, a slip mended, and characters from a soft keyboard (no keydown).
      let typed = '';
      for (const key of ['a', 'n', 'x', '\b', 'x', 'soft:i', 'soft:e']) {
        if (key.startsWith('soft:')) await page.keyboard.sendCharacter(key.slice(5));
        else await typeKeys(page, key);
        typed = key === '\b' ? typed.slice(0, -1) : typed + key.replace('soft:', '');
        await page.waitForFunction((t) => window.quilmor.waitingForKey && document.getElementById('answer').value === t,
                                   { timeout: kWatchdog }, typed);
        const wanted = expected('quilmor', String(scaleX), String(scaleY), '1', '0', `!${typed}`);
        assert.equal(await dotsDiffering(page, wanted.presented), 0, `"${typed}" as the core presents it`);
        assert.ok(differingDots(wanted.presented, wanted.dots) > 0, `"${typed}" is shown over the page`);
      }
      // Return: the program's own echo stands, and nothing over it.
      await typeKeys(page, '\r');
      const keys = `!${typed}\r`;
      const wanted = expected('quilmor', String(scaleX), String(scaleY), '1', '0', keys);
      await expectUtterances(page, [...expected('quilset', setupKeys(1, size)).utterances, ...wanted.utterances]);
      assert.equal(await dotsDiffering(page, wanted.dots), 0);
      assert.deepEqual(page.errors, []);
    }));
  }
});

// --- taps ------------------------------------------------------------------------------------
// Every call the page makes to the program from now on, in window.sentToProgram; and a count
// of the clicks the canvas has had, counted after the page's own handler has run.
function watchCalls() {
  window.sentToProgram = [];
  if (window.canvasClicks !== undefined) return;
  const ccall = Module.ccall;
  Module.ccall = (name, ...rest) => {
    window.sentToProgram.push(`${name} ${rest[2][0] ?? ''}`);
    return ccall(name, ...rest);
  };
  window.canvasClicks = 0;
  document.getElementById('screen').addEventListener('click', () => ++window.canvasClicks);
}
async function tapPage(page) {
  const before = await page.evaluate(() => window.canvasClicks);
  const screen = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });
  await page.touchscreen.tap(screen.x, screen.y);
  await page.waitForFunction((n) => window.canvasClicks > n, { timeout: kWatchdog }, before);
}

describe('taps on the page', { skip: inFirefox && 'the phone and its touch screen are emulated by Chromium alone' }, () => {
  it('answers "-anykey to continue-" with Return, brings the answer field at a prompt, and does nothing elsewhere', () => asVisitor({ device: KnownDevices['Pixel 5'] }, async (page) => {
    await titleIs(page, 'QUILSET');
    await page.evaluate(watchCalls);
    await tapPage(page);
    await expectUtterances(page, expected('quilset', '\r').utterances);
    assert.deepEqual(await page.evaluate(() => window.sentToProgram), ['quil_key_down Enter']);
    // The voice question: a tap sends nothing.
    await tapPage(page);
    assert.deepEqual(await page.evaluate(() => window.sentToProgram), ['quil_key_down Enter']);
    // The menu ends the program on the space bar: a tap never sends it.
    await page.evaluate(() => { for (const key of ['1', '2', '2']) window.dispatchEvent(new KeyboardEvent('keydown', { key, code: `Digit${key}` })); });
    await titleIs(page, 'QUILMOR');
    await expectUtterances(page, [...expected('quilset', setupKeys(1, 2)).utterances, ...expected('quilmor', '2', '2', '1', '0', '').utterances]);
    await page.evaluate(watchCalls);
    await tapPage(page);
    await tapPage(page);
    assert.deepEqual(await page.evaluate(() => window.sentToProgram), []);
    assert.equal(await page.evaluate(() => window.quilmor.ended ?? false), false);
    // At a prompt: the answer field, with the focus taken from it first.
    await page.keyboard.type('!');
    await page.waitForFunction(() => document.activeElement === document.getElementById('answer'), { timeout: kWatchdog });
    await page.evaluate(() => document.getElementById('program').focus());
    await page.evaluate(watchCalls);
    await tapPage(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'answer');
    // A tap with the field focused leaves it its focus, never taken and given back.
    await page.evaluate(() => {
      window.fieldBlurs = 0;
      document.getElementById('answer').addEventListener('blur', () => ++window.fieldBlurs);
    });
    await tapPage(page);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, window.fieldBlurs]), ['answer', 0]);
    assert.deepEqual(await page.evaluate(() => window.sentToProgram), []);
    assert.deepEqual(page.errors, []);
  }));
  it('gives the mouse only the focus: a click on "-anykey to continue-" sends nothing', () => asVisitor({}, async (page) => {
    await titleIs(page, 'QUILSET');
    await page.evaluate(watchCalls);
    await page.click('#screen');
    await page.waitForFunction(() => window.canvasClicks > 0, { timeout: kWatchdog });
    assert.deepEqual(await page.evaluate(() => window.sentToProgram), []);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'program');
  }));
});

// --- still at load -------------------------------------------------------------------------
// Every layout shift from the start, kept by a PerformanceObserver set before the page's scripts.
function recordLayoutShifts() {
  window.layoutShifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShifts.push(entry.value);
  }).observe({ type: 'layout-shift', buffered: true });
}
describe('the page at load', { skip: inFirefox && 'Firefox reports no layout shifts' }, () => {
  for (const [name, device, keypad] of [['1280 by 900', { width: 1280, height: 900 }, false],
                                        ['1024 by 768 with the keypad', { width: 1024, height: 768 }, true],
                                        ['1280 by 1024 with the keypad', { width: 1280, height: 1024 }, true],
                                        ['a Pixel 5', KnownDevices['Pixel 5'], false],
                                        ['a Pixel 5 held sideways', KnownDevices['Pixel 5 landscape'], false]]) {
    it(`moves less than 0.1 of cumulative layout shift until the first page stands on ${name}`, () => asVisitor({ device, keypad, beforeLoad: recordLayoutShifts }, async (page) => {
      await waitingForKey(page);
      // The shifts of the frames drawn so far are reported by the next one.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const shifts = await page.evaluate(() => window.layoutShifts);
      const total = shifts.reduce((sum, value) => sum + value, 0);
      assert.ok(total < 0.1, `cumulative layout shift ${total} (${shifts.join(', ')})`);
    }));
  }
  it('has a description', () => asVisitor({}, async (page) => {
    const description = await page.$eval('meta[name="description"]', (m) => m.content);
    assert.match(description, /QUILMOR/);
  }));
});

// --- the first page heard ------------------------------------------------------------------
// Chromium headless with the voices of a real Speech Dispatcher (tests/speech_server.sh, on a
// socket of its own), whose output module writes each utterance to a file.
describe('real voices', { skip: inFirefox && 'Firefox speaks through Speech Dispatcher only by its own settings' }, () => {
  let folder;
  before(() => {
    folder = mkdtempSync(path.join(tmpdir(), 'quil-voices-'));
    execFileSync('bash', [`${sourceFolder}/tests/speech_server.sh`, 'start', folder], { stdio: 'inherit' });
  });
  after(() => {
    if (!folder) return;
    execFileSync('bash', [`${sourceFolder}/tests/speech_server.sh`, 'stop', folder]);
    rmSync(folder, { recursive: true, force: true });
  });
  // A first visit in a browser of its own, as a visitor opens it (its first window, not a
  // private one), that finds the speech server's voices.
  async function launchVoiced() {
    const profile = mkdtempSync(path.join(folder, 'profile-'));
    const args = ['--headless', '--enable-speech-dispatcher', '--disable-gpu', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args, headless: true,
                              protocolTimeout: watchdog, env: { ...process.env, XDG_RUNTIME_DIR: `${folder}/run` } });
  }
  const heard = () => readFileSync(`${folder}/capture`, 'utf8').split('\n').filter((l) => l !== '').map((l) => l.split(' ').slice(3).join(' '));
  // Waits until an utterance from the index `from` on holds the text.
  async function untilHeard(text, from) {
    const deadline = Date.now() + kWatchdog;
    while (!heard().slice(from).some((line) => line.includes(text))) {
      if (Date.now() > deadline) throw new Error(`never heard "${text}"; heard ${JSON.stringify(heard())}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // Waits until the expression is true in the page, asked through the DevTools protocol
  // without the user activation that puppeteer's evaluations give the page.
  async function untilTrueWithoutActivation(page, expression) {
    const client = await page.createCDPSession();
    const deadline = Date.now() + kWatchdog;
    try {
      for (;;) {
        const { result } = await client.send('Runtime.evaluate', { expression, returnByValue: true });
        if (result.value === true) return;
        if (Date.now() > deadline) throw new Error(`never true: ${expression}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    } finally {
      await client.detach();
    }
  }
  // The first key, or the first tap on the page of a phone.
  const byKey = (page) => page.keyboard.press('Enter');
  async function byTap(page) {
    const r = await page.$eval('#screen', (c) => { const b = c.getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; });
    await page.touchscreen.tap(r.x, r.y);
  }
  for (const [what, device, act] of [['key', { width: 1024, height: 768 }, byKey], ['tap', KnownDevices['Pixel 5'], byTap]]) {
  it(`speaks QUILSET's title page, or announces it with the line to press a key and speaks it at the first ${what}`, async () => {
    const voiced = await launchVoiced();
    try {
      const page = (await voiced.pages())[0] ?? await voiced.newPage();
      if (device.userAgent) await page.emulate(device);
      else await page.setViewport(device);
      // Either the browser lets the page speak, or it refuses before any key: then the page's
      // lines and the line to press a key are announced, and that line is shown. (Puppeteer's
      // own evaluations would count as the visitor's activation: none is made until then.)
      await page.goto(site.url, { waitUntil: 'load' });
      await untilTrueWithoutActivation(page, 'window.quilmor?.speechRefused || window.quilmor?.utterancesStarted > 0');
      await titleIs(page, 'QUILSET');
      assert.ok((await page.evaluate(() => window.quilmor.voices())).length > 0, 'the speech server gives voices');
      await waitingForKey(page);
      const title = ['QUILMOR SETUP', '-anykey to continue-'];
      const from = heard().length;
      if (await page.evaluate(() => window.quilmor.speechRefused)) {
        const waitingLine = await page.$eval('#speech-waiting', (p) => ({ shown: !p.hidden && p.offsetHeight > 0, text: p.textContent }));
        assert.ok(waitingLine.shown);
        await page.waitForFunction((n) => window.quilmor.announcements.length > 0, { timeout: kWatchdog });
        assert.deepEqual(await page.evaluate(() => window.quilmor.announcements), [[...title, waitingLine.text]]);
        assert.deepEqual(heard().slice(from), []);
        // The first key or tap speaks the page, and is taken for that alone.
        await act(page);
        await untilHeard('QUILMOR SETUP', from);
        await untilHeard('anykey', from);
        assert.deepEqual(await page.evaluate(() => window.quilmor.pageLines()), title);
        assert.equal(await page.$eval('#speech-waiting', (p) => p.hidden), true);
      } else {
        await untilHeard('QUILMOR SETUP', 0);
      }
      // The next key or tap is the program's, and its page is spoken.
      await act(page);
      await page.waitForFunction(() => window.quilmor.pageLines().some((line) => line.includes('screen only')), { timeout: kWatchdog });
      await untilHeard('screen only', from);
    } finally {
      await voiced.close();
    }
  });
  }
});
