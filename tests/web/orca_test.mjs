// The browser edition with a real screen reader: Orca at its default settings reading Debian's
// chromium (headed, in the private desktop of orca_desktop.sh), keys typed with xdotool as a
// visitor types them, and what Orca said (its Speech Dispatcher's capture) compared with the
// page's lines that the test backend gives for the same keys: each line heard in order, and
// as often as the pages hold it (Orca's own words, such as role names and the keys it echoes,
// come between them).
// Usage: node --test orca_test.mjs, inside orca_desktop.sh, with QUIL_SITE and
// QUIL_EXPECTED_RUN set as for web_test.mjs.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { expected, heardSince, launchHeaded, orcaKey, orcaType, serve, standInVoice, waitToHear, watchdog } from './lib.mjs';

const siteFolder = process.env.QUIL_SITE;
const expectedRun = process.env.QUIL_EXPECTED_RUN;
const kTestTimeout = 3 * watchdog; // a test waits for many things, each within the watchdog

// The lines the test backend's page shows after these keys.
const pageLines = (...args) => expected(...args).lines;
const setupPage = (keys) => pageLines('quilset', keys);
const quilmorPage = (voice, keys) => pageLines('quilmor', '2', '2', String(voice), '0', keys);

// How often `part` stands in `text`.
function occurrences(text, part) {
  let count = 0;
  for (let at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.length)) ++count;
  return count;
}
// Asserts that the lines were heard in this order, each as often as they stand in them.
function assertHeardInOrder(heard, lines) {
  const said = heard.join(' ');
  let at = 0;
  for (const line of lines) {
    const found = said.indexOf(line, at);
    assert.ok(found >= 0, `"${line}" not heard in order; Orca said:\n${heard.join('\n')}`);
    at = found + line.length;
  }
  const all = lines.join(' '); // as Orca's utterances are joined, lines running into each other alike
  for (const line of new Set(lines))
    assert.equal(occurrences(said, line), occurrences(all, line), `"${line}" heard so often; Orca said:\n${heard.join('\n')}`);
}

let site;
before(async () => {
  assert.ok(siteFolder && expectedRun && process.env.QUIL_ORCA_CAPTURE,
            'QUIL_SITE, QUIL_EXPECTED_RUN and QUIL_ORCA_CAPTURE must be set');
  site = await serve(siteFolder);
});
after(() => site?.stop());

// A first visit in a browser of its own; `voice`: the browser has a voice (a stand-in).
// Returns once Orca has the page in its focus mode, with `from`, the index of what Orca says
// from the visit on. The page gets a live region of the test's own, for marks: a mark heard
// is a sign that Orca has said whatever was announced before it.
async function firstVisit({ voice = false } = {}) {
  // Opened as a visitor opens it: its address given to the browser, or, for the stand-in voice
  // to be there first, typed into the address bar.
  const from = heardSince(0).length;
  const chromium = await launchHeaded(voice ? 'about:blank' : site.url);
  const page = (await chromium.browser.pages())[0];
  if (voice) {
    await page.evaluateOnNewDocument(standInVoice, 0);
    await orcaKey('ctrl+l');
    await orcaType(`${site.url}\r`);
  }
  await waitToHear(from, ['Finished loading']);
  await waitToHear(from, ['Focus mode']);
  await page.evaluate(() => {
    const marks = Object.assign(document.createElement('div'), { id: 'test-marks', className: 'visually-hidden' });
    marks.setAttribute('aria-live', 'polite');
    document.body.append(marks);
  });
  let marks = 0;
  // Announces a mark and waits until Orca has said it; returns what Orca said from `since` on,
  // up to the mark.
  page.heardUpToMark = async (since) => {
    const mark = `mark ${++marks} of the test`;
    await page.evaluate((text) => { document.getElementById('test-marks').textContent = text; }, mark);
    const heard = await waitToHear(since, [mark]);
    return heard.slice(0, heard.findIndex((said) => said.includes(mark)));
  };
  return { page, close: chromium.close, from };
}
// QUILSET's pages up to the menu with these answers, and the keys that give each.
const setupSteps = (voice) => [['', setupPage('')], ['Return', setupPage('\r')], [String(voice), setupPage(`\r${voice}`)],
                               ['2', setupPage(`\r${voice}2`)]];

describe('Orca reading the browser edition', () => {
  it('hears QUILSET answered with keys alone, each page once and in order, then the menu', { timeout: kTestTimeout }, async () => {
    const { page, close, from } = await firstVisit();
    try {
      const pages = [];
      for (const [key, lines] of setupSteps(2)) {
        if (key) await orcaKey(key);
        await waitToHear(from, lines);
        pages.push(...lines);
      }
      await orcaKey('2');
      const menu = quilmorPage(0, '');
      await waitToHear(from, menu);
      assertHeardInOrder(await page.heardUpToMark(from), [...pages, ...menu]);
    } finally {
      await close();
    }
  });
  it('hears a whole chi square session: prompts, echoes and the result page once each, in order', { timeout: kTestTimeout }, async () => {
    const { page, close, from: visited } = await firstVisit();
    try {
      for (const [key, lines] of setupSteps(2)) {
        if (key) await orcaKey(key);
        await waitToHear(visited, lines);
      }
      await orcaKey('2');
      await waitToHear(visited, quilmorPage(0, ''));
      const from = heardSince(0).length;
      const heard = [];
      const steps = [['#', quilmorPage(0, '#')], ['10 20\r', ['10 20', ...quilmorPage(0, '#10 20\r')]],
                     ['30 40\r', ['30 40', ...quilmorPage(0, '#10 20\r30 40\r')]]];
      for (const [keys, lines] of steps) {
        await orcaType(keys);
        await waitToHear(from, lines);
        heard.push(...lines);
      }
      assertHeardInOrder(await page.heardUpToMark(from), heard);
    } finally {
      await close();
    }
  });
  it('hears the pages the program speaks when the browser has no voice', { timeout: kTestTimeout }, async () => {
    const { page, close, from } = await firstVisit();
    try {
      const pages = [];
      for (const [key, lines] of setupSteps(1)) {
        if (key) await orcaKey(key);
        await waitToHear(from, lines);
        pages.push(...lines);
      }
      await orcaKey('2');
      const menu = quilmorPage(1, '');
      await waitToHear(from, menu);
      assertHeardInOrder(await page.heardUpToMark(from), [...pages, ...menu]);
      assert.ok((await page.evaluate(() => window.quilmor.vx.length)) > 0); // the program spoke them
    } finally {
      await close();
    }
  });
  it('hears nothing of the pages the program speaks with the browser\'s voice', { timeout: kTestTimeout }, async () => {
    const { page, close, from } = await firstVisit({ voice: true });
    try {
      for (const [key] of setupSteps(1)) if (key) await orcaKey(key);
      await orcaKey('2');
      await page.waitForFunction(() => document.title === 'QUILMOR' && window.quilmor.pageLines().length > 0,
                                 { timeout: watchdog });
      const heard = await page.heardUpToMark(from);
      const lines = [...setupSteps(1).flatMap(([, l]) => l), ...quilmorPage(1, '')];
      for (const line of lines.filter((l) => l.length > 2))
        assert.ok(!heard.join(' ').includes(line), `"${line}" heard; Orca said:\n${heard.join('\n')}`);
      assert.ok((await page.evaluate(() => window.spokenByVoice.length)) > 0);
    } finally {
      await close();
    }
  });
});
