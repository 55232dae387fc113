#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/backend_platform.h"
#include "platform/core/key_table.h"
#include "pc/pc_charset.h"
#include "platform/prefs/speech_preferences.h"
#include "platform/core/synthesizer.h"

// The page's side of each service is in web_page.js, reached through Module.quilmorPage.
EM_JS(void, JsPresent, (const std::uint8_t* rgba, int top, int bottom), {
  Module.quilmorPage.present(rgba, top, bottom);
});
EM_JS(void, JsClearCanvas, (), { Module.quilmorPage.clear(); });
EM_JS(void, JsSetTitle, (const char* title), { Module.quilmorPage.setTitle(UTF8ToString(title)); });
EM_JS(void, JsShowText, (const char* all, const char* lines, int newPage, int spoken, int quiet), {
  Module.quilmorPage.showText(UTF8ToString(all), UTF8ToString(lines), newPage != 0, spoken != 0, quiet != 0);
});
EM_JS(void, JsUtterance, (const char* received), { Module.quilmorPage.utterance(UTF8ToString(received)); });
EM_JS(void, JsSay, (const char* text), { Module.quilmorPage.say(UTF8ToString(text)); });
EM_JS(void, JsSilence, (), { Module.quilmorPage.silence(); });
EM_JS(void, JsSetRate, (int wordsPerMinute), { Module.quilmorPage.setRate(wordsPerMinute); });
EM_JS(void, JsSetPitch, (int pitch), { Module.quilmorPage.setPitch(pitch); });
EM_JS(void, JsLoadPreferences, (const char* path), { Module.quilmorPage.loadPreferences(UTF8ToString(path)); });
EM_JS(int, JsKeepPreferences, (const char* path), {
  return Module.quilmorPage.keepPreferences(UTF8ToString(path)) ? 1 : 0;
});
EM_JS(void, JsToggleFullScreen, (), { Module.quilmorPage.toggleFullScreen(); });
EM_JS(void, JsKeyTaken, (), { Module.quilmorPage.wake(); });
EM_JS(int, JsSetupAsked, (), { return new URLSearchParams(location.search).has('setup') ? 1 : 0; });
EM_JS(void, JsShowProgramEnd, (), { Module.quilmorPage.showEnd(); });
EM_JS(void, JsAnswerStarted, (int number, const char* label), {
  Module.quilmorControls.answerStarted(number != 0, UTF8ToString(label));
});
EM_JS(void, JsAnswerChanged, (const char* answer), { Module.quilmorControls.answerChanged(UTF8ToString(answer)); });
EM_JS(void, JsAnswerEnded, (), { Module.quilmorControls.answerEnded(); });
EM_JS(void, JsCopyText, (const char* all), {
  Module.quilmorControls.pageShown(UTF8ToString(all).split('\n').filter((line) => line.length > 0));
});
EM_ASYNC_JS(void, JsWaitForKey, (), { await Module.quilmorPage.nextKey(); });
EM_ASYNC_JS(void, JsSleep, (int milliseconds), { await new Promise(resolve => setTimeout(resolve, milliseconds)); });
EM_ASYNC_JS(void, JsWaitForever, (), { await new Promise(() => {}); });
// The folder is IndexedDB's through a mount type of its own: a file's fsync (under Asyncify a
// whole store of the folder, waited for) stores nothing, so that QUILSET's save is stored once,
// when StoreWebFolder is asked after the rename.
//
// The load is bounded: storage that has not answered within kStorageBound is given up for the
// visit. The folder then holds what the program writes itself and nothing of it is stored, so
// that nothing stored is overwritten by a visit that never read it; an answer that comes later
// is not put in the folder. Stored records of a wrong shape (not a file or folder record, a
// timestamp that is no date, contents that are no bytes or larger than any file of the folder)
// are removed before the folder is filled: they are as if missing.
// Returns 1 when loaded, 0 when the storage cannot be read, 2 when it did not answer in time.
EM_ASYNC_JS(int, JsLoadFolder, (const char* folder), {
  const path = UTF8ToString(folder);
  const kStorageBound = 2000;  // milliseconds
  const kLargestStoredFile = 1 << 20;  // QUILMOR.DAT is 38 bytes, QUIL.DIC at most 64 KiB
  const storage = Module.quilmorStorage = { answered: false, givenUp: false, setAside: [] };
  const isDate = (t) => t instanceof Date && !isNaN(t.getTime());
  // The folder's store keeps a file's bytes as an Int8Array or a Uint8Array.
  const isBytes = (c) => ArrayBuffer.isView(c) && c.BYTES_PER_ELEMENT === 1 && !(c instanceof DataView);
  const wellShaped = (record) => record !== null && typeof record === 'object' && isDate(record.timestamp) &&
    typeof record.mode === 'number' && (FS.isDir(record.mode) ||
      (FS.isFile(record.mode) && isBytes(record.contents) && record.contents.byteLength <= kLargestStoredFile));
  // Removes the records of a wrong shape; resolves to their names.
  const setAsideWrongRecords = () => new Promise((resolve, reject) => IDBFS.getDB(path, (error, db) => {
    if (error) return reject(error);
    const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    const setAside = [];
    const cursorRequest = transaction.objectStore(IDBFS.DB_STORE_NAME).openCursor();
    cursorRequest.onsuccess = () => {
      const cursor = cursorRequest.result;
      if (!cursor) return;
      if (!wellShaped(cursor.value)) {
        setAside.push(String(cursor.key));
        cursor.delete();
      }
      cursor.continue();
    };
    transaction.oncomplete = () => resolve(setAside);
    transaction.onerror = transaction.onabort = () => reject(transaction.error);
  }));
  let loaded = 0;
  try {
    FS.mkdir(path);
    let storeAsked = false;
    const storedFolder = Object.assign(Object.create(IDBFS), {
      syncfs(mount, populate, done) {
        if (populate || storeAsked) IDBFS.syncfs(mount, populate, done);
        else done(null);
      },
    });
    // An answer that comes after the storage was given up changes nothing in the folder.
    for (const name of ['storeLocalEntry', 'removeLocalEntry']) {
      const own = IDBFS[name];
      IDBFS[name] = (entryPath, ...rest) => storage.givenUp ? rest[rest.length - 1](null) : own(entryPath, ...rest);
    }
    // Stores the folder in IndexedDB; resolves to whether it was stored. Nothing is stored while
    // the storage has not answered the load.
    Module.quilmorStoreFolder = () => new Promise(resolve => {
      if (!storage.answered) return resolve(false);
      storeAsked = true;
      FS.syncfs(false, error => resolve(!error));
      storeAsked = false;
    });
    // The records the page read ahead put in the folder as the folder's own load puts them;
    // false where they are not all taken so (a database of another folder or version, a record
    // of a wrong shape or outside the folder), and the folder's own load then does it.
    const fromReadAhead = ({ db, records }) => {
      if (db.name !== path || db.version !== IDBFS.DB_VERSION || !db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) {
        db.close();
        return false;
      }
      IDBFS.dbs[path] = IDBFS.dbs[path] || db;
      const inFolder = (key) => typeof key === 'string' && key.startsWith(path + '/');
      if (!records.every(([key, record]) => inFolder(key) && wellShaped(record))) return false;
      if (storage.givenUp) throw new Error('the storage answered too late');
      records.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));  // a folder before what it holds
      for (const [key, record] of records) IDBFS.storeLocalEntry(key, record, error => { if (error) throw error; });
      return true;
    };
    const readAhead = window.quilmorStored ? window.quilmorStored.then(fromReadAhead, () => false) : Promise.resolve(false);
    FS.mount(storedFolder, {}, path);
    const load = readAhead
      .then(taken => taken || setAsideWrongRecords().then(setAside => {
        storage.setAside = setAside;
        if (storage.givenUp) throw new Error('the storage answered too late');
        return new Promise((resolve, reject) => FS.syncfs(true, error => error ? reject(error) : resolve()));
      }))
      .then(() => 1, error => {
        console.warn('quilmor: the browser storage cannot be read', error);
        return 0;
      });
    loaded = await Promise.race([load, new Promise(resolve => setTimeout(() => resolve(2), kStorageBound))]);
    storage.givenUp = loaded === 2;
    storage.answered = loaded !== 2;
  } catch (error) {
    console.warn('quilmor: the browser storage cannot be read', error);
    storage.answered = true;
  }
  FS.writeFile(path + '/QUIL.DIC', FS.readFile('/defaults/QUIL.DIC'));
  if (storage.answered) Module.quilmorPage.restoreSettings(path + '/QUILMOR.DAT');
  return loaded;
});
// The kept settings' bytes into `buffer`, as many as fit; returns how many there are, or -1
// when none are kept.
EM_JS(int, JsKeptSettings, (char* buffer, int capacity), {
  const bytes = Module.quilmorPage.keptSettings();
  if (bytes === null) return -1;
  HEAPU8.set(bytes.subarray(0, capacity), buffer);
  return bytes.length;
});
// The folder for a visit that stores nothing, made of the settings file `name` alone with the
// default dictionary beside it; the stored folder read ahead is let go unused.
EM_JS(void, JsMakeVisitFolder, (const char* folder, const char* name, const char* bytes, int size), {
  const path = UTF8ToString(folder);
  Module.quilmorStorage = { answered: false, givenUp: true, setAside: [] };
  FS.mkdir(path);
  FS.writeFile(path + '/' + UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  FS.writeFile(path + '/QUIL.DIC', FS.readFile('/defaults/QUIL.DIC'));
  if (window.quilmorStored) window.quilmorStored.then(({ db }) => db.close(), () => {});
});
// Whether a stored record of QUILMOR.DAT was of a wrong shape, and set aside.
EM_JS(int, JsSettingsSetAside, (const char* path), {
  return Module.quilmorStorage && Module.quilmorStorage.setAside.includes(UTF8ToString(path)) ? 1 : 0;
});
// The notices of the stored state, each with its link to the setup where it helps.
EM_JS(void, JsShowStorageNotice, (int which), {
  const setup = '<a href="?setup">Run the setup again</a>';
  const notices = [
    'The stored settings (QUILMOR.DAT) cannot be used: they are damaged, so QUILMOR may show nothing. ' +
      setup + ' to replace them.',
    "The stored settings (QUILMOR.DAT) were damaged and have been set aside: answer the setup's questions to " +
      'replace them. ' + setup + ' at any time.',
    "The stored settings could not be read: the browser's storage did not answer, so QUILMOR starts with medium " +
      'print and voice, and nothing stored is changed on this visit. Reload the page later. ' + setup + ' at any time.',
    "The browser's storage refused them: settings not kept in this browser. They last as long as this page.",
  ];
  Module.quilmorControls.showNotice(notices[which]);
});
EM_JS(int, JsIsFolder, (const char* path), {
  try {
    return FS.isDir(FS.stat(UTF8ToString(path)).mode) ? 1 : 0;
  } catch (error) {
    return 0;
  }
});
EM_JS(void, JsRemoveFolder, (const char* path), {
  const remove = (folder) => {
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const inner = folder + '/' + name;
      if (FS.isDir(FS.lstat(inner).mode)) remove(inner);
      else FS.unlink(inner);
    }
    FS.rmdir(folder);
  };
  try {
    remove(UTF8ToString(path));
  } catch (error) {
    console.warn('quilmor: the folder in the way of the settings was not removed', error);
  }
});
EM_JS(void, JsShowSettingsFolderNotice, (), {
  Module.quilmorControls.showNotice('The stored settings (QUILMOR.DAT) are a folder, not a file, so QUILMOR has ' +
                                    'nothing to show. <a href="?setup">Run the setup again</a> to replace them.');
});
EM_JS(int, JsKeepSettings, (const char* path), {
  if (Module.quilmorStorage && !Module.quilmorStorage.answered) return 0;
  return Module.quilmorPage.keepSettings(UTF8ToString(path)) ? 1 : 0;
});
EM_ASYNC_JS(int, JsStoreFolder, (), {
  try {
    return (await Module.quilmorStoreFolder()) ? 1 : 0;
  } catch (error) {
    return 0;
  }
});

