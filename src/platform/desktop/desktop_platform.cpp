#include "platform/desktop/desktop_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/core/backend_platform.h"
#include "platform/desktop/braille_binding.h"
#include "platform/desktop/sdl_keys.h"
#include "platform/voice/speech_binding.h"
#include "platform/voice/speech_driver.h"
#include "platform/desktop/window_surface.h"
#include "platform/desktop/x_window_watch.h"
#include "platform/prefs/display_preferences.h"
#include "platform/desktop/letterbox.h"
#include "platform/prefs/speech_preferences.h"

namespace {

// A wait for input has no end of its own: an event of the window (a key, a close, the braille
// display's keys, the X server's end) ends it, so that nothing wakes while the program waits.
constexpr int kUntilInput = -1;
// Reading keys and presenting look at the window's events at least this often, so that a
// close is seen while the program works through keys typed ahead or speaks.
constexpr Uint64 kEventCheckMs = 10;
// A line about to be spoken is shown at once only when the window was last brought up to date
// this long ago or more (a frame of the display): a page drawn within a frame goes to the X
// server once, at the wait that ends it, whole, and a longer one is shown as its lines are
// spoken, at most a frame behind them.
constexpr Uint64 kFrameMs = 16;
// Longest wait at the window's close for a key still held to come up.
constexpr Uint64 kKeysUpWaitMs = 5000;

std::runtime_error SdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

// SDL's video subsystem, held for the platform's lifetime. Other subsystems (the speech
// driver's audio) are started and stopped on their own.
struct SdlVideo {
  SdlVideo() {
    InstallXErrorHandlers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError("cannot start the video");
    // Without a display SDL falls back to drivers that show nothing, and the program would
    // wait for keys that no one can type. Those are taken only when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && (driver == "offscreen" || driver == "dummy")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error("no display to open a window on");
    }
  }
  ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { DestroyWatchedWindow(w); }
};

// The desktop's usable area, where the window opens.
SDL_Rect UsableBounds() {
  SDL_Rect bounds{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) bounds = {0, 0, 640, 480};
  return bounds;
}

// Opens the window as large as fits the desktop, 4:3.
SDL_Window* OpenWindow(const char* title) {
  // The page is drawn into the window's own surface, which X shows as it is: no OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect bounds = UsableBounds();
  ScreenRect size = Letterbox(bounds.w, bounds.h);
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(size.w, 1),
                                        std::max(size.h, 1), SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) throw SdlError("cannot open the window");
  // Where the window manager adds a frame, shrink the window so that the frame fits too.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0) {
    int roomW = bounds.w - left - right, roomH = bounds.h - top - bottom;
    ScreenRect fit = Letterbox(roomW, roomH);
    if (fit.w > 0 && fit.h > 0) {
      SDL_SetWindowSize(window, fit.w, fit.h);
      SDL_SetWindowPosition(window, bounds.x + left + (roomW - fit.w) / 2, bounds.y + top + (roomH - fit.h) / 2);
    }
  }
  return window;
}

class DesktopPlatform : public BackendPlatform {
 public:
  explicit DesktopPlatform(const char* title);
  ~DesktopPlatform() override;

  void WaitForInput() override;
  void Delay(int milliseconds) override;
  void Present() override;

 protected:
  void PollInput(bool idle) override;

 private:
  // Brings the window up to date with the page as the core presents it.
  void Show();
  void Translate(const SDL_Event& event);
  void TranslateKey(const SDL_KeyboardEvent& key);
  void TranslatePending();
  // Translates what has come since the last look, when that was a while ago; never waits.
  void CheckEvents();
  // Waits up to `timeoutMs` (kUntilInput: without end) for an event and translates it and all
  // that came with it.
  void WaitEvent(int timeoutMs);
  void EndIfClosed() const;
  // Waits, bounded, until no key is held: a key still down when the window closes (QUILSET's
  // last answer, before it hands over) would repeat into the next program's window.
  void AwaitKeysUp();
  void ToggleFullScreen();
  void StartBraille();
  // Delivers the keys typed on the braille display.
  void TakeBrailleKeys();

  // Destroyed in reverse order, everything before the video subsystem; the core (the files,
  // the speech) before all of them.
  SdlVideo video_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<WindowSurface> surface_;  // draws only what changed, all after a resize
  Uint32 brailleKeysEvent_ = 0;  // the event the braille binding queues when keys came
  std::unique_ptr<BrailleBinding> braille_;  // stopped before the window and the video go
  std::unique_ptr<BraillePageView> brailleView_;

  bool dropNextText_ = false;  // the key just pressed was delivered from its key event
  bool closed_ = false;        // the window was closed: the next read or wait ends the program
  Uint64 eventsCheckedAt_ = 0;  // SDL ticks
  Uint64 upToDateAt_ = 0;  // SDL ticks when the window last showed the page as it is
};

