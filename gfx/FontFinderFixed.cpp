// The browser's font finder: no fontconfig there, so a fixed chain of faces
// bundled with the page (gfx/BundledFaces.h) stands where fontconfig's
// sorted list stands on Linux. The page writes the files into kFontFolder of
// the in-memory file system, the large ones only when a text needs them; what
// each face holds comes from the table made at build time, so the answers are
// the same before and after its file arrives.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "gfx/BundledFaces.h"
#include "gfx/FontFinder.h"

namespace gfx {
namespace {

constexpr std::string_view kFontFolder = "/fonts/";

// Names the first bundled face (Liberation Mono Bold) stands for.
constexpr std::array<std::string_view, 2> kPrimaryNames = {"courier new", "liberation mono"};

class BundledCharacters final : public CharacterSet {
 public:
  explicit BundledCharacters(std::span<const CodePointRange> ranges) : ranges_(ranges) {}

  bool Has(char32_t codePoint) const override {
    const auto after = std::upper_bound(
        ranges_.begin(), ranges_.end(), codePoint,
        [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != ranges_.begin() && codePoint <= std::prev(after)->last;
  }

 private:
  std::span<const CodePointRange> ranges_;
};

FoundFace Found(const BundledFace& face, const LogFont& font) {
  std::string path(kFontFolder);
  path += face.file;
  FontMatch match{std::move(path), face.index, face.embolden, font.italic != 0};
  return {std::move(match), std::make_shared<BundledCharacters>(face.ranges)};
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

}  // namespace

// Only the bold face is bundled: a lighter request finds nothing.
std::optional<FoundFace> FindPrimaryFace(const LogFont& font) {
  const std::string name = Lowered(font.faceName);
  if (!name.empty() &&
      std::find(kPrimaryNames.begin(), kPrimaryNames.end(), name) == kPrimaryNames.end())
    return std::nullopt;
  if (RequestedWeight(font) < 600) return std::nullopt;
  return Found(BundledFaces().front(), font);
}

std::vector<FoundFace> FindFallbackFaces(const LogFont& font, const FontMatch& primary,
                                         std::size_t max) {
  std::vector<FoundFace> faces;
  for (const BundledFace& face : BundledFaces().subspan(1)) {
    if (faces.size() == max) break;
    if (primary.file.ends_with(face.file) && primary.index == face.index) continue;
    faces.push_back(Found(face, font));
  }
  return faces;
}

}  // namespace gfx