namespace {

class WebPlatform;
WebPlatform* keyboardOwner = nullptr;  // the platform the page's key presses go to

// The modifier bits the page sends with a key press.
enum PageModifier { kShift = 1, kCtrl = 2, kLeftAlt = 4, kAltGr = 8, kMeta = 16, kNumLock = 32 };

// The listener's speech preferences: a file in memory, filled from the browser's local
// storage as the page loads and copied back there when a rate key changes it. (In the stored
// folder, its sync would suspend the program from inside a key press.)
constexpr const char* kPreferencesPath = "/preferences/speech.conf";

// The browser's speech synthesis (the Web Speech API) at VX's second rule. A browser without
// speech or voices says nothing, and nothing fails.
class WebSynthesizer final : public Synthesizer {
 public:
  explicit WebSynthesizer(const SpeechPreferences& preferences) {
    JsSetRate(preferences.rate);
    JsSetPitch(preferences.pitch);
  }
  bool Start() override { return true; }
  void Say(std::string text) override { JsSay(text.c_str()); }
  void EndBlock() override {}  // the browser lets its audio go by itself
  void Silence() override { JsSilence(); }
  void SetRate(int wordsPerMinute) override { JsSetRate(wordsPerMinute); }
};

// Each utterance as VX received it goes to the page's record: decoded, without its CR LF.
void RecordUtterance(std::string_view received) {
  if (received.ends_with("\r\n")) received.remove_suffix(2);
  JsUtterance(PcToUtf8(received).c_str());
}

// The key of a DOM key event: the keys without a character by their place on the keyboard,
// letters by the character of the visitor's layout, the other keys with a character by their
// place.
Key KeyOfDom(std::string_view key, std::string_view code) {
  struct Named {
    std::string_view code;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"Enter", Key::Return},         {"NumpadEnter", Key::KeypadEnter}, {"Escape", Key::Escape},
      {"Backspace", Key::Backspace},  {"Tab", Key::Tab},                 {"F1", Key::F1},
      {"F2", Key::F2},                {"F3", Key::F3},                   {"F4", Key::F4},
      {"F5", Key::F5},                {"F6", Key::F6},                   {"F7", Key::F7},
      {"F8", Key::F8},                {"F9", Key::F9},                   {"F10", Key::F10},
      {"F11", Key::F11},              {"F12", Key::F12},                 {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},       {"ArrowLeft", Key::Left},          {"ArrowRight", Key::Right},
      {"Home", Key::Home},            {"End", Key::End},                 {"PageUp", Key::PageUp},
      {"PageDown", Key::PageDown},    {"Insert", Key::Insert},           {"Delete", Key::Delete},
      {"Numpad0", Key::Keypad0},      {"Numpad1", Key::Keypad1},         {"Numpad2", Key::Keypad2},
      {"Numpad3", Key::Keypad3},      {"Numpad4", Key::Keypad4},         {"Numpad5", Key::Keypad5},
      {"Numpad6", Key::Keypad6},      {"Numpad7", Key::Keypad7},         {"Numpad8", Key::Keypad8},
      {"Numpad9", Key::Keypad9},      {"NumpadDecimal", Key::KeypadPeriod}, {"ControlLeft", Key::LeftCtrl},
      {"ControlRight", Key::RightCtrl}, {"Space", Key::Space},           {"Minus", CharacterKey('-')},
      {"Equal", CharacterKey('=')},   {"BracketLeft", CharacterKey('[')}, {"BracketRight", CharacterKey(']')},
      {"Backslash", CharacterKey('\\')}, {"ShiftLeft", Key::LeftShift}, {"ShiftRight", Key::RightShift},
      {"AltLeft", Key::LeftAlt},      {"AltRight", Key::RightAlt},       {"MetaLeft", Key::LeftMeta},
      {"MetaRight", Key::RightMeta},  {"CapsLock", Key::CapsLock},       {"NumLock", Key::NumLock},
      {"ScrollLock", Key::ScrollLock},
  };
  for (const Named& named : kNamed)
    if (named.code == code) return named.key;
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
    return CharacterKey(static_cast<char>(key[0] | 0x20));
  if (code.size() == 4 && code.starts_with("Key")) return CharacterKey(static_cast<char>(code[3] - 'A' + 'a'));
  if (code.size() == 6 && code.starts_with("Digit")) return CharacterKey(code[5]);
  if (key.size() == 1) return CharacterKey(key[0]);
  return Key::Unknown;
}

