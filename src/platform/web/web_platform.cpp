#include "platform/web/web_platform.h"

#include <SDL_keycode.h>  // emscripten's own copy: the key names the desktop key table is written in
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/keyboard.h"
#include "platform/listener.h"
#include "platform/pc_charset.h"
#include "platform/posix_files.h"
#include "platform/speech_preferences.h"
#include "platform/synthesizer.h"
#include "platform/synthesizer_device.h"
#include "platform/web/page_text.h"

// The page's side of each service is in web_page.js, reached through Module.quilmorPage.
EM_JS(void, JsPresent, (const std::uint8_t* rgba), { Module.quilmorPage.present(rgba); });
EM_JS(void, JsSetTitle, (const char* title), { Module.quilmorPage.setTitle(UTF8ToString(title)); });
EM_JS(void, JsShowText, (const char* lines, const char* typed, int newPage, int spoken), {
  Module.quilmorPage.showText(UTF8ToString(lines), UTF8ToString(typed), newPage != 0, spoken != 0);
});
EM_JS(void, JsUtterance, (const char* received), { Module.quilmorPage.utterance(UTF8ToString(received)); });
EM_JS(void, JsSay, (const char* text), { Module.quilmorPage.say(UTF8ToString(text)); });
EM_JS(void, JsSilence, (), { Module.quilmorPage.silence(); });
EM_JS(void, JsSetRate, (int wordsPerMinute), { Module.quilmorPage.setRate(wordsPerMinute); });
EM_JS(void, JsSetPitch, (int pitch), { Module.quilmorPage.setPitch(pitch); });
EM_JS(void, JsLoadPreferences, (const char* path), { Module.quilmorPage.loadPreferences(UTF8ToString(path)); });
EM_JS(void, JsKeepPreferences, (const char* path), { Module.quilmorPage.keepPreferences(UTF8ToString(path)); });
EM_JS(void, JsToggleFullScreen, (), { Module.quilmorPage.toggleFullScreen(); });
EM_JS(void, JsKeyTaken, (), { Module.quilmorPage.wake(); });
EM_JS(int, JsSetupAsked, (), { return new URLSearchParams(location.search).has('setup') ? 1 : 0; });
EM_JS(void, JsShowProgramEnd, (), { Module.quilmorPage.showEnd(); });
EM_ASYNC_JS(void, JsWaitForKey, (), { await Module.quilmorPage.nextKey(); });
EM_ASYNC_JS(void, JsSleep, (int milliseconds), { await new Promise(resolve => setTimeout(resolve, milliseconds)); });
EM_ASYNC_JS(int, JsLoadFolder, (const char* folder), {
  const path = UTF8ToString(folder);
  let loaded = false;
  try {
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    loaded = await new Promise(resolve => FS.syncfs(true, error => resolve(!error)));
  } catch (error) {
    console.warn('quilmor: the browser storage cannot be read', error);
  }
  FS.writeFile(path + '/QUIL.DIC', FS.readFile('/defaults/QUIL.DIC'));
  return loaded ? 1 : 0;
});
EM_ASYNC_JS(int, JsStoreFolder, (), {
  try {
    return await new Promise(resolve => FS.syncfs(false, error => resolve(error ? 0 : 1)));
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

// The SDL key code the desktop table knows a key by: the keys without a character by their
// place on the keyboard, letters by the character of the visitor's layout, the other keys
// with a character by their place.
int SdlKeycode(std::string_view key, std::string_view code) {
  struct Named {
    std::string_view code;
    int keycode;
  };
  static constexpr Named kNamed[] = {
      {"Enter", SDLK_RETURN},      {"NumpadEnter", SDLK_KP_ENTER}, {"Escape", SDLK_ESCAPE},
      {"Backspace", SDLK_BACKSPACE}, {"Tab", SDLK_TAB},            {"F1", SDLK_F1},
      {"F2", SDLK_F2},             {"F3", SDLK_F3},                {"F4", SDLK_F4},
      {"F5", SDLK_F5},             {"F6", SDLK_F6},                {"F7", SDLK_F7},
      {"F8", SDLK_F8},             {"F9", SDLK_F9},                {"F10", SDLK_F10},
      {"F11", SDLK_F11},           {"F12", SDLK_F12},              {"ArrowUp", SDLK_UP},
      {"ArrowDown", SDLK_DOWN},    {"ArrowLeft", SDLK_LEFT},       {"ArrowRight", SDLK_RIGHT},
      {"Home", SDLK_HOME},         {"End", SDLK_END},              {"PageUp", SDLK_PAGEUP},
      {"PageDown", SDLK_PAGEDOWN}, {"Insert", SDLK_INSERT},        {"Delete", SDLK_DELETE},
      {"Numpad0", SDLK_KP_0},      {"Numpad1", SDLK_KP_1},         {"Numpad2", SDLK_KP_2},
      {"Numpad3", SDLK_KP_3},      {"Numpad4", SDLK_KP_4},         {"Numpad5", SDLK_KP_5},
      {"Numpad6", SDLK_KP_6},      {"Numpad7", SDLK_KP_7},         {"Numpad8", SDLK_KP_8},
      {"Numpad9", SDLK_KP_9},      {"NumpadDecimal", SDLK_KP_PERIOD}, {"ControlLeft", SDLK_LCTRL},
      {"ControlRight", SDLK_RCTRL}, {"Space", SDLK_SPACE},         {"Minus", SDLK_MINUS},
      {"Equal", SDLK_EQUALS},      {"BracketLeft", SDLK_LEFTBRACKET}, {"BracketRight", SDLK_RIGHTBRACKET},
      {"Backslash", SDLK_BACKSLASH}, {"ShiftLeft", SDLK_LSHIFT},    {"ShiftRight", SDLK_RSHIFT},
      {"AltLeft", SDLK_LALT},      {"AltRight", SDLK_RALT},        {"CapsLock", SDLK_CAPSLOCK},
      {"NumLock", SDLK_NUMLOCKCLEAR}, {"ScrollLock", SDLK_SCROLLLOCK},
  };
  for (const Named& named : kNamed)
    if (named.code == code) return named.keycode;
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
    return key[0] | 0x20;
  if (code.size() == 4 && code.starts_with("Key")) return code[3] - 'A' + 'a';
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  if (key.size() == 1) return static_cast<unsigned char>(key[0]);
  return SDLK_UNKNOWN;
}

int SdlModifiers(int page) {
  int modifiers = 0;
  if (page & kShift) modifiers |= KMOD_LSHIFT;
  if (page & kCtrl) modifiers |= KMOD_LCTRL;
  if (page & kLeftAlt) modifiers |= KMOD_LALT;
  if (page & kAltGr) modifiers |= KMOD_RALT;
  if (page & kNumLock) modifiers |= KMOD_NUM;
  return modifiers;
}

class WebPlatform : public Platform {
 public:
  explicit WebPlatform(const char* title)
      : preferences_(LoadSpeechPreferences(kPreferencesPath)),
        synthesizer_(preferences_),
        device_(synthesizer_),
        files_(kWebFolder, &device_),
        listener_(files_, &synthesizer_, kPreferencesPath, preferences_.rate) {
    listener_.WatchUtterances(RecordUtterance);
    JsSetTitle(title);
    keyboardOwner = this;
  }
  ~WebPlatform() override {
    if (keyboardOwner == this) keyboardOwner = nullptr;
  }

  int ReadConsoleByte() override {
    if (keys_.empty()) return -1;
    const int b = keys_.front();
    keys_.pop_front();
    listener_.KeyRead();
    return b;
  }
  void WaitForInput() override {
    ShowPage();
    if (keys_.empty()) JsWaitForKey();
  }
  void Delay(int milliseconds) override {
    ShowPage();
    JsSleep(std::max(milliseconds, 0));
  }
  void Present() override;
  Files& files() override { return listener_.files(); }

  // A key press on the page; true when the program or the platform used it, so that the
  // browser's own action for it is suppressed.
  bool KeyDown(std::string_view key, std::string_view code, int pageModifiers, bool repeat);
  void CtrlUp() { listener_.CtrlUp(); }

 protected:
  void PageStarted() override {
    listener_.StartPage();
    pageStarted_ = true;
  }

 private:
  void ShowPage();
  void Deliver(const std::vector<std::uint8_t>& codes) {
    if (codes.empty()) return;
    keys_.insert(keys_.end(), codes.begin(), codes.end());
    JsKeyTaken();
  }

  SpeechPreferences preferences_;  // as the page began; the listener keeps the rate since
  WebSynthesizer synthesizer_;
  SynthesizerDevice device_;
  PosixFiles files_;
  Listener listener_;  // what the program's files are reached through
  std::deque<std::uint8_t> keys_;
  bool shownOnce_ = false;
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> shown_{};  // the canvas last presented
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight * 4> rgba_{};
  bool readOnce_ = false;
  bool pageStarted_ = false;  // a page began since the canvas was last read as text
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> read_{};  // the canvas last read as text
};

void WebPlatform::Present() {
  if (shownOnce_ && shown_ == canvas.dots) return;
  for (std::size_t i = 0; i < canvas.dots.size(); ++i) {
    const std::uint32_t rgb = kPalette[canvas.dots[i] & 15];
    rgba_[4 * i] = static_cast<std::uint8_t>(rgb >> 16);
    rgba_[4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    rgba_[4 * i + 2] = static_cast<std::uint8_t>(rgb);
    rgba_[4 * i + 3] = 255;
  }
  JsPresent(rgba_.data());
  shown_ = canvas.dots;
  shownOnce_ = true;
}

// Presents the canvas and gives the page its lines, read off the canvas when it changed: the
// page announces them unless the program speaks the page itself with the browser's voice.
// The typed echo goes apart: the visitor's screen reader says what is typed.
void WebPlatform::ShowPage() {
  Present();
  if (readOnce_ && !pageStarted_ && read_ == canvas.dots) return;
  const bool newPage = !readOnce_ || pageStarted_;
  std::string lines, typed;
  for (const PageLine& line : ReadPageLines(canvas)) (line.console ? typed : lines) += PcToUtf8(line.text) + '\n';
  JsShowText(lines.c_str(), typed.c_str(), newPage, !listener_.page().empty());
  read_ = canvas.dots;
  readOnce_ = true;
  pageStarted_ = false;
}

bool WebPlatform::KeyDown(std::string_view key, std::string_view code, int pageModifiers, bool repeat) {
  if (pageModifiers & kMeta) return false;  // the system's and the browser's own shortcuts
  const KeyPress press = TranslateKeyDown(SdlKeycode(key, code), SdlModifiers(pageModifiers));
  // The listener hears of every key before the program sees it.
  listener_.KeyDown(press.role, repeat);
  switch (press.kind) {
    case KeyPress::ToggleFullScreen:
      if (!repeat) JsToggleFullScreen();
      return true;
    case KeyPress::Listener:
      // The rate keys may have changed the preferences file: keep it in the browser's storage.
      if (press.role != ListenerKey::SayPageAgain && !repeat) JsKeepPreferences(kPreferencesPath);
      return true;
    default: break;
  }
  std::vector<std::uint8_t> codes = press.codes;
  if (press.kind == KeyPress::Text) {
    std::vector<std::uint8_t> text = PcText(key);
    if (text.size() == 1) codes = text;  // one character; names such as "Shift" type nothing
  }
  Deliver(codes);
  // With Ctrl or Alt held the browser keeps its shortcuts (the program still has the key).
  return !codes.empty() && !(pageModifiers & (kCtrl | kLeftAlt));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int quil_key_down(const char* key, const char* code, int modifiers, int repeat) {
  return keyboardOwner && keyboardOwner->KeyDown(key, code, modifiers, repeat != 0) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void quil_ctrl_up() {
  if (keyboardOwner) keyboardOwner->CtrlUp();
}

bool LoadWebFolder() {
  JsLoadPreferences(kPreferencesPath);
  return JsLoadFolder(kWebFolder) != 0;
}
bool StoreWebFolder() { return JsStoreFolder() != 0; }
bool SetupAsked() { return JsSetupAsked() != 0; }
void ShowProgramEnd() { JsShowProgramEnd(); }

std::unique_ptr<Platform> MakeWebPlatform(const char* title) { return std::make_unique<WebPlatform>(title); }
