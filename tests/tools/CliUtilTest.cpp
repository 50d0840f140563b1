#include "CliUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestUtil.h"

using testutil::TempDir;

namespace {

TEST(CheckWritableOutput, ReplacesOnlyRegularFiles) {
  // The hosts remove what is at the output path before the call: only a
  // regular file may be there.
  TempDir dir;
  testutil::WriteFile(dir / "old.bmp", "x");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(cli::CheckWritableOutput((dir / "new.bmp").string()), "");
  EXPECT_EQ(cli::CheckWritableOutput((dir / "old.bmp").string()), "");
  EXPECT_EQ(cli::CheckWritableOutput(dir.Path().string()), "is a directory");
  EXPECT_EQ(cli::CheckWritableOutput((dir / "fifo").string()), "is not a regular file");
  EXPECT_EQ(cli::CheckWritableOutput("/dev/null"), "is not a regular file");
  EXPECT_NE(cli::CheckWritableOutput((dir / "missing" / "new.bmp").string()), "");
}

}  // namespace
