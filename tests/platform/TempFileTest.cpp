// The hosts' temporary files: readable by their path while the object
// lives, gone once it goes, and on Linux never seen in the temporary folder,
// so that no kill can leave one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#if !defined(_WIN32)
#  include <csignal>
#  include <cstdlib>
#  include <sys/wait.h>
#  include <unistd.h>
#endif

#include "platform/File.h"
#include "platform/Host.h"
#include "platform/Utf.h"
#include "tests/TestUtil.h"

namespace {

platform::File OpenByPath(const std::string& path) {
  return platform::OpenInput(platform::Utf8ToUtf16(path, platform::OnError::Fail)->c_str());
}

std::string ReadAll(std::FILE* file) {
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(TempFile, ReadableByItsPathUntilItGoes) {
  std::string path;
  {
    platform::TempFile temp("rw-test");
    path = temp.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(temp.Write("abc", 3));
    const platform::File source = platform::OpenTemporaryFile();
    ASSERT_NE(source, nullptr);
    std::fputs("defgh", source.get());
    std::rewind(source.get());
    EXPECT_TRUE(temp.CopyFrom(source.get(), 3));  // its first three bytes
    EXPECT_TRUE(temp.Finish());
    // Read twice, each time from its start.
    for (int i = 0; i < 2; ++i) {
      const platform::File back = OpenByPath(path);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(ReadAll(back.get()), "abcdef");
    }
  }
#if defined(_WIN32)
  EXPECT_EQ(OpenByPath(path), nullptr);  // deleted with its handle
#endif
}

#if !defined(_WIN32)
TEST(TempFile, NoKillLeavesIt) {
  // In a temporary folder of its own: nothing there while a child holds
  // its file, nor once the child is killed.
  const testutil::TempDir dir;
  const char* const old = std::getenv("TMPDIR");
  const std::string kept = old != nullptr ? old : "";
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::TempFile temp("rw-test");
    const bool made = !temp.Path().empty() && temp.Write("held", 4) && temp.Finish();
    const char byte = made ? 1 : 0;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  ::close(ready[0]);
  ::close(ready[1]);
  if (old != nullptr) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}
#endif

}  // namespace
