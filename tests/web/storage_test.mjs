// The browser edition with damaged or unhelpful storage: stored settings that cannot be used,
// IndexedDB records of a wrong shape, an IndexedDB that never answers, storage that refuses a
// write, a service-worker cache whose files are damaged, and a new build of the site. Each visit leads to a working page
// or to a visible notice in an alert (said by screen readers), with what to do. Chromium
// headless.
// Usage: node --test storage_test.mjs, with QUIL_SITE, QUIL_EXPECTED_RUN and QUIL_SOURCE (the
// project's folder) set.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch, rebuildServiceWorker, serve, setupKeys, siteCopy, titleIs, watchdog, workerReady } from './lib.mjs';

const siteFolder = process.env.QUIL_SITE;
const sourceFolder = process.env.QUIL_SOURCE;
const kSettingsKey = '/quilmor/QUILMOR.DAT';
const kMediumVoiceColour = ' 2             2 \r\n 1             0 \r\n';

let site, chromium;
before(async () => {
  assert.ok(siteFolder && sourceFolder, 'QUIL_SITE and QUIL_SOURCE must be set');
  site = await serve(siteFolder);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  site?.stop();
});

// Runs `run` with a page of a visitor of their own (empty storage), closed after it.
async function asVisitor(run) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  try {
    await run(page, context);
  } finally {
    await context.close();
  }
}
const pageShown = (page) => page.waitForFunction(() => document.querySelector('#page-text h2') !== null,
                                                 { timeout: watchdog });
async function visit(page, url = site.url) {
  await page.goto(url, { waitUntil: 'load' });
  await pageShown(page);
}
async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}
// A first visit that answers QUILSET (voice, medium print, colour) and reaches QUILMOR.
async function setUp(page, url = site.url) {
  await visit(page, url);
  await typeKeys(page, setupKeys(1, 2));
  await titleIs(page, 'QUILMOR');
  await page.waitForFunction(() => window.quilmor.waitingForKey, { timeout: watchdog });
}

// Puts `record` (made in the page by the function's text) at `key` of the stored folder's
// IndexedDB, as a damaged or foreign record would lie there.
async function putRecord(page, key, makeRecord) {
  await page.evaluate(async (key, makeRecord) => {
    const record = new Function(`return (${makeRecord})();`)();
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/quilmor');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    await new Promise((resolve, reject) => {
      const transaction = db.transaction(['FILE_DATA'], 'readwrite');
      transaction.objectStore('FILE_DATA').put(record, key);
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
    db.close();
  }, key, makeRecord);
}
// The stored settings record's contents as text, or what the record is when it has none.
const kReadSettings = async (key) => {
  const db = await new Promise((resolve) => {
    const request = indexedDB.open('/quilmor');
    request.onsuccess = () => resolve(request.result);
  });
  const record = await new Promise((resolve) => {
    const request = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(key);
    request.onsuccess = () => resolve(request.result);
  });
  db.close();
  if (!record || !ArrayBuffer.isView(record.contents)) return String(record);
  const bytes = new Uint8Array(record.contents.buffer, record.contents.byteOffset, record.contents.byteLength);
  return String.fromCharCode(...bytes);
};
const storedSettings = (page) => page.evaluate(kReadSettings, kSettingsKey);
// Waits until the stored settings record holds `wanted` (the folder's store follows the save).
const settingsStored = (page, wanted) => page.waitForFunction(async (read, key, wanted) => {
  return (await new Function(`return (${read})`)()(key)) === wanted;
}, { timeout: watchdog, polling: 100 }, kReadSettings.toString(), kSettingsKey, wanted).catch(async (error) => {
  throw new Error(`${error.message}: the stored settings are ${JSON.stringify(await storedSettings(page))}`);
});

// Waits for the notice and returns what a visitor meets of it.
async function noticeShown(page) {
  await page.waitForFunction(() => !document.getElementById('notice').hidden && window.quilmor.notices.length > 0,
                             { timeout: watchdog });
  return page.$eval('#notice', (n) => ({ role: n.getAttribute('role'), text: n.textContent,
                                         link: n.querySelector('a') ? n.querySelector('a').getAttribute('href') : null,
                                         shown: n.getBoundingClientRect().height > 0,
                                         said: window.quilmor.notices.includes(n.textContent) }));
}
function assertNotice(notice, pattern, link = '?setup') {
  assert.equal(notice.role, 'alert');
  assert.ok(notice.shown, 'the notice is visible');
  assert.ok(notice.said, 'the notice is in the alert, to be said');
  assert.match(notice.text, pattern);
  assert.equal(notice.link, link);
}

