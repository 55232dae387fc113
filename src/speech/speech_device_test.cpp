/*
 * Runs Speak and SpeakStop against a test platform and checks the bytes that reach VX as well as
 * the order of opens, writes and closes. With the Capture binding, utterances land in the event
 * list platform.vx; with OrdinaryFile that list stays empty and the result is read from the test
 * folder. A FIFO at VX comes before both, so those tests open a reader first and compare what it
 * receives. The later tests put links at VX that lead elsewhere and compare file contents and
 * folder listings afterwards.
 */
#include "speech/speech_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/core/posix_files.h"
#include "platform/test/test_intruder.h"
#include "platform/test/test_platform.h"
#include "platform/test/test_watchdog.h"
#include "speech/speech.h"
#include "testing/watchdog.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The backslashes are doubled because Trace spells CR and LF as visible escapes, while Utterances
// gives the real bytes.
constexpr char kOneUtterance[] = "open(w) close open(rw) write(select:  ) write(\\r\\n) close open(r) close";

TEST(Speak, SixOperationsInOrder) {
  TestPlatform platform;
  Speak(platform.files(), "select:  ");
  EXPECT_EQ(platform.vx.Trace(), kOneUtterance);
  EXPECT_EQ(platform.vx.Utterances(), std::vector<std::string>{"select:  \r\n"});
}

TEST(Speak, BytesGoOutAsTheyAre) {
  TestPlatform platform;
  // The s suffix makes a std::string of all 8 bytes; as a plain C string the text would end at the
  // NUL, after "a".
  std::string text = "a\0\xFF\r\n\x1A z"s;
  Speak(platform.files(), text);
  // Eight events are two for the first open and close, four for the open with its two writes and
  // close, and two for the last open and close. That puts the text at index 3 and the line end at
  // index 4.
  ASSERT_EQ(platform.vx.events.size(), 8u);
  EXPECT_EQ(platform.vx.events[3].bytes, text) << "the text in one write";
  EXPECT_EQ(platform.vx.events[4].bytes, "\r\n") << "CR LF in a second write";
}

TEST(Speak, EmptyTextIsStillALine) {
  TestPlatform platform;
  Speak(platform.files(), "");
  // The empty text still has its own write of no bytes, so the sequence has the same length as for
  // any other text.
  EXPECT_EQ(platform.vx.Trace(), "open(w) close open(rw) write() write(\\r\\n) close open(r) close");
}

TEST(Speak, FailedOpensArePassedOver) {
  TestPlatform platform;
  platform.vx.failOpens = true;
  Speak(platform.files(), "lost");
  EXPECT_TRUE(platform.vx.events.empty());
  // The same platform is used again, so the full trace below also shows that the failed utterance
  // left nothing behind that upsets the next one.
  platform.vx.failOpens = false;
  Speak(platform.files(), "select:  ");
  EXPECT_EQ(platform.vx.Trace(), kOneUtterance);
}

TEST(SpeakStop, TwoInARowSendTwoDots) {
  TestPlatform platform;
  // SpeakStop replaces the text instead of adding to it: neither "left over" nor the first dot may
  // show up in what is sent, so the second call gives "." and not "..".
  std::string speechText = "left over";
  SpeakStop(platform.files(), speechText, 1);
  SpeakStop(platform.files(), speechText, 1);
  EXPECT_EQ(speechText, ".");
  EXPECT_EQ(platform.vx.Utterances(), (std::vector<std::string>{".\r\n", ".\r\n"}));
  std::string one = "open(w) close open(rw) write(.) write(\\r\\n) close open(r) close";
  EXPECT_EQ(platform.vx.Trace(), one + " " + one);
}

class SpeakStopVoiceOff : public testing::TestWithParam<std::int16_t> {};

TEST_P(SpeakStopVoiceOff, DoesNothingAtAll) {
  TestPlatform platform;
  std::string speechText = "untouched ";
  SpeakStop(platform.files(), speechText, GetParam());
  EXPECT_EQ(speechText, "untouched ");
  EXPECT_TRUE(platform.vx.events.empty());
  EXPECT_FALSE(platform.FileExists("VX"));
}

