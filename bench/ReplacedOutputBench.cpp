// The cost of replacing an output whole: a file of a BMP's or a slideshow's
// size written through platform::ReplacedOutput to a new path, and over the
// file the previous iteration wrote.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
