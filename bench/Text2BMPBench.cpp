// Text2BMP calls per second, in process: a 640 x 480 bitmap with 60 lines of
// 80 characters, at font heights 8 and 16, and (BM_Text2BMPCjk) 60 lines of
// 40 CJK ideographs, as wide, drawn from a fallback face; BM_Text2BMPArabic
// and BM_Text2BMPDevanagari draw 60 lines of words in those scripts, each
// line shaped and (Arabic) put in right-to-left order; BM_Text2BMPMixed a
// page of five scripts at once, and BM_Text2BMPWorst the slowest text
// found on the largest page at the largest height, beside that page empty
// (BM_Text2BMPLargestEmpty). The files live in
// a temporary folder. BM_Text2BMP replaces one output file with every call;
// BM_Text2BMPNewPath writes a file where there was none (each removed
// outside the timing). BM_Floor is what any such call must do at least, and
// the figure the others read against: allocate the page, fill it white and
// write the same 921,654 bytes through the same replacing output, no text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include <inkplate.h>

#include "platform/ReplacedOutput.h"

namespace {

class Files {
 public:
  Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "inkplate-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    std::ofstream text(dir_ / "text.txt", std::ios::binary);
    for (int line = 0; line < 60; ++line) {
      std::string row;
      for (int i = 0; i < 80; ++i) row += static_cast<char>('!' + (line * 7 + i) % 94);
      text << row << '\n';
    }
    // 500 distinct ideographs from U+4E00 on, in UTF-8.
    std::ofstream cjk(dir_ / "cjk.txt", std::ios::binary);
    for (int line = 0; line < 60; ++line) {
      std::string row;
      for (int i = 0; i < 40; ++i) {
        const unsigned c = 0x4E00 + static_cast<unsigned>(line * 37 + i * 13) % 500;
        row += static_cast<char>(0xE0 | (c >> 12));
        row += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        row += static_cast<char>(0x80 | (c & 0x3F));
      }
      cjk << row << '\n';
    }
    // Words of the script, cycled, 60 lines of about 60 characters.
    const auto words = [&](const char* name, std::initializer_list<const char*> list) {
      std::ofstream out(dir_ / name, std::ios::binary);
      const std::vector<std::string> all(list.begin(), list.end());
      for (std::size_t line = 0; line < 60; ++line) {
        std::string row;
        for (std::size_t i = line; row.size() < 110; ++i) row += all[i % all.size()] + " ";
        out << row << '\n';
      }
    };
    words("arabic.txt", {"\u0645\u0631\u062d\u0628\u0627", "\u0628\u0627\u0644\u0639\u0627\u0644\u0645",
                         "\u0643\u062a\u0627\u0628", "\u0627\u0644\u0644\u063a\u0629", "(123)"});
    words("devanagari.txt", {"\u0928\u092e\u0938\u094d\u0924\u0947", "\u0926\u0941\u0928\u093f\u092f\u093e",
                             "\u0915\u093f\u0924\u093e\u092c", "\u0939\u093f\u0928\u094d\u0926\u0940"});
    // Every kind of line at once: Latin, Hebrew and digits right to left,
    // Arabic joined across two faces, Devanagari with marks above the line,
    // Vietnamese tone marks, ideographs.
    words("mixed.txt", {"The", "\u05e9\u05dc\u05d5\u05dd", "12", "\u0645\u06b3\u0645",
                        "(\u0645\u0631\u062d\u0628\u0627)", "\u0939\u093f\u0902\u0926\u0940",
                        "\u0915\u0930\u0947\u0902", "NG\u01af\u1edcI", "\u4e2d\u6587", "cafe\u0301"});
    // The worst line found: 999 enclosing circles, every one stacked on the
    // last (see BM_Text2BMPWorst).
    std::ofstream(dir_ / "circles.txt", std::ios::binary) << [] {
      std::string circles;
      for (int i = 0; i < 999; ++i) circles += "\xE2\x83\x9D";
      return circles + "\n";
    }();
    std::ofstream(dir_ / "empty.txt", std::ios::binary).flush();
  }
  ~Files() { std::filesystem::remove_all(dir_); }
  std::u16string Text() const { return (dir_ / "text.txt").u16string(); }
  std::u16string Cjk() const { return (dir_ / "cjk.txt").u16string(); }
  std::u16string Arabic() const { return (dir_ / "arabic.txt").u16string(); }
  std::u16string Devanagari() const { return (dir_ / "devanagari.txt").u16string(); }
  std::u16string Mixed() const { return (dir_ / "mixed.txt").u16string(); }
  std::u16string Circles() const { return (dir_ / "circles.txt").u16string(); }
  std::u16string Empty() const { return (dir_ / "empty.txt").u16string(); }
  std::u16string Bmp() const { return (dir_ / "out.bmp").u16string(); }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// The files every benchmark here shares, made once.
const Files& Shared() {
  static const Files files;
  return files;
}

// One page drawn from `text` over the same path, call after call.
void DrawPages(benchmark::State& state, const std::u16string& text, const char* label) {
  const std::u16string bmp = Shared().Bmp();
  const int fontHeight = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Text2BMP(bmp.c_str(), text.c_str(), 480, 640, fontHeight));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(label);
}