// 2 and -1 would pass a plain test for non-zero, and 257 is 0101h, whose low byte is 1, so it
// would pass a test that looked at one byte only.
INSTANTIATE_TEST_SUITE_P(Values, SpeakStopVoiceOff,
                         testing::Values(std::int16_t{0}, std::int16_t{2}, std::int16_t{-1}, std::int16_t{257},
                                         std::int16_t{-32768}, std::int16_t{32767}));

// What a displayed line goes through when voice is on: its words, one more blank, Speak, and
// the speech text cleared.
void SpeakLine(Files& files, SpeechState& speech, const std::string& line) {
  // speechText is not cleared on entry, so a "." left there by SpeakStop goes out in front of this
  // line.
  speech.collectedLine = line;
  PrepareSpeech(speech);
  // PrepareSpeech already leaves a blank at the end, so the utterance ends in two: "OK" becomes
  // "ok " and then "ok  ".
  speech.speechText += ' ';
  Speak(files, speech.speechText);
  speech.collectedLine.clear();
  // Without this the next line would be spoken with this one in front of it, since PrepareSpeech
  // appends.
  speech.speechText.clear();
}

// The dot joins the first word without a blank, giving ".1 bayesian inference  ". SpeakLine then
// clears the text, so the second line starts clean.
TEST(SpeakStop, DotLeadsTheNextLineOnly) {
  TestPlatform platform;
  SpeechState speech;
  SpeakStop(platform.files(), speech.speechText, 1);
  SpeakLine(platform.files(), speech, "1 Bayesian Inference");
  SpeakLine(platform.files(), speech, "CLINICAL INFERENCE");
  EXPECT_EQ(platform.vx.Utterances(),
            (std::vector<std::string>{".\r\n", ".1 bayesian inference  \r\n", "clinical inference  \r\n"}));
}

// Without a driver, VX is an ordinary file in the folder, created anew for each utterance.
TEST(SpeakToFile, HoldsTheLastUtterance) {
  TestPlatform platform(VxBinding::OrdinaryFile);
  SpeechState speech;
  const char* lines[] = {"Assume that about 30%", "OK", ""};
  // The empty line still yields two blanks, one from PrepareSpeech and one from SpeakLine.
  const char* heard[] = {"assume that about 30%  \r\n", "ok  \r\n", "  \r\n"};
  for (int i = 0; i < 3; ++i) {
    SpeakLine(platform.files(), speech, lines[i]);
    // Each utterance here is shorter than the one before, so bytes of an older one would show at
    // the end if the file were not emptied first.
    EXPECT_EQ(platform.ReadFile("VX"), heard[i]);
  }
  SpeakStop(platform.files(), speech.speechText, 1);
  EXPECT_EQ(platform.ReadFile("VX"), ".\r\n");
  EXPECT_TRUE(platform.vx.events.empty());
}

TEST(SpeakToFile, SymlinkIsNeverFollowed) {
  TestPlatform platform(VxBinding::OrdinaryFile);
  platform.WriteFile("TARGET", "keep me");
  // The relative target is resolved from the folder that holds the link, so it names the TARGET
  // written above. Even a link that stays inside the folder is not written through.
  fs::create_symlink("TARGET", platform.PathOf("VX"));
  Speak(platform.files(), "hello  ");
  EXPECT_EQ(platform.ReadFile("TARGET"), "keep me");
  EXPECT_TRUE(fs::is_symlink(platform.PathOf("VX")));
}

TEST(SpeakToFile, DanglingSymlinkCreatesNothingOutside) {
  TestPlatform platform(VxBinding::OrdinaryFile);
  TestPlatform other(VxBinding::OrdinaryFile);
  // Opening such a link for writing in the usual way would create the missing target, here in the
  // other platform's folder.
  fs::create_symlink(other.PathOf("OUTSIDE"), platform.PathOf("VX"));
  Speak(platform.files(), "hello  ");
  EXPECT_FALSE(other.FileExists("OUTSIDE"));
}

