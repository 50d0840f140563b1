// Outputs replaced whole: what the path shows before, during and after a
// write, for every kind of output and every way a write can end.
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ReplacedOutput.h"
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::TempDir;

namespace {

namespace fs = std::filesystem;

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Writes text through a ReplacedOutput for path and commits; false when it
// was refused or the commit failed.
bool Replace(const fs::path& path, std::string_view text) {
  platform::ReplacedOutput output(testutil::Wide(path).c_str());
  if (!output) return false;
  if (std::fwrite(text.data(), 1, text.size(), output.Stream()) != text.size()) return false;
  return output.Commit();
}

// Run twice: with new files unnamed until the commit, as Linux's usual file
// systems allow, and named from the start, as where they cannot be unnamed.
class ReplacedOutputTest : public ::testing::TestWithParam<bool> {
 protected:
  // Children that run unprivileged must be able to reach the folder.
  void SetUp() override {
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    platform::SetUnnamedNewFiles(Unnamed());
  }
  void TearDown() override { platform::SetUnnamedNewFiles(true); }
  static bool Unnamed() { return GetParam(); }
  // How many named new files one output being written shows beside it.
  static std::size_t NamedWhileWriting() { return Unnamed() ? 0 : 1; }
  // Every name in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir_;
};

TEST_P(ReplacedOutputTest, NewFileTakesTheNameOnlyOnCommit) {
  testutil::WriteFile(dir_ / "out", "old contents");
  ::chmod((dir_ / "out").c_str(), 0640);
  const ino_t oldInode = StatOf(dir_ / "out").st_ino;

  platform::ReplacedOutput output(testutil::Wide(dir_ / "out").c_str());
  ASSERT_TRUE(output);
  EXPECT_FALSE(output.InPlace());
  std::fputs("new", output.Stream());
  std::fflush(output.Stream());
  // Meanwhile the path shows the old file, and the new one waits unnamed,
  // or named beside it.
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("old contents"));
  const std::vector<std::string> strays = testutil::StrayOutputs(dir_.Path());
  ASSERT_EQ(strays.size(), NamedWhileWriting());
  if (!strays.empty()) {
    EXPECT_EQ(strays[0].substr(0, 5), ".out.");
  }
  EXPECT_EQ(Names().size(), 1 + NamedWhileWriting());

  platform::File readBack;
  ASSERT_TRUE(output.Commit(&readBack));
  EXPECT_FALSE(output);
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("new"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out"}));
  const struct stat after = StatOf(dir_ / "out");
  EXPECT_NE(after.st_ino, oldInode);
  EXPECT_EQ(after.st_mode & 07777, 0640u);  // the old file's permission bits
  // The stream given back reads the new file from its start.
  ASSERT_NE(readBack, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, readBack.get()), 3u);
  EXPECT_STREQ(text, "new");
}

TEST_P(ReplacedOutputTest, NewOutputGetsTheModeCreatingItWould) {
  const mode_t mask = ::umask(027);
  const bool made = Replace(dir_ / "new", "x");
  ::umask(mask);
  ASSERT_TRUE(made);
  EXPECT_EQ(StatOf(dir_ / "new").st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"new"}));
}

