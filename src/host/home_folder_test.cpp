/*
 * Checks where the home folder is placed and how it is prepared and entered. The choice of the
 * folder and of the default dictionary is a matter of strings, so it is tried on tables of cases
 * without touching the disk. The rest works on real files below a temporary root that is made for
 * each test and removed after it. The last fixture builds on that one and also changes the
 * environment and the current directory, which belong to the whole process and so must be put
 * back.
 */
#include "host/home_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/test/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

struct FolderCase {
  const char* name;
  // A null pointer stands for an unset variable and "" for one that is set but empty; both must
  // lead to HOME.
  const char* xdgDataHome;
  const char* home;
  std::optional<std::string> folder;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class HomeFolderFromTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(HomeFolderFromTest, Folder) {
  EXPECT_EQ(HomeFolderFrom(GetParam().xdgDataHome, GetParam().home), GetParam().folder);
}

// DataHomeDotRelative also gives HOME a trailing slash, which must not come out doubled.
// DataHomeWithoutHome shows that HOME is not needed once XDG_DATA_HOME is absolute.
INSTANTIATE_TEST_SUITE_P(
    Environment, HomeFolderFromTest,
    ::testing::Values(FolderCase{"DataHome", "/data", "/home/ann", "/data/quilmor"},
                      FolderCase{"DataHomeWithSlash", "/data/", "/home/ann", "/data/quilmor"},
                      FolderCase{"DataHomeUnset", nullptr, "/home/ann", "/home/ann/.local/share/quilmor"},
                      FolderCase{"DataHomeEmpty", "", "/home/ann", "/home/ann/.local/share/quilmor"},
                      FolderCase{"DataHomeRelative", "data", "/home/ann", "/home/ann/.local/share/quilmor"},
                      FolderCase{"DataHomeDotRelative", "./data", "/home/ann/", "/home/ann/.local/share/quilmor"},
                      FolderCase{"DataHomeWithoutHome", "/data", nullptr, "/data/quilmor"},
                      FolderCase{"NeitherSet", nullptr, nullptr, std::nullopt},
                      FolderCase{"HomeRelative", "", "home/ann", std::nullopt},
                      FolderCase{"BothRelative", "data", "home", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct DictionaryCase {
  const char* name;
  const char* program;
  const char* dictionary;
};
void PrintTo(const DictionaryCase& c, std::ostream* os) { *os << c.name; }

class DefaultDictionaryTest : public ::testing::TestWithParam<DictionaryCase> {};

// The installed folders are fixed here, so a case is decided by the program path alone.
TEST_P(DefaultDictionaryTest, Path) {
  EXPECT_EQ(DefaultDictionaryFor(GetParam().program, "/usr/bin", "/usr/share/quilmor"), GetParam().dictionary);
}

// "/usr/./bin" equals "/usr/bin" only after both are normalized as text. "/usr/local/bin" is
// another folder, so its program looks beside itself.
INSTANTIATE_TEST_SUITE_P(
    Programs, DefaultDictionaryTest,
    ::testing::Values(DictionaryCase{"Installed", "/usr/bin/quilmor", "/usr/share/quilmor/QUIL.DIC"},
                      DictionaryCase{"InstalledThroughDots", "/usr/./bin/quilset", "/usr/share/quilmor/QUIL.DIC"},
                      DictionaryCase{"BuildTree", "/src/build/quilmor", "/src/build/QUIL.DIC"},
                      DictionaryCase{"OtherPrefix", "/usr/local/bin/quilmor", "/usr/local/bin/QUIL.DIC"}),
    [](const auto& info) { return std::string(info.param.name); });

// Read as binary so that CR LF pairs are compared byte for byte. A file that cannot be opened also
// gives an empty string.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Hidden names are listed too, so a leftover ".QUIL.DIC." temporary file would show. The set makes
// the order of the directory irrelevant.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A real temporary folder with a default dictionary in it.
class PrepareHomeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTemporaryFolder("quil-home-");
    std::ofstream(defaultDictionary(), std::ios::binary) << kDefault;
  }
  void TearDown() override { fs::remove_all(root); }

  // Lies in the root, outside the folders being prepared, so that it never counts among their
  // contents.
  fs::path defaultDictionary() const { return root / "default.dic"; }

  static constexpr const char* kDefault = "mmpi m m p i\r\nchi kai\r\n";
  fs::path root;
};

TEST_F(PrepareHomeFolderTest, CreatesTheFolderAndItsParentsPrivateAndCopiesTheDictionary) {
  const fs::path folder = root / "a" / "b" / "quilmor";
  EXPECT_EQ(PrepareHomeFolder(folder.string(), defaultDictionary().string()), std::nullopt);
  ASSERT_TRUE(fs::is_directory(folder));
  for (const fs::path& made : {root / "a", root / "a" / "b", folder}) {
    struct stat status {};
    ASSERT_EQ(stat(made.c_str(), &status), 0);
    // The mask 0077 picks the group and other bits. The folders are made with mode 0700, from
    // which a umask can only take more away.
    EXPECT_EQ(status.st_mode & 0077, 0u) << made << " is open to others";
  }
  EXPECT_EQ(Contents(folder / "QUIL.DIC"), kDefault);
  EXPECT_EQ(Names(folder), std::set<std::string>{"QUIL.DIC"}) << "a temporary file was left behind";
}

// The entry is found before the default is even opened, so neither file in the folder changes.
TEST_F(PrepareHomeFolderTest, KeepsTheDictionaryThatIsThere) {
  const fs::path folder = root / "quilmor";
  fs::create_directory(folder);
  std::ofstream(folder / "QUIL.DIC", std::ios::binary) << "own words\r\n";
  std::ofstream(folder / "QUILMOR.DAT", std::ios::binary) << " 1 1 \r\n";
  EXPECT_EQ(PrepareHomeFolder(folder.string(), defaultDictionary().string()), std::nullopt);
  EXPECT_EQ(Contents(folder / "QUIL.DIC"), "own words\r\n");
  EXPECT_EQ(Contents(folder / "QUILMOR.DAT"), " 1 1 \r\n");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"QUIL.DIC", "QUILMOR.DAT"}));
}