void BM_Text2BMP(benchmark::State& state) { DrawPages(state, Shared().Text(), "640x480, 60 lines of 80 characters"); }
BENCHMARK(BM_Text2BMP)->ArgName("fontHeight")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Text2BMPCjk(benchmark::State& state) {
  DrawPages(state, Shared().Cjk(), "640x480, 60 lines of 40 CJK ideographs");
}
BENCHMARK(BM_Text2BMPCjk)->ArgName("fontHeight")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Text2BMPArabic(benchmark::State& state) {
  DrawPages(state, Shared().Arabic(), "640x480, 60 lines of Arabic words, shaped right to left");
}
BENCHMARK(BM_Text2BMPArabic)->ArgName("fontHeight")->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Text2BMPDevanagari(benchmark::State& state) {
  DrawPages(state, Shared().Devanagari(), "640x480, 60 lines of Devanagari words, shaped");
}
BENCHMARK(BM_Text2BMPDevanagari)->ArgName("fontHeight")->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Text2BMPMixed(benchmark::State& state) {
  DrawPages(state, Shared().Mixed(), "640x480, 60 lines of five scripts, shaped, marks above the lines");
}
BENCHMARK(BM_Text2BMPMixed)->ArgName("fontHeight")->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest page the limits allow (16384 x 5461, 256 MiB of pixels) at the
// largest font height: 999 enclosing circles, each glyph as large as the
// line, all in one place; and the same page with no text, its floor.
void LargestPage(benchmark::State& state, const std::u16string& text, const char* label) {
  const std::u16string bmp = Shared().Bmp();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Text2BMP(bmp.c_str(), text.c_str(), 5461, 16384, 4096));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(label);
}
void BM_Text2BMPWorst(benchmark::State& state) {
  LargestPage(state, Shared().Circles(), "16384x5461 at 4096, 999 stacked enclosing circles");
}
BENCHMARK(BM_Text2BMPWorst)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Text2BMPLargestEmpty(benchmark::State& state) {
  LargestPage(state, Shared().Empty(), "16384x5461 at 4096, no text: the worst case's floor");
}
BENCHMARK(BM_Text2BMPLargestEmpty)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Floor(benchmark::State& state) {
  const std::u16string bmp = (Shared().Dir() / "floor.bmp").u16string();
  constexpr std::size_t kHeaderBytes = 54, kPixelBytes = 640 * 480 * 3;
  for (auto _ : state) {
    std::vector<std::uint8_t> page(kHeaderBytes + kPixelBytes, 0xFF);
    benchmark::DoNotOptimize(page.data());
    platform::ReplacedOutput output(bmp.c_str());
    if (!output || std::fwrite(page.data(), 1, page.size(), output.Stream()) != page.size() || !output.Commit()) {
      std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("the same 921,654 bytes, replacing one path, nothing drawn");
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Text2BMPNewPath(benchmark::State& state) {
  const std::u16string text = Shared().Text();
  const std::filesystem::path bmp = Shared().Dir() / "new.bmp";
  const std::u16string wide = bmp.u16string();
  const int fontHeight = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Text2BMP(wide.c_str(), text.c_str(), 480, 640, fontHeight));
    state.PauseTiming();
    std::filesystem::remove(bmp);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("640x480, 60 lines of 80 characters, new file");
}
BENCHMARK(BM_Text2BMPNewPath)->ArgName("fontHeight")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
