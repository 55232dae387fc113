#include "host/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/test/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

struct ArgumentsCase {
  const char* name;
  std::vector<const char*> arguments;  // after the program's name
  Invocation invocation;
};
void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

Invocation Parse(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv{"quilmor"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  return ParseArguments(static_cast<int>(argv.size()) - 1, argv.data());
}

class ParseArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ParseArgumentsTest, Invocation) { EXPECT_EQ(Parse(GetParam().arguments), GetParam().invocation); }

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseArgumentsTest,
    ::testing::Values(ArgumentsCase{"None", {}, Invocation::Run}, ArgumentsCase{"Home", {"--home"}, Invocation::Home},
                      ArgumentsCase{"Help", {"--help"}, Invocation::Help},
                      ArgumentsCase{"Version", {"--version"}, Invocation::Version},
                      ArgumentsCase{"Unknown", {"--frobnicate"}, Invocation::Bad},
                      ArgumentsCase{"Empty", {""}, Invocation::Bad},
                      ArgumentsCase{"ShortHelp", {"-h"}, Invocation::Bad},
                      ArgumentsCase{"SingleDash", {"-help"}, Invocation::Bad},
                      ArgumentsCase{"Capitals", {"--HOME"}, Invocation::Bad},
                      ArgumentsCase{"WithValue", {"--home=/tmp"}, Invocation::Bad},
                      ArgumentsCase{"Operand", {"QUILMOR.DAT"}, Invocation::Bad},
                      ArgumentsCase{"TwoOptions", {"--home", "--help"}, Invocation::Bad},
                      ArgumentsCase{"Twice", {"--home", "--home"}, Invocation::Bad},
                      ArgumentsCase{"AfterDashes", {"--", "--home"}, Invocation::Bad},
                      ArgumentsCase{"Text", {"--text"}, Invocation::Run},
                      ArgumentsCase{"TextAndHome", {"--text", "--home"}, Invocation::Home},
                      ArgumentsCase{"HomeAndText", {"--home", "--text"}, Invocation::Home},
                      ArgumentsCase{"TextAndHelp", {"--text", "--help"}, Invocation::Help},
                      ArgumentsCase{"TextTwice", {"--text", "--text"}, Invocation::Bad},
                      ArgumentsCase{"TextAndTwoOptions", {"--text", "--home", "--help"}, Invocation::Bad},
                      ArgumentsCase{"TextWithValue", {"--text=yes"}, Invocation::Bad}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseArguments, NoArgumentVectorAtAllRunsAsNow) { EXPECT_EQ(ParseArguments(0, nullptr), Invocation::Run); }

TEST(TextRequested, OnlyWithOneTextOption) {
  const char* text[] = {"quilmor", "--home", "--text", nullptr};
  const char* twice[] = {"quilmor", "--text", "--text", nullptr};
  const char* none[] = {"quilmor", "--home", nullptr};
  const char* value[] = {"quilmor", "--text=1", nullptr};
  EXPECT_TRUE(TextRequested(3, text));
  EXPECT_FALSE(TextRequested(3, twice));
  EXPECT_FALSE(TextRequested(2, none));
  EXPECT_FALSE(TextRequested(2, value));
  EXPECT_FALSE(TextRequested(0, nullptr));
}

constexpr ProgramText kProgram{"quilset", "Asks three questions."};

struct Outcome {
  std::optional<int> exitCode;
  std::string out, err;
};

Outcome Handle(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv{"/some/where/quilset"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  Outcome outcome;
  outcome.exitCode = HandleArguments(kProgram, static_cast<int>(argv.size()) - 1, argv.data(), out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

TEST(HandleArguments, HelpGoesToStandardOutputAndEnds) {
  const Outcome outcome = Handle({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out.rfind("Usage: quilset [--text] [OPTION]\nAsks three questions.\n", 0), 0u) << outcome.out;
  for (const char* option : {"--home", "--help", "--version"})
    EXPECT_NE(outcome.out.find(option), std::string::npos) << option << " is not described";
}

TEST(HandleArguments, VersionIsOneLineWithTheNameAndPackage) {
  const Outcome outcome = Handle({"--version"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.err, "");
  const std::string_view prefix = "quilset (QUILMOR) ";
  ASSERT_EQ(outcome.out.rfind(prefix, 0), 0u) << outcome.out;
  const std::string version = outcome.out.substr(prefix.size());
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789.\n"), std::string::npos) << version;
  EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
}

TEST(HandleArguments, ABadArgumentGivesOneUsageLineOnStandardErrorAndExitCode2) {
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{"--bogus"}, {"-x"}, {"--home", "extra"}, {"line\nbreak"}}) {
    const Outcome outcome = Handle(arguments);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Usage: quilset [--text] [--home | --help | --version]\n");
  }
}

TEST(HandleArguments, NoArgumentsChangeNothing) {
  const fs::path before = fs::current_path();
  const Outcome outcome = Handle({});
  EXPECT_EQ(outcome.exitCode, std::nullopt);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(fs::current_path(), before);
}

// --home with a real temporary XDG_DATA_HOME; each test runs in a process of its own.
class HandleHome : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTemporaryFolder("quil-args-");
    previous = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(root);
  }
  fs::path root, previous;
};

TEST_F(HandleHome, GoesOnInTheHomeFolder) {
  setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
  const Outcome outcome = Handle({"--home"});
  EXPECT_EQ(outcome.exitCode, std::nullopt);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(fs::current_path(), root / "share" / "quilmor");
}

TEST_F(HandleHome, AFolderThatCannotBeMadeGivesOneLineAndExitCode1) {
  std::ofstream(root / "share") << "not a folder";
  setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
  const Outcome outcome = Handle({"--home"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("quilset: ", 0), 0u) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  EXPECT_EQ(fs::current_path(), previous);
}

}  // namespace
