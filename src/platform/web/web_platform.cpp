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
#include "platform/pc_charset.h"
#include "platform/posix_files.h"
#include "platform/speech_preferences.h"
#include "platform/speech_wording.h"
#include "platform/web/page_text.h"

// The page's side of each service is in web_page.js, reached through Module.quilmorPage.
EM_JS(void, JsPresent, (const std::uint8_t* rgba), { Module.quilmorPage.present(rgba); });
EM_JS(void, JsSetTitle, (const char* title), { Module.quilmorPage.setTitle(UTF8ToString(title)); });
EM_JS(void, JsShowText, (const char* lines, const char* announced, int newPage), {
  Module.quilmorPage.showText(UTF8ToString(lines), UTF8ToString(announced), newPage != 0);
});
EM_JS(void, JsUtterance, (const char* received, const char* spoken), {
  Module.quilmorPage.utterance(UTF8ToString(received), UTF8ToString(spoken));
});
EM_JS(void, JsSilence, (), { Module.quilmorPage.silence(); });
EM_JS(int, JsRate, (), { return Module.quilmorPage.rate(); });
EM_JS(void, JsSetRate, (int rate, int faster), { Module.quilmorPage.setRate(rate, faster != 0); });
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

constexpr std::size_t kUtteranceLimit = 16384;  // bytes kept of one utterance

// The modifier bits the page sends with a key press.
enum PageModifier { kShift = 1, kCtrl = 2, kLeftAlt = 4, kAltGr = 8, kMeta = 16, kNumLock = 32 };

// The speech device VX: collects one utterance from the create on and sends it in the last
// open, to the page's record of utterances and, unless it is a block's silent end, to the
// browser's speech synthesis in the listener wording.
class WebSpeech : public CharDevice {
 public:
  explicit WebSpeech(const Canvas& canvas) : canvas_(canvas) {}

  bool Open(OpenMode mode) override {
    if (mode == OpenMode::Write) {
      utterance_.clear();
      NotePage();
    } else if (mode == OpenMode::Read) {
      pageUtterances_.push_back(utterance_);
      Send(utterance_);
      utterance_.clear();
    }
    return true;
  }
  int Write(const void* buffer, int count) override {
    if (!buffer || count < 0) return -1;
    const std::size_t room = kUtteranceLimit - std::min(kUtteranceLimit, utterance_.size());
    utterance_.append(static_cast<const char*>(buffer), std::min(room, static_cast<std::size_t>(count)));
    return count;
  }
  void Close() override {}

  // Says the current page again from its first utterance.
  void RepeatPage() {
    JsSilence();
    for (const std::string& received : pageUtterances_) Send(received);
  }

 private:
  static void Send(std::string_view received) {
    std::string_view line = received;
    if (line.ends_with("\r\n")) line.remove_suffix(2);
    const std::string spoken = IsBlockEnd(received) ? std::string() : PcToUtf8(SpokenWording(received));
    JsUtterance(PcToUtf8(line).c_str(), spoken.c_str());
  }

  // A dot lit when the last utterance began that is dark now: the page was cleared, and its
  // utterances begin anew.
  void NotePage() {
    for (std::size_t i = 0; i < lit_.size(); ++i)
      if (lit_[i] && canvas_.dots[i] == 0) {
        pageUtterances_.clear();
        break;
      }
    lit_ = canvas_.dots;
  }

  const Canvas& canvas_;
  std::string utterance_;
  std::vector<std::string> pageUtterances_;
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> lit_{};
};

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
      {"Backslash", SDLK_BACKSLASH},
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
  WebPlatform(const char* title, std::function<bool()> speaksItself)
      : speaksItself_(std::move(speaksItself)), speech_(canvas), files_(kWebFolder, &speech_) {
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
  Files& files() override { return files_; }

  // A key press on the page; true when the program or the platform used it, so that the
  // browser's own action for it is suppressed.
  bool KeyDown(std::string_view key, std::string_view code, int pageModifiers);

 private:
  void ShowPage();
  void Deliver(const std::vector<std::uint8_t>& codes) {
    if (codes.empty()) return;
    JsSilence();  // any key cuts speech short, then reaches the program
    keys_.insert(keys_.end(), codes.begin(), codes.end());
    JsKeyTaken();
  }

  std::function<bool()> speaksItself_;
  WebSpeech speech_;
  PosixFiles files_;
  std::deque<std::uint8_t> keys_;
  bool shownOnce_ = false;
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> shown_{};  // the canvas last presented
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight * 4> rgba_{};
  bool readOnce_ = false;
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> read_{};  // the canvas last read as text
  std::vector<PageLine> lines_;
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

// Presents the canvas and puts its lines in the document; lines new since the last look
// (all of them on a new page) are announced, unless the program speaks itself. The typed
// echo is left to the visitor's screen reader, which says what is typed.
void WebPlatform::ShowPage() {
  Present();
  if (readOnce_ && read_ == canvas.dots) return;
  std::vector<PageLine> lines = ReadPageLines(canvas);
  const bool newPage = !readOnce_ || IsNewPage(lines_, lines);
  std::string all, announced;
  for (const PageLine& line : lines) {
    const std::string text = PcToUtf8(line.text);
    all += text + '\n';
    const bool seen = !newPage && std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    if (!line.console && !seen) announced += text + '\n';
  }
  if (speaksItself_ && speaksItself_()) announced.clear();
  JsShowText(all.c_str(), announced.c_str(), newPage);
  lines_ = std::move(lines);
  read_ = canvas.dots;
  readOnce_ = true;
}

bool WebPlatform::KeyDown(std::string_view key, std::string_view code, int pageModifiers) {
  if (pageModifiers & kMeta) return false;  // the system's and the browser's own shortcuts
  const int keycode = SdlKeycode(key, code);
  const bool ctrl = pageModifiers & kCtrl, shift = pageModifiers & kShift, alt = pageModifiers & (kLeftAlt | kAltGr);
  // The listener's keys, before the program sees any key.
  if (keycode == SDLK_LCTRL || keycode == SDLK_RCTRL) {
    JsSilence();
    return false;
  }
  if (ctrl && !shift && !alt) {
    switch (keycode) {
      case SDLK_LEFT: speech_.RepeatPage(); return true;
      case SDLK_UP: JsSetRate(NextRate(JsRate(), true), true); return true;
      case SDLK_DOWN: JsSetRate(NextRate(JsRate(), false), false); return true;
      default: break;
    }
  }
  const KeyPress press = TranslateKeyDown(keycode, SdlModifiers(pageModifiers));
  if (press.kind == KeyPress::ToggleFullScreen) {
    JsToggleFullScreen();
    return true;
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

extern "C" EMSCRIPTEN_KEEPALIVE int quil_key_down(const char* key, const char* code, int modifiers) {
  return keyboardOwner && keyboardOwner->KeyDown(key, code, modifiers) ? 1 : 0;
}

bool LoadWebFolder() { return JsLoadFolder(kWebFolder) != 0; }
bool StoreWebFolder() { return JsStoreFolder() != 0; }
bool SetupAsked() { return JsSetupAsked() != 0; }
void ShowProgramEnd() { JsShowProgramEnd(); }

std::unique_ptr<Platform> MakeWebPlatform(const char* title, std::function<bool()> speaksItself) {
  return std::make_unique<WebPlatform>(title, std::move(speaksItself));
}
