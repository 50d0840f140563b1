// Both exports over an existing output, through their C ABI, when the new
// file cannot be written or may not take the path: the file that was there
// stays byte for byte, and nothing is left beside it. Each call runs in a
// child process, which may have a file-size limit (a full disk) or run as
// an unprivileged user.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <inkplate.h>
#include <reelwright.h>
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::TempDir;
using testutil::Wide;

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = TEST_FIXTURES_DIR;

enum class After { Old, New, None };

// One export, writing its file to an output path; `fits` false asks for a
// file the export refuses to write (too many frames, a bitmap of no size).
struct Export {
  const char* name;
  std::function<void(const fs::path& out, bool fits)> write;
  std::uint64_t tooSmall;  // a file-size limit below its file's size
};

class OutputReplacedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The image is copied beside the list: a child that runs as another user
    // may not reach the source tree (a checkout in a private folder).
    fs::copy_file(kFixtures / "red.jpg", dir_ / "red.jpg");
    testutil::WriteFile(dir_ / "list.txt", (dir_ / "red.jpg").string() + "\n");
    testutil::WriteFile(dir_ / "text.txt", "Nothing lost\n");
  }
  std::vector<Export> Exports() const {
    const fs::path list = dir_ / "list.txt", text = dir_ / "text.txt";
    return {
        {"JPEGtoSWF",
         [list](const fs::path& out, bool fits) {
           JPEGtoSWF(Wide(out).c_str(), Wide(list).c_str(), u"", 16, 12, 12, fits ? 1 : 70000);
         },
         200},
        {"Text2BMP",
         [text](const fs::path& out, bool fits) {
           Text2BMP(Wide(out).c_str(), Wide(text).c_str(), 48, fits ? 64 : 0, 12);
         },
         4096},
    };
  }
  TempDir dir_;
};

TEST_F(OutputReplacedTest, FailedWritesLeaveThePreviousFile) {
  const Bytes previous = testutil::Hex("50 52 45 56 00 FF 0D 0A 1A");
  // Each case gets a folder of its own holding "out", the previous file
  // (a plain file handed to the child's user). prepare returns the path the
  // export is given; `file` is where the output's contents live.
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path& folder)> prepare;
    const char* file;
    testutil::ChildLimits limits;
    bool fits;
    After after;
  };
  const auto same = [](const fs::path& folder) { return folder / "out"; };
  const auto link = [](const fs::path& folder) {
    fs::create_symlink("out", folder / "link");
    return folder / "link";
  };
  const auto readOnly = [](const fs::path& folder) {
    ::chmod((folder / "out").c_str(), 0444);
    return folder / "out";
  };
  const auto lockFolder = [](const fs::path& folder) { ::chmod(folder.c_str(), 0555); };
  const Case cases[] = {
      {"disk full (a file-size limit)", same, "out", {.fileSizeLimit = 1}, true, After::Old},
      {"a file the export cannot represent", same, "out", {}, false, After::Old},
      {"output is read-only", readOnly, "out", {.unprivileged = true}, true, After::Old},
      {"output is a symbolic link", link, "out", {}, true, After::New},
      {"output is a symbolic link, disk full", link, "out", {.fileSizeLimit = 1}, true, After::Old},
      {"output is a symbolic link to a read-only file",
       [&](const fs::path& folder) {
         readOnly(folder);
         return link(folder);
       },
       "out",
       {.unprivileged = true},
       true,
       After::Old},
      {"output's folder missing",
       [](const fs::path& folder) { return folder / "missing" / "out"; },
       "missing",
       {},
       true,
       After::None},
      {"unwritable folder, no output yet",
       [&](const fs::path& folder) {
         fs::remove(folder / "out");
         lockFolder(folder);
         return folder / "out";
       },
       "out",
       {.unprivileged = true},
       true,
       After::None},
      {"unwritable folder, read-only output",
       [&](const fs::path& folder) {
         readOnly(folder);
         lockFolder(folder);
         return folder / "out";
       },
       "out",
       {.unprivileged = true},
       true,
       After::Old},
      // The two cases written over in place.
      {"unwritable folder, writable output",
       [&](const fs::path& folder) {
         lockFolder(folder);
         return folder / "out";
       },
       "out",
       {.unprivileged = true},
       true,
       After::New},
      {"output with a second hard link",
       [](const fs::path& folder) {
         fs::create_hard_link(folder / "out", folder / "second");
         return folder / "out";
       },
       "second",
       {},
       true,
       After::New},
  };

  int folders = 0;
  for (const Export& e : Exports()) {
    const fs::path alone = dir_ / (std::string("alone-") + e.name);
    e.write(alone, true);
    const Bytes expected = testutil::ReadFile(alone);
    ASSERT_GT(expected.size(), e.tooSmall);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ", " + c.what);
      const fs::path folder = dir_ / ("case" + std::to_string(folders++));
      fs::create_directory(folder);
      testutil::WriteFile(folder / "out", previous);
      testutil::GiveToChild(folder / "out");
      const fs::path given = c.prepare(folder);
      testutil::ChildLimits limits = c.limits;
      if (limits.fileSizeLimit != 0) limits.fileSizeLimit = e.tooSmall;
      ASSERT_TRUE(testutil::InChild([&] { return e.write(given, c.fits), true; }, limits));

      const fs::path file = folder / c.file;
      switch (c.after) {
        case After::Old: EXPECT_EQ(testutil::ReadFile(file), previous); break;
        case After::New: EXPECT_EQ(testutil::ReadFile(file), expected); break;
        case After::None: EXPECT_FALSE(fs::exists(file)); break;
      }
      EXPECT_EQ(fs::is_symlink(given), given.filename() == "link");
      EXPECT_EQ(testutil::StrayOutputs(folder), std::vector<std::string>{});
      ::chmod(folder.c_str(), 0755);
    }
  }
}

}  // namespace
