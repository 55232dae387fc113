/*
 * Writes characters as font cells on the canvas and reads an edited line from the keyboard. Both
 * work at the one cursor kept in the platform, so the echo of a line continues where the last
 * write ended. ConsoleReadLine keeps the line and its echo in step and reports each change through
 * AnswerChanged.
 */
#include "pc/console.h"

#include "pc/fonts.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kEchoInk = 15;

void PaintCell(Canvas& canvas, const ConsoleCursor& at, std::uint8_t code) {
  // The glyph is recorded as well as drawn, because ConsoleTextBeforeCursor reads the record and
  // not the dots.
  canvas.text.Add({.x = at.column * kCellWidth, .y = at.row * kCellHeight, .width = kCellWidth,
                   .height = kCellHeight, .ink = kEchoInk, .code = code, .console = true});
  const std::uint8_t* rows = &kConsoleFont8x14[code * kCellHeight];
  for (int r = 0; r < kCellHeight; ++r)
    for (int k = 0; k < kCellWidth; ++k)
      canvas.Set(at.column * kCellWidth + k, at.row * kCellHeight + r, (rows[r] & (0x80 >> k)) ? kEchoInk : 0);
}

// The page does not scroll: on the last row the cursor stays, and later text overwrites that row.
void NextRow(ConsoleCursor& cursor) {
  if (cursor.row < kConsoleRows - 1) ++cursor.row;
}

// Erases the echo of the last typed character: one cell back, to the end of the row above
// when the echo had wrapped.
void EraseLastEcho(Platform& platform) {
  ConsoleCursor& cursor = platform.console;
  if (cursor.column > 0) {
    --cursor.column;
  } else if (cursor.row > 0) {
    --cursor.row;
    cursor.column = kConsoleColumns - 1;
  }
  PaintCell(platform.canvas, cursor, ' ');
}

}  // namespace

std::uint8_t WaitConsoleByte(Platform& platform) {
  for (;;) {
    int b = platform.ReadConsoleByte();
    if (b >= 0) return static_cast<std::uint8_t>(b);
    platform.WaitForInput();
  }
}

void ConsoleWrite(Platform& platform, std::uint8_t code) {
  ConsoleCursor& cursor = platform.console;
  switch (code) {
    case '\r': cursor.column = 0; return;
    case '\n': NextRow(cursor); return;
    case '\b': if (cursor.column > 0) --cursor.column; return;
    case 7: return;  // the bell
    default: break;
  }
  PaintCell(platform.canvas, cursor, code);
  // Wraps as soon as the last column is filled, so the column stays below 80 and the next write
  // starts on a valid cell.
  if (++cursor.column == kConsoleColumns) {
    cursor.column = 0;
    NextRow(cursor);
  }
}

std::string ConsoleTextBeforeCursor(const Platform& platform) {
  const ConsoleCursor& cursor = platform.console;
  // Starts as blanks, and where several recorded glyphs share a cell, the later one in the record
  // wins.
  std::string text(static_cast<std::size_t>(cursor.column), ' ');
  for (const RecordedGlyph& glyph : platform.canvas.text.glyphs()) {
    const int column = glyph.x / kCellWidth;
    if (glyph.console && glyph.y == cursor.row * kCellHeight && column < cursor.column) text[column] = static_cast<char>(glyph.code);
  }
  return text;
}

std::string ConsoleReadLine(Platform& platform, int maxChars) {
  std::string line;
  platform.AnswerChanged(line);
  for (;;) {
    std::uint8_t b = WaitConsoleByte(platform);
    if (b == 0) {  // an extended key: its scan code follows and means nothing here
      // Taken here so that the scan code is not read as a typed character in the next round.
      WaitConsoleByte(platform);
    } else if (b == '\r') {
      ConsoleWrite(platform, '\r');
      platform.AnswerEnded();
      return line;
    } else if (b == '\b') {
      // On an empty line Backspace does nothing, which keeps the prompt before it from being
      // erased.
      if (!line.empty()) {
        line.pop_back();
        EraseLastEcho(platform);
        platform.AnswerChanged(line);
      }
    } else if (b == 3) {
      throw ProgramEnd{0};
    } else if (b >= 32 && static_cast<int>(line.size()) < maxChars) {
      line.push_back(static_cast<char>(b));
      ConsoleWrite(platform, b);
      platform.AnswerChanged(line);
    }
  }
}
