/*
 * Checks the hand-over in two ways. Reading the keyboard ring, matching the name and building the
 * path are tried in this process, mostly on tables of cases. The start itself is tried in a forked
 * child, since a hand-over that succeeds replaces the process that asks for it. There a small
 * shell script plays quilmor and writes its directory and arguments to a file, which the parent
 * reads once the child has ended.
 */
#include "host/handover.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/test/temporary_folder.h"

namespace {

// A keyboard buffer holding these words from `head` on, round the ring.
BiosDataArea Buffer(const std::vector<std::uint16_t>& words, int head = 0x1E) {
  // At most 15 words may be given: the ring has 16 slots, 0x1E to 0x3C, and a sixteenth word would
  // bring the tail back to the head, which means an empty buffer.
  BiosDataArea bios;
  int slot = head;
  for (std::uint16_t w : words) {
    bios.SetWord(slot, w);
    slot = slot + 2 == 0x3E ? 0x1E : slot + 2;
  }
  bios.SetWord(0x1A, static_cast<std::uint16_t>(head));
  bios.SetWord(0x1C, static_cast<std::uint16_t>(slot));
  return bios;
}

// The high byte, where a real key has its scan code, stays zero. The cast keeps a negative char
// from spreading its sign into that byte.
std::vector<std::uint16_t> Keys(std::string_view text) {
  std::vector<std::uint16_t> words;
  for (char c : text) words.push_back(static_cast<std::uint8_t>(c));
  return words;
}

// Sets the words and both pointers by hand, so the layout is checked without the Buffer helper:
// eight words fill 0x1E to 0x2C and the tail is 0x2E.
TEST(BufferedCommandLine, TheStuffedKeysOfQuilmor) {
  BiosDataArea bios;
  const std::uint16_t words[] = {'Q', 'U', 'I', 'L', 'M', 'O', 'R', 0x0D};
  for (int i = 0; i < 8; ++i) bios.SetWord(0x1E + 2 * i, words[i]);
  bios.SetWord(0x1A, 0x1E);
  bios.SetWord(0x1C, 0x2E);
  EXPECT_EQ(BufferedCommandLine(bios), "QUILMOR");
}

struct BufferCase {
  const char* name;
  BiosDataArea bios;
  // None means that no finished line is waiting; an empty string means that Enter was the first
  // key.
  std::optional<std::string> command;
};
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class BufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(BufferTest, ReadsUpToTheFirstEnter) { EXPECT_EQ(BufferedCommandLine(GetParam().bios), GetParam().command); }

// The eight keys stay in 0x1E to 0x2C whatever the pointers say, so a case differs from a good
// buffer in its head and tail alone.
BiosDataArea WithHeadTail(std::uint16_t head, std::uint16_t tail) {
  BiosDataArea bios = Buffer(Keys("QUILMOR\r"));
  bios.SetWord(0x1A, head);
  bios.SetWord(0x1C, tail);
  return bios;
}

// RoundTheRing starts at 0x38: three keys take 0x38 to 0x3C, the other five 0x1E to 0x26, and the
// tail is 0x28. With the tail at 0x2C the CR in that very slot is not yet waiting. The low byte of
// 0x1C0D is still a CR, so it ends the line, while that of 0x4800 is zero and adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Buffers, BufferTest,
    ::testing::Values(
        BufferCase{"Empty", Buffer({}), std::nullopt},
        BufferCase{"NoEnter", Buffer(Keys("QUILMOR")), std::nullopt},
        BufferCase{"OnlyTheFirstLine", Buffer(Keys("DIR\rQUILMOR\r")), "DIR"},
        BufferCase{"EmptyLine", Buffer(Keys("\rQUILMOR\r")), ""},
        BufferCase{"RoundTheRing", Buffer(Keys("quilmor\r"), 0x38), "quilmor"},
        BufferCase{"ExtendedKeysCarryNoCharacter", Buffer({'Q', 'U', 0x4800, 'I', 'L', 'M', 'O', 'R', 0x1C0D}),
                   "QUILMOR"},
        BufferCase{"EnterPastTheTailIsNotRead", WithHeadTail(0x1E, 0x2C), std::nullopt},
        BufferCase{"OddHead", WithHeadTail(0x1F, 0x2E), std::nullopt},
        BufferCase{"HeadOutsideTheRing", WithHeadTail(0x10, 0x2E), std::nullopt},
        BufferCase{"TailAtTheRingEnd", WithHeadTail(0x1E, 0x3E), std::nullopt},
        BufferCase{"AllZero", BiosDataArea{}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* command;
  bool names;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << "\"" << c.command << "\""; }

class NamesQuilmorTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamesQuilmorTest, TrimmedAndInAnyCase) { EXPECT_EQ(NamesQuilmor(GetParam().command), GetParam().names); }

INSTANTIATE_TEST_SUITE_P(Commands, NamesQuilmorTest,
                         ::testing::Values(NameCase{"QUILMOR", true}, NameCase{"quilmor", true},
                                           NameCase{"QuilMor", true}, NameCase{"  QUILMOR \t", true},
                                           NameCase{"", false}, NameCase{"QUIL", false},
                                           NameCase{"QUILMORE", false}, NameCase{"QUILMOR.EXE", false},
                                           NameCase{"QUILMOR X", false}, NameCase{"QUIL MOR", false},
                                           NameCase{"./quilmor", false}, NameCase{"QUILSET", false}));

TEST(ProgramBeside, TheSameFolder) {
  EXPECT_EQ(ProgramBeside("/opt/quil/build/quilset", "quilmor"), "/opt/quil/build/quilmor");
  EXPECT_EQ(ProgramBeside("/quilset", "quilmor"), "/quilmor");
  EXPECT_EQ(ProgramBeside("quilset", "quilmor"), "");
}

// A folder with a program "quilmor" beside a pretended "quilset" and a separate current
// directory; the program records where and how it was started.
class HandOverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTemporaryFolder("quil-handover-");
    std::filesystem::create_directory(root / "bin");
    std::filesystem::create_directory(root / "work");
    // The stream closes at the end of this statement, so the script is whole before a child runs
    // it.
    std::ofstream(root / "bin" / "quilmor") << "#!/bin/sh\npwd > started\necho \"$#\" \"$*\" >> started\n";
    std::filesystem::permissions(root / "bin" / "quilmor", std::filesystem::perms::owner_all);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Runs the hand-over in a child process in the work folder; its exit status, 42 when
  // the hand-over returned without starting anything.
  int RunChild(const BiosDataArea& bios, const std::string& programPath, bool text = false) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir((root / "work").c_str()) != 0) _exit(2);
      HandOverFrom(bios, programPath, text);
      // _exit keeps the child from running the test program's exit handlers or flushing its copied
      // streams.
      _exit(42);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Started() const {
    std::ifstream in(root / "work" / "started");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::filesystem::path root;
};