// The KeyModifier bits of the page's modifier bits.
int ModifiersOfPage(int page) {
  int modifiers = 0;
  if (page & kShift) modifiers |= kModShift;
  if (page & kCtrl) modifiers |= kModCtrl;
  if (page & kLeftAlt) modifiers |= kModLeftAlt;
  if (page & kAltGr) modifiers |= kModAltGr;
  if (page & kNumLock) modifiers |= kModNumLock;
  return modifiers;
}

// VX's second rule is the browser's speech synthesis; the rate and pitch as the page began.
BackendSpeech WebSpeech() {
  return PreferredSpeech(kPreferencesPath, [](const SpeechPreferences& preferences) -> std::unique_ptr<Synthesizer> {
    return std::make_unique<WebSynthesizer>(preferences);
  });
}

// Each line's text followed by a line break, UTF-8; the console's lines only with `console`.
std::string LinesText(const std::vector<PageLine>& lines, bool console) {
  std::string text;
  for (const PageLine& line : lines)
    if (console || !line.console) text += PcToUtf8(line.text) + '\n';
  return text;
}

// The page's views, as the core tells them: its text for screen readers (#page-text), the
// announcement of its new lines, "Copy page", and at a prompt the answer field, named by the
// prompt's lines, with a number pad's keyboard at number prompts and a text keyboard at the
// others. A page is announced unless the program speaks it itself with the browser's voice;
// a prompt's lines are said by the answer field's name as it takes the focus.
class PageViews final : public PageView {
 public:
  explicit PageViews(const Listener& listener) : listener_(listener) {}
  void PageShown(const std::vector<PageLine>& lines, bool newPage) override {
    JsShowText(LinesText(lines, true).c_str(), LinesText(lines, false).c_str(), newPage, Spoken(), false);
  }
  void AnswerBegun(const AnswerPrompt& prompt) override {
    const std::string lines = LinesText(prompt.lines, false);
    pageBeforeAnswer_ = lines + PcToUtf8(prompt.mark);
    JsShowText(pageBeforeAnswer_.c_str(), lines.c_str(), prompt.newPage, Spoken(), true);
    std::string label;
    for (const PageLine& line : prompt.lines) label += (label.empty() ? "" : " ") + PcToUtf8(line.text);
    JsAnswerStarted(prompt.kind == AnswerKind::Number, label.c_str());
  }
  // "Copy page" takes the answer as typed, as the page shows it.
  void AnswerChanged(std::string_view answer) override {
    const std::string typed = PcToUtf8(answer);
    JsAnswerChanged(typed.c_str());
    JsCopyText((pageBeforeAnswer_ + typed).c_str());
  }
  void AnswerEnded() override { JsAnswerEnded(); }

