// The settings file as it passes from QUILSET to QUILMOR: every file the setup can write is
// read back by QUILMOR's start-up, which then draws its menu at the chosen size.
#include <gtest/gtest.h>

#include <string>

#include "setup/quilset.h"
#include "testing/harness.h"
#include "testing/screen.h"

namespace {

struct Size {
  char key;
  int scaleX, scaleY, lineHeight;
};

TEST(SettingsHandOver, QuilmorReadsBackEveryFileTheSetupWrites) {
  for (Size size : {Size{'1', 1, 1, 15}, Size{'2', 2, 2, 20}, Size{'3', 3, 6, 50}})
    for (char voice : {'1', '2'})
      for (char screen : {'1', '2'}) {
        SCOPED_TRACE(std::string("answers ") + voice + " " + size.key + " " + screen);
        Harness h;
        h.platform.Type(std::string("x") + voice + size.key + screen);
        Quilset setup(h.platform);
        RunSetup(setup);

        StartUp(*h.q);
        const Settings& s = h.q->settings;
        EXPECT_EQ(s.scaleX, size.scaleX);
        EXPECT_EQ(s.scaleY, size.scaleY);
        EXPECT_EQ(s.voiceOn, voice == '1' ? 1 : 0);
        EXPECT_EQ(s.monochrome, screen == '1' ? 1 : 0);
        EXPECT_EQ(h.q->page.lineHeight, size.lineHeight);

        h.Run();
        const int selectY = 10 + 2 * size.lineHeight;
        EXPECT_EQ(TextAt(h.platform.canvas, 10, selectY, size.scaleX, size.scaleY, 8 * size.scaleX + 1, 15), "Select:");
        EXPECT_EQ(TextAt(h.platform.canvas, 10, 10, size.scaleX, size.scaleY, 8 * size.scaleX + 1, screen == '1' ? 15 : 1),
                  "CLINICAL INFERENCE");
      }
}

}  // namespace
