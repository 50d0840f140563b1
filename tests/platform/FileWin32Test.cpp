// Files on Windows: what the system's handle types and wide paths change.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/File.h"
#include "platform/ReplacedOutput.h"
#include "tests/TestUtil.h"

namespace {

using testutil::TempDir;

// The returned File owns its stream, so one opened inside an EXPECT closes again when that
// statement ends.
platform::File Input(const std::u16string& path) { return platform::OpenInput(path.c_str()); }

// The ordinary file must open first; otherwise the null results below could come from an OpenInput
// that refuses everything.
TEST(FileWin32, InputsThatAreNotFilesOnDiskAreRefusedAtOnce) {
  TempDir dir;
  testutil::WriteFile(dir / "t.txt", "x\n");
  EXPECT_NE(Input(testutil::Utf16(dir / "t.txt")), nullptr);
  // Devices and pipes are refused by their handle type, before any read
  // could wait on them; folders and missing files do not open.
  for (const std::u16string& path :
       std::vector<std::u16string>{u"NUL", u"CON", u"COM1", u"\\\\.\\NUL", u"\\\\.\\pipe\\reelwright-none"}) {
    // Copying char16_t to char loses nothing here because these names are all ASCII; the copy only
    // labels a failure.
    EXPECT_EQ(Input(path), nullptr) << testing::PrintToString(std::string(path.begin(), path.end()));
  }
  EXPECT_EQ(Input(testutil::Utf16(dir.Path())), nullptr);
  EXPECT_EQ(Input(testutil::Utf16(dir / "missing")), nullptr);
  EXPECT_EQ(Input(u""), nullptr);
}

TEST(FileWin32, OutputsThatAreNotFilesOnDiskAreRefused) {
  TempDir dir;
  for (const std::u16string& path :
       std::vector<std::u16string>{u"NUL", u"CON", u"\\\\.\\NUL", testutil::Utf16(dir.Path())}) {
    EXPECT_FALSE(platform::ReplacedOutput(path.c_str()));
  }
}

TEST(FileWin32, OutputsAreReplacedWholeByARename) {
  // Declared first and so destroyed last, after the outputs and the read-back stream have let go
  // of their files.
  TempDir dir;
  const std::filesystem::path out = dir / "out.bin";
  testutil::WriteFile(out, "0123456789");
  platform::ReplacedOutput output(testutil::Utf16(out).c_str());
  ASSERT_TRUE(output);
  // Three bytes replace ten, so overwriting without truncating would show up after the commit as
  // "abc3456789".
  ASSERT_EQ(std::fwrite("abc", 1, 3, output.Stream()), 3u);
  EXPECT_EQ(testutil::ReadFile(out), testutil::Bytes(std::begin("0123456789"), std::end("0123456789") - 1));
  EXPECT_EQ(testutil::StrayOutputs(dir.Path()).size(), 1u);  // the new file beside it
  platform::File back;
  // Commit puts the new file under the output's name and hands back a stream at its start, hence
  // the 'a' read below.
  EXPECT_TRUE(output.Commit(&back));
  EXPECT_EQ(testutil::ReadFile(out), (testutil::Bytes{'a', 'b', 'c'}));
  EXPECT_TRUE(testutil::StrayOutputs(dir.Path()).empty());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::fgetc(back.get()), 'a');

  // Abandoned, the old file stays and the new one goes.
  platform::ReplacedOutput dropped(testutil::Utf16(out).c_str());
  ASSERT_TRUE(dropped);
  std::fputs("xyz!", dropped.Stream());
  dropped.Abandon();
  EXPECT_EQ(testutil::ReadFile(out), (testutil::Bytes{'a', 'b', 'c'}));
  EXPECT_TRUE(testutil::StrayOutputs(dir.Path()).empty());
}

