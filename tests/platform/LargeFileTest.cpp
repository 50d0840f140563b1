// Files of 2 GiB and more, made sparse so that no data is written. A 32-bit
// build without 64-bit file offsets fails these: stat and fstat report
// EOVERFLOW, as they do there for any file with a 64-bit inode number.
#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "tests/TestUtil.h"
#include "tools/CliUtil.h"

namespace {

constexpr std::uint64_t kBeyond2GiB = (std::uint64_t{1} << 31) + 5;

class LargeFile : public testing::Test {
 protected:
  void SetUp() override {
    testutil::WriteFile(path_, std::string_view("\xFF\xD8"));
    std::error_code error;
    std::filesystem::resize_file(path_, kBeyond2GiB, error);
    if (error) GTEST_SKIP() << "no sparse file of 2 GiB here: " << error.message();
  }

  testutil::TempDir dir_;
  std::filesystem::path path_ = dir_ / "large.jpg";
};

TEST_F(LargeFile, OpensAsRegularFileWithItsSize) {
  std::uint64_t size = 0;
  const platform::File file = platform::OpenRegularFile(path_.c_str(), size);
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(size, kBeyond2GiB);
}

TEST_F(LargeFile, HostChecksSeeIt) {
  EXPECT_EQ(cli::CheckReadableFile(path_.string()), "");
  EXPECT_EQ(cli::CheckWritableOutput(path_.string()), "");
  EXPECT_EQ(cli::FileSize(path_.string()), static_cast<long long>(kBeyond2GiB));
}

}  // namespace
