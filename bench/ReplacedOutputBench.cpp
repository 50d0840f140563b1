// The cost of replacing an output whole: a file of a BMP's size (a 640 x 480
// page) or a slideshow's (10.8 MB, and 20 JPEGs of 5 MB) written through
// platform::ReplacedOutput to a new path, and over the file the previous
// iteration wrote, whose data are synced before the exchange; beside the
// floor, the same bytes written to a new file by plain system calls and
// exchanged with the output, synced first or not. And a small file replaced
// in folders of more and more other files, which a replace does not look
// through.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ReplacedOutput.h"

namespace {

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "replace-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(dir_); }
  std::filesystem::path operator/(const char* name) const { return dir_ / name; }
  std::u16string Wide(const char* name) const { return (dir_ / name).u16string(); }

 private:
  std::filesystem::path dir_;
};

void Write(const std::u16string& path, const std::vector<char>& bytes) {
  platform::ReplacedOutput output(path.c_str());
  if (!output || std::fwrite(bytes.data(), 1, bytes.size(), output.Stream()) != bytes.size() || !output.Commit()) {
    std::abort();
  }
}

void BM_ReplaceOutput(benchmark::State& state) {
  static const Folder folder;
  const std::vector<char> bytes(static_cast<std::size_t>(state.range(0)), 'x');
  const bool replace = state.range(1) != 0;
  const std::filesystem::path path = folder / "out";
  const std::u16string wide = path.u16string();
  Write(wide, bytes);
  for (auto _ : state) {
    if (!replace) {
      state.PauseTiming();
      std::filesystem::remove(path);
      state.ResumeTiming();
    }
    Write(wide, bytes);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetLabel(replace ? "replacing" : "new path");
}
// The sizes a replace is measured at, each with the case's flag off and on:
// a 640 x 480 page, 10.8 MB, and a slideshow of 20 JPEGs of 5 MB.
void SizesOffAndOn(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t bytes : {921654, 10800000, 100000000}) {
    benchmark->Args({bytes, 0})->Args({bytes, 1});
  }
}

BENCHMARK(BM_ReplaceOutput)
    ->ArgNames({"bytes", "replace"})
    ->Apply(SizesOffAndOn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor of a replace: the same bytes written to a new file beside the
// output with write(), data synced (or not), and the names exchanged, the
// old file then removed; no stream, no checks, no unnamed file.
void BM_ReplaceFloor(benchmark::State& state) {
  static const Folder folder;
  const std::vector<char> bytes(static_cast<std::size_t>(state.range(0)), 'x');
  const bool sync = state.range(1) != 0;
  const std::string path = (folder / "out").string();
  const std::string temp = (folder / ".out.new.floor").string();
  Write(folder.Wide("out"), bytes);
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (sync && ::fdatasync(fd) != 0) || ::close(fd) != 0 ||
        ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0 ||
        ::unlink(temp.c_str()) != 0) {
      std::abort();
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetLabel(sync ? "floor, synced" : "floor, not synced");
}
BENCHMARK(BM_ReplaceFloor)
    ->ArgNames({"bytes", "sync"})
    ->Apply(SizesOffAndOn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReplaceAmongFiles(benchmark::State& state) {
  const Folder folder;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    const std::string name = "other" + std::to_string(i);
    if (std::FILE* file = std::fopen((folder / name.c_str()).c_str(), "wb")) std::fclose(file);
  }
  const std::vector<char> bytes(4096, 'x');
  const std::u16string wide = (folder / "out").u16string();
  Write(wide, bytes);
  for (auto _ : state) Write(wide, bytes);
  state.SetLabel(std::to_string(state.range(0)) + " other files in the folder");
}
BENCHMARK(BM_ReplaceAmongFiles)
    ->ArgNames({"files"})
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
