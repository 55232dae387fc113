// The page around the program (run before it starts): the canvas, waiting for keys, the
// browser's speech synthesis, the page's text for screen readers and window.quilmor.
Module.quilmorPage = (function () {
  'use strict';
  const kCanvasBytes = 640 * 350 * 4;
  const kDefaultWordsPerMinute = 175; // the rate a synthesizer speaks at its rate 1
  const kLowestRate = 0.1; // SpeechSynthesisUtterance.rate's range
  const kHighestRate = 10;
  const kVoicePreference = 'quilmor.voice';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  context.imageSmoothingEnabled = false;
  const image = context.createImageData(640, 350);
  const shown = new Uint8Array(kCanvasBytes); // the canvas last presented, as the program drew it
  const pageText = document.getElementById('page-text');
  const liveRegion = document.getElementById('announcements');
  const ending = document.getElementById('ended');

  const quilmor = (window.quilmor = window.quilmor || {});
  quilmor.vx = []; // every utterance as it reaches VX, decoded, without its CR LF
  quilmor.vxAt = []; // when each was sent, in milliseconds from the page's start (performance.now)
  quilmor.silences = 0; // how often speech was silenced

  // --- the listener's preferences, kept in the browser's storage ----------------------------
  // The program reads and updates its speech preferences file (rate, pitch); its text is kept
  // in localStorage between visits. Storage may be refused: they then last as long as the page.
  const kPreferencesText = 'quilmor.speech.conf';
  function loadPreferences(path) {
    try {
      const text = localStorage.getItem(kPreferencesText);
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      if (text !== null) FS.writeFile(path, text);
    } catch (error) {
      console.warn('quilmor: speech preferences not read from the browser storage', error);
    }
  }
  function keepPreferences(path) {
    try {
      localStorage.setItem(kPreferencesText, FS.readFile(path, { encoding: 'utf8' }));
    } catch (error) {
      console.warn('quilmor: speech preferences not kept in the browser storage', error);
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
    try {
      const utterance = new SpeechSynthesisUtterance(text);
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

  // --- waiting for keys -----------------------------------------------------------------------
  let waiting = null;
  function wake() {
    if (waiting) {
      const resolve = waiting;
      waiting = null;
      resolve();
    }
  }

  canvas.addEventListener('pointerdown', () => canvas.focus());
  canvas.focus();

  return {
    present(pointer) {
      shown.set(HEAPU8.subarray(pointer, pointer + kCanvasBytes));
      this.presentAgain();
    },
    // The last canvas presented again, in the colours the browser now asks for.
    presentAgain() {
      image.data.set(shown);
      Module.quilmorControls.presentedColours(image.data);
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
      Module.quilmorControls.pageShown(paragraphs);
      pageText.replaceChildren(...paragraphs.map((l) => Object.assign(document.createElement('p'), { textContent: l })));
      if (newPage) liveRegion.replaceChildren();
      for (const line of announced.split('\n').filter((l) => l !== ''))
        liveRegion.append(Object.assign(document.createElement('p'), { textContent: line }));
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
