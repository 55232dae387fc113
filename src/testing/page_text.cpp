#include "testing/page_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "pc/fonts.h"

namespace {

// The scales the programs draw the 8 by 8 font at (print sizes, the foot scale, the setup
// program's own), largest first: a large glyph read at a smaller scale would look like
// block characters, so the reading that explains the most dots wins and ties go to the first.
constexpr std::array<std::array<int, 2>, 7> kScales = {{{3, 6}, {3, 5}, {2, 4}, {2, 3}, {2, 2}, {1, 2}, {1, 1}}};
// Dots between neighbouring glyphs, on top of 8 times the scale.
constexpr std::array<int, 3> kGaps = {1, 3, 0};
constexpr int kConsoleWidth = 8;
constexpr int kConsoleHeight = 14;
// Seeds that start no line before the reading gives up on a page.
constexpr int kFailedSeedLimit = 64;

// Codes in the order a shape is given to them: where several codes draw the same shape
// (the blanks 0, 32 and 255), the printable one.
std::vector<int> CodesByPreference() {
  std::vector<int> codes;
  for (int c = 32; c < 127; ++c) codes.push_back(c);
  for (int c = 128; c < 255; ++c) codes.push_back(c);
  for (int c = 1; c < 32; ++c) codes.push_back(c);
  codes.insert(codes.end(), {127, 0, 255});
  return codes;
}

struct RomShape {
  std::uint64_t bits;  // the 8 rows, the top row in the highest byte
  std::uint8_t code;
};

// Every code's shape, in the order of preference.
const std::vector<RomShape>& RomShapesInOrder() {
  static const auto shapes = [] {
    std::vector<RomShape> list;
    for (int code : CodesByPreference()) {
      std::uint64_t bits = 0;
      for (int r = 0; r < 8; ++r) bits = bits << 8 | kRomFont8x8[code * 8 + r];
      list.push_back({bits, static_cast<std::uint8_t>(code)});
    }
    return list;
  }();
  return shapes;
}

const std::unordered_map<std::uint64_t, std::uint8_t>& RomShapes() {
  static const auto shapes = [] {
    std::unordered_map<std::uint64_t, std::uint8_t> map;
    for (const RomShape& shape : RomShapesInOrder()) map.emplace(shape.bits, shape.code);
    return map;
  }();
  return shapes;
}

// The code whose shape has these top `rows` rows: of those that do, the one with the least ink
// in the hidden rows, as the lowest rows of most glyphs are blank (a point rather than a
// comma), and of those the first in the order of preference.
std::optional<std::uint8_t> FindRomCode(std::uint64_t bits, int rows) {
  if (rows == 8) {
    auto found = RomShapes().find(bits);
    if (found == RomShapes().end()) return std::nullopt;
    return found->second;
  }
  const std::uint64_t mask = ~std::uint64_t{0} << (8 * (8 - rows));
  std::optional<std::uint8_t> best;
  int leastHidden = 65;
  for (const RomShape& shape : RomShapesInOrder()) {
    if ((shape.bits & mask) != (bits & mask)) continue;
    const int hidden = std::popcount(shape.bits & ~mask);
    if (hidden < leastHidden) {
      leastHidden = hidden;
      best = shape.code;
    }
  }
  return best;
}

using ConsoleShape = std::array<std::uint8_t, kConsoleHeight>;
const std::map<ConsoleShape, std::uint8_t>& ConsoleShapes() {
  static const auto shapes = [] {
    std::map<ConsoleShape, std::uint8_t> map;
    for (int code : CodesByPreference()) {
      ConsoleShape shape{};
      std::copy_n(&kConsoleFont8x14[code * kConsoleHeight], kConsoleHeight, shape.begin());
      map.emplace(shape, static_cast<std::uint8_t>(code));
    }
    return map;
  }();
  return shapes;
}

struct Cell {
  bool ok = false;
  std::uint8_t code = 0;
  int inkDots = 0;
};

// Rows of a glyph that must show on the page for it to be read: a line drawn at the foot of
// the page loses its lowest rows below the page's edge, and the rest still tell the glyph.
constexpr int kFewestRowsShown = 6;

// One dot per block decides its bit; every block must be of one colour, except that only the
// top row of the bottom blocks is looked at (the next line's cells may overlap them), and
// all set bits of a cell share one ink on paper 0. Blocks below the page's edge are unknown.
Cell ReadRomCell(const Canvas& canvas, int x, int y, int sx, int sy) {
  if (!Canvas::Inside(x, y) || !Canvas::Inside(x + 8 * sx - 1, y)) return {};
  const int rowsShown = std::min(8, (kCanvasHeight - 1 - y) / sy + 1);
  if (rowsShown < kFewestRowsShown) return {};
  std::uint64_t shape = 0;
  int ink = 0;
  for (int r = 0; r < 8; ++r) {
    const int rows = r == 7 ? 1 : sy;
    for (int c = 0; c < 8; ++c) {
      const int bx = x + c * sx, by = y + r * sy;
      const int colour = r < rowsShown ? canvas.At(bx, by) : 0;
      for (int dy = 0; dy < rows && r < rowsShown && by + dy < kCanvasHeight; ++dy)
        for (int dx = 0; dx < sx; ++dx)
          if (canvas.At(bx + dx, by + dy) != colour) return {};
      if (colour != 0) {
        if (ink != 0 && colour != ink) return {};
        ink = colour;
      }
      shape = shape << 1 | (colour != 0);
    }
  }
  // A solid area (a filled page, a bar of colour) is not text: read as full blocks, every dot
  // of it would seed lines across the whole page, and the reading would take seconds.
  const std::uint64_t shown = ~std::uint64_t{0} << (8 * (8 - rowsShown));
  if (shape == shown) return {};
  const std::optional<std::uint8_t> code = FindRomCode(shape, rowsShown);
  if (!code) return {};
  return {true, *code, std::popcount(shape) * sx * sy};
}

Cell ReadConsoleCell(const Canvas& canvas, int x, int y) {
  if (!Canvas::Inside(x, y) || !Canvas::Inside(x + kConsoleWidth - 1, y + kConsoleHeight - 1)) return {};
  ConsoleShape shape{};
  int inkDots = 0;
  for (int r = 0; r < kConsoleHeight; ++r)
    for (int c = 0; c < kConsoleWidth; ++c) {
      const int colour = canvas.At(x + c, y + r);
      if (colour != 0 && colour != 15) return {};
      if (colour) {
        shape[r] |= static_cast<std::uint8_t>(0x80 >> c);
        ++inkDots;
      }
    }
  if (inkDots == kConsoleWidth * kConsoleHeight) return {};  // a solid area, as above
  const auto& shapes = ConsoleShapes();
  auto found = shapes.find(shape);
  if (found == shapes.end()) return {};
  return {true, found->second, inkDots};
}

// A way of drawing glyphs: the font and scale, and the distance from glyph to glyph.
struct Layout {
  bool console = false;
  int sx = 1, sy = 1;
  int advance = 8;
  int width() const { return console ? kConsoleWidth : 8 * sx; }
  int height() const { return console ? kConsoleHeight : 8 * sy; }
  Cell Read(const Canvas& canvas, int x, int y) const {
    return console ? ReadConsoleCell(canvas, x, y) : ReadRomCell(canvas, x, y, sx, sy);
  }
};

struct Reading {
  PageLine line;
  Layout layout;
  int firstX = 0;  // the first cell, blank or not
  int cells = 0;
  int inkDots = 0;
};

// Blank cells in a row that end a line: text further along is a line of its own.
constexpr int kBlanksThatEndALine = 4;

// The line through the cell at (x, y): cells to both sides while they are glyphs, or blanks
// between glyphs; blanks at the ends left out.
Reading ReadLine(const Canvas& canvas, const Layout& layout, int x, int y) {
  int left = x;  // the leftmost glyph that is not a blank
  for (int at = x - layout.advance, blanks = 0; blanks < kBlanksThatEndALine; at -= layout.advance) {
    Cell cell = layout.Read(canvas, at, y);
    if (!cell.ok) break;
    blanks = cell.inkDots == 0 ? blanks + 1 : 0;
    if (cell.inkDots > 0) left = at;
  }
  std::string text;
  std::vector<int> xs;
  int inkDots = 0;
  for (int at = left, blanks = 0; blanks < kBlanksThatEndALine; at += layout.advance) {
    Cell cell = layout.Read(canvas, at, y);
    if (!cell.ok) break;
    blanks = cell.inkDots == 0 ? blanks + 1 : 0;
    text += static_cast<char>(cell.code);
    xs.push_back(at);
    inkDots += cell.inkDots;
  }
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  Reading reading;
  reading.layout = layout;
  if (first == std::string::npos) return reading;
  const int width = xs[last] + layout.width() - xs[first];
  reading.line = {xs[first], y, width, layout.height(), layout.console, text.substr(first, last - first + 1)};
  reading.firstX = xs[first];
  reading.cells = static_cast<int>(last - first + 1);
  reading.inkDots = inkDots;
  return reading;
}

void Consider(Reading candidate, Reading& best) {
  if (candidate.inkDots > best.inkDots) best = std::move(candidate);
}

// The best line through the cell that holds the seed dot, the topmost and then leftmost dot
// not yet read: its block starts at the seed's column, and (unless the line overlaps the one
// above) at its row.
Reading BestLineAt(const Canvas& canvas, int tx, int ty) {
  Reading best;
  const Layout console{true, 1, 1, kConsoleWidth};
  Cell cell = console.Read(canvas, tx - tx % kConsoleWidth, ty - ty % kConsoleHeight);
  if (cell.inkDots > 0) Consider(ReadLine(canvas, console, tx - tx % kConsoleWidth, ty - ty % kConsoleHeight), best);
  // Blocks that start at the seed's row first; where the line above overlaps this one, the
  // seed may lie further down its block.
  for (bool aligned : {true, false}) {
    for (auto [sx, sy] : kScales) {
      for (int oy = ty - 8 * sy + 1; oy <= ty; ++oy) {
        if (aligned != ((ty - oy) % sy == 0)) continue;
        for (int ox = tx - 8 * sx + sx; ox <= tx; ox += sx) {
          const Layout probe{false, sx, sy, 8 * sx};
          if (probe.Read(canvas, ox, oy).inkDots == 0) continue;  // no glyph, or a blank
          for (int gap : kGaps) Consider(ReadLine(canvas, {false, sx, sy, 8 * sx + gap}, ox, oy), best);
        }
      }
    }
  }
  return best;
}

void MarkRead(std::vector<bool>& read, const Reading& r) {
  for (int i = 0; i < r.cells; ++i) {
    const int x0 = r.firstX + i * r.layout.advance;
    for (int y = r.line.y; y < r.line.y + r.layout.height(); ++y)
      for (int x = x0; x < x0 + r.layout.width(); ++x)
        if (Canvas::Inside(x, y)) read[y * kCanvasWidth + x] = true;
  }
}

int Middle(const PageLine& line) { return line.y + line.height / 2; }
bool Holds(const PageLine& line, int y) { return y >= line.y && y < line.y + line.height; }

// Pieces whose middles lie within each other's rows, left to right, as one line; a piece
// further from the one before than a narrow gap begins a new word.
std::vector<PageLine> JoinPieces(std::vector<PageLine> pieces) {
  std::sort(pieces.begin(), pieces.end(), [](const PageLine& a, const PageLine& b) { return a.x < b.x; });
  std::vector<PageLine> lines;
  for (const PageLine& piece : pieces) {
    auto same = std::find_if(lines.begin(), lines.end(), [&](const PageLine& line) {
      return line.console == piece.console && (Holds(line, Middle(piece)) || Holds(piece, Middle(line)));
    });
    if (same == lines.end()) {
      lines.push_back(piece);
      continue;
    }
    const int end = same->x + same->width;
    same->text += piece.x - end > 4 ? " " + piece.text : piece.text;
    same->width = piece.x + piece.width - same->x;
    const int bottom = std::max(same->y + same->height, piece.y + piece.height);
    same->y = std::min(same->y, piece.y);
    same->height = bottom - same->y;
  }
  std::sort(lines.begin(), lines.end(),
            [](const PageLine& a, const PageLine& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return lines;
}

}  // namespace

std::vector<PageLine> ReadPageLines(const Canvas& canvas) {
  std::vector<PageLine> lines;
  std::vector<bool> read(canvas.dots.size(), false);
  int failed = 0;
  for (size_t i = 0; i < canvas.dots.size() && failed < kFailedSeedLimit;) {
    if (canvas.dots[i] == 0 || read[i]) {
      ++i;
      continue;
    }
    const int tx = static_cast<int>(i % kCanvasWidth), ty = static_cast<int>(i / kCanvasWidth);
    Reading best = BestLineAt(canvas, tx, ty);
    if (best.inkDots > 0 && (MarkRead(read, best), read[i])) {
      lines.push_back(best.line);
    } else {
      // No glyph holds this dot: pass over its run of lit dots.
      for (; i < canvas.dots.size() && i / kCanvasWidth == static_cast<size_t>(ty) && canvas.dots[i] != 0; ++i)
        read[i] = true;
      ++failed;
    }
  }
  return JoinPieces(std::move(lines));
}