TEST(SpeakToFile, DirectoryNamedVxIsPassedOver) {
  TestPlatform platform(VxBinding::OrdinaryFile);
  fs::create_directory(platform.PathOf("VX"));
  Speak(platform.files(), "hello  ");
  EXPECT_TRUE(fs::is_directory(platform.PathOf("VX")));
  EXPECT_TRUE(fs::is_empty(platform.PathOf("VX")));
  // Nothing is left open: the handle numbers start again from the bottom.
  platform.WriteFile("PROBE", "");
  int handle = platform.files().Open("PROBE", OpenMode::Read);
  EXPECT_EQ(handle, 0);
  platform.files().Close(handle);
}

class SpeakToFifo : public testing::TestWithParam<VxBinding> {};

// An installed driver nobody reads: the utterance is passed over and Speak returns.
TEST_P(SpeakToFifo, NoReaderNeverBlocks) {
  TestPlatform platform(GetParam());
  ASSERT_TRUE(platform.MakeFifo("VX"));
  Speak(platform.files(), "hello  ");
  // 1 << 20 is 1,048,576 bytes; a write that waited for room in the pipe would never return,
  // because nobody empties it.
  Speak(platform.files(), std::string(1 << 20, 'x'));  // more than a pipe holds
  EXPECT_TRUE(platform.vx.events.empty()) << "an installed driver comes before the built-in one";
  EXPECT_EQ(fs::status(platform.PathOf("VX")).type(), fs::file_type::fifo);
}

