/*
 * Puts links, hard links, a directory or a FIFO where a folder's ordinary file is expected, and
 * checks what the Files calls do with them. Each test prepares real files through TestPlatform and
 * std::filesystem, acts through the platform's Files, then looks at the disk again. The refusal
 * cases cross kHostile with kWriteOpens; the other tests pin down what must keep working, such as
 * emptying, overwriting, reading through a link, replacing and removing.
 */
#include "platform/core/posix_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "platform/test/test_intruder.h"
#include "platform/test/test_platform.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPrecious[] = "precious bytes outside the folder";

// Bare names in a set, so two listings compare equal whatever order the folder is walked in. A
// link counts under its own name, even when its target is missing.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A folder with a file outside it that nothing may write to.
struct Folders {
  TestPlatform here{VxBinding::OrdinaryFile};
  TestPlatform outside{VxBinding::OrdinaryFile};
  Folders() { outside.WriteFile("PRECIOUS", kPrecious); }
  std::string Precious() const { return outside.PathOf("PRECIOUS"); }
};

// What stands at the name NOTES before the program opens it for writing.
struct Hostile {
  const char* name;
  std::function<void(Folders&)> make;
};
void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

// DanglingSymlinkOutside points to NEW, which does not exist: an open that followed the link and
// created its target would show up as a second entry in the outside folder.
const Hostile kHostile[] = {
    {"SymlinkOutside", [](Folders& f) { fs::create_symlink(f.Precious(), f.here.PathOf("NOTES")); }},
    {"DanglingSymlinkOutside", [](Folders& f) { fs::create_symlink(f.outside.PathOf("NEW"), f.here.PathOf("NOTES")); }},
    {"HardLinkOutside", [](Folders& f) { fs::create_hard_link(f.Precious(), f.here.PathOf("NOTES")); }},
    {"SymlinkInside",
     [](Folders& f) {
       f.here.WriteFile("OTHER", "other");
       // The target is relative, so it is resolved from the link's own folder.
       fs::create_symlink("OTHER", f.here.PathOf("NOTES"));
     }},
    {"HardLinkInside",
     [](Folders& f) {
       f.here.WriteFile("OTHER", "other");
       fs::create_hard_link(f.here.PathOf("OTHER"), f.here.PathOf("NOTES"));
     }},
    {"Directory", [](Folders& f) { fs::create_directory(f.here.PathOf("NOTES")); }},
};

struct WriteOpen {
  const char* name;
  std::function<int(Files&)> open;
};
void PrintTo(const WriteOpen& c, std::ostream* out) { *out << c.name; }

const WriteOpen kWriteOpens[] = {
    {"Create", [](Files& files) { return files.Create("NOTES"); }},
    {"CreateNew", [](Files& files) { return files.CreateNew("NOTES"); }},
    {"OpenWrite", [](Files& files) { return files.Open("NOTES", OpenMode::Write); }},
    {"OpenReadWrite", [](Files& files) { return files.Open("NOTES", OpenMode::ReadWrite); }},
};

// Six hostile names times four ways to open give 24 cases, each with fresh folders.
class RefusedWrite : public testing::TestWithParam<std::tuple<Hostile, WriteOpen>> {};