// --- stored settings that cannot be used -------------------------------------------------------
const kDamagedSettings = [
  { name: 'cut short', bytes: kMediumVoiceColour.slice(0, 19) },
  { name: 'empty', bytes: '' },
  { name: 'NULs', bytes: '\u0000'.repeat(38) },
  { name: 'out of range', bytes: ' 9             9 \r\n 1             0 \r\n' },
  { name: 'a scale of 70000', bytes: ' 70000         2 \r\n 1             0 \r\n' },
];

describe('stored settings that cannot be used', () => {
  for (const damaged of kDamagedSettings) {
    it(`shows and says a notice with the setup's link when they are ${damaged.name}`, () => asVisitor(async (page) => {
      await setUp(page);
      // Damaged in the stored folder and in the copy kept beside it alike.
      await putRecord(page, kSettingsKey, `() => ({ timestamp: new Date(), mode: 33188,
        contents: Uint8Array.from(${JSON.stringify(damaged.bytes)}, (c) => c.charCodeAt(0)) })`);
      await page.evaluate((bytes) => localStorage.setItem('quilmor.settings.bytes', bytes), damaged.bytes);
      await page.goto(site.url, { waitUntil: 'load' });
      assertNotice(await noticeShown(page), /^The stored settings \(QUILMOR\.DAT\) cannot be used/);
      await titleIs(page, 'QUILMOR');
      // The link leads to the setup, whose answers replace them.
      await page.click('#notice a');
      await pageShown(page);
      await titleIs(page, 'QUILSET');
      await typeKeys(page, setupKeys(1, 2));
      await titleIs(page, 'QUILMOR');
      await page.waitForFunction((wanted) => localStorage.getItem('quilmor.settings.bytes') === wanted,
                                 { timeout: watchdog }, kMediumVoiceColour);
      await visit(page);
      assert.equal(await page.$eval('#notice', (n) => n.hidden), true);
    }));
  }
});

// --- IndexedDB records of a wrong shape ------------------------------------------------------
const kWrongRecords = [
  { name: 'contents that are a string', record: `() => ({ timestamp: new Date(), mode: 33188, contents: ${JSON.stringify(kMediumVoiceColour)} })` },
  { name: 'contents that are null', record: '() => ({ timestamp: new Date(), mode: 33188, contents: null })' },
  { name: '30 MB of contents', record: '() => ({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(30 * 1024 * 1024) })' },
  { name: 'a timestamp that is not a date', record: `() => ({ timestamp: 'yesterday', mode: 33188,
      contents: Uint8Array.from(${JSON.stringify(kMediumVoiceColour)}, (c) => c.charCodeAt(0)) })` },
  { name: 'a string for a record', record: `() => ${JSON.stringify(kMediumVoiceColour)}` },
  { name: 'null for a record', record: '() => null' },
];

describe('stored records of a wrong shape', () => {
  for (const wrong of kWrongRecords) {
    it(`treats a settings record with ${wrong.name} as missing, says so, and the setup saves anew`, () => asVisitor(async (page) => {
      await setUp(page);
      await putRecord(page, kSettingsKey, wrong.record);
      await page.evaluate(() => localStorage.removeItem('quilmor.settings.bytes'));
      await page.goto(site.url, { waitUntil: 'load' });
      assertNotice(await noticeShown(page), /^The stored settings \(QUILMOR\.DAT\) were damaged and have been set aside/);
      await pageShown(page);
      await titleIs(page, 'QUILSET');
      // The save at the last answer completes and is stored.
      await typeKeys(page, setupKeys(1, 3));
      await titleIs(page, 'QUILMOR');
      await page.waitForFunction(() => window.quilmor.waitingForKey, { timeout: watchdog });
      await settingsStored(page, ' 3             6 \r\n 1             0 \r\n');
      await visit(page);
      await titleIs(page, 'QUILMOR');
      assert.equal(await page.$eval('#notice', (n) => n.hidden), true);
    }));
  }
});

