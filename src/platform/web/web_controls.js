// The controls around the program's page (run before it starts): which keys are the
// browser's and which the program's, the on-screen keypad and its "Keys" switch, the answer
// field at prompts, the layout that leaves them room beside or below the page, the "Copy
// page" button, the colours for more contrast, the message shown when the program cannot
// load, and the service worker that keeps the site for visits without network. They are
// set up as the page loads; the program is made only once its file has compiled (the file's
// bytes reach the compiler only while the page's script is not running).
var Module = {}; // the program's module: the controls and the page are put in it, the program made in it
Module.quilmorControls = (function () {
  'use strict';
  const kKeypadPreference = 'quilmor.keypad'; // "shown" or "hidden", as the visitor last chose
  const kAspect = 4 / 3; // the 640 by 350 page filled a 4:3 screen

  // What the page tells of the program, there from the load on, before the program is made.
  const quilmor = (window.quilmor = window.quilmor || {});
  quilmor.vx = []; // every utterance as it reaches VX, decoded, without its CR LF
  quilmor.vxAt = []; // when each was sent, in milliseconds from the page's start (performance.now)
  quilmor.silences = 0; // how often speech was silenced
  quilmor.utterancesStarted = 0; // how many the browser began to speak
  quilmor.waitingForKey = false; // true while the program waits for a key, with none queued
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('screen');
  const controls = $('controls');
  const keypad = $('keypad');
  const keysSwitch = $('keys-switch');
  const answerField = $('answer');
  const copyButton = $('copy-page');
  const copyStatus = $('copy-status');

  // --- sending keys to the program --------------------------------------------------------
  const kShift = 1, kCtrl = 2, kLeftAlt = 4, kAltGr = 8, kMeta = 16, kNumLock = 32;
  function modifiers(event) {
    const altGr = event.getModifierState && event.getModifierState('AltGraph');
    let bits = 0;
    if (event.shiftKey) bits |= kShift;
    if (altGr) bits |= kAltGr;
    else {
      if (event.ctrlKey) bits |= kCtrl;
      if (event.altKey) bits |= kLeftAlt;
    }
    if (event.metaKey) bits |= kMeta;
    if (event.getModifierState && event.getModifierState('NumLock')) bits |= kNumLock;
    return bits;
  }
  // Calls made while the program waits return a Promise under Asyncify: what they return is
  // never looked at.
  function pressKey(key, code, bits = 0, repeat = false) {
    if (!Module.calledRun) return;
    Module.ccall('quil_key_down', null, ['string', 'string', 'number', 'number'], [key, code, bits, repeat ? 1 : 0]);
  }
  function typeText(text) {
    if (!Module.calledRun || text === '') return;
    Module.ccall('quil_type_text', null, ['string'], [text]);
  }
  const pressReturn = () => pressKey('Enter', 'Enter');
  const pressBackspace = () => pressKey('Backspace', 'Backspace');

  // --- whose key it is ----------------------------------------------------------------------
  // Decided here and at once from the event alone. The browser keeps Tab (the focus moves on),
  // F5, F11, F12 and its Ctrl, Alt and Meta shortcuts; the program's own combinations are Ctrl
  // alone, Ctrl+Left, Ctrl+Up, Ctrl+Down (the listener's) and Alt+Enter (full screen).
  const kBrowserCodes = new Set(['Tab', 'F5', 'F11', 'F12']);
  const kListenerCodes = new Set(['ControlLeft', 'ControlRight', 'ArrowLeft', 'ArrowUp', 'ArrowDown']);
  const kModifierKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'OS']);
  function isBrowserKey(event) {
    if (event.key === 'Tab' || kBrowserCodes.has(event.code)) return true;
    if (event.metaKey) return true;
    if (event.getModifierState && event.getModifierState('AltGraph')) return false; // a character
    if (event.ctrlKey && event.altKey) return true;
    if (event.ctrlKey) return !kListenerCodes.has(event.code) && event.key !== 'Control';
    if (event.altKey) return !(event.key === 'Enter' || event.key === 'Alt');
    return false;
  }
  // Keys the answer field types itself: its `input` event sends what they change.
  const typesIntoField = (event) =>
    event.key.length === 1 || ['Backspace', 'Delete', 'Unidentified', 'Process'].includes(event.key);
  quilmor.isBrowserKey = isBrowserKey;

  function onKeyDown(event) {
    if (event.isComposing || !Module.calledRun || isBrowserKey(event)) return;
    const onButton = event.target instanceof HTMLButtonElement;
    if (onButton && (event.key === 'Enter' || event.key === ' ')) return; // the button's own click
    if (event.target === answerField && !event.ctrlKey && typesIntoField(event)) return;
    if (!kModifierKeys.has(event.key)) event.preventDefault();
    pressKey(event.key, event.code, modifiers(event), event.repeat);
  }
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', (event) => {
    if (Module.calledRun && (event.code === 'ControlLeft' || event.code === 'ControlRight'))
      Module.ccall('quil_ctrl_up', null, [], []);
  });

  // --- the answer field -------------------------------------------------------------------
  // At a prompt the answer is typed into a real text field, named by the prompt's lines. Each
  // change of its text, from a keyboard, a soft keyboard (`input` with no keydown) or the
  // keypad, reaches the program as the keys that make it: Backspaces, then the new characters.
  let sent = ''; // the answer as the program has been sent it
  function sendFieldChange() {
    const now = answerField.value;
    let same = 0;
    while (same < sent.length && same < now.length && sent[same] === now[same]) ++same;
    for (let i = same; i < sent.length; ++i) pressBackspace();
    typeText(now.slice(same));
    sent = now;
  }
  // A character being composed (an input method's) is sent once it is chosen.
  answerField.addEventListener('input', (event) => { if (!event.isComposing) sendFieldChange(); });
  answerField.addEventListener('compositionend', sendFieldChange);
  answerField.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.altKey && !event.isComposing) {
      event.preventDefault();
      event.stopPropagation();
      pressReturn();
    }
  });
  // Types into the field as if at its end (the keypad's characters and its Backspace).
  function typeIntoField(text) {
    answerField.value = text === '\b' ? answerField.value.slice(0, -1) : answerField.value + text;
    sendFieldChange();
  }
  const answering = () => !answerField.hidden;
  function answerStarted(number, label) {
    sent = '';
    answerField.value = '';
    answerField.setAttribute('inputmode', number ? 'decimal' : 'text');
    answerField.setAttribute('aria-label', label || 'Answer');
    answerField.hidden = false;
    layout();
    answerField.focus();
  }
  // The program's answer so far: kept in the field when it was typed elsewhere (on the page).
  function answerChanged(text) {
    if (!answering() || document.activeElement === answerField || text === sent) return;
    answerField.value = sent = text;
  }
  function answerEnded() {
    const hadFocus = document.activeElement === answerField;
    answerField.hidden = true;
    answerField.value = sent = '';
    layout();
    if (hadFocus) $('program').focus();
  }

  // --- the keypad -------------------------------------------------------------------------
  // Each button sends the key its name says; at a prompt, through the answer field.
  function sendKeypadKey(name) {
    if (name === 'Return') return pressReturn();
    const text = name === 'Backspace' ? '\b' : name === 'Space' ? ' ' : name;
    if (answering()) return typeIntoField(text);
    if (text === '\b') pressBackspace();
    else typeText(text);
  }
  for (const button of keypad.querySelectorAll('button')) {
    button.addEventListener('click', () => sendKeypadKey(button.textContent));
    // A tap leaves the focus where it is: in the answer field, with its soft keyboard.
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }

  const hasTouchScreen = () =>
    (window.matchMedia && matchMedia('(pointer: coarse)').matches) || 'ontouchstart' in window ||
    navigator.maxTouchPoints > 0;
  function storedKeypadChoice() {
    try {
      return localStorage.getItem(kKeypadPreference);
    } catch (error) {
      return null; // storage may be refused
    }
  }
  function showKeypad(shown, remember) {
    keypad.hidden = !shown;
    keysSwitch.setAttribute('aria-pressed', shown ? 'true' : 'false');
    if (remember) {
      try {
        localStorage.setItem(kKeypadPreference, shown ? 'shown' : 'hidden');
      } catch (error) {
        // the choice then lasts as long as the page
      }
    }
    layout();
  }
  keysSwitch.addEventListener('click', () => showKeypad(keypad.hidden, true));

  // --- layout -----------------------------------------------------------------------------
  // The page takes the largest 4:3 area that leaves the controls their room: below it, or at its
  // side in landscape where that leaves it larger. Where neither leaves it half of what the
  // window alone would give, the page has the window and the controls follow below it, reached
  // by scrolling. The room is reckoned as at the zoom the page began at: the browser's zoom
  // makes the controls larger and never the page smaller in the screen's pixels, and controls
  // that no longer fit beside the page go below it.
  let baseRatio = window.devicePixelRatio || 1; // the smallest zoom seen, as device pixels per CSS pixel
  // The keypad in four columns, or in as few as the room needs, or its labels wrapped within
  // their buttons where not even one column fits.
  function fitKeypad(room) {
    for (const arrangement of ['', 'columns-2', 'columns-1', 'wrapped']) {
      keypad.className = arrangement;
      if (keypad.hidden || keypad.offsetWidth <= room) return;
    }
  }
  function layout() {
    stage.classList.remove('starting');
    answerField.type = 'text';
    const ratio = window.devicePixelRatio || 1;
    baseRatio = Math.min(baseRatio, ratio);
    const zoom = ratio / baseRatio;
    const width = document.documentElement.clientWidth, height = innerHeight;
    // The controls at their own size, as they stand beside the page.
    stage.classList.add('side');
    keypad.className = '';
    const controlsWidth = controls.offsetWidth, controlsHeight = controls.offsetHeight;
    // The window and the page as at the zoom the page began at.
    const wide = width * zoom, high = height * zoom;
    const alone = Math.min(wide, high * kAspect);
    const below = Math.min(wide, (high - controlsHeight) * kAspect);
    const beside = wide > high ? Math.min(wide - controlsWidth, high * kAspect) : 0;
    const fits = Math.max(below, beside) >= alone / 2;
    const pageWidth = fits ? Math.max(below, beside) : alone;
    // Whole device pixels, the same at every zoom.
    const shown = Math.floor(pageWidth * baseRatio) / ratio;
    const side = fits && beside > below && width - shown >= controlsWidth;
    stage.classList.toggle('side', side);
    if (!side) {
      const style = getComputedStyle(controls);
      fitKeypad(controls.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight));
    }
    canvas.style.width = `${shown}px`;
    canvas.style.height = `${shown / kAspect}px`;
    stage.classList.add('laid-out');
  }
  window.addEventListener('resize', layout);

  // --- taps on the page ---------------------------------------------------------------------
  // A tap (a touch or a pen; the mouse only gives the page the focus) on an "-anykey to
  // continue-" page is Return; at a prompt it brings the answer field and its soft keyboard;
  // elsewhere it does nothing, so that no tap ever sends the space bar's meaning (the end). A
  // swipe that scrolls the document is no tap: it gives no click.
  let pointerType = 'mouse';
  canvas.addEventListener('pointerdown', (event) => { pointerType = event.pointerType; });
  canvas.addEventListener('click', () => {
    if (pointerType === 'mouse') return;
    if (answering()) answerField.focus();
    else if (pageLines.includes('-anykey to continue-')) pressReturn();
  });

  // --- the page as text -------------------------------------------------------------------
  let pageLines = [];
  function copyText(text) {
    const fallback = () => {
      const scratch = Object.assign(document.createElement('textarea'), { value: text });
      scratch.setAttribute('aria-hidden', 'true');
      scratch.style.position = 'fixed';
      scratch.style.opacity = '0';
      document.body.append(scratch);
      scratch.select();
      const copied = document.execCommand('copy');
      scratch.remove();
      return copied;
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      return navigator.clipboard.writeText(text).then(() => true, fallback);
    return Promise.resolve(fallback());
  }
  copyButton.addEventListener('click', async () => {
    const copied = await copyText(pageLines.join('\n') + '\n');
    copyStatus.textContent = copied ? 'Page copied' : 'The page could not be copied';
  });

  // --- contrast ---------------------------------------------------------------------------
  // With more contrast asked for, the dark colours 1 to 6 are presented as their bright twins
  // 9 to 14; the canvas itself is unchanged.
  const kDarkToBright = new Map([[0x0000aa, 0x5555ff], [0x00aa00, 0x55ff55], [0x00aaaa, 0x55ffff],
                                 [0xaa0000, 0xff5555], [0xaa00aa, 0xff55ff], [0xaa5500, 0xffff55]]);
  const contrastQuery = window.matchMedia ? matchMedia('(prefers-contrast: more), (forced-colors: active)') : null;
  const moreContrast = () => !!(contrastQuery && contrastQuery.matches);
  // Rewrites the presented RGBA pixels in place when more contrast is asked for.
  function presentedColours(rgba) {
    quilmor.presentedInMoreContrast = moreContrast();
    if (!quilmor.presentedInMoreContrast) return rgba;
    for (let i = 0; i < rgba.length; i += 4) {
      const bright = kDarkToBright.get((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
      if (bright !== undefined) {
        rgba[i] = bright >> 16;
        rgba[i + 1] = (bright >> 8) & 255;
        rgba[i + 2] = bright & 255;
      }
    }
    return rgba;
  }
  if (contrastQuery && contrastQuery.addEventListener)
    contrastQuery.addEventListener('change', () => Module.quilmorPage && Module.quilmorPage.presentAgain());

  // --- when the program cannot start --------------------------------------------------------
  let startFailedWith;
  const startFailed = new Promise((resolve) => { startFailedWith = resolve; });
  function showFailure(message) {
    startFailedWith();
    const alert = $('failure');
    alert.textContent = message;
    alert.hidden = false;
    stage.hidden = true;
  }
  function loadFailed(what) {
    const served = location.protocol === 'http:' || location.protocol === 'https:';
    showFailure(`QUILMOR could not start: its program file quilmor.wasm did not load (${what}). ` +
                (served ? 'Reload the page, or check the web server and the network. '
                        : 'A copy opened from disk cannot load it. ') +
                'The folder must be served: run scripts/run-web.sh, or serve the folder with any web server, and open its address.');
  }
  Module.onAbort = loadFailed;
  // The program file was fetched and compiled by the page's first script, at once, while this
  // one loaded; a failed fetch is told here.
  Module.instantiateWasm = (imports, receive) => {
    window.quilmorProgram
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch(async (error) => {
        if (error.damaged) showFailure(error.message);
        else if (error instanceof WebAssembly.CompileError && (await mendProgramFile())) location.reload();
        else loadFailed(String(error));
      });
    return {};
  };
  // A program file that does not compile is fetched again by the service worker, once a visit;
  // resolves to whether it was mended.
  function mendProgramFile() {
    const worker = 'serviceWorker' in navigator ? navigator.serviceWorker.controller : null;
    try {
      if (!worker || sessionStorage.getItem('quilmor.mended')) return Promise.resolve(false);
      sessionStorage.setItem('quilmor.mended', '1');
    } catch (error) {
      return Promise.resolve(false);
    }
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (event) => resolve(event.data === true);
      worker.postMessage('quilmor: mend quilmor.wasm', [channel.port2]);
    });
  }

  // A notice above the page (the stored settings are unusable, say); visible, and said once:
  // it is an alert, whose text is put in once it is shown, so that screen readers say it.
  quilmor.notices = []; // each notice's text as it was put in the alert, for the tests
  function showNotice(html) {
    const notice = $('notice');
    notice.hidden = false;
    notice.innerHTML = html;
    quilmor.notices.push(notice.textContent);
    layout();
  }

  // Resolves when the program first waits for a key (its first page is shown and said), or
  // it cannot start.
  let programWaited;
  const started = Promise.race([new Promise((resolve) => { programWaited = resolve; }), startFailed]);

  // --- offline and installed --------------------------------------------------------------
  // The service worker keeps the site's files. When the worker that keeps them is of another
  // build than the page's own (a new build took over), the page loads again, once, unless the
  // visitor has begun.
  quilmor.keysSent = false;
  window.addEventListener('keydown', () => { quilmor.keysSent = true; }, { capture: true, once: true });
  const buildMark = document.querySelector('meta[name="quilmor-build"]');
  const ownBuild = buildMark ? buildMark.content : '';
  function workerBuild(worker) {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (event) => resolve(event.data);
      worker.postMessage('quilmor: which build', [channel.port2]);
      setTimeout(() => resolve(null), 2000);
    });
  }
  // Loads the page again for `build`, once, unless the visitor has begun. `before` runs first.
  // Returns what was done, for the tests.
  async function loadAgainFor(build, before = async () => {}) {
    if (!build || build === ownBuild) return 'this build';
    if (quilmor.keysSent) return 'kept: the visitor has begun';
    try {
      if (sessionStorage.getItem('quilmor.loadedFor') === build) return 'kept: loaded once for it'; // never twice for one build
      sessionStorage.setItem('quilmor.loadedFor', build);
    } catch (error) {
      return 'kept: no storage'; // without storage a reload could not tell that it was made
    }
    await before();
    if (quilmor.keysSent) return 'kept: the visitor has begun';
    location.reload();
    return 'loading the new build';
  }
  async function loadNewBuild(registration) {
    if (!registration.active || registration.installing || registration.waiting || !ownBuild) return;
    loadAgainFor(await workerBuild(registration.active));
  }
  // Tells the worker that keeps this page that the site is now of `build`: it then passes the
  // page's files from the site until the new worker takes over. Resolves once it has heard.
  function tellTheWorker(build) {
    const worker = navigator.serviceWorker.controller;
    if (!worker) return Promise.resolve();
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      worker.postMessage({ quilmor: 'site build', build }, [channel.port2]);
      setTimeout(resolve, 500);
    });
  }
  // The site's worker script, asked for at each load past every cache: when it is of another
  // build than this page, the site has changed. The browser's own update of the worker takes
  // seconds; the page instead loads again at once through the old worker, told to pass the
  // site's files, and the new worker takes over meanwhile. With no network, nothing changes.
  async function checkTheSite() {
    if (!ownBuild) return 'no build';
    try {
      const response = await fetch('sw.js', { cache: 'no-store' });
      // The worker is minified: its build is `kBuild="…"`, spaced and quoted either way.
      const build = response.ok ? /\bkBuild\s*=\s*["']([0-9a-f]+)["']/.exec(await response.text()) : null;
      return build ? loadAgainFor(build[1], () => tellTheWorker(build[1])) : 'no worker script';
    } catch (error) {
      return 'offline'; // the cached site is the one there is
    }
  }
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    // Each visit asks whether the site has changed, past the browser's HTTP cache, as soon as
    // the program's first page is shown and said, or the program cannot start: nothing of it
    // is in the way of the load.
    quilmor.siteChecked = started.then(checkTheSite); // resolves to what was done
    quilmor.serviceWorker = started.then(() => navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }))
      .then((registration) => registration.update().then(() => 'asked', (error) => String(error))
        .then((outcome) => { quilmor.updateOutcome = outcome; return navigator.serviceWorker.ready; }))
      .then((registration) => {
        navigator.serviceWorker.addEventListener('controllerchange', () => loadNewBuild(registration));
        loadNewBuild(registration);
        return 'ready';
      }, (error) => `not registered: ${error}`);
  }

  // The program holds the focus from the load on: a screen reader finds it focused when the
  // page has loaded. The controls are laid out once the program's first page is said (or it
  // cannot start), or at a notice or a prompt before it: until then they take no part in the
  // page's frames, which would otherwise come between the program file and its compiler.
  $('program').focus({ preventScroll: true });
  started.then(() => {
    showKeypad(storedKeypadChoice() === 'shown' || (storedKeypadChoice() !== 'hidden' && hasTouchScreen()), false);
  });
  return {
    answerStarted,
    answerChanged,
    answerEnded,
    pageShown(lines) { pageLines = lines; copyStatus.textContent = ''; },
    presentedColours,
    showNotice,
    layout,
    programWaits: programWaited,
  };
})();
// The program, made once its file has compiled; where it did not, the program's start tells why.
const makeProgram = () => QuilmorProgram(Module);
window.quilmorProgram.then(makeProgram, makeProgram);
