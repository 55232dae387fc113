// The stand-in for the PC: the services the system calls on, and nothing more.
// The system's own code reaches everything outside the process through here.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/text_record.h"

inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 350;

// The 640 by 350 graphics page: one colour number (0 to 15) per dot, and beside the dots the
// text that the glyphs drawn on them spell.
struct Canvas {
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> dots{};
  TextRecord text;

  static bool Inside(int x, int y) {
    return static_cast<unsigned>(x) < kCanvasWidth && static_cast<unsigned>(y) < kCanvasHeight;
  }
  void Clear() {
    dots.fill(0);
    text.Clear();
  }
  // Colour of a dot; 0 outside the page.
  int At(int x, int y) const { return Inside(x, y) ? dots[y * kCanvasWidth + x] : 0; }
  // Sets a dot to colour AND 15; a dot outside the page is not drawn.
  void Set(int x, int y, int colour) {
    if (Inside(x, y)) dots[y * kCanvasWidth + x] = static_cast<std::uint8_t>(colour & 15);
  }
};

// The console's own text cursor in the graphics mode: 80 by 25 cells of 8 by 14 dots.
struct ConsoleCursor {
  int column = 0;
  int row = 0;
};

// Where the page's next text will be drawn, and at what size: the program's line output
// leaves it here, so that a backend can show an answer being typed where its echo will
// appear, at the page's print size. The program never reads it.
struct TextPlace {
  int x = 0;       // the left edge of the next glyph, in page dots
  int y = 0;       // its top row
  int scaleX = 0;  // dots per column of the 8 by 8 font; 0 when no place is known
  int scaleY = 0;  // dots per row
  int advance = 0;  // dots from one glyph's left edge to the next one's
  int ink = 15;     // the text's colour

  bool Known() const { return scaleX > 0 && scaleY > 0 && advance > 0; }
};

enum class OpenMode { Read, Write, ReadWrite };

// What a prompt reads: a number or a text (a name).
enum class AnswerKind { Text, Number };

// Files and devices by DOS name in the current directory. Handles are small non-negative
// numbers; -1 means the operation failed. A failed operation never throws. A file opened for
// writing is the folder's own: never reached through a link, never known by a second name.
class Files {
 public:
  virtual ~Files() = default;
  virtual int Create(std::string_view name) = 0;     // creates or empties, opened for writing
  virtual int CreateNew(std::string_view name) = 0;  // creates, opened for writing; fails when the name is taken
  // Creates a file of a name no entry of the folder has, beginning with `stem`, opened for
  // writing; `name` gets its name. What two programs write at once this way never meets.
  virtual int CreateUnique(std::string_view stem, std::string& name) = 0;
  virtual int Open(std::string_view name, OpenMode mode) = 0;
  virtual int Read(int handle, void* buffer, int count) = 0;         // bytes read, 0 at the end
  virtual int Write(int handle, const void* buffer, int count) = 0;  // bytes written
  virtual void Close(int handle) = 0;
  // Makes what was written to the file lasting; true when it is.
  virtual bool Sync(int handle) = 0;
  // Renames `from` over `to` in one step, so `to` is always whole, and makes the rename lasting.
  virtual bool Replace(std::string_view from, std::string_view to) = 0;
  virtual bool Remove(std::string_view name) = 0;
};

// A character device that a DOS name can be routed to (the speech device VX).
class CharDevice {
 public:
  virtual ~CharDevice() = default;
  // False when the device cannot be had: the name is then an ordinary file. Asked at each
  // open, so a device may start on its first use.
  virtual bool Ready() { return true; }
  virtual bool Open(OpenMode mode) = 0;  // false: the open fails
  virtual int Write(const void* buffer, int count) = 0;
  virtual void Close() = 0;
};

// The BIOS data area at segment 0040h, offsets 0000h to 003Fh; the keyboard buffer's head
// is at 001Ah, its tail at 001Ch and its ring of 16 words from 001Eh.
struct BiosDataArea {
  static constexpr int kHead = 0x1A;
  static constexpr int kTail = 0x1C;
  static constexpr int kRingStart = 0x1E;
  static constexpr int kRingEnd = 0x3E;

  std::array<std::uint8_t, 0x40> bytes{};

  std::uint16_t Word(int offset) const {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  }
  void SetWord(int offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
};

// One per program: it stands for the machine, so it is never copied.
class Platform {
 public:
  Platform() = default;
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Canvas canvas;
  ConsoleCursor console;
  BiosDataArea bios;
  TextPlace nextText;  // where the program's next text goes; none on a new page

  // The 640 by 350, 16-colour mode: clears the canvas and homes the console's text cursor.
  void SetGraphicsMode() {
    canvas.Clear();
    console = {};
    nextText = {};
    PageStarted();
  }
  // The text mode at the program's end; on a window there is nothing left to show.
  virtual void SetTextMode() {}

  // Direct console input: one byte at once, or -1 when none is waiting. An extended key is
  // a 0 byte followed by its scan code.
  virtual int ReadConsoleByte() = 0;
  // Presents the canvas, then waits without spinning until input may be waiting.
  virtual void WaitForInput() = 0;
  // Presents the canvas, then idles for about this long; keys typed meanwhile are kept.
  virtual void Delay(int milliseconds) = 0;
  // A line is about to be heard: shows the canvas as it is now, at once or at the next wait
  // where that shows it no later to the eye (a window brought up to date less than a frame
  // ago, a browser that paints only after the program's turn).
  virtual void Present() = 0;

  virtual Files& files() = 0;

  // Console line input tells the platform of the answer being typed at a prompt, so that it
  // can be shown and heard elsewhere; the program never sees what the platform does with it.
  // `answer` is what has been typed so far (PC codes), after each change.
  virtual void AnswerChanged(std::string_view answer) { (void)answer; }
  // Return ended the answer.
  virtual void AnswerEnded() {}
  // A prompt is about to read an answer of this kind, so that a backend can ask for it fittingly
  // (a number pad, a keyboard for text).
  virtual void AnswerAwaited(AnswerKind kind) { (void)kind; }
  // Ends the program from inside a wait (Ctrl+C at a prompt, the window closed); never
  // returns. Built with exceptions, it unwinds to the program's entry as a ProgramEnd; a
  // backend built without them (the browser's) ends the program its own way.
  [[noreturn]] virtual void EndProgram(int exitCode);

  // The keyboard buffer is rewritten with hardware interrupts disabled; nothing here
  // interrupts the program, so these only mark the span.
  void DisableInterrupts() {}
  void EnableInterrupts() {}

 protected:
  // A new page begins: the backend's listener records what it says from here on.
  virtual void PageStarted() {}
};

// Ends the program from inside a wait (the window was closed). Caught by the program's entry.
struct ProgramEnd {
  int exitCode = 0;
};

#if defined(__cpp_exceptions)
inline void Platform::EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }
#else
inline void Platform::EndProgram(int) { std::abort(); }  // such a backend has its own
#endif

// The standard 16-colour palette of the display mode, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