// What counts is that the name exists, not its size: a copy made here would show the default's
// text.
TEST_F(PrepareHomeFolderTest, AnEmptyDictionaryIsKeptToo) {
  const fs::path folder = root / "quilmor";
  fs::create_directory(folder);
  std::ofstream(folder / "QUIL.DIC", std::ios::binary);
  EXPECT_EQ(PrepareHomeFolder(folder.string(), defaultDictionary().string()), std::nullopt);
  EXPECT_EQ(Contents(folder / "QUIL.DIC"), "");
}

// The link points to nothing. A check that followed it would report no dictionary, whereas lstat
// sees the link itself and ends the matter there.
TEST_F(PrepareHomeFolderTest, ALinkNamedQuilDicIsNeitherFollowedNorReplaced) {
  const fs::path folder = root / "quilmor";
  fs::create_directory(folder);
  fs::create_symlink(root / "elsewhere.dic", folder / "QUIL.DIC");
  EXPECT_EQ(PrepareHomeFolder(folder.string(), defaultDictionary().string()), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder / "QUIL.DIC"));
  EXPECT_FALSE(fs::exists(root / "elsewhere.dic"));
}

TEST_F(PrepareHomeFolderTest, CopiesIntoAnExistingFolderWithoutADictionary) {
  const fs::path folder = root / "quilmor";
  fs::create_directory(folder);
  EXPECT_EQ(PrepareHomeFolder(folder.string(), defaultDictionary().string()), std::nullopt);
  EXPECT_EQ(Contents(folder / "QUIL.DIC"), kDefault);
}

// The folder is made before the default is looked for, so it exists and is empty although there
// was nothing to copy.
TEST_F(PrepareHomeFolderTest, AMissingDefaultDictionaryLeavesTheFolderWithout) {
  const fs::path folder = root / "quilmor";
  EXPECT_EQ(PrepareHomeFolder(folder.string(), (root / "none.dic").string()), std::nullopt);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
}

// A folder can be opened for reading, so it is the check for a regular file that turns it down,
// before a temporary file is made. The source's name does not contain QUIL.DIC, so finding that in
// the message shows that the target is named.
TEST_F(PrepareHomeFolderTest, AnUnreadableDefaultIsAnErrorAndLeavesNoPartialCopy) {
  const fs::path folder = root / "quilmor";
  fs::create_directory(root / "a-folder.dic");
  const std::optional<std::string> error = PrepareHomeFolder(folder.string(), (root / "a-folder.dic").string());
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("QUIL.DIC"), std::string::npos) << *error;
  EXPECT_TRUE(fs::is_empty(folder));
}