TEST_F(HandOverRun, StartsQuilmorBesideInTheSameDirectoryWithNoArguments) {
  EXPECT_EQ(RunChild(Buffer(Keys("QUILMOR\r")), (root / "bin" / "quilset").string()), 0);
  // The path is made canonical because the script's pwd gives the real path, even if the temporary
  // folder is reached through a link.
  const std::string work = std::filesystem::canonical(root / "work").string();
  // With no arguments echo prints the count, a blank and an empty string, hence the blank after
  // the 0.
  EXPECT_EQ(Started(), work + "\n0 \n");
}

TEST_F(HandOverRun, TheTerminalEditionHandsOverWithText) {
  EXPECT_EQ(RunChild(Buffer(Keys("QUILMOR\r")), (root / "bin" / "quilset").string(), true), 0);
  const std::string work = std::filesystem::canonical(root / "work").string();
  EXPECT_EQ(Started(), work + "\n1 --text\n");
}

TEST_F(HandOverRun, OtherCommandsStartNothing) {
  // In turn: another name, an argument after the name, no Enter, and no keys.
  for (std::string_view keys : {"DIR\r", "quilmor /c\r", "QUILMOR", ""}) {
    EXPECT_EQ(RunChild(Buffer(Keys(keys)), (root / "bin" / "quilset").string()), 42) << keys;
    EXPECT_FALSE(std::filesystem::exists(root / "work" / "started")) << keys;
  }
}

TEST_F(HandOverRun, NoQuilmorBesideStartsNothing) {
  std::filesystem::create_directory(root / "elsewhere");
  EXPECT_EQ(RunChild(Buffer(Keys("QUILMOR\r")), (root / "elsewhere" / "quilset").string()), 42);
  EXPECT_FALSE(std::filesystem::exists(root / "work" / "started"));
}

TEST_F(HandOverRun, TheCurrentDirectoryIsNotSearched) {
  // The copy stays executable, so it would run if the current directory were searched; "quilset"
  // has no folder part to look in.
  std::filesystem::copy_file(root / "bin" / "quilmor", root / "work" / "quilmor");
  EXPECT_EQ(RunChild(Buffer(Keys("QUILMOR\r")), "quilset"), 42);
  EXPECT_FALSE(std::filesystem::exists(root / "work" / "started"));
}

}  // namespace