 private:
  bool Spoken() const { return !listener_.page().empty(); }

  const Listener& listener_;
  std::string pageBeforeAnswer_;  // at a prompt, the page's text up to the answer
};

class WebPlatform : public BackendPlatform {
 public:
  explicit WebPlatform(const char* title) : BackendPlatform(kWebFolder, WebSpeech()), views_(listener()) {
    AddView(views_);
    listener().WatchUtterances(RecordUtterance);
    JsSetTitle(title);
    // The page's canvas and this platform's record of it start black alike.
    JsClearCanvas();
    keyboardOwner = this;
  }
  ~WebPlatform() override {
    Show();  // what the run drew after its last wait
    if (keyboardOwner == this) keyboardOwner = nullptr;
  }

  void WaitForInput() override {
    Show();
    ShowViews();
    if (!KeysWaiting()) JsWaitForKey();
  }
  void Delay(int milliseconds) override {
    Show();
    ShowViews();
    JsSleep(std::max(milliseconds, 0));
  }
  // Before a line is heard. The browser paints the canvas only once the program's turn has
  // ended, at a wait: the page is handed to it there, whole, once.
  void Present() override {}

  // A key press on the page; true when the program or the platform used it, so that the
  // browser's own action for it is suppressed.
  bool KeyDown(std::string_view key, std::string_view code, int pageModifiers, bool repeat);
  void CtrlUp() { ReleaseCtrl(); }
  // Characters typed on the page (the answer field, a soft keyboard, the keypad), UTF-8.
  void Type(std::string_view text) {
    listener().KeyDown(ListenerKey::Other);
    TypeText(text);
  }
  // The page shows the end, and the program, suspended, never runs again: the browser build
  // has no exceptions to unwind it with, and nothing of it is left to do.
  [[noreturn]] void EndProgram(int) override {
    JsShowProgramEnd();
    for (;;) JsWaitForever();
  }

