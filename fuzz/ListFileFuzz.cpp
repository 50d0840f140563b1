// The list files of a slideshow: any bytes read back as the lines a text-mode
// reader gives, and any line read as an angle, rounded to the nearest float.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "slideshow/ListFile.h"

namespace {

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// The angle must be the float nearest to what strtod gives in the "C"
// locale, ties to even, infinite from FLT_MAX plus half an ulp on.
void CheckAngle(const std::string& line) {
  std::size_t used = 0;
  const float angle = slideshow::ParseAngle(line, &used);
  char* end = nullptr;
  const double exact = strtod_l(line.c_str(), &end, CLocale());
  // The hosts warn of what follows the number: it must end where strtod's does.
  FUZZ_CHECK(used == static_cast<std::size_t>(end - line.c_str()), line);
  if (std::isnan(exact)) {
    FUZZ_CHECK(std::isnan(angle), line);
    return;
  }
  FUZZ_CHECK(std::signbit(angle) == std::signbit(exact), line);
  constexpr double kInfinityFrom = 0x1.ffffffp127;
  if (std::fabs(exact) >= kInfinityFrom) {
    FUZZ_CHECK(std::isinf(angle), line);
    return;
  }
  FUZZ_CHECK(std::isfinite(angle), line);
  const double error = std::fabs(static_cast<double>(angle) - exact);
  for (const float toward : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    const float neighbour = std::nextafter(angle, toward);
    if (!std::isfinite(neighbour)) continue;
    const double other = std::fabs(static_cast<double>(neighbour) - exact);
    FUZZ_CHECK(error <= other, line);
    if (error == other) {  // a tie goes to the even significand
      std::uint32_t bits;
      std::memcpy(&bits, &angle, sizeof bits);
      FUZZ_CHECK((bits & 1u) == 0 || angle == 0.0f, line);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Numbers must read alike whatever the host's locale: a decimal comma here.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "de_DE");
  fuzz::PrivateDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::InDir("list.txt");
  static const std::u16string widePath = fuzz::Wide(path);
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(path, text);

  const std::vector<std::string> expected = fuzz::TextModeLines(text, slideshow::kMaxLineBytes);
  // The first lines only, as many as the caller asks for.
  const std::size_t maxLines = size % 7 == 0 ? 3 : std::numeric_limits<std::size_t>::max();
  const std::vector<std::string> lines = slideshow::ReadListFile(widePath.c_str(), maxLines);
  const std::size_t want = std::min(expected.size(), maxLines);
  FUZZ_CHECK(lines.size() == want, std::to_string(lines.size()) + " lines, not " + std::to_string(want));
  for (std::size_t i = 0; i < want; ++i) {
    FUZZ_CHECK(lines[i] == expected[i], "line " + std::to_string(i));
    CheckAngle(lines[i]);
  }
  CheckAngle(text);
  return 0;
}