// A reader on the FIFO gets each utterance as one line.
TEST_P(SpeakToFifo, ReaderReceivesTheLines) {
  TestPlatform platform(GetParam());
  ASSERT_TRUE(platform.MakeFifo("VX"));
  PosixFiles driverSide(platform.folder());
  // The reader must be open before the first Speak, or the utterance would be passed over. This
  // open must itself return without a writer, since the writing happens later on this same thread.
  int reader = driverSide.Open("VX", OpenMode::Read);
  ASSERT_GE(reader, 0);

  const std::string expected = "hello  \r\n.\r\n";
  std::string received;
  std::thread driver([&] {
    // The deadline ends the loop if bytes go missing, so the join below returns and the comparison
    // fails instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + kTestWatchdog;
    char chunk[256];
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
      // A count of zero or less is not taken as the end: Speak opens and closes VX several times,
      // and between those opens the pipe has no writer. The loop waits 2 ms and tries again.
      int count = driverSide.Read(reader, chunk, sizeof chunk);
      if (count > 0)
        received.append(chunk, count);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  Speak(platform.files(), "hello  ");
  Speak(platform.files(), ".");
  // The thread appends to received without a lock, so the string may be read here only after the
  // join.
  driver.join();
  driverSide.Close(reader);
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(platform.vx.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Bindings, SpeakToFifo, testing::Values(VxBinding::Capture, VxBinding::OrdinaryFile),
                         [](const testing::TestParamInfo<VxBinding>& info) {
                           return info.param == VxBinding::Capture ? "BeforeBuiltIn" : "NoBuiltIn";
                         });

// A link to a FIFO is an installed driver too.
TEST(SpeakToFifo, ThroughASymlink) {
  TestPlatform platform(VxBinding::OrdinaryFile);
  ASSERT_TRUE(platform.MakeFifo("PIPE"));
  fs::create_symlink("PIPE", platform.PathOf("VX"));
  PosixFiles driverSide(platform.folder());
  int reader = driverSide.Open("VX", OpenMode::Read);
  ASSERT_GE(reader, 0);
  Speak(platform.files(), "hi  ");
  char chunk[64];
  // One read is enough: Speak has returned, and its few bytes wait in the pipe because the reader
  // stayed open.
  int count = driverSide.Read(reader, chunk, sizeof chunk);
  driverSide.Close(reader);
  // A negative count would turn into a huge length in the string constructor, so it is taken as 0
  // and the comparison fails normally.
  EXPECT_EQ(std::string(chunk, count > 0 ? count : 0), "hi  \r\n");
}

// ---- VX at a name that leads outside the folder: never written, whatever the binding.

constexpr char kPrecious[] = "precious bytes outside the folder";
constexpr char kHello[] = "hello  ";

// A set makes the comparison independent of directory order, and a file too many or too few shows
// up by name.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::string BindingName(VxBinding binding) { return binding == VxBinding::Capture ? "BuiltIn" : "NoBuiltIn"; }

// One way of making VX lead elsewhere: make creates VX in the folder of here, and precious is the
// full path of the file that must survive.
struct VxOutside {
  const char* name;
  std::function<void(TestPlatform& here, const std::string& precious)> make;
};

void PrintTo(const VxOutside& c, std::ostream* out) { *out << c.name; }
}  // namespace

// Readable parameters in the test output.
void PrintTo(VxBinding binding, std::ostream* out);
// gtest finds PrintTo through the namespace of the printed type, so this overload stands outside
// the unnamed namespace.
void PrintTo(VxBinding binding, std::ostream* out) { *out << (binding == VxBinding::Capture ? "built-in" : "no built-in"); }

namespace {

// A hard link looks like a regular file and shares its contents with the precious one, so merely
// truncating VX would empty both. The dangling link points at PRECIOUS-NEW, which would appear in
// the outside listing if it were followed.
const VxOutside kVxOutside[] = {
    {"HardLink", [](TestPlatform& here, const std::string& precious) { fs::create_hard_link(precious, here.PathOf("VX")); }},
    {"Symlink", [](TestPlatform& here, const std::string& precious) { fs::create_symlink(precious, here.PathOf("VX")); }},
    {"DanglingSymlink",
     [](TestPlatform& here, const std::string& precious) { fs::create_symlink(precious + "-NEW", here.PathOf("VX")); }},
};

class SpeakPastOutside : public testing::TestWithParam<std::tuple<VxOutside, VxBinding>> {};

// Such a VX is no installed driver: the utterance goes to the built-in device, or without
// one is passed over, and the name stays as it was.
TEST_P(SpeakPastOutside, LeavesTheOutsideFileAlone) {
  const auto& [vx, binding] = GetParam();
  TestPlatform platform(binding);
  TestPlatform outside;
  outside.WriteFile("PRECIOUS", kPrecious);
  vx.make(platform, outside.PathOf("PRECIOUS"));
  // symlink_status looks at the name itself and does not follow it: regular for the hard link,
  // symlink for the other two.
  const auto kind = fs::symlink_status(platform.PathOf("VX")).type();

  Speak(platform.files(), kHello);
  // The second utterance meets VX as the first one left it, so a change made by the first would
  // show.
  Speak(platform.files(), kHello);

  EXPECT_EQ(outside.ReadFile("PRECIOUS"), kPrecious);
  EXPECT_EQ(Entries(outside.folder()), std::set<std::string>{"PRECIOUS"});
  EXPECT_EQ(Entries(platform.folder()), std::set<std::string>{"VX"});
  EXPECT_EQ(fs::symlink_status(platform.PathOf("VX")).type(), kind);
  const std::vector<std::string> expected =
      binding == VxBinding::Capture ? std::vector<std::string>{"hello  \r\n", "hello  \r\n"} : std::vector<std::string>{};
  EXPECT_EQ(platform.vx.Utterances(), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, SpeakPastOutside,
                         testing::Combine(testing::ValuesIn(kVxOutside),
                                          testing::Values(VxBinding::Capture, VxBinding::OrdinaryFile)),
                         [](const testing::TestParamInfo<SpeakPastOutside::ParamType>& info) {
                           // gtest allows only letters, digits and underscores in these names,
                           // which gives for example HardLink_BuiltIn.
                           return std::string(std::get<0>(info.param).name) + "_" + BindingName(std::get<1>(info.param));
                         });

// A link to a FIFO is an installed driver, before the built-in device too.
class SpeakThroughLinkedFifo : public testing::TestWithParam<VxBinding> {};

// The link leads out of the folder as in the cases above, yet it is used: what counts is that its
// target is a FIFO.
TEST_P(SpeakThroughLinkedFifo, ReachesTheDriver) {
  TestPlatform platform(GetParam());
  TestPlatform driverFolder;
  ASSERT_TRUE(driverFolder.MakeFifo("PIPE"));
  fs::create_symlink(driverFolder.PathOf("PIPE"), platform.PathOf("VX"));
  FifoReader driver(driverFolder.PathOf("PIPE"));
  ASSERT_TRUE(driver.opened());
  Speak(platform.files(), kHello);
  EXPECT_EQ(driver.Stop(), "hello  \r\n");
  EXPECT_TRUE(platform.vx.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Bindings, SpeakThroughLinkedFifo, testing::Values(VxBinding::Capture, VxBinding::OrdinaryFile),
                         [](const testing::TestParamInfo<VxBinding>& info) { return BindingName(info.param); });

// Another process swaps a FIFO named VX with a link to a file outside the folder while the
// program speaks: whatever VX is at each open, the outside file is never written.
class SpeakWhileNamesSwap : public testing::TestWithParam<VxBinding> {};

TEST_P(SpeakWhileNamesSwap, NeverWritesOutside) {
  Watchdog watchdog(std::chrono::seconds(60));
  TestPlatform platform(GetParam());
  TestPlatform outside;
  outside.WriteFile("PRECIOUS", kPrecious);
  ASSERT_TRUE(platform.MakeFifo("VX"));
  fs::create_symlink(outside.PathOf("PRECIOUS"), platform.PathOf("OTHER"));
  // Opened while VX is still the FIFO. The reader then holds the pipe itself, so it goes on
  // receiving whichever of the two names the pipe has.
  FifoReader driver(platform.PathOf("VX"));
  ASSERT_TRUE(driver.opened());

  long utterances = 0;
  {
    // The inner block ends the swapper's life before the driver is stopped and the folders are
    // examined, so the names no longer move during the checks.
    NameSwapper swapper(platform.folder(), "VX", "OTHER", std::chrono::seconds(2));
    while (swapper.running()) {
      Speak(platform.files(), kHello);
      ++utterances;
    }
    // Without a single swap the checks below would pass while proving nothing.
    EXPECT_GT(swapper.swaps(), 0);
  }
  const std::string received = driver.Stop();

  EXPECT_EQ(outside.ReadFile("PRECIOUS"), kPrecious);
  EXPECT_EQ(Entries(outside.folder()), std::set<std::string>{"PRECIOUS"});
  EXPECT_EQ(Entries(platform.folder()), (std::set<std::string>{"OTHER", "VX"}));
  // The run may stop with the two names either way round, so both are checked: one is the FIFO,
  // the other the link, and neither may have become an ordinary file.
  for (const char* name : {"VX", "OTHER"}) EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(platform.PathOf(name))));
  // What reached the driver or the built-in device is whole utterances, one to an open.
  const std::string line = "hello  \r\n";
  // Lines of 9 bytes are added until the length is reached or passed. If 20 bytes arrived, 27 are
  // built and the comparison fails, so a cut utterance is noticed; with nothing received both
  // strings are empty, hence the separate size check.
  std::string wholeLines;
  while (wholeLines.size() < received.size()) wholeLines += line;
  EXPECT_EQ(received, wholeLines);
  EXPECT_GT(received.size(), 0u) << "of " << utterances << " utterances, none reached the driver";
  for (const std::string& utterance : platform.vx.Utterances()) EXPECT_EQ(utterance, line);
}

INSTANTIATE_TEST_SUITE_P(Bindings, SpeakWhileNamesSwap, testing::Values(VxBinding::Capture, VxBinding::OrdinaryFile),
                         [](const testing::TestParamInfo<VxBinding>& info) { return BindingName(info.param); });

}  // namespace