 protected:
  void KeyQueued() override { JsKeyTaken(); }

 private:
  // Hands the page as the core presents it to the browser's canvas.
  void Show();
  // Brings a row of rgba_ to the colours of the same row of shown_.
  void ColourRow(int y);

  PageViews views_;
  bool preferencesRefusedTold_ = false;  // the notice that the storage refused them is shown once
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> shown_{};  // the page last presented
  // shown_ as the page's RGBA; a row is coloured only once it is first handed to the page.
  std::array<std::uint32_t, kCanvasWidth * kCanvasHeight> rgba_;
  std::array<bool, kCanvasHeight> coloured_{};
};

// The palette as RGBA bytes in memory, opaque.
constexpr std::array<std::uint32_t, 16> kRgba = [] {
  std::array<std::uint32_t, 16> rgba{};
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    const std::uint32_t rgb = kPalette[i];
    rgba[i] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  return rgba;
}();

void WebPlatform::ColourRow(int y) {
  const std::size_t row = static_cast<std::size_t>(y) * kCanvasWidth;
  for (std::size_t i = row; i < row + kCanvasWidth; ++i) rgba_[i] = kRgba[shown_[i] & 15];
  coloured_[static_cast<std::size_t>(y)] = true;
}

// Whether two rows of dots are alike, compared eight dots at a time (the browser's memcmp
// compares byte by byte).
bool SameRow(const std::uint8_t* a, const std::uint8_t* b) {
  for (int i = 0; i < kCanvasWidth; i += 8) {
    std::uint64_t wordA, wordB;
    std::memcpy(&wordA, a + i, 8);
    std::memcpy(&wordB, b + i, 8);
    if (wordA != wordB) return false;
  }
  return true;
}

