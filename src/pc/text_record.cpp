#include "pc/text_record.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "pc/fonts.h"
#include "pc/platform.h"

namespace {

// Dots between two glyphs of a line beyond which they stand apart as words.
constexpr int kNarrowGap = 4;

// Codes that draw an empty cell.
bool Blank(std::uint8_t code) { return code == ' ' || code == 0 || code == 255; }

bool Sized(const RecordedGlyph& g) { return g.width > 0 && g.height > 0; }

bool Overlap(long a0, long aSize, long b0, long bSize) { return a0 < b0 + bSize && b0 < a0 + aSize; }

bool OnPage(const RecordedGlyph& g) {
  if (!Sized(g)) return Canvas::Inside(g.x, g.y);
  return Overlap(g.x, g.width, 0, kCanvasWidth) && Overlap(g.y, g.height, 0, kCanvasHeight);
}

// Whether any dot of the glyph's ink lies in the box: the console's glyphs in the 8 by 14 font,
// the others in the 8 by 8 font magnified to their cell.
bool InkWithin(const RecordedGlyph& g, const RecordedGlyph& box) {
  const int rows = g.console ? 14 : 8;
  const std::uint8_t* font = g.console ? &kConsoleFont8x14[g.code * 14] : &kRomFont8x8[g.code * 8];
  const long sx = g.width / 8, sy = g.height / rows;
  for (int row = 0; row < rows; ++row) {
    if (!font[row] || !Overlap(g.y + row * sy, sy, box.y, box.height)) continue;
    for (int column = 0; column < 8; ++column)
      if ((font[row] & (0x80 >> column)) && Overlap(g.x + column * sx, sx, box.x, box.width)) return true;
  }
  return false;
}

// Whether drawing `top` takes the place of `under`: it paints over some of its ink, so that
// the glyph no longer stands whole, or over a blank. (Lines drawn close together overlap in
// their cells' blank rows and stay.)
bool Covers(const RecordedGlyph& top, const RecordedGlyph& under) {
  if (Sized(top)) {
    if (!Sized(under)) return under.x >= top.x && under.x < top.x + top.width && under.y >= top.y && under.y < top.y + top.height;
    return Overlap(top.x, top.width, under.x, under.width) && Overlap(top.y, top.height, under.y, under.height) &&
           (Blank(under.code) || InkWithin(under, top));
  }
  return !Sized(under) && under.x == top.x && under.y == top.y && under.console == top.console;
}

// A line being gathered: its glyphs and the rows they span.
struct Gathered {
  bool console = false;
  int top = 0;
  int bottom = 0;  // one past the lowest row
  std::vector<const RecordedGlyph*> glyphs;
  int Middle() const { return top + (bottom - top) / 2; }
  bool Holds(int y) const { return y >= top && y < bottom; }
};

int Bottom(const RecordedGlyph& g) { return g.y + std::max(g.height, 1); }

PageLine LineOf(const Gathered& gathered) {
  PageLine line;
  line.console = gathered.console;
  const RecordedGlyph* previous = nullptr;
  int top = 0, bottom = 0;
  for (const RecordedGlyph* g : gathered.glyphs) {
    const bool apart = previous && g->x - (previous->x + std::max(previous->width, 0)) > kNarrowGap;
    if (apart && !line.text.ends_with(' ')) line.text += ' ';
    previous = g;
    if (Blank(g->code)) {
      line.text += ' ';
      continue;
    }
    if (line.text.find_first_not_of(' ') == std::string::npos) {
      line.text.clear();
      line.x = g->x;
      top = g->y;
      bottom = Bottom(*g);
    }
    line.text += static_cast<char>(g->code);
    line.width = g->x + std::max(g->width, 0) - line.x;
    top = std::min(top, g->y);
    bottom = std::max(bottom, Bottom(*g));
  }
  line.text.erase(line.text.find_last_not_of(' ') + 1);
  line.y = top;
  line.height = bottom - top;
  return line;
}

}  // namespace

void TextRecord::Clear() {
  glyphs_.clear();
  ++generation_;
}

void TextRecord::Add(const RecordedGlyph& glyph) {
  ++generation_;
  std::erase_if(glyphs_, [&](const RecordedGlyph& under) { return Covers(glyph, under); });
  if (OnPage(glyph)) glyphs_.push_back(glyph);
}

void TextRecord::ClearBox(int x, int y, int width, int height) {
  ++generation_;
  const RecordedGlyph box{.x = x, .y = y, .width = width, .height = height};
  if (Sized(box)) std::erase_if(glyphs_, [&](const RecordedGlyph& under) { return Covers(box, under); });
}

std::vector<PageLine> TextRecord::Lines() const {
  std::vector<const RecordedGlyph*> byX;
  for (const RecordedGlyph& g : glyphs_) byX.push_back(&g);
  // Left to right; glyphs at one x in the order they were drawn (their order in glyphs_).
  std::sort(byX.begin(), byX.end(),
            [](const RecordedGlyph* a, const RecordedGlyph* b) { return a->x != b->x ? a->x < b->x : a < b; });
  std::vector<Gathered> gathered;
  for (const RecordedGlyph* g : byX) {
    const int top = g->y, bottom = Bottom(*g), middle = top + (bottom - top) / 2;
    auto same = std::find_if(gathered.begin(), gathered.end(), [&](const Gathered& line) {
      return line.console == g->console && (line.Holds(middle) || (line.Middle() >= top && line.Middle() < bottom));
    });
    if (same == gathered.end()) {
      gathered.push_back({g->console, top, bottom, {g}});
      continue;
    }
    same->glyphs.push_back(g);
    same->top = std::min(same->top, top);
    same->bottom = std::max(same->bottom, bottom);
  }
  // Top to bottom, then left to right; lines at one place in the order they were gathered.
  std::vector<std::pair<std::size_t, PageLine>> placed;
  for (const Gathered& line : gathered)
    if (PageLine read = LineOf(line); !read.text.empty()) placed.emplace_back(placed.size(), std::move(read));
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    return std::tie(a.second.y, a.second.x, a.first) < std::tie(b.second.y, b.second.x, b.first);
  });
  std::vector<PageLine> lines;
  for (auto& [order, line] : placed) lines.push_back(std::move(line));
  return lines;
}