// --- storage that never answers, or refuses --------------------------------------------------
describe('storage that never answers or refuses a write', () => {
  it('starts with its defaults and a notice when IndexedDB never answers, and changes nothing stored', () => asVisitor(async (page, context) => {
    await setUp(page);
    const before = await storedSettings(page);
    const stuck = await context.newPage();
    await stuck.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () { return {}; }; // a request that never answers
    });
    await stuck.goto(`${site.url}?setup`, { waitUntil: 'load' });
    assertNotice(await noticeShown(stuck), /^The stored settings could not be read: the browser's storage did not answer/);
    await pageShown(stuck);
    await titleIs(stuck, 'QUILSET');
    // Its answers are not stored: nothing stored is overwritten by a visit that never read it.
    await typeKeys(stuck, setupKeys(1, 1));
    await titleIs(stuck, 'QUILMOR');
    await stuck.waitForFunction(() => window.quilmor.notices.some((n) => n.includes('settings not kept in this browser')),
                                { timeout: watchdog });
    await stuck.close();
    assert.equal(await storedSettings(page), before);
    assert.equal(await page.evaluate(() => localStorage.getItem('quilmor.settings.bytes')), kMediumVoiceColour);
  }));
  it('starts QUILMOR with medium print and voice when IndexedDB never answers', () => asVisitor(async (page) => {
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () { return {}; };
    });
    await page.goto(site.url, { waitUntil: 'load' });
    assertNotice(await noticeShown(page), /starts with medium print and voice/);
    await pageShown(page);
    await titleIs(page, 'QUILMOR');
    assert.equal((await page.evaluate(() => window.quilmor.pageLines()))[0], 'CLINICAL INFERENCE');
  }));
  it('starts QUILMOR on the settings kept at the last save, with no notice, when IndexedDB never answers', () => asVisitor(async (page, context) => {
    await setUp(page);
    await visit(page, `${site.url}?setup`);
    await typeKeys(page, setupKeys(2, 3));
    await titleIs(page, 'QUILMOR');
    await settingsStored(page, ' 3             6 \r\n 0             0 \r\n');
    const stuck = await context.newPage();
    await stuck.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () { return {}; };
    });
    await stuck.goto(site.url, { waitUntil: 'load' });
    await pageShown(stuck);
    await titleIs(stuck, 'QUILMOR');
    assert.deepEqual(await stuck.evaluate(() => [window.quilmor.pageLines()[0], window.quilmor.notices]),
                     ['CLINICAL INFERENCE', []]);
    assert.equal(await stuck.$eval('#notice', (n) => n.hidden), true);
    // Large print and no voice, as kept: nothing was said.
    assert.equal(await stuck.evaluate(() => window.quilmor.vx.length), 0);
    await stuck.close();
  }));
  it('says "settings not kept in this browser" when the storage refuses the save', () => asVisitor(async (page) => {
    await page.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
      IDBObjectStore.prototype.put = refuse;
      Storage.prototype.setItem = refuse;
    });
    await visit(page);
    await typeKeys(page, setupKeys(1, 2));
    await titleIs(page, 'QUILMOR');
    const notice = await noticeShown(page);
    assertNotice(notice, /settings not kept in this browser/, null);
  }));
});

// --- a cache that heals ----------------------------------------------------------------------
// A copy of the site served by a server of its own, which the test may stop.
async function ownSite() {
  const folder = siteCopy();
  const server = await serve(folder);
  return { folder, server, stop: () => { server.stop(); rmSync(folder, { recursive: true, force: true }); } };
}
// Replaces the cache entries `keys` with `body`.
const damageCache = (page, keys, body) => page.evaluate(async (keys, body) => {
  const cache = await caches.open((await caches.keys())[0]);
  for (const key of keys) await cache.put(key, new Response(body, { headers: { 'Content-Type': 'text/html' } }));
}, keys, body);
const cachedBytes = (page, key) => page.evaluate(async (key) => {
  const cache = await caches.open((await caches.keys())[0]);
  const response = await cache.match(key);
  return response ? (await response.arrayBuffer()).byteLength : -1;
}, key);

const kPortal = '<!doctype html><title>Wi-Fi</title><p>Log in to use this network.</p>';
const kCacheDamage = [
  { name: 'a garbage wasm', keys: ['quilmor.wasm'], body: 'garbage '.repeat(1000), file: 'quilmor.wasm' },
  { name: 'a truncated wasm', keys: ['quilmor.wasm'], body: null, file: 'quilmor.wasm' },
  { name: "a captive portal's page for index.html", keys: ['./', 'index.html'], body: kPortal, file: 'index.html' },
  { name: 'an empty quilmor.js', keys: ['quilmor.js'], body: '', file: 'quilmor.js' },
];