// The page as the core presents it: at a prompt, the answer being typed is shown over it,
// magnified at the page's print size where the program's echo will be drawn. Only the rows
// that changed since the last present are coloured and handed to the page.
void WebPlatform::Show() {
  const Canvas& page = PresentedPage();
  int top = kCanvasHeight, bottom = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kCanvasWidth;
    if (SameRow(&page.dots[row], &shown_[row])) continue;
    std::copy_n(&page.dots[row], kCanvasWidth, &shown_[row]);
    ColourRow(y);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (top >= bottom) return;
  // The rows between the changed ones go to the page too, in the colours they have.
  for (int y = top; y < bottom; ++y)
    if (!coloured_[static_cast<std::size_t>(y)]) ColourRow(y);
  JsPresent(reinterpret_cast<const std::uint8_t*>(rgba_.data()), top, bottom);
}

bool WebPlatform::KeyDown(std::string_view key, std::string_view code, int pageModifiers, bool repeat) {
  if (pageModifiers & kMeta) return false;  // the system's and the browser's own shortcuts
  const KeyPress press = PressKey(KeyOfDom(key, code), ModifiersOfPage(pageModifiers), repeat);
  switch (press.kind) {
    case KeyPress::ToggleFullScreen:
      if (!repeat) JsToggleFullScreen();
      return true;
    case KeyPress::Listener:
      // The rate keys may have changed the preferences file: keep it in the browser's storage.
      if (press.role != ListenerKey::SayPageAgain && !repeat && !JsKeepPreferences(kPreferencesPath) &&
          !preferencesRefusedTold_) {
        ShowStorageNotice(StorageNotice::NotKept);
        preferencesRefusedTold_ = true;
      }
      return true;
    default: break;
  }
  std::vector<std::uint8_t> codes = press.codes;
  if (press.kind == KeyPress::Text) {
    codes = PcText(key);
    if (codes.size() != 1) codes.clear();  // one character; names such as "Shift" type nothing
    Deliver(codes);
  }
  // With Ctrl or Alt held the browser keeps its shortcuts (the program still has the key).
  return !codes.empty() && !(pageModifiers & (kCtrl | kLeftAlt));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int quil_key_down(const char* key, const char* code, int modifiers, int repeat) {
  return keyboardOwner && keyboardOwner->KeyDown(key, code, modifiers, repeat != 0) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void quil_type_text(const char* text) {
  if (keyboardOwner) keyboardOwner->Type(text);
}

extern "C" EMSCRIPTEN_KEEPALIVE void quil_ctrl_up() {
  if (keyboardOwner) keyboardOwner->CtrlUp();
}

StoredFolder LoadWebFolder() {
  JsLoadPreferences(kPreferencesPath);
  switch (JsLoadFolder(kWebFolder)) {
    case 1: return StoredFolder::Loaded;
    case 2: return StoredFolder::Unanswered;
    default: return StoredFolder::Unreadable;
  }
}
std::optional<std::string> KeptSettings() {
  std::string bytes(4096, '\0');
  const int size = JsKeptSettings(bytes.data(), static_cast<int>(bytes.size()));
  if (size < 0) return std::nullopt;
  bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(size), bytes.size()));
  return bytes;
}
void LoadVisitFolder(const char* name, std::string_view settings) {
  JsLoadPreferences(kPreferencesPath);
  JsMakeVisitFolder(kWebFolder, name, settings.data(), static_cast<int>(settings.size()));
}
bool StoreWebFolder() { return JsStoreFolder() != 0; }
bool KeepSettings(const char* name) { return JsKeepSettings((std::string(kWebFolder) + "/" + name).c_str()) != 0; }
bool SettingsSetAside(const char* name) { return JsSettingsSetAside((std::string(kWebFolder) + "/" + name).c_str()) != 0; }
void ShowStorageNotice(StorageNotice notice) { JsShowStorageNotice(static_cast<int>(notice)); }
bool SetupAsked() { return JsSetupAsked() != 0; }
bool StoredFolderAt(const char* name) { return JsIsFolder((std::string(kWebFolder) + "/" + name).c_str()) != 0; }
void RemoveStoredFolder(const char* name) { JsRemoveFolder((std::string(kWebFolder) + "/" + name).c_str()); }
void ShowSettingsFolderNotice() { JsShowSettingsFolderNotice(); }
void ShowProgramEnd() { JsShowProgramEnd(); }

std::unique_ptr<Platform> MakeWebPlatform(const char* title) { return std::make_unique<WebPlatform>(title); }