// VX's second rule is the listener's Speech Dispatcher server or the built-in driver, each
// started only when an utterance first comes to it.
DesktopPlatform::DesktopPlatform(const char* title)
    : BackendPlatform(".", PreferredSpeech(SpeechPreferencesPath(), [](const SpeechPreferences& preferences) {
        return MakeSpeechBinding(preferences, MakeBuiltinSynthesizer);
      })) {
  window_.reset(OpenWindow(title));
  const DisplayPreferences display = LoadDisplayPreferences();
  surface_ = std::make_unique<WindowSurface>(window_.get(), display);
  WatchXWindow(window_.get());
  if (display.braille) StartBraille();
  // Only keys, text, the window's own events and the end wake a wait.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_TEXTEDITING,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  upToDateAt_ = SDL_GetTicks64();  // the page and the new window are black alike
}

// The page on the user's braille display, taken in the window's own tty path, so that their
// screen reader gets the display back when the window loses the focus.
void DesktopPlatform::StartBraille() {
  const unsigned long window = XWindowId(window_.get());
  if (!window) return;
  brailleKeysEvent_ = SDL_RegisterEvents(1);
  if (brailleKeysEvent_ == static_cast<Uint32>(-1)) return;
  braille_ = std::make_unique<BrailleBinding>(std::vector<int>{static_cast<int>(window)}, [type = brailleKeysEvent_] {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  });
  brailleView_ = std::make_unique<BraillePageView>(*braille_);
  AddView(*brailleView_);
}

void DesktopPlatform::TakeBrailleKeys() {
  const std::vector<std::uint8_t> codes = braille_->TakeKeys();
  if (codes.empty()) return;
  listener().KeyDown(ListenerKey::Other);  // silences, as any key does
  Deliver(codes);
}

void DesktopPlatform::Present() {
  CheckEvents();
  EndIfClosed();
  if (SDL_GetTicks64() - upToDateAt_ >= kFrameMs) Show();
}

void DesktopPlatform::Show() {
  surface_->Draw(PresentedPage());
  upToDateAt_ = SDL_GetTicks64();
}

void DesktopPlatform::ToggleFullScreen() {
  bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  surface_->Invalidate();
}

void DesktopPlatform::TranslateKey(const SDL_KeyboardEvent& key) {
  const KeyPress press = PressKey(KeyOfSdl(key.keysym.sym), ModifiersOfSdl(key.keysym.mod), key.repeat != 0);
  dropNextText_ = press.kind != KeyPress::Text;
  if (press.kind == KeyPress::ToggleFullScreen && !key.repeat) ToggleFullScreen();
}

void DesktopPlatform::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_KEYDOWN: TranslateKey(event.key); break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_LCTRL || event.key.keysym.sym == SDLK_RCTRL) ReleaseCtrl();
      break;
    case SDL_TEXTINPUT:
      if (dropNextText_) {
        dropNextText_ = false;
      } else {
        TypeText(event.text.text);
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: surface_->Invalidate(); break;
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        default: break;
      }
      break;
    default:
      if (braille_ && event.type == brailleKeysEvent_) TakeBrailleKeys();
      break;
  }
}

void DesktopPlatform::TranslatePending() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event);
  eventsCheckedAt_ = SDL_GetTicks64();
}

void DesktopPlatform::CheckEvents() {
  if (SDL_GetTicks64() - eventsCheckedAt_ >= kEventCheckMs) TranslatePending();
}

void DesktopPlatform::WaitEvent(int timeoutMs) {
  SDL_Event event;
  if (timeoutMs == kUntilInput ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, std::max(timeoutMs, 0))) {
    Translate(event);
  }
  TranslatePending();
}

DesktopPlatform::~DesktopPlatform() { AwaitKeysUp(); }

void DesktopPlatform::AwaitKeysUp() {
  const Uint64 deadline = SDL_GetTicks64() + kKeysUpWaitMs;
  for (;;) {
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (closed_ || std::none_of(state, state + count, [](Uint8 down) { return down != 0; })) return;
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return;
    SDL_Event event;  // what comes meanwhile is no one's: the program has ended
    if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) &&
        event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
      return;
  }
}

void DesktopPlatform::EndIfClosed() const {
  if (closed_) throw ProgramEnd{0};
}

void DesktopPlatform::PollInput(bool idle) {
  if (idle) {
    TranslatePending();  // keys typed since the last wait; never waits
  } else {
    CheckEvents();  // a close is seen even while keys typed ahead are worked through
  }
  EndIfClosed();  // the keys still queued are dropped
}

void DesktopPlatform::WaitForInput() {
  CheckEvents();
  EndIfClosed();
  Show();
  ShowViews();
  if (const std::string notice = SoundDeviceNotice(); !notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
  if (!KeysWaiting()) WaitEvent(kUntilInput);
  upToDateAt_ = SDL_GetTicks64();  // nothing of the page changed while waiting
  EndIfClosed();
}

void DesktopPlatform::Delay(int milliseconds) {
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(milliseconds, 0));
  for (;;) {
    CheckEvents();
    EndIfClosed();
    Show();
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return;
    WaitEvent(static_cast<int>(deadline - now));
  }
}

}  // namespace

std::unique_ptr<Platform> MakeDesktopPlatform(const char* title) { return std::make_unique<DesktopPlatform>(title); }
