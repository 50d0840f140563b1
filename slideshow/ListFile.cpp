#include "slideshow/ListFile.h"

#include <cmath>
#include <limits>

#include "platform/CNumber.h"
#include "platform/TextReader.h"

namespace slideshow {

std::vector<std::string> ReadListFile(const char16_t* path, std::size_t maxLines) {
  std::vector<std::string> lines;
  platform::TextReader reader(platform::OpenInput(path));
  std::string line;
  while (lines.size() < maxLines && reader.ReadLine(line, kMaxLineBytes + 1)) {
    const bool whole = line.back() == '\n';
    if (whole) line.pop_back();
    // A line read from UTF-16 text may take more bytes than characters.
    if (line.size() > kMaxLineBytes) {
      line.resize(kMaxLineBytes);
      if (!whole) reader.SkipLine();
    }
    lines.push_back(line);
  }
  return lines;
}

float ParseAngle(const std::string& line, std::size_t* used) {
  const char* end = nullptr;
  const double value = platform::StrToDoubleC(line.c_str(), &end);
  if (used) *used = static_cast<std::size_t>(end - line.c_str());
  // Round to single precision as IEEE does, spelled out where the value lies
  // beyond the float range: from FLT_MAX plus half an ulp on it is infinite.
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kOverflow = 0x1.ffffffp127;
  const double magnitude = std::fabs(value);
  if (magnitude > kMax) {
    const float rounded = magnitude >= kOverflow ? std::numeric_limits<float>::infinity()
                                                 : std::numeric_limits<float>::max();
    return value < 0 ? -rounded : rounded;
  }
  return static_cast<float>(value);
}

}  // namespace slideshow
