// Both exports writing large files over an existing one, through their C ABI,
// in processes that are killed part way or that race each other for the same
// path: the path always holds one whole file, old or new. On Linux, whose
// usual file systems hold the new file unnamed until its commit, a killed
// writer leaves nothing beside it, save a whole file when killed in the
// instant of the commit; elsewhere its new file. The next writer of the
// output to commit removes what killed writers left.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#if defined(__linux__)
#  include <sys/statfs.h>
#endif
#include <thread>
#include <unistd.h>

#include <inkplate.h>
#include <reelwright.h>
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::TempDir;
using testutil::Wide;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Writes one file to an output path.
using Write = std::function<void(const fs::path& out)>;

void WriteRandomFile(const fs::path& path, std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  testutil::WriteFile(path, bytes);
}

// A slideshow of `count` listed copies of one image file of `size` bytes:
// the export copies each image's bytes whole.
Write Slideshow(const TempDir& dir, const std::string& name, std::size_t size, int count) {
  const fs::path image = dir / (name + ".jpg"), list = dir / (name + ".txt");
  WriteRandomFile(image, size, static_cast<unsigned>(std::hash<std::string>()(name)));
  std::string lines;
  for (int i = 0; i < count; ++i) lines += image.string() + "\n";
  testutil::WriteFile(list, lines);
  return [list](const fs::path& out) { JPEGtoSWF(Wide(out).c_str(), Wide(list).c_str(), u"", 640, 480, 12, 1); };
}

Write Bitmap(const TempDir& dir, const std::string& name, int width, int height) {
  const fs::path text = dir / (name + ".txt");
  testutil::WriteFile(text, name + "\nwritten whole or not at all\n");
  return [text, width, height](const fs::path& out) {
    Text2BMP(Wide(out).c_str(), Wide(text).c_str(), height, width, 24);
  };
}

// Starts a process that signals the pipe, then writes; its id.
pid_t StartWriter(const Write& write, const fs::path& out, int ready) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(2);
    write(out);
    ::_exit(0);
  }
  return pid;
}

void Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// What the folder shows: its names and their sizes, and the output's
// identity and time.
std::string Snapshot(const fs::path& folder, const fs::path& out) {
  std::string view;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::error_code gone;
    view += entry.path().filename().string() + ":" + std::to_string(entry.file_size(gone)) + "/";
  }
  struct stat info {};
  if (::stat(out.c_str(), &info) == 0) {
    view += std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  }
  return view;
}

// Whether the process has a file open in the folder that has no name there
// (Linux shows it as "FOLDER/#INODE (deleted)"): the new file being written.
bool HoldsUnnamedFile(pid_t pid, const fs::path& folder) {
#if defined(__linux__)
  std::error_code gone;
  const std::string prefix = folder.string() + "/";
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone)) {
    const std::string target = fs::read_symlink(fd.path(), gone).string();
    if (target.starts_with(prefix) && target.ends_with(" (deleted)")) return true;
  }
#else
  (void)pid;
  (void)folder;
#endif
  return false;
}