describe('a cache that heals', () => {
  for (const damage of kCacheDamage) {
    it(`mends ${damage.name} from the network, and says what to do with no network`, () => asVisitor(async (page) => {
      const own = await ownSite();
      try {
        await setUp(page, own.server.url);
        await workerReady(page);
        const size = readFileSync(path.join(own.folder, damage.file)).length;
        const body = damage.body ?? readFileSync(path.join(own.folder, damage.file)).subarray(0, size >> 1).toString('latin1');
        await damageCache(page, damage.keys, body);
        await visit(page, own.server.url);
        await titleIs(page, 'QUILMOR');
        for (const key of damage.keys) assert.equal(await cachedBytes(page, key), size, `${key} mended in the cache`);
        // Damaged again, with no network to mend it from: the page says what to do.
        await damageCache(page, damage.keys, body);
        own.server.stop();
        await page.setOfflineMode(true);
        await page.goto(own.server.url, { waitUntil: 'load' });
        await page.waitForFunction(() => {
          const alert = document.querySelector('[role="alert"]:not([hidden])');
          return alert !== null && alert.textContent.includes("clear this site's data");
        }, { timeout: watchdog });
      } finally {
        await page.setOfflineMode(false);
        own.stop();
      }
    }));
  }
});

// --- a new build in time -----------------------------------------------------------------------
// A server of the test's own over a copy of the site, which can hold its answers for sw.js until
// the test lets them go.
async function holdingServer(folder) {
  const http = await import('node:http');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  let held = null; // the answers waiting, while sw.js is held
  const asked = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://here').pathname.slice(1)) || 'index.html';
    const answer = () => {
      try {
        const body = readFileSync(path.join(folder, name));
        response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
        response.end(body);
      } catch (error) {
        response.writeHead(404);
        response.end();
      }
    };
    if (name === 'sw.js') asked.forEach((resolve) => resolve()), asked.length = 0;
    if (name === 'sw.js' && held) held.push(answer);
    else answer();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    hold() { held = []; },
    release() { const waiting = held || []; held = null; waiting.forEach((answer) => answer()); },
    swAsked: () => new Promise((resolve) => asked.push(resolve)),
    stop: () => { server.closeAllConnections(); server.close(); },
  };
}
// Makes the copy a new build: a mark in its page, and its worker written again for its files.
function newBuild(folder, mark) {
  const index = path.join(folder, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', `<meta name="build" content="${mark}">\n<title>`));
  rebuildServiceWorker(folder);
}
// Runs `run(folder, server)` on a copy of the site behind a holding server, removed after.
async function withHeldSite(run) {
  const folder = siteCopy();
  const server = await holdingServer(folder);
  try {
    await run(folder, server);
  } finally {
    server.release();
    server.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}
const newBuildShown = (page, mark) => page.waitForFunction(
  (mark) => document.querySelector(`meta[name="build"][content="${mark}"]`) !== null &&
            document.querySelector('#page-text h2') !== null, { timeout: watchdog }, mark);

describe('a new build in time', () => {
  it('is shown at the first load after it is served, and then kept by its own worker', () => asVisitor((page) =>
      withHeldSite(async (folder, server) => {
      try {
        await setUp(page, server.url);
        await workerReady(page);
        const before = await page.evaluate(() => caches.keys());
        newBuild(folder, 'one');
        await page.goto(server.url, { waitUntil: 'load' });
        await newBuildShown(page, 'one');
        assert.equal(await page.evaluate(() => window.quilmor.siteChecked), 'this build');
        // The new build's worker takes over, and its cache replaces the old one.
        await page.waitForFunction((old) => caches.keys().then((names) => names.length === 1 && names[0] !== old),
                                   { timeout: watchdog }, before[0]);
        // With no network, the next visit starts from the new build's cache.
        server.stop();
        await page.setOfflineMode(true);
        await page.goto(server.url, { waitUntil: 'load' });
        await newBuildShown(page, 'one');
        assert.equal(await page.evaluate(() => window.quilmor.siteChecked), 'offline');
      } finally {
        await page.setOfflineMode(false);
      }
      })));
  it('never loads the page again once a key is pressed', () => asVisitor((page) =>
      withHeldSite(async (folder, server) => {
        await setUp(page, server.url);
        await workerReady(page);
        newBuild(folder, 'two');
        server.hold();
        const asked = server.swAsked();
        await page.goto(server.url, { waitUntil: 'load' });
        await asked;
        await pageShown(page);
        const origin = await page.evaluate(() => performance.timeOrigin);
        await page.keyboard.type('1'); // the visitor begins: the explanation of Bayes
        server.release();
        assert.equal(await page.evaluate(() => window.quilmor.siteChecked), 'kept: the visitor has begun');
        assert.equal(await page.evaluate(() => performance.timeOrigin), origin, 'the page was not loaded again');
        assert.equal(await page.$('meta[name="build"]'), null);
      })));
});
