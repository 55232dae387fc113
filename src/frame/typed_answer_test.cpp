// The answer being typed at a prompt, shown large: while a prompt reads an answer the page a
// window presents holds it magnified at the page's print size on the line where the echo will
// be drawn, and it is exactly the echo the program then draws there; the canvas itself never
// changes; Backspace takes characters off it; after Return the canvas alone is presented.
#include <gtest/gtest.h>

#include <string>

#include "display/line_output.h"
#include "testing/harness.h"

namespace {

struct PrintSize {
  int scaleX;
  int scaleY;
};

class TypedAnswer : public testing::TestWithParam<PrintSize> {
 protected:
  // QUILMOR at this print size with voice on, the keys typed from the main menu.
  void Run(std::string_view keys) {
    h.Start(SettingsText(GetParam().scaleX, GetParam().scaleY, 1, 0));
    h.platform.Type(keys);
    h.Run();
  }
  // The canvas as it would be with the program's echo of `text` drawn, the page untouched.
  Canvas WithEcho(std::string_view text) {
    const Canvas before = h.platform.canvas;
    const PageState page = h.q->page;
    SayLine(*h.q, text);
    const Canvas echoed = h.platform.canvas;
    h.platform.canvas = before;
    h.q->page = page;
    return echoed;
  }
  Harness h;
};

TEST_P(TypedAnswer, IsShownWhereAndAsLargeAsItsEchoWillBeDrawn) {
  Run("!anx");  // the condition's name, being typed
  ASSERT_TRUE(h.platform.Answering());
  EXPECT_EQ(h.platform.answer(), "anx");
  EXPECT_EQ(h.platform.answerPlace().scaleX, GetParam().scaleX);
  EXPECT_EQ(h.platform.answerPlace().scaleY, GetParam().scaleY);
  const Canvas canvas = h.platform.canvas;
  const Canvas presented = h.platform.PresentedPage();
  EXPECT_EQ(h.platform.canvas.dots, canvas.dots) << "the canvas changed";
  EXPECT_NE(presented.dots, canvas.dots) << "no answer is shown";
  EXPECT_EQ(presented.dots, WithEcho("anx").dots) << "the answer shown is not the echo to be drawn";
}

TEST_P(TypedAnswer, BackspaceTakesCharactersOff) {
  Run("!anxi\b\b");
  EXPECT_EQ(h.platform.answer(), "an");
  EXPECT_EQ(h.platform.PresentedPage().dots, WithEcho("an").dots);
  Harness all;
  all.Start(SettingsText(GetParam().scaleX, GetParam().scaleY, 1, 0));
  all.platform.Type("!a\b");
  all.Run();
  EXPECT_EQ(&all.platform.PresentedPage(), &all.platform.canvas) << "an empty answer shows nothing over the page";
}

TEST_P(TypedAnswer, AfterReturnTheCanvasAloneIsPresented) {
  Run("!anxiety\r");  // on to the next prompt, nothing typed there yet
  EXPECT_EQ(&h.platform.PresentedPage(), &h.platform.canvas);
  EXPECT_EQ(h.platform.answer(), "");
}

TEST_P(TypedAnswer, ALongAnswerShowsItsLastCharacters) {
  const std::string typed(80, 'a');
  Run("!" + typed + "z");
  const TextPlace& place = h.platform.answerPlace();
  const int room = (kCanvasWidth - place.x) / place.advance;
  ASSERT_LT(room, 81);
  const Canvas presented = h.platform.PresentedPage();
  EXPECT_EQ(presented.dots, WithEcho(std::string(room - 1, 'a') + "z").dots);
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, TypedAnswer,
                         testing::Values(PrintSize{1, 1}, PrintSize{2, 2}, PrintSize{3, 6}),
                         [](const testing::TestParamInfo<PrintSize>& info) {
                           return std::to_string(info.param.scaleX) + "x" + std::to_string(info.param.scaleY);
                         });

// With the test backend VX is a device of its own, never a synthesizer binding: nothing of
// the typing reaches it, so its bytes are the program's alone.
TEST(TypedAnswerEcho, NeverReachesADeviceVx) {
  Harness typed, pasted;
  typed.Start(SettingsText(2, 2, 1, 0));
  typed.platform.Type("!anxi\bie\rty\b\b");
  typed.Run();
  pasted.Start(SettingsText(2, 2, 1, 0));
  pasted.platform.Type("!anxie\r");
  pasted.Run();
  EXPECT_EQ(typed.Spoken(), pasted.Spoken());
}

}  // namespace
