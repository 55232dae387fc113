#include "platform/terminal/page_record.h"

#include <gtest/gtest.h>

#include <string>

#include "display/page.h"
#include "pc/console.h"
#include "platform/test/test_platform.h"

namespace {

// A platform whose core tells the record of its pages: lines drawn at 2 by 2, a prompt's
// answer typed at the console.
struct Page {
  explicit Page(bool liveEcho) : record(liveEcho) { platform.AddView(record); }

  TestPlatform platform;
  PageRecord record;
  PageState state{.cursorX = 10, .cursorY = 30, .scaleX = 2, .scaleY = 2, .lineHeight = 20, .inkColour = 15};

  void Start() {
    platform.SetGraphicsMode();
    state.cursorY = 30;
  }
  void Draw(std::string_view text) {
    state.cursorX = 10;
    DrawGlyphs(state, platform.canvas, text);
    state.cursorY = static_cast<std::int16_t>(state.cursorY + state.lineHeight);
  }
  // The program waits: the core tells the record of the page.
  void Wait() { platform.Delay(0); }
  // A prompt's "?" and its typed answer, read by console line input.
  void Prompt(std::string_view keys) {
    ConsoleWrite(platform, '?');
    platform.Type(keys);
    ConsoleReadLine(platform, 254);
  }
};

TEST(PageRecord, WritesEachPageOnceWithOneEmptyLineBetweenAndTheCursorAtTheLastLinesEnd) {
  Page page(false);
  page.Start();
  page.Draw("FIRST");
  page.Wait();
  EXPECT_EQ(page.record.TakeText(), "FIRST");
  page.Wait();  // the same page again, not drawn since: nothing more
  page.Draw("SECOND");
  page.Wait();  // a line added: only it is written
  EXPECT_EQ(page.record.TakeText(), "\nSECOND");
  page.Start();
  page.Start();  // a page with nothing shown adds no empty line
  page.Draw("NEXT PAGE");
  page.Wait();
  EXPECT_EQ(page.record.TakeText(), "\n\nNEXT PAGE");
  page.record.Ended();
  page.record.Ended();
  EXPECT_EQ(page.record.TakeText(), "\n\n");
}

TEST(PageRecord, APageDrawnAgainWithTheSameDotsIsWrittenAgain) {
  Page page(false);
  for (int round = 0; round < 2; ++round) {
    page.Start();
    page.Draw("SELECT:");
    page.Wait();
  }
  EXPECT_EQ(page.record.TakeText(), "SELECT:\n\nSELECT:");
}

TEST(PageRecord, WritesThePromptsLinesBeforeItsAnswer) {
  Page page(false);
  page.Start();
  page.Draw("ENTER A NUMBER");
  page.Prompt("12\r");  // no wait before the answer began: its lines come first
  page.Draw("12");
  page.Wait();
  EXPECT_EQ(page.record.TakeText(), "ENTER A NUMBER\n?12\n12");
}

TEST(PageRecord, EchoesEachTypedCharacterAtATerminal) {
  Page page(true);
  page.Start();
  page.Draw("ENTER A NUMBER");
  page.Prompt("123\b\r");
  EXPECT_EQ(page.record.TakeText(), "ENTER A NUMBER\n?123\b \b");
}

TEST(PageRecord, WritesTheAnswerWholeForAScript) {
  Page page(false);
  page.Start();
  page.Draw("ENTER A NUMBER");
  page.Prompt("123\b\r");
  EXPECT_EQ(page.record.TakeText(), "ENTER A NUMBER\n?12");
}

TEST(PageRecord, ANoticeStandsApartBeforeTheFirstPage) {
  Page page(false);
  page.record.Notice("NO SETTINGS HERE");
  page.Start();
  page.Draw("MENU");
  page.Wait();
  EXPECT_EQ(page.record.TakeText(), "NO SETTINGS HERE\n\nMENU");
}

TEST(PageRecord, DecodesThePcCharacters) {
  Page page(false);
  page.Start();
  page.Draw("CAF\x82 \xab");
  page.Wait();
  EXPECT_EQ(page.record.TakeText(), "CAF\xc3\xa9 \xc2\xbd");
}

// Continued after a stop, the page is written again below what the shell wrote, and an
// answer being typed is written again with its prompt, to be typed on.
TEST(PageRecord, WritesThePageAgainAfterAStop) {
  Page page(true);
  page.record.WriteAgain();  // nothing written yet: nothing to write again
  EXPECT_EQ(page.record.TakeText(), "");
  page.Start();
  page.Draw("ENTER NUMBER");
  page.Wait();
  page.record.LeaveLine();
  page.record.WriteAgain();
  EXPECT_EQ(page.record.TakeText(), "ENTER NUMBER\nENTER NUMBER");
  page.record.AnswerBegun({.lines = {}, .mark = "?"});
  page.record.AnswerChanged("1");
  page.record.LeaveLine();
  page.record.WriteAgain();
  page.record.AnswerChanged("12");
  page.record.AnswerEnded();
  EXPECT_EQ(page.record.TakeText(), "\n?1\nENTER NUMBER\n?12");
}

}  // namespace