// A default that is no regular file is never waited on nor copied from: a FIFO nobody writes
// to, a link to a device that never ends.
TEST_F(PrepareHomeFolderTest, ADefaultThatIsNoRegularFileIsAnErrorAtOnce) {
  const fs::path folder = root / "quilmor";
  ASSERT_EQ(mkfifo((root / "fifo.dic").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root / "zero.dic");
  // Both rounds use the same folder, which works because a refused default leaves no QUIL.DIC to
  // be kept in the next one. Opening the FIFO without O_NONBLOCK would wait for a writer and hang
  // the test.
  for (const char* name : {"fifo.dic", "zero.dic"}) {
    const std::optional<std::string> error = PrepareHomeFolder(folder.string(), (root / name).string());
    ASSERT_TRUE(error.has_value()) << name;
    EXPECT_NE(error->find("not a regular file"), std::string::npos) << *error;
    EXPECT_TRUE(fs::is_empty(folder)) << name;
  }
}

// Only what the dictionary reader can use is copied: 250 lines of the longest it keeps.
TEST_F(PrepareHomeFolderTest, ALargeDefaultIsCopiedUpToWhatTheReaderUses) {
  const std::string line = std::string(255, 'w') + "\r\n";
  std::string text;
  // A line is 257 bytes, so the 300 lines make 77,100 bytes, of which the first 250 lines, 64,250
  // bytes, are expected in the copy.
  for (int i = 0; i < 300; ++i) text += line;
  std::ofstream(defaultDictionary(), std::ios::binary | std::ios::trunc) << text;
  const fs::path folder = root / "quilmor";
  EXPECT_EQ(PrepareHomeFolder(folder.string(), defaultDictionary().string()), std::nullopt);
  EXPECT_EQ(Contents(folder / "QUIL.DIC"), text.substr(0, 250 * line.size()));
}

TEST_F(PrepareHomeFolderTest, AFileInTheWayIsAnError) {
  std::ofstream(root / "data") << "not a folder";
  // In the first case the file is the folder asked for: mkdir reports that it exists, and the
  // later check finds that it is no folder. In the second it is a parent, and making quilmor below
  // it fails. Both messages hold the path of the file.
  for (const fs::path& folder : {root / "data", root / "data" / "quilmor"}) {
    const std::optional<std::string> error = PrepareHomeFolder(folder.string(), defaultDictionary().string());
    ASSERT_TRUE(error.has_value()) << folder;
    EXPECT_NE(error->find((root / "data").string()), std::string::npos) << *error;
  }
  EXPECT_EQ(Contents(root / "data"), "not a folder");
}

// For the link mkdir reports that the name exists, which is accepted, and the next folder is then
// made in the link's target.
TEST_F(PrepareHomeFolderTest, AFolderReachedThroughALinkIsUsed) {
  fs::create_directory(root / "real");
  fs::create_directory_symlink(root / "real", root / "linked");
  EXPECT_EQ(PrepareHomeFolder((root / "linked" / "quilmor").string(), defaultDictionary().string()), std::nullopt);
  EXPECT_EQ(Contents(root / "real" / "quilmor" / "QUIL.DIC"), kDefault);
}

// EnterHomeFolder with the environment of a real temporary home; each test runs in a process
// of its own, and the environment and current directory are put back at the end.
class EnterHomeFolderTest : public PrepareHomeFolderTest {
 protected:
  void SetUp() override {
    // Comes first because it makes the root that HOME is pointed into below.
    PrepareHomeFolderTest::SetUp();
    Save("HOME", savedHome);
    Save("XDG_DATA_HOME", savedDataHome);
    previous = fs::current_path();
    // This home does not exist yet, so EnterHomeFolder has to make it along with the folders below
    // it. XDG_DATA_HOME is left for each test to set or unset.
    setenv("HOME", (root / "home").c_str(), 1);
  }
  void TearDown() override {
    // The current directory may lie below the root, so it is left before the base class removes
    // that tree.
    fs::current_path(previous);
    Restore("HOME", savedHome);
    Restore("XDG_DATA_HOME", savedDataHome);
    PrepareHomeFolderTest::TearDown();
  }
  // A variable that is not set leaves `saved` at none, which Restore takes as the order to unset
  // it again. An empty value is kept as an empty string, so the two are not confused.
  static void Save(const char* name, std::optional<std::string>& saved) {
    if (const char* value = std::getenv(name)) saved = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    if (saved) setenv(name, saved->c_str(), 1); else unsetenv(name);
  }
  std::optional<std::string> savedHome, savedDataHome;
  fs::path previous;
};

TEST_F(EnterHomeFolderTest, TheDataHomeFolder) {
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  EXPECT_EQ(EnterHomeFolder(), std::nullopt);
  // The current directory is reported by its real path, so the comparison relies on the root
  // having no links in it.
  EXPECT_EQ(fs::current_path(), root / "data" / "quilmor");
}

TEST_F(EnterHomeFolderTest, UnsetEmptyOrRelativeDataHomeMeansTheHomesLocalShare) {
  // The folder "rel" really exists, so a relative value that was wrongly honoured would find a
  // place to write and leave a trace there.
  fs::create_directories(root / "work" / "rel");
  fs::current_path(root / "work");
  for (const char* value : {static_cast<const char*>(nullptr), "", "rel", "./rel"}) {
    SCOPED_TRACE(value ? value : "unset");
    if (value) setenv("XDG_DATA_HOME", value, 1); else unsetenv("XDG_DATA_HOME");
    // The round before ended in the home folder; without this step "rel" would no longer name the
    // folder in work.
    fs::current_path(root / "work");
    EXPECT_EQ(EnterHomeFolder(), std::nullopt);
    EXPECT_EQ(fs::current_path(), root / "home" / ".local" / "share" / "quilmor");
  }
  EXPECT_TRUE(fs::is_empty(root / "work" / "rel")) << "a relative XDG_DATA_HOME was used";
}

// Preparing fails on the file before the step that changes the current directory, so the process
// stays in the root.
TEST_F(EnterHomeFolderTest, AFolderThatCannotBeMadeIsAnErrorAndTheCurrentFolderStays) {
  std::ofstream(root / "data") << "not a folder";
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  fs::current_path(root);
  EXPECT_TRUE(EnterHomeFolder().has_value());
  EXPECT_EQ(fs::current_path(), root);
}

}  // namespace