TEST_P(ReplacedOutputTest, WritesThatEndEarlyLeaveThePathAsItWas) {
  testutil::WriteFile(dir_ / "out", "old contents");
  const Bytes old = testutil::ReadFile(dir_ / "out");
  const struct {
    const char* what;
    std::function<void(platform::ReplacedOutput&)> end;
  } cases[] = {
      {"abandoned", [](platform::ReplacedOutput& o) { o.Abandon(); }},
      {"dropped", [](platform::ReplacedOutput& o) { o = platform::ReplacedOutput(); }},
      {"replaced by another output",
       [&](platform::ReplacedOutput& o) {
         o = platform::ReplacedOutput(testutil::Wide(dir_ / "other").c_str());
         o.Abandon();
       }},
      {"its new file deleted before the commit (when it has a name)",
       [&](platform::ReplacedOutput& o) {
         if (Unnamed()) return o.Abandon();
         for (const std::string& name : testutil::StrayOutputs(dir_.Path())) fs::remove(dir_ / name);
         EXPECT_FALSE(o.Commit());
       }},
      {"a write that failed",
       [](platform::ReplacedOutput& o) {
         // A stream that has failed fails the commit.
         std::fputc('x', o.Stream());
         std::fgetc(o.Stream());  // reading a write-only stream sets its error flag
         EXPECT_FALSE(o.Commit());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ReplacedOutput output(testutil::Wide(dir_ / "out").c_str());
    ASSERT_TRUE(output);
    std::fputs("partial", output.Stream());
    c.end(output);
    EXPECT_FALSE(output);
    EXPECT_FALSE(output.Commit());
    EXPECT_EQ(testutil::ReadFile(dir_ / "out"), old);
    EXPECT_EQ(Names(), (std::vector<std::string>{"out"}));
  }
}

TEST_P(ReplacedOutputTest, ReplacingClearsAwayWhatAKilledWriterLeft) {
  // A writer killed in the instant of its commit leaves its new file, or the
  // old one, at the output's commit name; the next replace of that output
  // removes it, and only what is surely such a file: regular, and held by no
  // live writer. Files named from the start never take that name.
  if (!Unnamed()) GTEST_SKIP();
  const std::string commit = ".out.new.commit";
  const struct {
    const char* what;
    std::function<void()> plant;
    bool removed;
  } cases[] = {
      {"left by a killed writer", [&] { testutil::WriteFile(dir_ / commit, "left"); }, true},
      {"unreadable",
       [&] {
         testutil::WriteFile(dir_ / commit, "left");
         ::chmod((dir_ / commit).c_str(), 0200);
       },
       true},
      {"a symbolic link", [&] { fs::create_symlink("elsewhere", dir_ / commit); }, false},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo((dir_ / commit).c_str(), 0600), 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::WriteFile(dir_ / "out", "old");
    testutil::WriteFile(dir_ / ".out.Abc123", "another program's");
    c.plant();
    ASSERT_TRUE(Replace(dir_ / "new", "x"));  // a new output clears nothing away
    EXPECT_TRUE(fs::is_symlink(dir_ / commit) || fs::exists(dir_ / commit));
    ASSERT_TRUE(Replace(dir_ / "out", "new"));
    EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("new"));
    std::vector<std::string> expected = {".out.Abc123", "new", "out"};
    if (!c.removed) expected.insert(expected.begin() + 1, commit);
    EXPECT_EQ(Names(), expected);
    for (const std::string& name : Names()) fs::remove(dir_ / name);
  }
}

TEST_P(ReplacedOutputTest, ACommitNameHeldByAWriterIsLeftToIt) {
  // Held locked, the file at the commit name is a live writer's: a replace
  // meanwhile takes a name of its own and leaves nothing of it, and the
  // file goes once its holder lets go and the output is replaced again.
  if (!Unnamed()) GTEST_SKIP();
  testutil::WriteFile(dir_ / "out", "old");
  const fs::path commit = dir_ / ".out.new.commit";
  testutil::WriteFile(commit, "held");
  const int held = ::open(commit.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_TRUE(Replace(dir_ / "out", "first"));
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("first"));
  EXPECT_EQ(Names(), (std::vector<std::string>{".out.new.commit", "out"}));
  ::close(held);
  ASSERT_TRUE(Replace(dir_ / "out", "second"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out"}));
}

TEST_P(ReplacedOutputTest, AnOutputStillOpenThatALaterWriterPutsAsideGoesWithItsWriter) {
  // A committed output read back through its stream while a second writer
  // replaces it: the first writer's file, put aside by the exchange, does not
  // outlive the two.
  testutil::WriteFile(dir_ / "out", "old");
  platform::File readBack;
  {
    platform::ReplacedOutput first(testutil::Wide(dir_ / "out").c_str());
    platform::ReplacedOutput second(testutil::Wide(dir_ / "out").c_str());
    ASSERT_TRUE(first && second);
    std::fputs("first", first.Stream());
    std::fputs("second", second.Stream());
    ASSERT_TRUE(first.Commit(&readBack));
    ASSERT_TRUE(second.Commit());
  }
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("second"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out"}));
  char text[8] = {};
  ASSERT_NE(readBack, nullptr);
  EXPECT_EQ(std::fread(text, 1, sizeof text, readBack.get()), 5u);  // still readable
}

TEST_P(ReplacedOutputTest, FileSizeLimitLeavesTheOldFile) {
  testutil::WriteFile(dir_ / "out", "old contents");
  EXPECT_FALSE(
      testutil::InChild([&] { return Replace(dir_ / "out", std::string(100000, 'n')); }, {.fileSizeLimit = 4096}));
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("old contents"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out"}));
}

TEST_P(ReplacedOutputTest, SymbolicLinksReplaceTheirTarget) {
  fs::create_directory(dir_ / "sub");
  testutil::WriteFile(dir_ / "sub" / "target", "old");
  fs::create_symlink("sub/target", dir_ / "link");
  fs::create_symlink(dir_ / "link", dir_ / "chain");  // absolute, to a link
  fs::create_symlink("sub/dangling", dir_ / "towards");

  ASSERT_TRUE(Replace(dir_ / "chain", "via chain"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chain"));
  EXPECT_EQ(testutil::ReadFile(dir_ / "sub" / "target"), B("via chain"));
  // A dangling link makes the file it names, as opening it would.
  ASSERT_TRUE(Replace(dir_ / "towards", "made"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "towards"));
  EXPECT_EQ(testutil::ReadFile(dir_ / "sub" / "dangling"), B("made"));
  EXPECT_TRUE(testutil::StrayOutputs(dir_.Path()).empty());
  EXPECT_TRUE(testutil::StrayOutputs(dir_ / "sub").empty());
  // A loop is refused.
  fs::create_symlink("loop2", dir_ / "loop1");
  fs::create_symlink("loop1", dir_ / "loop2");
  EXPECT_FALSE(Replace(dir_ / "loop1", "x"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop1"));
}

TEST_P(ReplacedOutputTest, LinksInSharedFoldersAreFollowedOnlyAsTheKernelWould) {
  // In a folder both sticky and writable by all, any user may plant a link
  // at a name another will write to; a link there is followed only when it
  // is the writer's own or the folder owner's, as the kernel follows them
  // (fs.protected_symlinks), and every link of a chain is held to it. The
  // writer here is root, the other user nobody.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
  fs::create_directory(dir_ / "private");
  ::chmod((dir_ / "private").c_str(), 0700);
  const struct {
    const char* what;
    mode_t folderMode;
    bool folderNobodys, linkNobodys, viaOwnLink, followed;
  } cases[] = {
      {"another's link in a shared folder", 01777, false, true, false, false},
      {"another's link reached through one's own", 01777, false, true, true, false},
      {"one's own link in a shared folder", 01777, false, false, false, true},
      {"the folder owner's link", 01777, true, true, false, true},
      {"another's link in a sticky folder not writable by all", 01755, false, true, false, true},
      {"another's link in a folder writable by all, not sticky", 0777, false, true, false, true},
  };
  for (const auto& c : cases) {
    // Each link once to a file that is there (replaced) and once to a name
    // that is not (created).
    for (const bool exists : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (exists ? ", to a file" : ", to a missing name"));
      const fs::path shared = dir_ / "shared";
      const fs::path target = dir_ / "private" / "target";
      fs::create_directory(shared);
      ::chmod(shared.c_str(), c.folderMode);
      if (c.folderNobodys) testutil::GiveToChild(shared);
      if (exists) testutil::WriteFile(target, "root's only");
      fs::create_symlink(target, shared / "page");
      if (c.linkNobodys) testutil::GiveToChild(shared / "page");
      fs::path output = shared / "page";
      if (c.viaOwnLink) {
        fs::create_symlink(shared / "page", shared / "mine");
        output = shared / "mine";
      }
      const platform::OutputCheck check = platform::CheckOutput(testutil::Utf16(output).c_str());
      EXPECT_EQ(check.refusal, c.followed ? platform::OutputRefusal::None : platform::OutputRefusal::ForeignLink);
      EXPECT_EQ(Replace(output, "written"), c.followed);
      if (c.followed) {
        EXPECT_EQ(testutil::ReadFile(target), B("written"));
      } else if (exists) {
        EXPECT_EQ(testutil::ReadFile(target), B("root's only"));
      } else {
        EXPECT_FALSE(fs::exists(target));
      }
      EXPECT_TRUE(fs::is_symlink(shared / "page"));
      EXPECT_TRUE(testutil::StrayOutputs(shared).empty());
      EXPECT_TRUE(testutil::StrayOutputs(dir_ / "private").empty());
      fs::remove_all(shared);
      fs::remove(target);
    }
  }
  // The other user follows a link of its own in root's shared folder.
  fs::create_directory(dir_ / "shared");
  ::chmod((dir_ / "shared").c_str(), 01777);
  fs::create_directory(dir_ / "theirs");
  testutil::GiveToChild(dir_ / "theirs");
  fs::create_symlink(dir_ / "theirs" / "page", dir_ / "shared" / "page");
  testutil::GiveToChild(dir_ / "shared" / "page");
  EXPECT_TRUE(testutil::InChild([&] { return Replace(dir_ / "shared" / "page", "theirs"); }, {.unprivileged = true}));
  EXPECT_EQ(testutil::ReadFile(dir_ / "theirs" / "page"), B("theirs"));
}

TEST_P(ReplacedOutputTest, RefusedOutputsAreLeftAlone) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("folder", dir_ / "to-folder");
  const std::u16string unpaired = testutil::Wide(dir_.Path()) + u"/" + char16_t(0xDC00);
  const std::u16string cases[] = {
      testutil::Wide(dir_ / "folder"),
      testutil::Wide(dir_ / "fifo"),
      testutil::Wide(dir_ / "to-folder"),
      testutil::Wide(dir_ / "folder") + u"/",
      testutil::Wide(dir_ / "missing" / "out"),
      u"/dev/null",
      unpaired,
      u"",
  };
  for (const std::u16string& path : cases) {
    platform::ReplacedOutput output(path.c_str());
    EXPECT_FALSE(output) << testutil::ToHex(reinterpret_cast<const std::uint8_t*>(path.data()), path.size() * 2);
    EXPECT_FALSE(output.Commit());
  }
  EXPECT_FALSE(platform::ReplacedOutput(nullptr));
  EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "folder", "to-folder"}));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_P(ReplacedOutputTest, ReadOnlyOutputIsRefusedAsOpeningItWouldBe) {
  // Read-only to an unprivileged user, whose write is refused; root may write
  // it, as opening it would let root, and it keeps its mode.
  testutil::WriteFile(dir_ / "out", "old");
  testutil::GiveToChild(dir_ / "out");
  ::chmod((dir_ / "out").c_str(), 0444);
  EXPECT_FALSE(testutil::InChild([&] { return Replace(dir_ / "out", "new"); }, {.unprivileged = true}));
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("old"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out"}));
  if (::geteuid() == 0) {
    ASSERT_TRUE(Replace(dir_ / "out", "new"));
    EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("new"));
    EXPECT_EQ(StatOf(dir_ / "out").st_mode & 07777, 0444u);
  }
}

TEST_P(ReplacedOutputTest, HardLinkedOutputIsWrittenInPlace) {
  // Every link shows the new contents; a failed write leaves none of the old.
  testutil::WriteFile(dir_ / "out", "old contents");
  fs::create_hard_link(dir_ / "out", dir_ / "other");
  platform::ReplacedOutput output(testutil::Wide(dir_ / "out").c_str());
  ASSERT_TRUE(output);
  EXPECT_TRUE(output.InPlace());
  std::fputs("new", output.Stream());
  ASSERT_TRUE(output.Commit());
  EXPECT_EQ(testutil::ReadFile(dir_ / "other"), B("new"));
  EXPECT_EQ(StatOf(dir_ / "out").st_ino, StatOf(dir_ / "other").st_ino);

  EXPECT_FALSE(
      testutil::InChild([&] { return Replace(dir_ / "out", std::string(10000, 'n')); }, {.fileSizeLimit = 4096}));
  // The old contents are gone: the other link keeps what was written before
  // the limit, and the name written to is removed, as plain writers do.
  EXPECT_EQ(Names(), (std::vector<std::string>{"other"}));
  EXPECT_LE(fs::file_size(dir_ / "other"), 4096u);
  EXPECT_NE(testutil::ReadFile(dir_ / "other"), B("new"));
}

TEST_P(ReplacedOutputTest, FolderWithoutRoomForANewFile) {
  // An unwritable folder: a new output cannot be made, a writable old one is
  // written in place, a read-only one is refused.
  fs::create_directory(dir_ / "locked");
  for (const char* name : {"writable", "readonly"}) {
    testutil::WriteFile(dir_ / "locked" / name, "old");
    testutil::GiveToChild(dir_ / "locked" / name);
  }
  ::chmod((dir_ / "locked" / "readonly").c_str(), 0444);
  ::chmod((dir_ / "locked").c_str(), 0555);
  const auto replace = [&](const char* name) {
    return testutil::InChild(
        [&] {
          platform::ReplacedOutput output(testutil::Wide(dir_ / "locked" / name).c_str());
          return output && output.InPlace() && std::fputs("new", output.Stream()) >= 0 && output.Commit();
        },
        {.unprivileged = true});
  };
  EXPECT_TRUE(replace("writable"));
  EXPECT_FALSE(replace("readonly"));
  EXPECT_FALSE(replace("missing"));
  EXPECT_EQ(testutil::ReadFile(dir_ / "locked" / "writable"), B("new"));
  EXPECT_EQ(testutil::ReadFile(dir_ / "locked" / "readonly"), B("old"));
  EXPECT_FALSE(fs::exists(dir_ / "locked" / "missing"));
  EXPECT_TRUE(testutil::StrayOutputs(dir_ / "locked").empty());
  ::chmod((dir_ / "locked").c_str(), 0755);
}

TEST_P(ReplacedOutputTest, AnotherUsersFileInAStickyFolderIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
  // Writable by all, but only its owner may take its name away.
  fs::create_directory(dir_ / "shared");
  ::chmod((dir_ / "shared").c_str(), 01777);
  testutil::WriteFile(dir_ / "shared" / "out", "old");
  ::chmod((dir_ / "shared" / "out").c_str(), 0666);
  EXPECT_TRUE(testutil::InChild(
      [&] {
        platform::ReplacedOutput output(testutil::Wide(dir_ / "shared" / "out").c_str());
        return output && output.InPlace() && std::fputs("new", output.Stream()) >= 0 && output.Commit();
      },
      {.unprivileged = true}));
  EXPECT_EQ(testutil::ReadFile(dir_ / "shared" / "out"), B("new"));
  EXPECT_EQ(StatOf(dir_ / "shared" / "out").st_uid, 0u);
  // The user's own file there is replaced whole.
  EXPECT_TRUE(testutil::InChild(
      [&] { return Replace(dir_ / "shared" / "mine", "a") && Replace(dir_ / "shared" / "mine", "b"); },
      {.unprivileged = true}));
  EXPECT_EQ(testutil::ReadFile(dir_ / "shared" / "mine"), B("b"));
  EXPECT_TRUE(testutil::StrayOutputs(dir_ / "shared").empty());
}

TEST_P(ReplacedOutputTest, LongAndWideNames) {
  // The new file's name keeps at most 200 bytes of the output's, cut between
  // characters, so that any name the folder takes can be replaced.
  const std::string longName = std::string(199, 'a') + "\xC3\xA9" + std::string(54, 'b');  // 255 bytes
  testutil::WriteFile(dir_ / longName, "old");
  platform::ReplacedOutput output(testutil::Wide(dir_ / longName).c_str());
  ASSERT_TRUE(output);
  const std::vector<std::string> strays = testutil::StrayOutputs(dir_.Path());
  ASSERT_EQ(strays.size(), NamedWhileWriting());
  if (!strays.empty()) {
    EXPECT_EQ(strays[0].size(), 1 + 199 + 5 + 6u);  // ".NAME.new.XXXXXX"
  }
  ASSERT_TRUE(output.Commit());
  EXPECT_TRUE(fs::is_empty(dir_ / longName));

  const fs::path wide = dir_.Path() / u8"caf\u00e9 \U0001F600.bmp";
  ASSERT_TRUE(Replace(wide, "x"));
  EXPECT_EQ(testutil::ReadFile(wide), B("x"));
  EXPECT_EQ(Names().size(), 2u);
}

TEST_P(ReplacedOutputTest, EachOutputHasANewFileOfItsOwn) {
  // Outputs to one path at once: each commit replaces the file whole, and
  // the last one stays.
  testutil::WriteFile(dir_ / "out", "old");
  platform::ReplacedOutput first(testutil::Wide(dir_ / "out").c_str());
  platform::ReplacedOutput second(testutil::Wide(dir_ / "out").c_str());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(testutil::StrayOutputs(dir_.Path()).size(), 2 * NamedWhileWriting());
  std::fputs("second", second.Stream());
  std::fputs("first", first.Stream());
  ASSERT_TRUE(second.Commit());
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("second"));
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(testutil::ReadFile(dir_ / "out"), B("first"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out"}));
}

INSTANTIATE_TEST_SUITE_P(NewFiles, ReplacedOutputTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Unnamed" : "Named"; });

}  // namespace

namespace {

// The one rule for which outputs are refused, as the hosts ask it: each kind
// of path, and whether the output itself then opens.
TEST(CheckOutput, TellsWhyAnOutputIsRefused) {
  TempDir dir;
  testutil::WriteFile(dir / "old", "x");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("loop", dir / "loop");
  fs::create_symlink(dir / "none" / "x", dir / "dangling");
  const struct {
    fs::path path;
    platform::OutputRefusal refusal;
    std::string reason;
  } cases[] = {
      {dir / "new", platform::OutputRefusal::None, ""},
      {dir / "old", platform::OutputRefusal::None, ""},
      {dir.Path(), platform::OutputRefusal::Folder, ""},
      {dir / "fifo", platform::OutputRefusal::NotRegular, ""},
      {"/dev/null", platform::OutputRefusal::NotRegular, ""},
      {dir / "none" / "x", platform::OutputRefusal::NoFolder, "No such file or directory"},
      {dir / "dangling", platform::OutputRefusal::NoFolder, "No such file or directory"},
      {dir / "old" / "x", platform::OutputRefusal::NoFolder, "Not a directory"},
      {dir / "loop", platform::OutputRefusal::BadPath, ""},
  };
  for (const auto& c : cases) {
    const std::u16string path = testutil::Wide(c.path);
    const platform::OutputCheck check = platform::CheckOutput(path.c_str());
    EXPECT_EQ(check.refusal, c.refusal) << c.path;
    EXPECT_EQ(check.reason, c.reason) << c.path;
    EXPECT_EQ(static_cast<bool>(platform::ReplacedOutput(path.c_str())), c.refusal == platform::OutputRefusal::None)
        << c.path;
  }
  EXPECT_EQ(platform::CheckOutput(nullptr).refusal, platform::OutputRefusal::BadPath);
  EXPECT_EQ(platform::CheckOutput(u"bad\xD800").refusal, platform::OutputRefusal::BadPath);
}

}  // namespace
