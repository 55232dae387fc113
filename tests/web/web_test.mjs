// The browser edition as a visitor meets it: the built site served on 127.0.0.1, driven in
// Debian's chromium headless (or firefox-esr, with QUIL_BROWSER=firefox), compared with what
// the test backend gives for the same keys (the program expected_run of the desktop build).
// Usage: node --test web_test.mjs, with QUIL_SITE (the site folder) and QUIL_EXPECTED_RUN
// (the expected_run program) set.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, it } from 'node:test';
import { watchdog, canvasDots, differingDots, expected, expectUtterances, inFirefox, launch, menuLines, pageText, serve, setupKeys,
         standInVoice, titleIs, utterancesUpTo } from './lib.mjs';

const siteFolder = process.env.QUIL_SITE;
const expectedRun = process.env.QUIL_EXPECTED_RUN;
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
let site, chromium;
before(async () => {
  assert.ok(siteFolder && expectedRun, 'QUIL_SITE and QUIL_EXPECTED_RUN must be set');
  site = await serve(siteFolder);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  site?.stop();
});

// A visitor of their own: a browser context with empty storage.
// With `voice`, the browser has a voice of its own (a stand-in that records what it is given);
// 'late': the voice arrives a moment after the page loads, as browsers load their voices.
async function visitor(query = '', { voice = false } = {}) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  if (voice) await page.evaluateOnNewDocument(standInVoice, voice === 'late' ? 200 : 0);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.setViewport({ width: 1024, height: 768 });
  await visit(page, query);
  return { context, page };
}
async function visit(page, query = '') {
  await page.goto(site.url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelector('#page-text h2') !== null, { timeout: watchdog });
}
async function type(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}
// Every announcement made so far, each its lines.
const announced = (page) => page.evaluate(() => window.quilmor.announcements.slice());
// Waits until this many announcements have been made; returns them all.
async function announcementsUpTo(page, count) {
  await page.waitForFunction((n) => window.quilmor.announcements.length >= n, { timeout: watchdog }, count);
  return announced(page);
}
// Waits until the page shows a line that holds `text`.
async function pageShows(page, text) {
  await page.waitForFunction((t) => window.quilmor.pageLines().some((line) => line.includes(t)), { timeout: watchdog }, text);
}
describe('settings kept in the browser', () => {
  it('runs QUILSET on a first visit, hands over to QUILMOR, keeps the settings and runs QUILSET again on ?setup', async () => {
    const { context, page } = await visitor();
    try {
      await titleIs(page, 'QUILSET');
      assert.deepEqual(await pageText(page), ['QUILMOR SETUP', '-anykey to continue-']);
      await type(page, setupKeys(1, 2));
      await titleIs(page, 'QUILMOR');
      const setup = expected('quilset', setupKeys(1, 2)).utterances;
      const menu = expected('quilmor', '2', '2', '1', '0', '').utterances;
      await expectUtterances(page, [...setup, ...menu]);
      assert.deepEqual(await pageText(page), menuLines);

      await visit(page); // a later visit: QUILMOR at once with the stored settings
      await titleIs(page, 'QUILMOR');
      await expectUtterances(page, menu);

      await visit(page, '?setup');
      await titleIs(page, 'QUILSET');
      await type(page, setupKeys(2, 3));
      await titleIs(page, 'QUILMOR');
      await visit(page);
      await titleIs(page, 'QUILMOR');
      await page.waitForFunction(() => window.quilmor.pageLines().length === 6, { timeout: watchdog });
      assert.deepEqual(await page.evaluate(() => window.quilmor.vx), []); // now screen only
      assert.deepEqual(await page.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('the menu', () => {
  for (const [size, scaleX, scaleY] of [[1, 1, 1], [2, 2, 2], [3, 3, 6]]) {
    it(`speaks and shows the menu dot for dot at print size ${size}`, async () => {
      const { context, page } = await visitor();
      try {
        await type(page, setupKeys(1, size));
        await titleIs(page, 'QUILMOR');
        await visit(page);
        const wanted = expected('quilmor', String(scaleX), String(scaleY), '1', '0', '');
        await expectUtterances(page, wanted.utterances);
        assert.equal(differingDots(await canvasDots(page), wanted.dots), 0);
      } finally {
        await context.close();
      }
    });
  }
});

// One whole session of each analysis at medium print with voice on, from the menu's shifted
// key to the result, the menu after it (for Bayes and binomial through the pages of how the
// result was found and back) and back to the main menu.
const sessions = {
  bayes: '!anxiety\r.3\rMMPI score\r.7\r.5\r\r3',
  'bayes how it was found': '!anxiety\r.3\rMMPI score\r.7\r.5\r\r4\r\r\r\r\r3',
  binomial: '@10\r8\r\r2',
  'binomial how it was found': '@10\r8\r\r3\r\r\r\r2',
  'chi square': '#10 20\r30 40\r\r2',
  // The pages of keys 3 and 4 after the result, a count of 0 among the table's.
  'chi square pages after the result': '#12 0\r5 9\r\r3xxxxxx4xxxx2',
};
describe('whole sessions', () => {
  let context, page;
  before(async () => {
    ({ context, page } = await visitor());
    await type(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
  });
  after(() => context.close());
  for (const [name, keys] of Object.entries(sessions)) {
    it(`speaks the ${name} session as the test backend does`, async () => {
      await visit(page);
      await utterancesUpTo(page, 7);
      await type(page, keys);
      const wanted = expected('quilmor', '2', '2', '1', '0', keys);
      await expectUtterances(page, wanted.utterances);
      assert.equal(differingDots(await canvasDots(page), wanted.dots), 0);
    });
  }
  // Each key pressed with Control held, then Control released.
  async function withControl(...keys) {
    await page.keyboard.down('Control');
    for (const key of keys) await page.keyboard.press(key);
    await page.keyboard.up('Control');
  }
  const silences = () => page.evaluate(() => window.quilmor.silences);
  it('says the current page again from its first line on Ctrl+Left; Ctrl alone only silences', async () => {
    await visit(page);
    const menu = await utterancesUpTo(page, 7);
    await withControl('ArrowLeft');
    await expectUtterances(page, [...menu, ...menu]);
    // The next page begins anew: Ctrl+Left says it alone, not the menu.
    await type(page, '1');
    const firstPage = expected('quilmor', '2', '2', '1', '0', '1').utterances.slice(menu.length);
    await expectUtterances(page, [...menu, ...menu, ...firstPage]);
    await withControl('ArrowLeft');
    await expectUtterances(page, [...menu, ...menu, ...firstPage, ...firstPage]);
    const text = await pageText(page);
    const before = await silences();
    await withControl();
    assert.equal(await silences(), before + 1);
    await page.keyboard.press('Shift'); // a modifier alone silences nothing
    await expectUtterances(page, [...menu, ...menu, ...firstPage, ...firstPage]);
    assert.equal(await silences(), before + 1);
    assert.deepEqual(await pageText(page), text); // neither reached the program
    assert.deepEqual(page.errors, []);
  });
  it('says "faster" and "slower" on Ctrl+Up and Ctrl+Down at the new rate, kept for the next visit', async () => {
    await visit(page);
    const menu = await utterancesUpTo(page, 7);
    const rate = await page.evaluate(() => window.quilmor.speech.wordsPerMinute);
    await withControl('ArrowUp', 'ArrowUp', 'ArrowDown');
    await expectUtterances(page, [...menu, 'faster ', 'faster ', 'slower ']); // the keys reach no program
    const speech = await page.evaluate(() => window.quilmor.speech);
    assert.ok(speech.wordsPerMinute > rate && speech.wordsPerMinute < rate * 1.25, `${rate} then ${speech.wordsPerMinute}`);
    assert.equal(speech.rate, speech.wordsPerMinute / 175);
    await visit(page);
    assert.equal(await page.evaluate(() => window.quilmor.speech.wordsPerMinute), speech.wordsPerMinute);
    await withControl('ArrowDown');
    const slower = await page.evaluate(() => window.quilmor.speech.wordsPerMinute);
    assert.ok(slower < speech.wordsPerMinute, `${speech.wordsPerMinute} then ${slower}`);
    await visit(page);
    assert.equal(await page.evaluate(() => window.quilmor.speech.wordsPerMinute), slower);
    // The browser's voice is chosen by the page's address and kept too.
    await visit(page, '?voice=A Voice');
    await visit(page);
    assert.equal(await page.evaluate(() => window.quilmor.speech.voice), 'A Voice');
    assert.deepEqual(page.errors, []);
  });
});

describe('screen readers', () => {
  // QUILSET's pages up to the menu, each the test backend's lines for the keys that lead to it.
  const setupPages = ['', '\r', '\r2', '\r22'].map((keys) => expected('quilset', keys).lines);
  const menuPage = expected('quilmor', '2', '2', '0', '0', '').lines;
  it('QUILSET speaks its title page and voice question; they are announced only when the browser has no voice', async () => {
    for (const voice of [false, true, 'late']) {
      const { context, page } = await visitor('', { voice });
      try {
        await titleIs(page, 'QUILSET');
        await expectUtterances(page, expected('quilset', '').utterances);
        await type(page, '\r');
        await expectUtterances(page, expected('quilset', '\r').utterances);
        await pageShows(page, 'screen only');
        assert.deepEqual(await pageText(page), setupPages[1]);
        // The page's text is shown as its announcement would be made.
        if (voice) {
          assert.ok((await page.evaluate(() => window.spokenByVoice)).some((text) => text.includes('screen only')));
          assert.deepEqual(await announced(page), []);
        } else {
          assert.deepEqual(await announcementsUpTo(page, 2), setupPages.slice(0, 2));
        }
        // Screen only: the program says nothing more, and each page is announced.
        await type(page, '2');
        await pageShows(page, 'Print Size');
        await expectUtterances(page, expected('quilset', '\r2').utterances);
        const earlier = voice ? [] : setupPages.slice(0, 2);
        assert.deepEqual(await announcementsUpTo(page, earlier.length + 1), [...earlier, setupPages[2]]);
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
      }
    }
  });
  it('announces each page once, whole and in order, with voice off; a prompt is said by the answer field', async () => {
    const { context, page } = await visitor();
    try {
      await type(page, setupKeys(2, 2));
      await titleIs(page, 'QUILMOR');
      assert.deepEqual(await announcementsUpTo(page, 5), [...setupPages, menuPage]);
      await type(page, '!an');
      await page.waitForFunction(() => document.getElementById('answer').value === 'an', { timeout: watchdog });
      const prompt = expected('quilmor', '2', '2', '0', '0', '!an').lines;
      assert.deepEqual(await pageText(page), prompt);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'answer');
      assert.equal(await page.$eval('#answer', (field) => field.getAttribute('aria-label')), prompt.join(' '));
      assert.equal((await announced(page)).length, 5); // the field's name says the prompt
      // QUILSET's pages before the choice were heard; nothing after it, nor from QUILMOR
      assert.deepEqual(await page.evaluate(() => window.quilmor.vx), expected('quilset', setupKeys(2, 2)).utterances);
      // The echo of an answer is announced on the prompt's page, and the second row's prompt is
      // a page of its own, though it shares lines with the first's.
      await visit(page);
      const menu = await announcementsUpTo(page, 1);
      await type(page, '#10 20\r');
      await pageShows(page, '2nd row');
      const secondRow = expected('quilmor', '2', '2', '0', '0', '#10 20\r').lines;
      assert.deepEqual(await pageText(page), secondRow);
      assert.deepEqual(await announced(page), [...menu, ['10 20']]);
      await page.waitForFunction((label) => document.getElementById('answer').getAttribute('aria-label') === label,
                                 { timeout: watchdog }, secondRow.join(' '));
    } finally {
      await context.close();
    }
  });
  it('announces the menu after a Bayesian result again each time key 1 draws it anew at the sign limit', async () => {
    const { context, page } = await visitor();
    try {
      await type(page, setupKeys(2, 3));
      await titleIs(page, 'QUILMOR');
      await announcementsUpTo(page, 5);
      // At large print a fourth sign is refused: the menu is drawn again, with the same dots.
      const keys = '!anxiety\r.3\rs1\r.7\r.5\r\r1s2\r.9\r.2\r\r1s3\r.8\r.4\r\r';
      const menu = expected('quilmor', '3', '6', '0', '0', keys).lines;
      assert.equal(menu[1], '1: more diagnostic signs');
      await type(page, keys);
      await page.waitForFunction((lines) => JSON.stringify(window.quilmor.announcements.at(-1)) === lines,
                                 { timeout: watchdog }, JSON.stringify(menu));
      for (let again = 1; again <= 2; ++again) {
        const before = (await announced(page)).length;
        await type(page, '1');
        const after = await announcementsUpTo(page, before + 1);
        assert.deepEqual(after.at(-1), menu, `the menu drawn again, time ${again}`);
      }
    } finally {
      await context.close();
    }
  });
  it('keeps the live region silent with voice on and a browser voice, and announces the pages with no voice', async () => {
    for (const voice of [true, false]) {
      const { context, page } = await visitor('', { voice });
      try {
        await type(page, setupKeys(1, 2));
        await titleIs(page, 'QUILMOR');
        await utterancesUpTo(page, expected('quilset', setupKeys(1, 2)).utterances.length + 7);
        await type(page, '1');
        await pageShows(page, expected('quilmor', '2', '2', '1', '0', '1').lines[0]);
        const firstPage = expected('quilmor', '2', '2', '1', '0', '1').lines;
        assert.deepEqual(await pageText(page), firstPage);
        if (voice) {
          assert.ok((await page.evaluate(() => window.spokenByVoice)).length > 0);
          assert.deepEqual(await announced(page), []);
        } else {
          const heard = await announcementsUpTo(page, 6);
          assert.deepEqual(heard.slice(-2), [menuPage, firstPage]);
        }
      } finally {
        await context.close();
      }
    }
  });
  // Chromium's own accessibility tree, read through its DevTools protocol.
  it('holds each line in the accessibility tree once, each page under a heading of its first line',
     { skip: inFirefox && 'the tree is read through Chromium\'s DevTools protocol' }, async () => {
    const { context, page } = await visitor();
    try {
      await type(page, setupKeys(2, 2));
      await titleIs(page, 'QUILMOR');
      await announcementsUpTo(page, 5);
      // Once an announcement is over, its lines are back in the page's text alone.
      await page.waitForFunction(() => [...document.querySelectorAll('#announcements p')].every((p) => p.textContent === '') &&
                                   !document.querySelector('#page-text [aria-hidden]'), { timeout: watchdog });
      const cdp = await page.createCDPSession();
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      const shown = nodes.filter((node) => !node.ignored);
      const named = (role) => shown.filter((node) => node.role?.value === role).map((node) => node.name?.value ?? '');
      const level = (node) => node.properties?.find((p) => p.name === 'level')?.value.value;
      const headings = shown.filter((node) => node.role?.value === 'heading' && level(node) === 2).map((node) => node.name.value);
      const pages = [...setupPages, menuPage];
      assert.deepEqual(headings, pages.map((lines) => lines[0]));
      const texts = named('StaticText');
      for (const line of new Set(pages.flat())) {
        const times = pages.flat().filter((l) => l === line).length;
        assert.equal(texts.filter((t) => t === line).length, times, `"${line}" in the tree`);
      }
      assert.equal(named('application').length, 1);
      await cdp.detach();
    } finally {
      await context.close();
    }
  });
  it('has no accessibility violations that axe-core finds', async () => {
    const { context, page } = await visitor();
    try {
      await page.evaluate(axeSource);
      const setupResults = await page.evaluate(() => window.axe.run(document));
      await type(page, setupKeys(2, 2));
      await titleIs(page, 'QUILMOR');
      const menuResults = await page.evaluate(() => window.axe.run(document));
      for (const results of [setupResults, menuResults])
        assert.deepEqual(results.violations.map((v) => `${v.id}: ${v.help}`), []);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'program');
    } finally {
      await context.close();
    }
  });
});
