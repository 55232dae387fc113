// The listener's keys through whole QUILMOR sessions on the test backend: any key silences
// what is said, Ctrl alone silences without being a key, Ctrl+Left says the page again (also
// to a FIFO VX), Ctrl+Up and Ctrl+Down step the rate within its bounds, say so, and keep it
// in the speech preferences file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test/temporary_folder.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

namespace fs = std::filesystem;
using Utterances = std::vector<std::string>;

const Utterances kMenu = {"clinical inference  \r\n",   "select:  \r\n",      "1 bayesian inference  \r\n",
                          "2 binomial expansion  \r\n", "3 chi square  \r\n", "-space bar to exit-  \r\n",
                          ".\r\n"};

// The speech preferences in a folder of the test's own: XDG_CONFIG_HOME points there.
class Listening : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) oldConfigHome_ = old;
    hadConfigHome_ = old != nullptr;
    config_ = MakeTemporaryFolder("quil-listener-");
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  void TearDown() override {
    if (hadConfigHome_) setenv("XDG_CONFIG_HOME", oldConfigHome_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(config_);
  }

  fs::path PreferencesFile() const { return config_ / "quilmor" / "speech.conf"; }
  void WritePreferences(const std::string& text) const {
    fs::create_directories(PreferencesFile().parent_path());
    std::ofstream(PreferencesFile()) << text;
  }
  std::string ReadPreferences() const {
    std::ifstream in(PreferencesFile());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path config_;
  std::string oldConfigHome_;
  bool hadConfigHome_ = false;
};

// The utterances in runs between the silences.
std::vector<Utterances> BetweenSilences(const CaptureDevice& vx) {
  std::vector<Utterances> runs(1);
  bool writing = false;
  for (const CaptureDevice::Event& e : vx.events) {
    if (e.kind == CaptureDevice::Event::Silence) runs.emplace_back();
    if (e.kind == CaptureDevice::Event::Open) writing = e.mode == OpenMode::ReadWrite;
    if (e.kind == CaptureDevice::Event::Open && writing) runs.back().emplace_back();
    if (e.kind == CaptureDevice::Event::Write && writing) runs.back().back() += e.bytes;
  }
  return runs;
}

// Runs QUILMOR from its main menu on the keys queued, until it waits for one more.
void RunFromTheMenu(Harness& h, int voiceOn = 1) {
  h.Start(SettingsText(2, 2, voiceOn, 0));
  h.Run();
}

TEST_F(Listening, AKeyCutsWhatIsSaidBeforeTheNextPageIsSpoken) {
  Harness h;
  h.platform.Type("1");
  RunFromTheMenu(h);
  std::vector<Utterances> runs = BetweenSilences(h.platform.vx);
  ASSERT_EQ(runs.size(), 2u) << h.platform.vx.Trace();
  EXPECT_EQ(runs[0], kMenu);
  ASSERT_FALSE(runs[1].empty());
  EXPECT_EQ(runs[1].front(), ".assume that about 30%  \r\n");
}

// Keys typed ahead cut the speech of every page they pass: each page's utterances are
// followed by a silence before the next page is said, and the condition prompt is heard.
TEST_F(Listening, KeysTypedAheadSilenceEveryPageTheyPass) {
  Harness h;
  h.platform.Type("1\r\r\r\r\r\r\r\r");
  RunFromTheMenu(h);
  std::vector<Utterances> runs = BetweenSilences(h.platform.vx);
  ASSERT_EQ(runs.size(), 10u) << h.platform.vx.Trace();  // the menu, eight pages, the prompt
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_FALSE(runs[i].empty()) << "page " << i;
  EXPECT_EQ(runs.back(), (Utterances{".enter name of condition  \r\n", "then press return.  \r\n"}));
}

TEST_F(Listening, CtrlAloneSilencesAndNeverReachesTheProgram) {
  Harness h;
  h.platform.PressListenerKey(ListenerKey::Ctrl);
  h.platform.PressListenerKey(ListenerKey::Ctrl);  // nothing said since: nothing to silence
  RunFromTheMenu(h);
  EXPECT_EQ(h.platform.vx.Silences(), 1);
  EXPECT_EQ(h.Spoken(), kMenu);  // still at the menu: nothing was drawn or said
  EXPECT_EQ(TextAt(h.platform.canvas, 10, 10, 2, 2, 17, kBlue), "CLINICAL INFERENCE");
  EXPECT_FALSE(h.ended);
}

TEST_F(Listening, CtrlLeftSaysTheCurrentPageAgainFromItsFirstLine) {
  {
    Harness h;
    h.platform.PressListenerKey(ListenerKey::SayPageAgain);
    RunFromTheMenu(h);
    Utterances twice = kMenu;
    twice.insert(twice.end(), kMenu.begin(), kMenu.end());
    EXPECT_EQ(h.Spoken(), twice);
    // Cut first, then each utterance's whole sequence of operations again.
    const std::string trace = h.platform.vx.Trace();
    const std::string menuTrace = trace.substr(0, trace.find(" silence"));
    EXPECT_EQ(trace, menuTrace + " silence " + menuTrace);
  }
  // On the next page, that page is said again, not the menu.
  Harness h;
  h.platform.Type("1");
  h.platform.PressListenerKey(ListenerKey::SayPageAgain);
  RunFromTheMenu(h);
  Utterances spoken = h.Spoken();
  Utterances page(spoken.begin() + kMenu.size(), spoken.end());
  ASSERT_EQ(page.size() % 2, 0u);
  Utterances first(page.begin(), page.begin() + page.size() / 2);
  EXPECT_EQ(first.front(), ".assume that about 30%  \r\n");
  EXPECT_EQ(Utterances(page.begin() + page.size() / 2, page.end()), first);
  EXPECT_EQ(h.platform.listener().page(), first);
}

TEST_F(Listening, CtrlLeftResendsThePageToAFifoByteForByte) {
  Harness h;
  ASSERT_TRUE(h.platform.MakeFifo("VX"));
  PosixFiles driverSide(h.platform.folder());
  int reader = driverSide.Open("VX", OpenMode::Read);
  ASSERT_GE(reader, 0);
  h.platform.PressListenerKey(ListenerKey::SayPageAgain);
  RunFromTheMenu(h);
  std::string received;
  char chunk[4096];
  for (int count; (count = driverSide.Read(reader, chunk, sizeof chunk)) > 0;) received.append(chunk, count);
  driverSide.Close(reader);
  std::string menu;
  for (const std::string& u : kMenu) menu += u;
  EXPECT_EQ(received, menu + menu);
  // A FIFO comes before the synthesizer binding, which is only told to be silent.
  EXPECT_EQ(h.platform.vx.Trace(), "silence");
}

// A backend that shows every utterance (the browser's record of them) watches them at the
// listener: the pages' own, those said again and the rate's words, each as VX received it.
TEST_F(Listening, AWatchSeesEveryUtteranceAsVxReceivesItTheListenersOwnAmongThem) {
  Harness h;
  Utterances watched;
  h.platform.listener().WatchUtterances([&watched](std::string_view u) { watched.emplace_back(u); });
  h.platform.Type("1");
  h.platform.PressListenerKey(ListenerKey::SayPageAgain);
  h.platform.PressListenerKey(ListenerKey::Slower);
  RunFromTheMenu(h);
  const Utterances spoken = h.Spoken();
  EXPECT_EQ(watched, spoken);
  ASSERT_GT(spoken.size(), kMenu.size() + 1);
  EXPECT_EQ(spoken.back(), "slower \r\n");
}

TEST_F(Listening, WithVoiceOffTheListenerKeysSayNothing) {
  Harness h;
  for (ListenerKey key : {ListenerKey::SayPageAgain, ListenerKey::Faster, ListenerKey::Ctrl})
    h.platform.PressListenerKey(key);
  RunFromTheMenu(h, 0);
  EXPECT_TRUE(h.Spoken().empty());
  EXPECT_EQ(h.platform.vx.Trace(), "rate(193)");  // the rate is still kept
  EXPECT_FALSE(h.platform.FileExists("VX"));
}

struct RateCase {
  const char* name;
  int before;     // the rate in the preferences file
  ListenerKey key;
  int after;      // the rate then kept and set
};
void PrintTo(const RateCase& c, std::ostream* out) { *out << c.name; }

class RateKeys : public Listening, public testing::WithParamInterface<RateCase> {};

TEST_P(RateKeys, StepWithinTheBoundsSayTheWordAtTheNewRateAndKeepIt) {
  const RateCase& c = GetParam();
  WritePreferences("# mine\nvoice = en-gb\nrate = " + std::to_string(c.before) + "\npitch = 40\n");
  Harness h;
  h.platform.PressListenerKey(c.key);
  RunFromTheMenu(h);
  const size_t menuEvents = kMenu.size() * 8;
  const bool atBound = c.before == c.after;
  const std::string word = c.key == ListenerKey::Faster ? (atBound ? "fastest" : "faster")
                                                        : (atBound ? "slowest" : "slower");
  const std::string trace = h.platform.vx.Trace();
  const std::string expected = "silence rate(" + std::to_string(c.after) + ") open(w) close open(rw) write(" + word +
                               " ) write(\\r\\n) close open(r) close";
  EXPECT_EQ(trace.substr(trace.size() - expected.size()), expected);
  EXPECT_EQ(h.platform.vx.events.size(), menuEvents + 10);
  EXPECT_EQ(h.platform.listener().rate(), c.after);
  EXPECT_EQ(ReadPreferences(), "# mine\nvoice = en-gb\nrate = " + std::to_string(c.after) + "\npitch = 40\n");
  // The word is the platform's own: saying the page again says the menu alone.
  EXPECT_EQ(h.platform.listener().page(), kMenu);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RateKeys,
    testing::Values(RateCase{"faster from the default", 175, ListenerKey::Faster, 193},
                    RateCase{"slower from the default", 175, ListenerKey::Slower, 159},
                    RateCase{"faster up to the fastest", 440, ListenerKey::Faster, 450},
                    RateCase{"the fastest stays", 450, ListenerKey::Faster, 450},
                    RateCase{"slower down to the slowest", 85, ListenerKey::Slower, 80},
                    RateCase{"the slowest stays", 80, ListenerKey::Slower, 80},
                    RateCase{"slower from the fastest", 450, ListenerKey::Slower, 409}),
    [](const testing::TestParamInfo<RateCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// At a bound the file is left as it is: not written again, not even with the same lines (a
// replaced file is no longer the one a second link to it names).
TEST_F(Listening, AtABoundThePreferencesFileIsNotRewritten) {
  for (const auto& [rate, key] : {std::pair{450, ListenerKey::Faster}, std::pair{80, ListenerKey::Slower}}) {
    WritePreferences("rate = " + std::to_string(rate) + "\n");
    const fs::path witness = config_ / "witness";
    fs::remove(witness);
    fs::create_hard_link(PreferencesFile(), witness);
    const fs::file_time_type written = fs::last_write_time(PreferencesFile());
    Harness h;
    for (int i = 0; i < 3; ++i) h.platform.PressListenerKey(key);
    RunFromTheMenu(h);
    EXPECT_TRUE(fs::equivalent(PreferencesFile(), witness)) << rate;
    EXPECT_EQ(fs::last_write_time(PreferencesFile()), written) << rate;
    const std::string word = key == ListenerKey::Faster ? "fastest \r\n" : "slowest \r\n";
    const Utterances spoken = h.Spoken();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), word), 3) << rate;
  }
}

