/*
 * Checks the glyph renderer, the dot plotter and the page operations by looking at single dots and
 * at the cursor left behind. Expected shapes come from the font table itself, so no glyph is
 * spelled out here. For unusual scales and cursors, a plain dot-by-dot loop draws the same text on
 * a second canvas, and both canvases and both cursors must agree. Each test builds its own canvas
 * and page state, so the tests do not depend on their order.
 */
#include "display/page.h"

#include <gtest/gtest.h>

#include <bit>

#include "pc/fonts.h"
#include "platform/test/test_platform.h"
#include "testing/screen.h"

namespace {

// The glyph loop exactly as the dot-by-dot algorithm reads: 16-bit cursor arithmetic, one
// plot per dot, whatever the scales.
void DrawGlyphLiterally(PageState& page, Canvas& canvas, std::uint8_t code) {
  const std::uint8_t* rows = &kRomFont8x8[code * 8];
  for (int r = 0; r < 8; ++r)
    for (int ry = 0; ry < page.scaleY; ++ry) {
      for (int k = 0; k < 8; ++k)
        for (int rx = 0; rx < page.scaleX; ++rx) {
          // Bit 7 of a font row is its leftmost column, so k counts columns from the left. Clear
          // bits are plotted too, in paper colour.
          EGADOT(canvas, page.cursorX, page.cursorY, (rows[r] & (0x80 >> k)) ? page.inkColour : page.paperColour);
          page.cursorX = static_cast<std::int16_t>(page.cursorX + 1);
        }
      // This step back runs even when scaleX is negative and no dot was plotted. With scales -2
      // and 3 the cursor gains 16 on each of 24 passes, and the final -16 leaves it 368 to the
      // right.
      page.cursorX = static_cast<std::int16_t>(page.cursorX - 8 * page.scaleX);
      page.cursorY = static_cast<std::int16_t>(page.cursorY + 1);
    }
  page.cursorX = static_cast<std::int16_t>(page.cursorX + 8 * page.scaleX);
  // With a positive scaleY this undoes the row steps exactly. With scaleY -2 no row ran, so the
  // cursor ends 16 lower.
  page.cursorY = static_cast<std::int16_t>(page.cursorY - 8 * page.scaleY);
}

// Paper colour, saved scales, lineHeight and charGap stay 0; a test that depends on another value
// sets it afterwards.
PageState At(int x, int y, int sx, int sy) {
  PageState page;
  page.cursorX = static_cast<std::int16_t>(x);
  page.cursorY = static_cast<std::int16_t>(y);
  page.scaleX = static_cast<std::int16_t>(sx);
  page.scaleY = static_cast<std::int16_t>(sy);
  page.inkColour = 15;
  return page;
}

// At scale 1 by 1 each set bit is one ink dot, so this is the number of lit dots a glyph must
// leave on paper 0.
int FontBits(std::uint8_t code) {
  int bits = 0;
  for (int r = 0; r < 8; ++r) bits += std::popcount(kRomFont8x8[code * 8 + r]);
  return bits;
}

TEST(DrawGlyphs, LetterAtOneByOnePaintsItsCellAndMovesEightDots) {
  Canvas canvas;
  PageState page = At(20, 30, 1, 1);
  DrawGlyphs(page, canvas, "A");
  EXPECT_TRUE(GlyphAt(canvas, 20, 30, 1, 1, 'A', 15)) << SavePage(canvas, "glyph-a");
  // GlyphAt looks at the cell; the total over the whole canvas also catches a stray dot outside
  // it.
  EXPECT_EQ(LitDots(canvas), FontBits('A'));
  EXPECT_EQ(page.cursorX, 28);
  EXPECT_EQ(page.cursorY, 30);
}

TEST(DrawGlyphs, SeveralCharactersStandSideBySideWithoutGap) {
  Canvas canvas;
  PageState page = At(10, 10, 2, 2);
  page.inkColour = 4;
  DrawGlyphs(page, canvas, "Hi!");
  EXPECT_TRUE(GlyphAt(canvas, 10, 10, 2, 2, 'H', 4));
  // Each glyph is 8 * 2 = 16 dots wide, so the left edges are 10, 26 and 42, and the cursor ends
  // at 58.
  EXPECT_TRUE(GlyphAt(canvas, 26, 10, 2, 2, 'i', 4));
  EXPECT_TRUE(GlyphAt(canvas, 42, 10, 2, 2, '!', 4));
  EXPECT_EQ(page.cursorX, 58);
}

TEST(DrawGlyphs, RightmostFontColumnIsDrawnLikeTheOthers) {
  // Find a glyph row whose bit 0 is set and check the rightmost scaleX dots of it.
  int code = -1, row = -1;
  // The search starts after the space, takes the first code with such a row, and stops because
  // code is no longer negative.
  for (int c = 33; c < 128 && code < 0; ++c)
    for (int r = 0; r < 8; ++r)
      if (kRomFont8x8[c * 8 + r] & 1) {
        code = c;
        row = r;
        break;
      }
  ASSERT_GE(code, 0);
  Canvas canvas;
  PageState page = At(100, 100, 3, 2);
  DrawGlyphs(page, canvas, std::string(1, static_cast<char>(code)));
  // At scaleX 3 the last font column, number 7, covers offsets 21 to 23; at scaleY 2 the font row
  // covers two screen rows.
  for (int dx = 21; dx < 24; ++dx)
    for (int dy = 0; dy < 2; ++dy) EXPECT_EQ(canvas.At(100 + dx, 100 + row * 2 + dy), 15);
}

TEST(DrawGlyphs, BlankPaintsItsWholeCellInPaperColour) {
  Canvas canvas;
  // A background of 7 tells dots painted in paper colour 0 from dots never touched.
  canvas.dots.fill(7);
  PageState page = At(50, 60, 3, 6);
  DrawGlyphs(page, canvas, " ");
  // The window reaches past the cell on every side, so paint that spills over is seen. The cell is
  // 8 * 3 = 24 dots wide and 8 * 6 = 48 high.
  for (int y = 55; y < 115; ++y)
    for (int x = 45; x < 80; ++x) {
      bool inside = x >= 50 && x < 74 && y >= 60 && y < 108;
      EXPECT_EQ(canvas.At(x, y), inside ? 0 : 7) << x << "," << y;
    }
  EXPECT_EQ(page.cursorX, 74);
}

TEST(DrawGlyphs, UpperHalfCodesShowThePcCharacterSet) {
  Canvas canvas;
  PageState page = At(0, 0, 1, 1);
  // Where char is signed this byte is negative, so the renderer must convert it to unsigned before
  // using it as a font index.
  DrawGlyphs(page, canvas, "\x82");  // e acute
  EXPECT_TRUE(GlyphAt(canvas, 0, 0, 1, 1, 0x82, 15));
  EXPECT_GT(LitDots(canvas), 0);
}

// Any scales and any cursor: the same dots and the same cursor as the literal loop, and
// never a dot outside the page (the canvas cannot hold one).
struct Placement {
  int x, y, sx, sy;
};
class DrawGlyphsPlacement : public testing::TestWithParam<Placement> {};

TEST_P(DrawGlyphsPlacement, MatchesTheDotByDotLoop) {
  const Placement p = GetParam();
  Canvas fast, literal;
  PageState a = At(p.x, p.y, p.sx, p.sy), b = a;
  // Paper 2 differs from the 0 of an untouched canvas, so the comparison covers the background
  // dots of each cell as well.
  a.paperColour = b.paperColour = 2;
  // The second glyph starts where the first left the cursor, so a wrong end position also shows up
  // as misplaced dots.
  for (char c : std::string("Wq")) {
    DrawGlyphs(a, fast, std::string(1, c));
    DrawGlyphLiterally(b, literal, static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(fast.dots, literal.dots);
  EXPECT_EQ(a.cursorX, b.cursorX);
  EXPECT_EQ(a.cursorY, b.cursorY);
}

// The placements cross the right and bottom edges, lie off the page, wrap past 32767, and use zero
// and negative scales. At scale 9000 a glyph spans 72000 dots, more than the 65536 coordinates
// there are, so 6464 of them are visited twice and the later visit must win.
INSTANTIATE_TEST_SUITE_P(Scales, DrawGlyphsPlacement,
                         testing::Values(Placement{10, 10, 3, 6}, Placement{630, 340, 3, 6}, Placement{-30, -20, 2, 2},
                                         Placement{32760, 5, 2, 2}, Placement{5, 32760, 1, 3}, Placement{0, 0, 0, 0},
                                         Placement{0, 0, -2, 3}, Placement{0, 0, 3, -2}, Placement{0, 0, -1, -1},
                                         Placement{100, 0, 9000, 1}, Placement{0, 100, 1, 9000},
                                         Placement{-700, 0, 8200, 2}));

// The literal loop would need about 69 billion plots for this one glyph, so the expected result is
// stated directly instead of compared.
TEST(DrawGlyphs, HugeScalesFinishAndLeaveTheCursorWhereTheLoopWould) {
  Canvas canvas;
  PageState page = At(0, 0, 32767, 32767);
  DrawGlyphs(page, canvas, "\xDB");  // the full block: every dot that lands is ink
  // 8 * 32767 wraps to -8 in 16 bits.
  EXPECT_EQ(page.cursorX, static_cast<std::int16_t>(8 * 32767));
  EXPECT_EQ(page.cursorY, 0);
  EXPECT_EQ(LitDots(canvas), kCanvasWidth * kCanvasHeight);
}

TEST(Egadot, SetsExactlyOneDot) {
  Canvas canvas;
  canvas.dots.fill(3);
  EGADOT(canvas, 0, 0, 15);
  EXPECT_EQ(canvas.At(0, 0), 15);
  for (int x = 1; x < 8; ++x) EXPECT_EQ(canvas.At(x, 0), 3);
  // Colour 0 is written like any other; it does not leave the old dot in place.
  EGADOT(canvas, 5, 0, 0);
  EXPECT_EQ(canvas.At(5, 0), 0);
  EXPECT_EQ(canvas.At(4, 0), 3);
  EXPECT_EQ(canvas.At(6, 0), 3);
  EGADOT(canvas, 639, 349, 9);
  EXPECT_EQ(canvas.dots.back(), 9);
  // Only the low four bits count: 17 & 15 is 1.
  EGADOT(canvas, 1, 1, 17);
  EXPECT_EQ(canvas.At(1, 1), 1);
}

TEST(Egadot, DotsOutsideThePageAreNotDrawn) {
  Canvas canvas;
  // The first four points lie one step past each edge. In a canvas stored row by row, an unchecked
  // (640, 0) would land on (0, 1), which the count of lit dots would reveal.
  for (auto [x, y] : {std::pair{640, 0}, {0, 350}, {-1, 5}, {5, -1}, {32767, 32767}, {-32768, 0}})
    EGADOT(canvas, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 15);
  EXPECT_EQ(LitDots(canvas), 0);
}

TEST(PageOperations, FootScaleShrinksOnlyLargePrint) {
  struct Case {
    int sx, sy, footX, footY;
  };
  // Only scaleY 6 triggers the change: 3 by 5 stays as it is although its scaleX matches that of
  // the large print.
  for (Case c : {Case{3, 6, 2, 3}, Case{1, 1, 1, 1}, Case{2, 2, 2, 2}, Case{3, 5, 3, 5}}) {
    PageState page = At(0, 0, c.sx, c.sy);
    page.savedScaleX = page.scaleX;
    page.savedScaleY = page.scaleY;
    UseFootScale(page);
    EXPECT_EQ(page.scaleX, c.footX);
    EXPECT_EQ(page.scaleY, c.footY);
    page.scaleX = 2;
    page.scaleY = 4;  // as the credits page leaves them
    RestoreScale(page);
    EXPECT_EQ(page.scaleX, c.sx);
    EXPECT_EQ(page.scaleY, c.sy);
  }
}

TEST(PageOperations, InkOperationsChangeNothingInMonochrome) {
  using InkOperation = void (*)(PageState&);
  struct Case {
    InkOperation operation;
    int colour;
  };
  for (Case c : {Case{UseRedInk, 4}, Case{UseBlueInk, 1}, Case{UseYellowInk, 14}}) {
    PageState colour, mono;
    colour.inkColour = mono.inkColour = 15;
    // A value other than 1 shows that any non-zero setting counts as monochrome.
    mono.monochrome = 5;
    c.operation(colour);
    c.operation(mono);
    EXPECT_EQ(colour.inkColour, c.colour);
    EXPECT_EQ(mono.inkColour, 15);
  }
}

TEST(PageOperations, NextLineAndNewPage) {
  PageState page = At(345, 70, 2, 2);
  page.lineHeight = 20;
  NextLine(page);
  EXPECT_EQ(page.cursorX, 10);
  EXPECT_EQ(page.cursorY, 90);

  TestPlatform screen;
  // The canvas and the console position are both set away from their cleared state, so the checks
  // below fail if NewPage leaves either alone.
  screen.canvas.dots.fill(4);
  screen.console = {12, 3};
  NewPage(screen);
  EXPECT_EQ(LitDots(screen.canvas), 0);
  EXPECT_EQ(screen.console.column, 0);
  EXPECT_EQ(screen.console.row, 0);
}

}  // namespace