TEST(FileWin32, PathsBeyondAsciiOpenByWideAndNarrowPath) {
  TempDir dir;
  // U+00E9, U+4E2D and U+1F600 (a surrogate pair) in the name.
  const std::filesystem::path name = dir.Path() / std::filesystem::path(u"caf\u00e9 \u4e2d \U0001F600.jpg");
  testutil::WriteFile(name, "data");
  EXPECT_NE(platform::OpenFile(testutil::Utf16(name).c_str(), "rb"), nullptr);
  std::uint64_t size = 0;
  // u8string() gives UTF-8 whatever the ANSI code page is, while string() would convert through
  // that page. The cast is needed because char8_t is a type of its own.
  const std::u8string utf8 = name.u8string();
  EXPECT_NE(platform::OpenRegularFile(reinterpret_cast<const char*>(utf8.c_str()), size), nullptr);
  EXPECT_EQ(size, 4u);

  // A narrow path that is not UTF-8 is read in the ANSI code page.
  if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 1252";
  // Created by its wide name, so opening it by the narrow one shows that byte E9 became U+00E9. E9
  // followed by '.' cannot be UTF-8, as a lead byte needs continuation bytes.
  testutil::WriteFile(dir.Path() / std::filesystem::path(u"caf\u00e9.txt"), "x");
  const std::string ansi = (dir / "caf").string() + "\xE9.txt";
  EXPECT_NE(platform::OpenFile(ansi.c_str(), "rb"), nullptr);
}

TEST(FileWin32, UnpairedSurrogatesOpenNothing) {
  TempDir dir;
  // An unpaired surrogate opens nothing, as on every platform.
  const std::u16string unpaired = testutil::Utf16(dir / "x") + char16_t(0xD800);
  EXPECT_FALSE(platform::ReplacedOutput(unpaired.c_str()));
  EXPECT_EQ(platform::OpenFile(unpaired.c_str(), "wb"), nullptr);
  // Had the surrogate merely been dropped, "wb" would have created this file.
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(FileWin32, OffsetsBeyondFourGiB) {
  TempDir dir;
  const std::filesystem::path path = dir / "large.bin";
  // 5,368,709,123 bytes. Cut to 32 bits it would read 1,073,741,827, so a lost high half cannot
  // pass unnoticed. The shift needs the 64-bit operand, since 5 << 30 overflows an int.
  constexpr std::uint64_t kSize = (std::uint64_t{5} << 30) + 3;
  platform::File file = platform::OpenFile(testutil::Utf16(path).c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // This extends the empty file and leaves the position at its new end, as Tell confirms.
  ASSERT_TRUE(platform::TruncateAt(file.get(), kSize));
  EXPECT_EQ(platform::Tell(file.get()), static_cast<std::int64_t>(kSize));
  // Closed before the path is opened again for reading.
  file.reset();
  std::uint64_t size = 0;
  const std::string narrow = path.string();
  platform::File in = platform::OpenRegularFile(narrow.c_str(), size);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(size, kSize);
  ASSERT_TRUE(platform::Seek(in.get(), kSize - 1));
  EXPECT_EQ(platform::Tell(in.get()), static_cast<std::int64_t>(kSize - 1));
}

}  // namespace

namespace {

TEST(FileWin32, TemporaryFilesGoToTheUsersFolderAndAreDeletedOnClose) {
  TempDir dir;
  const std::wstring folder = dir.Path().wstring() + L"\\";
  std::wstring saved(32768, L'\0');
  // On success the call returns the length without the terminator, and 0 if TMP is unset, so saved
  // ends up exact or empty. Empty makes the restore below delete the variable.
  saved.resize(::GetEnvironmentVariableW(L"TMP", saved.data(), static_cast<DWORD>(saved.size())));
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TMP", folder.c_str()));
  // Must run while TMP names the test folder. TMP is restored before the first ASSERT on the
  // result, so a failure cannot leave it changed for later tests.
  platform::File file = platform::OpenTemporaryFile();
  ::SetEnvironmentVariableW(L"TMP", saved.empty() ? nullptr : saved.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  ASSERT_EQ(std::fwrite("abc", 1, 3, file.get()), 3u);
  // A stream open for update needs a reposition between writing and reading.
  ASSERT_EQ(std::fseek(file.get(), 0, SEEK_SET), 0);
  char back[4] = {};
  // Asking for four bytes and getting three shows that nothing follows the text; the fourth stays
  // zero and ends the string.
  EXPECT_EQ(std::fread(back, 1, sizeof back, file.get()), 3u);
  EXPECT_STREQ(back, "abc");
  file.reset();
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