TEST_F(Listening, TheRateKeysStepOneAfterAnotherAndAFreshFileIsMade) {
  Harness h;
  for (int i = 0; i < 3; ++i) h.platform.PressListenerKey(ListenerKey::Faster);
  h.platform.PressListenerKey(ListenerKey::Slower);
  RunFromTheMenu(h);
  EXPECT_EQ(h.platform.listener().rate(), 212);  // 175, 193, 212, 233, then back to 212
  EXPECT_EQ(ReadPreferences(), "rate = " + std::to_string(h.platform.listener().rate()) + "\n");
  // A new program starts at the kept rate.
  Harness next;
  EXPECT_EQ(next.platform.listener().rate(), h.platform.listener().rate());
}

// A listener key held down acts once; a held key of the program's still silences.
TEST_F(Listening, HeldListenerKeysActOnce) {
  Harness h;
  RunFromTheMenu(h);
  Listener& listener = h.platform.listener();
  listener.KeyDown(ListenerKey::Faster);
  for (int i = 0; i < 5; ++i) listener.KeyDown(ListenerKey::Faster, true);
  EXPECT_EQ(listener.rate(), 193);
  const std::size_t spoken = h.Spoken().size();
  listener.KeyDown(ListenerKey::SayPageAgain, true);
  EXPECT_EQ(h.Spoken().size(), spoken);
  const int silences = h.platform.vx.Silences();
  listener.KeyDown(ListenerKey::Other, true);
  EXPECT_EQ(h.platform.vx.Silences(), silences + 1);
}

}  // namespace
