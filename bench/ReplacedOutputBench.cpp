// The cost of replacing an output whole: a file of a BMP's or a slideshow's
// size written through platform::ReplacedOutput to a new path, and over the
// file the previous iteration wrote; and a small file replaced in folders of
// more and more other files, which a replace looks through for new files
// that killed writers left.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
BENCHMARK(BM_ReplaceOutput)
    ->ArgNames({"bytes", "replace"})
    ->Args({921654, 0})
    ->Args({921654, 1})
    ->Args({10800000, 0})
    ->Args({10800000, 1})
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