// Kills a writer of `fresh` over `old` at 30 moments spread over its write:
// from when it first changes anything in the folder (or, on Linux, opens a
// file there that has no name yet) to a little past when it last does, as a
// first, timed writer showed.
void KillPartWay(const TempDir& dir, const Write& old, const Write& fresh) {
  const fs::path out = dir / "out";
  old(out);
  const Bytes oldBytes = testutil::ReadFile(out);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string unchanged = Snapshot(dir.Path(), out);
  const pid_t timed = StartWriter(fresh, out, ready[1]);
  ASSERT_GT(timed, 0);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const auto start = Clock::now();
  auto writing = start, written = start;
  std::string seen = unchanged;
  for (int status = 0; ::waitpid(timed, &status, WNOHANG) == 0;) {
    const std::string now = Snapshot(dir.Path(), out);
    if (now != seen) {
      written = Clock::now();
      if (writing == start) writing = written;
      seen = now;
    }
    if (writing == start && HoldsUnnamedFile(timed, dir.Path())) writing = Clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  if (writing == start) writing = written = Clock::now();  // too quick to see
  if (written < writing) written = Clock::now();           // its commit, between polls
  // A margin either side: a write that takes no longer than the polling may
  // have begun before it was seen.
  const auto margin = std::max<Clock::duration>(std::chrono::milliseconds(2), (written - writing) / 4);
  writing = std::max(start, writing - margin);
  const auto end = written + margin;
  const Bytes newBytes = testutil::ReadFile(out);
  ASSERT_NE(oldBytes, newBytes);
  testutil::WriteFile(out, oldBytes);

  constexpr int kMoments = 30;
  int asOld = 0, asNew = 0, strays = 0;
  for (int i = 0; i < kMoments; ++i) {
    const pid_t pid = StartWriter(fresh, out, ready[1]);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    std::this_thread::sleep_for((writing - start) + (end - writing) * i / (kMoments - 4));
    ::kill(pid, SIGKILL);
    Reap(pid);

    SCOPED_TRACE("killed at moment " + std::to_string(i));
    const Bytes now = testutil::ReadFile(out);
    EXPECT_TRUE(now == oldBytes || now == newBytes) << "a file of " << now.size() << " bytes";
    asOld += now == oldBytes;
    asNew += now == newBytes;
    // What a killed writer leaves stays until the next writer of the output
    // has committed. The new file has a name only for the few system calls
    // of its commit, between taking one and exchanging it with the old file
    // (elsewhere all the while it is written): one killed there may leave a
    // whole file, old or new, but never one part written. Each kill's are
    // counted, and cleared here.
    for (const std::string& name : testutil::StrayOutputs(dir.Path())) {
      ++strays;
      const Bytes stray = testutil::ReadFile(dir / name);
      EXPECT_TRUE(stray == oldBytes || stray == newBytes) << name << ": a file of " << stray.size() << " bytes";
#if defined(__linux__)
      fs::remove(dir / name);
#endif
    }
    if (now != oldBytes) testutil::WriteFile(out, oldBytes);  // the next writer replaces the old file again
  }
  ::close(ready[0]);
  ::close(ready[1]);
  // How the moments fell, for the log: the property above holds at each.
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("%d writers killed from %.1f to %.1f ms: %d left the old file, %d the new one, %d a file beside it\n",
              kMoments, ms(writing - start), ms(writing - start + (end - writing) * (kMoments - 1) / (kMoments - 4)),
              asOld, asNew, strays);
#if defined(__linux__)
  // Killed while writing, a writer leaves nothing: only one killed in the
  // instant of its commit (about 0.1 ms, longer when a loaded machine
  // preempts it there) may leave a file, and few moments fall there. Named
  // during the wait for the disk, as before, half of them did.
  EXPECT_LE(strays, 3) << "writers killed part way left files beside the output";
#endif
  // The next writer that commits clears all of them away.
  fresh(out);
  EXPECT_EQ(testutil::ReadFile(out), newBytes);
  EXPECT_EQ(testutil::StrayOutputs(dir.Path()), std::vector<std::string>{});
}

#if defined(__linux__)
// The system call that the process waits in, by number; -1 while it runs
// (or once it has gone).
long WaitingIn(pid_t pid) {
  std::ifstream calls("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return calls >> number ? number : -1;
}

// Writers that replace a file, killed while the disk takes the new file's
// data (fdatasync): the new file has no name yet, so none of them leaves a
// file beside the output. In the build's folder, on disk: a sync in memory
// (tmpfs) takes no time to be caught in.
TEST(WriterRace, WritersKilledWhileTheirDataGoToDiskLeaveNothing) {
  TempDir dir(fs::current_path());
  const fs::path out = dir / "out";
  const Write old = Bitmap(dir, "old", 2000, 1000), fresh = Bitmap(dir, "fresh", 2000, 1000);
  old(out);
  const Bytes oldBytes = testutil::ReadFile(out);
  fresh(out);
  const Bytes newBytes = testutil::ReadFile(out);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  constexpr int kKills = 12;
  int kills = 0, strays = 0;
  for (int tries = 0; kills < kKills && tries < 4 * kKills; ++tries) {
    testutil::WriteFile(out, oldBytes);
    const pid_t pid = StartWriter(fresh, out, ready[1]);
    ASSERT_GT(pid, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    bool killed = false;
    for (int status = 0; !killed && ::waitpid(pid, &status, WNOHANG) == 0;) {
      if (WaitingIn(pid) == SYS_fdatasync) killed = ::kill(pid, SIGKILL) == 0;
    }
    if (killed) Reap(pid);
    if (!killed) continue;
    ++kills;
    const Bytes now = testutil::ReadFile(out);
    EXPECT_TRUE(now == oldBytes || now == newBytes) << "a file of " << now.size() << " bytes";
    for (const std::string& name : testutil::StrayOutputs(dir.Path())) {
      ++strays;
      fs::remove(dir / name);
    }
  }
  ::close(ready[0]);
  ::close(ready[1]);
  std::printf("%d writers killed while their data went to disk: %d left a file beside the output\n", kills, strays);
  if (kills == 0) GTEST_SKIP() << "no sync here lasts long enough to be caught";
  EXPECT_EQ(strays, 0);
}
#endif

// The folders writers are killed in: the temporary folder and, where it is
// a different kind of file system, /dev/shm (tmpfs on Linux).
std::vector<fs::path> KillFolders() {
  std::vector<fs::path> folders{fs::temp_directory_path()};
#if defined(__linux__)
  struct statfs shm {
  }, temp{};
  if (::statfs("/dev/shm", &shm) == 0 && ::statfs(folders[0].c_str(), &temp) == 0 && shm.f_type != temp.f_type &&
      ::access("/dev/shm", W_OK) == 0) {
    folders.emplace_back("/dev/shm");
  }
#endif
  return folders;
}

TEST(WriterRace, KilledSlideshowWriterLeavesOldOrNewWhole) {
  for (const fs::path& base : KillFolders()) {
    SCOPED_TRACE(base.string());
    TempDir dir(base);
    // About 8 MB over a different, smaller show.
    const Write fresh = Slideshow(dir, "fresh", 2 << 20, 4);
    const Write old = Slideshow(dir, "old", 1 << 20, 3);
    KillPartWay(dir, old, fresh);
  }
}

TEST(WriterRace, KilledBitmapWriterLeavesOldOrNewWhole) {
  for (const fs::path& base : KillFolders()) {
    SCOPED_TRACE(base.string());
    TempDir dir(base);
    // 6 MB over a different bitmap of the same size: nothing of the old may
    // show through the new.
    KillPartWay(dir, Bitmap(dir, "old", 2000, 1000), Bitmap(dir, "fresh", 2000, 1000));
  }
}

// Several processes write different files to one path at once, round after
// round: afterwards the path holds exactly one of them, and nothing else is
// left in the folder.
void RaceForOnePath(const TempDir& dir, const std::vector<Write>& writes) {
  std::vector<Bytes> alone;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const fs::path path = dir / ("alone" + std::to_string(i));
    writes[i](path);
    alone.push_back(testutil::ReadFile(path));
    fs::remove(path);
  }
  const fs::path out = dir / "out";
  testutil::WriteFile(out, "an older file");
  const std::size_t before = std::distance(fs::directory_iterator(dir.Path()), {});
  for (int round = 0; round < 3; ++round) {
    // All start when the pipe's writing end closes.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> pids;
    for (const Write& write : writes) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        char byte;
        if (::read(go[0], &byte, 1) != 0) ::_exit(2);
        write(out);
        ::_exit(0);
      }
      pids.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t pid : pids) Reap(pid);

    const Bytes now = testutil::ReadFile(out);
    EXPECT_EQ(std::count(alone.begin(), alone.end(), now), 1)
        << "round " << round << ": a file of " << now.size() << " bytes";
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), {})), before);
  }
}

TEST(WriterRace, ConcurrentSlideshowWritersLeaveOneWhole) {
  TempDir dir;
  std::vector<Write> writes;
  for (int i = 0; i < 4; ++i) writes.push_back(Slideshow(dir, "show" + std::to_string(i), (1 << 20) + 4096 * i, 6 - i));
  RaceForOnePath(dir, writes);
}

TEST(WriterRace, ConcurrentBitmapWritersLeaveOneWhole) {
  TempDir dir;
  std::vector<Write> writes;
  // Of different sizes, so that no write can pass for another.
  for (int i = 0; i < 4; ++i) writes.push_back(Bitmap(dir, "page" + std::to_string(i), 1200 - 100 * i, 1000));
  RaceForOnePath(dir, writes);
}

}  // namespace
