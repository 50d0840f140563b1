// Text2BMP end to end, through its C ABI: any text bytes (any encoding, with
// or without a byte-order mark, NULs, CRs, tabs, long lines; scripts that
// are shaped, right-to-left and bidirectional text, combining marks, from
// the seeds and text2bmp_fuzz.dict) at small sizes and any font height, and
// in a few runs large pages at large heights. The call must come back with
// a whole BMP of the asked size, or no file, and draw nothing left of the
// text's rectangle, nor (for ASCII text) above it while the lines go down.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <sanitizer/lsan_interface.h>
#include <string>
#include <string_view>

#include <inkplate.h>
#include "fuzz/FuzzSupport.h"

namespace {

std::uint32_t U32At(const fuzz::Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16At(const fuzz::Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

void CheckBitmap(const fuzz::Bytes& bmp, int width, int height, int fontHeight, bool blank, bool ascii) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t pixels = stride * static_cast<std::size_t>(height);
  FUZZ_CHECK(bmp.size() == 54 + pixels, "file size " + std::to_string(bmp.size()));
  FUZZ_CHECK(bmp[0] == 'B' && bmp[1] == 'M', "bfType");
  FUZZ_CHECK(U32At(bmp, 2) == bmp.size(), "bfSize");
  FUZZ_CHECK(U32At(bmp, 6) == 0 && U32At(bmp, 10) == 54, "bfReserved, bfOffBits");
  FUZZ_CHECK(U32At(bmp, 14) == 40, "biSize");
  FUZZ_CHECK(U32At(bmp, 18) == static_cast<std::uint32_t>(width), "biWidth");
  FUZZ_CHECK(U32At(bmp, 22) == static_cast<std::uint32_t>(height), "biHeight");
  FUZZ_CHECK(U16At(bmp, 26) == 1 && U16At(bmp, 28) == 24, "biPlanes, biBitCount");
  FUZZ_CHECK(U32At(bmp, 30) == 0 && U32At(bmp, 34) == pixels, "biCompression, biSizeImage");
  for (std::size_t at = 38; at < 54; at += 4) FUZZ_CHECK(U32At(bmp, at) == 0, "header field " + std::to_string(at));
  // Line k is drawn into (1, 1 + k * fontHeight, width, height): the left
  // column stays white, and so does the top row (the last in the file)
  // unless the lines step upwards or marks rise above the first line (which
  // ASCII text, Latin-1 and kept to its lines, has none of).
  if (fontHeight >= 0 && ascii) {
    const std::size_t top = 54 + (static_cast<std::size_t>(height) - 1) * stride;
    for (std::size_t x = 0; x < static_cast<std::size_t>(width) * 3; ++x)
      FUZZ_CHECK(bmp[top + x] == 0xFF, "white above the text's rectangle");
  }
  for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
    for (std::size_t channel = 0; channel < 3; ++channel)
      FUZZ_CHECK(bmp[54 + row * stride + channel] == 0xFF, "white left of the text's rectangle");
  }
  if (blank) {
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
      for (std::size_t x = 0; x < static_cast<std::size_t>(width) * 3; ++x) {
        FUZZ_CHECK(bmp[54 + row * stride + x] == 0xFF, "white where nothing is drawn");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The first call starts fontconfig, which loses 256 bytes parsing its
  // configuration once per process (Debian 12's 2.14): not ours to free.
  const std::string text = fuzz::InDir("in.txt"), bmp = fuzz::InDir("out.bmp");
  fuzz::WriteFile(text, "x\n");
  __lsan_disable();
  Text2BMP(fuzz::Wide(bmp).c_str(), fuzz::Wide(text).c_str(), 8, 8, 16);
  __lsan_enable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string textPath = fuzz::InDir("in.txt"), bmpPath = fuzz::InDir("out.bmp");
  static const std::u16string wideText = fuzz::Wide(textPath), wideBmp = fuzz::Wide(bmpPath);
  // Four font heights at a time, so that the realised faces stay pooled;
  // sizes mostly small so that a run stays fast, with the refused ones.
  static const int kFontHeights[] = {16, 1, -9, 0, 40, -4096, 5000, INT_MAX, INT_MIN, -1};
  static const int kBadSides[] = {0, -1, INT_MIN, INT_MAX, 16385, 20000};
  // One run in 128 draws a large page at a large font height, where each
  // glyph costs what it covers: no text may take seconds there.
  static const int kLargeSides[] = {512, 2048, 4096};
  static const int kLargeFontHeights[] = {4096, -4096, 1000, -2000};
  FuzzedDataProvider in(data, size);
  const bool large = in.ConsumeIntegralInRange(0, 127) == 0;
  auto side = [&] {
    if (large) return in.PickValueInArray(kLargeSides);
    return in.ConsumeIntegralInRange(0, 15) == 0 ? in.PickValueInArray(kBadSides) : in.ConsumeIntegralInRange(1, 48);
  };
  const int width = side();
  const int height = side();
  const std::uint8_t pick = in.ConsumeIntegral<std::uint8_t>();
  const int fontHeight = large        ? kLargeFontHeights[pick % 4]
                         : pick < 240 ? kFontHeights[pick % 4]
                                      : kFontHeights[4 + pick % 6];
  const bool twice = in.ConsumeIntegralInRange(0, 7) == 0;
  const std::string text = in.ConsumeRemainingBytesAsString();

  fuzz::WriteFile(textPath, text);
  fuzz::RemoveFile(bmpPath);
  FUZZ_CHECK(Text2BMP(wideBmp.c_str(), wideText.c_str(), height, width, fontHeight) == 999, "result");
  const std::optional<fuzz::Bytes> bmp = fuzz::ReadFile(bmpPath);
  const bool drawable = large || (width >= 1 && width <= 48 && height >= 1 && height <= 48);
  FUZZ_CHECK(bmp.has_value() == drawable, "a file exactly for the sizes that have a bitmap");
  if (!bmp) return 0;
  // A byte-order mark alone is no text either.
  const bool blank = text.empty() || text == "\xEF\xBB\xBF" || text == "\xFF\xFE" || text == "\xFE\xFF";
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  CheckBitmap(*bmp, width, height, fontHeight, blank, ascii);
  const auto startsWithMark = [](std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  };
  if (text.starts_with("\xEF\xBB\xBF") && !startsWithMark(std::string_view(text).substr(3))) {
    // A UTF-8 mark changes nothing: the text without it draws the same.
    // Only the first mark is one; bytes that would read as a mark once it
    // is gone are text.
    fuzz::WriteFile(textPath, text.substr(3));
    fuzz::RemoveFile(bmpPath);
    Text2BMP(wideBmp.c_str(), wideText.c_str(), height, width, fontHeight);
    FUZZ_CHECK(fuzz::ReadFile(bmpPath) == bmp, "the text without its UTF-8 mark draws the same");
    fuzz::WriteFile(textPath, text);
  }
  if (twice) {
    // The same call draws the same pixels: nothing depends on memory left
    // over from an earlier call.
    fuzz::RemoveFile(bmpPath);
    Text2BMP(wideBmp.c_str(), wideText.c_str(), height, width, fontHeight);
    FUZZ_CHECK(fuzz::ReadFile(bmpPath) == bmp, "a second call draws the same");
  }
  return 0;
}
