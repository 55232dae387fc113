// The page around the program (run before it starts): the canvas, waiting for keys, the
// browser's speech synthesis, the page's text for screen readers and window.quilmor.
Module.quilmorPage = (function () {
  'use strict';
  const kRows = 350;
  const kRowBytes = 640 * 4;
  const kCanvasBytes = kRows * kRowBytes;
  const kDefaultWordsPerMinute = 175; // the rate a synthesizer speaks at its rate 1
  const kLowestRate = 0.1; // SpeechSynthesisUtterance.rate's range
  const kHighestRate = 10;
  const kVoicePreference = 'quilmor.voice';

  const canvas = document.getElementById('screen');
  // The canvas's context, its image and `shown`, the canvas last presented as the program drew
  // it, are made at the first present, which comes after the first page is said: the load does
  // not wait for them. Until then the canvas is blank, black on the page's black.
  let drawing = null;
  function draw() {
    if (drawing) return drawing;
    const context = canvas.getContext('2d', { alpha: false });
    context.imageSmoothingEnabled = false;
    const shown = new Uint8Array(kCanvasBytes);
    new Uint32Array(shown.buffer).fill(0xff000000);
    return (drawing = { context, image: context.createImageData(640, 350), shown });
  }
  let shownBlack = true; // a program's first clear has nothing to fill
  const program = document.getElementById('program');
  const ending = document.getElementById('ended');

  const quilmor = window.quilmor; // made by the controls as the page loaded

  // --- the listener's preferences, kept in the browser's storage ----------------------------
  // The program reads and updates its speech preferences file (rate, pitch); its bytes are kept
  // in localStorage between visits, one character (0 to 255) for each byte, so that any byte
  // (a NUL, one that is not UTF-8) is kept as it is. Earlier builds kept it as text. Storage
  // may be refused: the preferences then last as long as the page.
  const kPreferencesBytes = 'quilmor.speech.bytes';
  const kPreferencesText = 'quilmor.speech.conf';
  const bytesOf = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 255);
  function charactersOf(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return text;
  }
  function loadPreferences(path) {
    try {
      const bytes = localStorage.getItem(kPreferencesBytes);
      const text = bytes === null ? localStorage.getItem(kPreferencesText) : null;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      if (bytes !== null) FS.writeFile(path, bytesOf(bytes));
      else if (text !== null) FS.writeFile(path, text);
    } catch (error) {
      console.warn('quilmor: speech preferences not read from the browser storage', error);
    }
  }
  // Each returns whether the storage took it.
  function keepPreferences(path) {
    try {
      localStorage.setItem(kPreferencesBytes, charactersOf(FS.readFile(path)));
      localStorage.removeItem(kPreferencesText);
      return true;
    } catch (error) {
      console.warn('quilmor: speech preferences not kept in the browser storage', error);
      return false;
    }
  }

  // QUILSET's settings file is also kept in localStorage as it is saved: that write is done at
  // once, where the stored folder's takes a while, so that a reload just after the last answer
  // keeps the new settings. The next load puts it back in the folder.
  const kSettingsBytes = 'quilmor.settings.bytes';
  function keepSettings(path) {
    try {
      localStorage.setItem(kSettingsBytes, charactersOf(FS.readFile(path)));
      return true;
    } catch (error) {
      console.warn('quilmor: the settings not kept in the browser storage', error);
      return false;
    }
  }
  // The kept settings' bytes, or null when none are kept or the storage refuses to be read.
  function keptSettings() {
    try {
      const bytes = localStorage.getItem(kSettingsBytes);
      return bytes === null ? null : bytesOf(bytes);
    } catch (error) {
      console.warn('quilmor: the settings not read from the browser storage', error);
      return null;
    }
  }
  function restoreSettings(path) {
    const bytes = keptSettings();
    if (bytes === null) return;
    let folder = false;
    try {
      folder = FS.isDir(FS.stat(path).mode);
    } catch (error) {
      // no file yet
    }
    try {
      if (!folder) FS.writeFile(path, bytes);
    } catch (error) {
      console.warn('quilmor: the settings not put back in the folder', error);
    }
  }

  // The voice is the browser's own: its name (?voice=NAME) is kept in localStorage, because the
  // browsers' voice names are no names the preferences file takes.
  function chosenVoiceName() {
    let name = '';
    try {
      name = localStorage.getItem(kVoicePreference) || '';
      const asked = new URLSearchParams(location.search).get('voice');
      if (asked !== null) {
        name = asked;
        localStorage.setItem(kVoicePreference, name);
      }
    } catch (error) {
      // storage may be refused; the choice then lasts as long as the page
    }
    return name;
  }
  // What the utterances are spoken with: the rate and pitch come from the program's speech
  // preferences (words a minute, 0 to 99), the voice from the page.
  const speech = (quilmor.speech = { wordsPerMinute: kDefaultWordsPerMinute, rate: 1, pitch: 1,
                                     voice: chosenVoiceName() });

  // --- speech ---------------------------------------------------------------------------------
  const synthesis = 'speechSynthesis' in window ? window.speechSynthesis : null;
  quilmor.voices = () => (synthesis ? synthesis.getVoices().map((v) => v.name) : []);
  function chosenVoice() {
    const voices = synthesis ? synthesis.getVoices() : [];
    return (
      voices.find((v) => v.name === speech.voice) ||
      voices.find((v) => v.default && v.lang.startsWith('en')) ||
      voices.find((v) => v.lang.startsWith('en')) ||
      null
    );
  }
  // Queues the text after what is being said.
  function say(text) {
    if (!synthesis || text.trim() === '') return;
    saidSinceShown.push(text);
    try {
      const utterance = new SpeechSynthesisUtterance(text);
      utterance.addEventListener('error', (event) => event.error === 'not-allowed' && speechRefused());
      utterance.addEventListener('start', () => ++quilmor.utterancesStarted);
      const voice = chosenVoice();
      if (voice) utterance.voice = voice;
      utterance.lang = voice ? voice.lang : 'en-US';
      utterance.rate = speech.rate;
      utterance.pitch = speech.pitch;
      synthesis.speak(utterance);
    } catch (error) {
      // a browser without a voice speaks nothing; the program goes on
    }
  }
  // Stops what is being said and drops the queue.
  function silence() {
    ++quilmor.silences;
    if (synthesis) synthesis.cancel();
  }
  // Whether the browser has a voice to speak with. Its voices may arrive a moment after the
  // page loads ('voiceschanged', which may also tell of an empty list first); until one is
  // there, or until kVoiceWait has passed, it is not known.
  const kVoiceWait = 500; // milliseconds
  const hasVoice = () => synthesis !== null && synthesis.getVoices().length > 0;
  let voiceKnown = !synthesis || hasVoice();
  const onVoiceKnown = [];
  function knowVoice() {
    if (voiceKnown) return;
    voiceKnown = true;
    for (const run of onVoiceKnown.splice(0)) run();
  }
  if (!voiceKnown) {
    synthesis.addEventListener('voiceschanged', () => hasVoice() && knowVoice());
    setTimeout(knowVoice, kVoiceWait);
  }
  // Runs `run` once it is known whether the browser has a voice: at once, or in turn later.
  function whenVoiceKnown(run) {
    if (voiceKnown) run();
    else onVoiceKnown.push(run);
  }

  // --- speech held back until the visitor acts -----------------------------------------------
  // A browser may refuse to speak before the visitor's first key or tap ('not-allowed'). With a
  // voice, the page's lines then go to the live region at once, with a visible line that says to
  // press a key; the first key or tap on the page speaks the page, and is taken for that alone.
  const speechWaiting = document.getElementById('speech-waiting');
  let refused = false; // speech was refused, and no key or tap has come since
  let pageSpeech = []; // what the program said for the page being shown
  let saidSinceShown = []; // what it said since the page's text was last shown
  quilmor.speechRefused = false;
  // With no voice to speak with, the pages are announced as they stand, and nothing waits.
  function speechRefused() {
    whenVoiceKnown(() => {
      if (refused || !hasVoice()) return;
      refused = quilmor.speechRefused = true;
      speechWaiting.hidden = false;
      Module.quilmorControls.layout();
      // A page not yet shown is announced as it is shown.
      if (saidSinceShown.length === 0) announce(shownPage);
    });
  }
  // The first key or tap after a refusal: the page is spoken now that the browser allows it.
  function speakHeldPage() {
    refused = quilmor.speechRefused = false;
    speechWaiting.hidden = true;
    Module.quilmorControls.layout();
    const texts = pageSpeech.concat(saidSinceShown);
    pageSpeech = [];
    saidSinceShown = [];
    for (const text of texts) say(text);
  }
  window.addEventListener('keydown', (event) => {
    if (!refused || event.isComposing) return;
    speakHeldPage();
    if (quilmor.isBrowserKey(event) || ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta'].includes(event.key)) return;
    event.preventDefault();
    event.stopPropagation();
  }, { capture: true });
  window.addEventListener('click', (event) => {
    if (!refused) return;
    speakHeldPage();
    if (event.target === canvas || event.target.closest('#keypad')) {
      event.preventDefault();
      event.stopPropagation();
    }
  }, { capture: true });

  // --- waiting for keys -----------------------------------------------------------------------
  let waiting = null;
  function wake() {
    if (waiting) {
      const resolve = waiting;
      waiting = null;
      quilmor.waitingForKey = false;
      resolve();
    }
  }

  // A press on the page gives it the keys, but at a prompt the answer field keeps them (and a
  // phone its keyboard).
  const answerField = document.getElementById('answer');
  canvas.addEventListener('pointerdown', () => document.activeElement !== answerField && program.focus());
  canvas.addEventListener('mousedown', (event) => document.activeElement === answerField && event.preventDefault());

  // --- the page's text for screen readers -----------------------------------------------------
  // Each page shown is a section of #page-text: a heading of its first line, then its other
  // lines; the last kPagesKept pages are kept for review. A page the program does not speak
  // with the browser's voice is announced: its new lines go, as one text in the order they
  // stand, to a node of the live region #announcements (screen readers announce the several
  // nodes of one change in no fixed order; the lines are joined by spaces, as a synthesizer
  // reads a line break, because a Speech Dispatcher module may garble one), and are kept out
  // of the accessibility tree in #page-text while the announcement holds them, so that each
  // line is there once. The answer
  // being typed (the console's echo) is not among them: it is in the answer field, and the
  // visitor's screen reader says what is typed. At a prompt the answer field's name says the
  // page's lines as it takes the focus, so they are not announced as well.
  const kPagesKept = 20;
  const kAnnouncementHold = 1000; // milliseconds: time enough for the browser to pass it on
  const pageText = document.getElementById('page-text');
  const announcers = Array.from(document.querySelectorAll('#announcements p'));
  let shownPage = null; // the section of the page being shown
  let nextAnnouncer = 0; // announcements alternate between two nodes, so that each is a change
  let held = null; // the element whose lines the announcement holds
  let releaseTimer = 0;
  quilmor.announcements = []; // every announcement's lines, for the tests

  const lineElement = (tag, text) => Object.assign(document.createElement(tag), { textContent: text });
  // The line elements under `element`, in order.
  const linesOf = (element) => Array.from(element.matches('h2, p') ? [element] : element.querySelectorAll('h2, p'));

  // Ends the announcement: its node is emptied and its lines come back in #page-text.
  function release() {
    clearTimeout(releaseTimer);
    for (const announcer of announcers) announcer.textContent = '';
    if (held) held.removeAttribute('aria-hidden');
    held = null;
  }
  // Announces the lines of this element (new in #page-text; none when null) as one text; while
  // speech waits for a key, the line that says so after them.
  function announce(element) {
    release();
    const lines = (element ? linesOf(element).map((e) => e.textContent) : []);
    if (refused) lines.push(speechWaiting.textContent);
    if (element) element.setAttribute('aria-hidden', 'true');
    held = element;
    announcers[nextAnnouncer].textContent = lines.join(' ');
    nextAnnouncer = 1 - nextAnnouncer;
    quilmor.announcements.push(lines);
    releaseTimer = setTimeout(release, kAnnouncementHold);
  }

  // A new section for a page's lines, its first line the heading.
  function pageSection(lines) {
    const section = document.createElement('section');
    lines.forEach((line, i) => section.append(lineElement(i === 0 ? 'h2' : 'p', line)));
    return section;
  }
  // Brings the shown page's section to these lines: lines gone from the page leave it, and the
  // new ones are added together at its end. Returns the group added, or null.
  function updateSection(section, lines) {
    const left = lines.slice();
    for (const element of linesOf(section)) {
      const at = left.indexOf(element.textContent);
      if (at >= 0) left.splice(at, 1);
      else element.remove();
    }
    for (const group of section.querySelectorAll('div')) if (!group.firstChild) group.remove();
    if (left.length === 0) return null;
    const heading = linesOf(section).length === 0;
    const group = document.createElement('div');
    left.forEach((line, i) => group.append(lineElement(heading && i === 0 ? 'h2' : 'p', line)));
    section.append(group);
    return group;
  }
  // Shows the page's lines; `spoken`: the program spoke this page through VX; `quiet`: the
  // page is said otherwise.
  function showText(lines, newPage, spoken, quiet) {
    pageSpeech = newPage ? saidSinceShown : pageSpeech.concat(saidSinceShown);
    saidSinceShown = [];
    whenVoiceKnown(() => {
      let added = null;
      if (newPage || !shownPage) {
        shownPage = added = lines.length > 0 ? pageSection(lines) : null;
        if (shownPage) pageText.append(shownPage);
        while (pageText.children.length > kPagesKept) pageText.firstElementChild.remove();
      } else {
        added = updateSection(shownPage, lines);
      }
      if (added && !quiet && !(spoken && hasVoice() && !refused)) announce(added);
    });
  }
  // Takes the page's text away when the program ends.
  function clearText() {
    whenVoiceKnown(() => {
      release();
      pageText.replaceChildren();
      shownPage = null;
    });
  }
  // The lines of the page being shown, but the answer being typed.
  quilmor.pageLines = () => (shownPage ? linesOf(shownPage).map((e) => e.textContent) : []);


  return {
    // The canvas as the program drew it (RGBA at `pointer`), of which the rows from `top` to
    // `bottom` (not included) changed.
    present(pointer, top, bottom) {
      const { shown } = draw();
      shown.set(HEAPU8.subarray(pointer + top * kRowBytes, pointer + bottom * kRowBytes), top * kRowBytes);
      shownBlack = false;
      this.presentAgain(top, bottom);
    },
    // The last canvas presented again (the rows from `top` to `bottom`), in the colours the
    // browser now asks for.
    presentAgain(top = 0, bottom = kRows) {
      if (!drawing) return;
      const { context, image, shown } = drawing;
      const rows = image.data.subarray(top * kRowBytes, bottom * kRowBytes);
      rows.set(shown.subarray(top * kRowBytes, bottom * kRowBytes));
      Module.quilmorControls.presentedColours(rows);
      context.putImageData(image, 0, 0, 0, top, 640, bottom - top);
    },
    // A new program's canvas: black.
    clear() {
      if (shownBlack) return; // nothing presented since the last clear, or ever: black already
      new Uint32Array(drawing.shown.buffer).fill(0xff000000); // made by the present since
      shownBlack = true;
      drawing.context.fillStyle = '#000';
      drawing.context.fillRect(0, 0, 640, kRows);
    },
    setTitle(title) {
      document.title = title;
      program.setAttribute('aria-label', title);
      ending.hidden = true;
      program.hidden = false;
      if (document.activeElement !== program) program.focus();
    },
    // The page's lines in `all`, and in `lines` but the typed echo; each a line of text.
    // `quiet`: the page is said otherwise (the answer field's name says a prompt's lines).
    showText(all, lines, newPage, spoken, quiet) {
      const split = (text) => text.split('\n').filter((l) => l !== '');
      Module.quilmorControls.pageShown(split(all));
      showText(split(lines), newPage, spoken, quiet);
    },
    utterance(received) {
      quilmor.vx.push(received);
      quilmor.vxAt.push(performance.now());
    },
    say,
    silence,
    // Words a minute: a synthesizer's rate 1 is about 175 of them.
    setRate(wordsPerMinute) {
      speech.wordsPerMinute = wordsPerMinute;
      speech.rate = Math.min(kHighestRate, Math.max(kLowestRate, wordsPerMinute / kDefaultWordsPerMinute));
    },
    // The preferences' pitch, 0 to 99 with 50 the voice's own, as the API's 0 to 2 with 1 its own.
    setPitch(pitch) {
      speech.pitch = Math.min(2, Math.max(0, pitch / 50));
    },
    loadPreferences,
    keepPreferences,
    keepSettings,
    keptSettings,
    restoreSettings,
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else document.documentElement.requestFullscreen().catch(() => {});
    },
    nextKey() {
      Module.quilmorControls.programWaits();
      return new Promise((resolve) => {
        waiting = resolve;
        quilmor.waitingForKey = true;
      });
    },
    wake,
    showEnd() {
      silence();
      program.hidden = true;
      ending.hidden = false;
      clearText();
      quilmor.ended = true;
    },
  };
})();
