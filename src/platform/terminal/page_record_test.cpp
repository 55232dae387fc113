#include "platform/terminal/page_record.h"

#include <gtest/gtest.h>

#include <string>

#include "display/page.h"
#include "pc/console.h"
#include "platform/test/test_platform.h"

namespace {

// A platform whose page the record reads: lines drawn at 2 by 2, the console's echo typed.
struct Page {
  TestPlatform platform;
  PageState state{.cursorX = 10, .cursorY = 30, .scaleX = 2, .scaleY = 2, .lineHeight = 20, .inkColour = 15};

  void Start(PageRecord& record) {
    platform.SetGraphicsMode();
    state.cursorY = 30;
    record.PageStarted();
  }
  void Draw(std::string_view text) {
    state.cursorX = 10;
    DrawGlyphs(state, platform.canvas, text);
    state.cursorY = static_cast<std::int16_t>(state.cursorY + state.lineHeight);
  }
  // The program waits: the record is shown the page.
  void Wait(PageRecord& record) { record.PageShown(ReadPageLines(platform.canvas)); }
  // A prompt's "?" and its typed answer, as console line input makes them.
  void Prompt(PageRecord& record, std::string_view typed, bool erase = false) {
    ConsoleWrite(platform, '?');
    std::string answer;
    record.AnswerChanged(answer);
    for (char c : typed) {
      ConsoleWrite(platform, static_cast<std::uint8_t>(c));
      record.AnswerChanged(answer += c);
    }
    if (erase) record.AnswerChanged(answer.substr(0, answer.size() - 1));
    record.AnswerEnded();
  }
};

TEST(PageRecord, WritesEachPageOnceWithOneEmptyLineBetween) {
  Page page;
  PageRecord record(page.platform, false);
  page.Start(record);
  page.Draw("FIRST");
  page.Wait(record);
  page.Wait(record);  // the same page again: nothing more
  page.Draw("SECOND");
  page.Wait(record);  // a line added: only it is written
  page.Start(record);
  page.Start(record);  // a page with nothing shown adds no empty line
  page.Draw("NEXT PAGE");
  page.Wait(record);
  record.Ended();
  record.Ended();
  EXPECT_EQ(record.TakeText(), "FIRST\nSECOND\n\nNEXT PAGE\n\n");
  EXPECT_EQ(record.TakeText(), "");
}

TEST(PageRecord, WritesThePromptsLinesBeforeItsAnswer) {
  Page page;
  PageRecord record(page.platform, false);
  page.Start(record);
  page.Draw("ENTER A NUMBER");
  page.Prompt(record, "12");  // no wait before the answer began: its lines come first
  page.Draw("12");
  page.Wait(record);
  EXPECT_EQ(record.TakeText(), "ENTER A NUMBER\n?12\n12\n");
}

TEST(PageRecord, EchoesEachTypedCharacterAtATerminal) {
  Page page;
  PageRecord record(page.platform, true);
  page.Start(record);
  page.Draw("ENTER A NUMBER");
  page.Prompt(record, "123", true);
  EXPECT_EQ(record.TakeText(), "ENTER A NUMBER\n?123\b \b\n");
}

TEST(PageRecord, WritesTheAnswerWholeForAScript) {
  Page page;
  PageRecord record(page.platform, false);
  page.Start(record);
  page.Draw("ENTER A NUMBER");
  page.Prompt(record, "123", true);
  EXPECT_EQ(record.TakeText(), "ENTER A NUMBER\n?12\n");
}

TEST(PageRecord, DecodesThePcCharacters) {
  Page page;
  PageRecord record(page.platform, false);
  page.Start(record);
  page.Draw("CAF\x82 \xab");
  page.Wait(record);
  EXPECT_EQ(record.TakeText(), "CAF\xc3\xa9 \xc2\xbd\n");
}

// Continued after a stop, the page is written again below what the shell wrote, and an
// answer being typed is written again with its prompt, to be typed on.
TEST(PageRecord, WritesThePageAgainAfterAStop) {
  Page page;
  PageRecord record(page.platform, true);
  record.WriteAgain();  // nothing written yet: nothing to write again
  EXPECT_EQ(record.TakeText(), "");
  page.Start(record);
  page.Draw("ENTER NUMBER");
  page.Wait(record);
  record.WriteAgain();
  EXPECT_EQ(record.TakeText(), "ENTER NUMBER\n\nENTER NUMBER\n");
  ConsoleWrite(page.platform, '?');
  record.AnswerChanged("");
  ConsoleWrite(page.platform, '1');
  record.AnswerChanged("1");
  record.LeaveLine();
  record.WriteAgain();
  ConsoleWrite(page.platform, '2');
  record.AnswerChanged("12");
  record.AnswerEnded();
  EXPECT_EQ(record.TakeText(), "?1\n\nENTER NUMBER\n?12\n");
}

}  // namespace
