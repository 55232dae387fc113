// The page around the program (run before it starts): the canvas, the keyboard, the
// browser's speech synthesis, the page's text for screen readers and window.quilmor.
Module.quilmorPage = (function () {
  'use strict';
  const kCanvasBytes = 640 * 350 * 4;
  const kDefaultWordsPerMinute = 175; // the rate a synthesizer speaks at its rate 1
  const kSlowest = 80;
  const kFastest = 450;
  const kPreferences = 'quilmor.speech';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  context.imageSmoothingEnabled = false;
  const image = context.createImageData(640, 350);
  const pageText = document.getElementById('page-text');
  const liveRegion = document.getElementById('announcements');
  const ending = document.getElementById('ended');

  const quilmor = (window.quilmor = window.quilmor || {});
  quilmor.vx = []; // every utterance as it reaches VX, decoded, without its CR LF
  quilmor.vxAt = []; // when each was sent, in milliseconds from the page's start (performance.now)

  // --- the listener's preferences, kept in the browser's storage ----------------------------
  function loadPreferences() {
    const preferences = { wordsPerMinute: kDefaultWordsPerMinute, voice: '', pitch: 1 };
    try {
      const stored = JSON.parse(localStorage.getItem(kPreferences) || '{}');
      if (Number.isFinite(stored.wordsPerMinute))
        preferences.wordsPerMinute = Math.min(kFastest, Math.max(kSlowest, Math.round(stored.wordsPerMinute)));
      if (typeof stored.voice === 'string') preferences.voice = stored.voice;
      if (Number.isFinite(stored.pitch)) preferences.pitch = Math.min(2, Math.max(0, stored.pitch));
    } catch (error) {
      console.warn('quilmor: speech preferences ignored', error);
    }
    const asked = new URLSearchParams(location.search).get('voice');
    if (asked !== null) preferences.voice = asked;
    return preferences;
  }
  const preferences = loadPreferences();
  function savePreferences() {
    try {
      localStorage.setItem(kPreferences, JSON.stringify(preferences));
    } catch (error) {
      // storage may be refused; the preferences then last as long as the page
    }
  }
  savePreferences();
  quilmor.speech = preferences;

  // --- speech ---------------------------------------------------------------------------------
  const synthesis = 'speechSynthesis' in window ? window.speechSynthesis : null;
  quilmor.voices = () => (synthesis ? synthesis.getVoices().map((v) => v.name) : []);
  function chosenVoice() {
    const voices = synthesis ? synthesis.getVoices() : [];
    return (
      voices.find((v) => v.name === preferences.voice) ||
      voices.find((v) => v.default && v.lang.startsWith('en')) ||
      voices.find((v) => v.lang.startsWith('en')) ||
      null
    );
  }
  function say(text) {
    if (!synthesis || text.trim() === '') return;
    try {
      const utterance = new SpeechSynthesisUtterance(text);
      const voice = chosenVoice();
      if (voice) utterance.voice = voice;
      utterance.lang = voice ? voice.lang : 'en-US';
      utterance.rate = preferences.wordsPerMinute / kDefaultWordsPerMinute;
      utterance.pitch = preferences.pitch;
      synthesis.speak(utterance);
    } catch (error) {
      // a browser without a voice speaks nothing; the program goes on
    }
  }
  function silence() {
    if (synthesis) synthesis.cancel();
  }

  // --- waiting for keys -----------------------------------------------------------------------
  let waiting = null;
  function wake() {
    if (waiting) {
      const resolve = waiting;
      waiting = null;
      resolve();
    }
  }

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
  window.addEventListener('keydown', (event) => {
    if (event.isComposing || !Module.calledRun) return;
    const used = Module.ccall('quil_key_down', 'number', ['string', 'string', 'number'],
                              [event.key, event.code, modifiers(event)]);
    if (used) event.preventDefault();
  });
  document.addEventListener('pointerdown', () => canvas.focus());
  canvas.focus();

  return {
    present(pointer) {
      image.data.set(HEAPU8.subarray(pointer, pointer + kCanvasBytes));
      context.putImageData(image, 0, 0);
    },
    setTitle(title) {
      document.title = title;
      canvas.setAttribute('aria-label', title);
      ending.hidden = true;
      canvas.hidden = false;
      canvas.focus();
    },
    // The page's lines for review, and those to announce (one per line of text).
    showText(lines, announced, newPage) {
      const paragraphs = lines.split('\n').filter((l) => l !== '');
      pageText.replaceChildren(...paragraphs.map((l) => Object.assign(document.createElement('p'), { textContent: l })));
      if (newPage) liveRegion.replaceChildren();
      for (const line of announced.split('\n').filter((l) => l !== ''))
        liveRegion.append(Object.assign(document.createElement('p'), { textContent: line }));
    },
    utterance(received, spoken) {
      quilmor.vx.push(received);
      quilmor.vxAt.push(performance.now());
      say(spoken);
    },
    silence,
    rate: () => preferences.wordsPerMinute,
    // A new rate in words a minute, said at once at that rate.
    setRate(rate, faster) {
      preferences.wordsPerMinute = rate;
      savePreferences();
      silence();
      say(faster ? 'faster' : 'slower');
    },
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else document.documentElement.requestFullscreen().catch(() => {});
    },
    nextKey() {
      return new Promise((resolve) => {
        waiting = resolve;
      });
    },
    wake,
    showEnd() {
      silence();
      canvas.hidden = true;
      ending.hidden = false;
      pageText.replaceChildren();
      quilmor.ended = true;
    },
  };
})();