// Every open for writing refuses a name that is a link or has a second name; nothing is
// emptied, written or created anywhere.
TEST_P(RefusedWrite, LeavesEverythingAsItWas) {
  const auto& [hostile, writeOpen] = GetParam();
  Folders f;
  hostile.make(f);
  // Taken after make, so that the hostile name itself belongs to the expected state.
  const auto hereBefore = Entries(f.here.folder());
  const std::string otherBefore = f.here.ReadFile("OTHER");
  // symlink_status looks at the name, not its target, so a link swapped for an ordinary file is
  // noticed.
  const auto kindBefore = fs::symlink_status(f.here.PathOf("NOTES")).type();

  Files& files = f.here.files();
  int handle = writeOpen.open(files);
  EXPECT_EQ(handle, -1);
  // A program may go on with the failed handle: writing to -1 must fail too.
  EXPECT_EQ(files.Write(handle, "x", 1), -1);
  files.Close(handle);

  EXPECT_EQ(f.outside.ReadFile("PRECIOUS"), kPrecious);
  EXPECT_EQ(Entries(f.outside.folder()), std::set<std::string>{"PRECIOUS"});
  EXPECT_EQ(Entries(f.here.folder()), hereBefore);
  EXPECT_EQ(f.here.ReadFile("OTHER"), otherBefore);
  EXPECT_EQ(fs::symlink_status(f.here.PathOf("NOTES")).type(), kindBefore);
  // Nothing is left open: the next handle is the lowest again.
  f.here.WriteFile("PROBE", "");
  int probe = files.Open("PROBE", OpenMode::Read);
  // Handle 0 shows that the refused open kept no slot; a leaked one would push this number up.
  EXPECT_EQ(probe, 0);
  files.Close(probe);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedWrite, testing::Combine(testing::ValuesIn(kHostile), testing::ValuesIn(kWriteOpens)),
                         [](const testing::TestParamInfo<RefusedWrite::ParamType>& info) {
                           // Gives names such as Directory_OpenWrite; gtest takes only letters,
                           // digits and underscores here and needs each name to be unique.
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A FIFO is no ordinary file: nothing written reaches its reader.
TEST(WriteOpen, RefusesAFifoWithAReader) {
  TestPlatform platform(VxBinding::OrdinaryFile);
  ASSERT_TRUE(platform.MakeFifo("NOTES"));
  // The reader comes first: without one, a non-blocking open for writing fails by itself and a
  // blocking one waits, so neither would show a refusal by Files.
  FifoReader reader(platform.PathOf("NOTES"));
  ASSERT_TRUE(reader.opened());
  for (const WriteOpen& writeOpen : kWriteOpens) {
    int handle = writeOpen.open(platform.files());
    EXPECT_EQ(handle, -1) << writeOpen.name;
    platform.files().Write(handle, "x", 1);
    platform.files().Close(handle);
  }
  EXPECT_EQ(reader.Stop(), "");
}

TEST(WriteOpen, CreateEmptiesTheFolderOwnFile) {
  TestPlatform platform;
  platform.WriteFile("NOTES", "old and longer");
  Files& files = platform.files();
  int handle = files.Create("NOTES");
  ASSERT_GE(handle, 0);
  EXPECT_EQ(files.Write(handle, "new", 3), 3);
  EXPECT_TRUE(files.Sync(handle));
  files.Close(handle);
  // Three bytes left of the former 14: the old tail is gone, not just overwritten at the front.
  EXPECT_EQ(platform.ReadFile("NOTES"), "new");
}

TEST(WriteOpen, OpenForWritingKeepsTheBytesItDoesNotOverwrite) {
  TestPlatform platform;
  platform.WriteFile("NOTES", "old and longer");
  Files& files = platform.files();
  int handle = files.Open("NOTES", OpenMode::Write);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(files.Write(handle, "new", 3), 3);
  files.Close(handle);
  // "new" covers "old" and the other 11 bytes stay.
  EXPECT_EQ(platform.ReadFile("NOTES"), "new and longer");
}

TEST(WriteOpen, CreateNewMakesAFileOnlyWhereThereIsNone) {
  TestPlatform platform;
  Files& files = platform.files();
  int handle = files.CreateNew("NOTES");
  ASSERT_GE(handle, 0);
  EXPECT_EQ(files.Write(handle, "first", 5), 5);
  EXPECT_TRUE(files.Sync(handle));
  files.Close(handle);
  EXPECT_EQ(files.CreateNew("NOTES"), -1);
  EXPECT_EQ(platform.ReadFile("NOTES"), "first");
}

// Reading follows a link: only writes are held to the folder's own files.
TEST(ReadOpen, FollowsALink) {
  Folders f;
  fs::create_symlink(f.Precious(), f.here.PathOf("NOTES"));
  Files& files = f.here.files();
  int handle = files.Open("NOTES", OpenMode::Read);
  ASSERT_GE(handle, 0);
  char bytes[64];
  int count = files.Read(handle, bytes, sizeof bytes);
  files.Close(handle);
  // The buffer has no terminating null, so the count sets the length; a failed read's -1 becomes 0
  // instead of a huge size.
  EXPECT_EQ(std::string(bytes, count > 0 ? count : 0), kPrecious);
}

// Replacing a name that is a link replaces the link, never what it points to.
TEST(Replace, TakesTheNameAndLeavesALinksTargetAlone) {
  Folders f;
  fs::create_symlink(f.Precious(), f.here.PathOf("NOTES"));
  f.here.WriteFile("NEW", "new");
  EXPECT_TRUE(f.here.files().Replace("NEW", "NOTES"));
  EXPECT_FALSE(fs::is_symlink(f.here.PathOf("NOTES")));
  EXPECT_EQ(f.here.ReadFile("NOTES"), "new");
  // The old name must be gone: a copy would leave it behind.
  EXPECT_FALSE(f.here.FileExists("NEW"));
  EXPECT_EQ(f.outside.ReadFile("PRECIOUS"), kPrecious);
}

TEST(Remove, TakesALinkAwayButNeverADirectory) {
  Folders f;
  fs::create_symlink(f.Precious(), f.here.PathOf("LINK"));
  // DIR is empty, so a removal that also took directories would succeed and be caught below.
  fs::create_directory(f.here.PathOf("DIR"));
  EXPECT_TRUE(f.here.files().Remove("LINK"));
  EXPECT_FALSE(f.here.files().Remove("DIR"));
  EXPECT_FALSE(f.here.FileExists("LINK"));
  EXPECT_TRUE(fs::is_directory(f.here.PathOf("DIR")));
  EXPECT_EQ(f.outside.ReadFile("PRECIOUS"), kPrecious);
}

}  // namespace
