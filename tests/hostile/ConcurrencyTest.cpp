// Both exports called from several threads at once: every call writes what
// the same call writes alone. Also built with the thread sanitizer
// (scripts/run-tsan).
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "inkplate.h"
#include "reelwright.h"

using testutil::Bytes;
using testutil::TempDir;
using testutil::Wide;

namespace {

const std::filesystem::path kFixtures = TEST_FIXTURES_DIR;

// One export call bound to its arguments, with the file it writes, so that both exports run
// through the same loops.
struct Job {
  std::filesystem::path out;
  std::function<void()> call;
};

TEST(Concurrency, ExportsCalledAtOnceWriteWhatTheyWriteAlone) {
  TempDir dir;
  const std::string red = (kFixtures / "red.jpg").string(), green = (kFixtures / "green.jpg").string(),
                    blue = (kFixtures / "blue.jpg").string();
  testutil::WriteFile(dir / "list0.txt", red + "\n" + green + "\n" + blue + "\n");
  testutil::WriteFile(dir / "list1.txt", blue + "\n\n" + red);
  testutil::WriteFile(dir / "angles.txt", "30\n-45.5\n1e9\n");
  testutil::WriteFile(dir / "text0.txt", "Concurrent\tcalls\nJ\xC3\xBCrgen \xE2\x82\xAC\n\xE2\x96\x88\n");
  // The lone bytes E9 and 80 are not valid UTF-8, unlike the text above, and the lines end in CR
  // LF, CR and LF.
  testutil::WriteFile(dir / "text1.txt", "caf\xE9 \x80\r\nsecond line\rthird\n");

  std::vector<Job> jobs;
  for (int i = 0; i < 4; ++i) {
    const std::filesystem::path out = dir / ("show" + std::to_string(i) + ".swf");
    // Jobs 0 and 2 share list0, 1 and 3 share list1, so threads read the same input at once while
    // each output path belongs to one job.
    const std::filesystem::path list = dir / ("list" + std::to_string(i % 2) + ".txt");
    const std::u16string angles = i < 2 ? Wide(dir / "angles.txt") : u"";
    // Captured by value, since the call runs after this iteration's locals are gone.
    jobs.push_back({out, [=] {
                      JPEGtoSWF(Wide(out).c_str(), Wide(list).c_str(), angles.c_str(), 40 + 10 * i, 30 + i,
                                12 + i, 1 + i);
                    }});
  }
  for (int i = 0; i < 4; ++i) {
    const std::filesystem::path out = dir / ("page" + std::to_string(i) + ".bmp");
    const std::filesystem::path text = dir / ("text" + std::to_string(i % 2) + ".txt");
    // Widths run from 40 to 43, and the last argument is 8, 8, 12, 12.
    jobs.push_back({out, [=] { Text2BMP(Wide(out).c_str(), Wide(text).c_str(), 40 + i, 90, 8 + 4 * (i / 2)); }});
  }

  std::vector<Bytes> alone;
  for (const Job& job : jobs) {
    job.call();
    alone.push_back(testutil::ReadFile(job.out));
    // An empty result must stop the test here, or calls that fail alike would compare as equal
    // later.
    ASSERT_FALSE(alone.back().empty()) << job.out;
    // Removed so that the first concurrent round cannot pass on the file left by the lone run.
    std::filesystem::remove(job.out);
  }

  constexpr int kRounds = 3;
  // Sized before any thread starts: each thread appends only to its own element, so no lock is
  // needed.
  std::vector<std::vector<Bytes>> together(jobs.size());
  std::latch start(static_cast<std::ptrdiff_t>(jobs.size()));
  std::vector<std::thread> threads;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    threads.emplace_back([&, j] {
      // Holds each thread until all eight have arrived, so that the first calls overlap instead of
      // running as the threads are created.
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        jobs[j].call();
        together[j].push_back(testutil::ReadFile(jobs[j].out));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Compared after the joins, when no thread writes to together any more.
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    for (const Bytes& bytes : together[j]) EXPECT_EQ(bytes, alone[j]) << jobs[j].out;
  }
}

}  // namespace
