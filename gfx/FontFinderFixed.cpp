// The browser's font finder: no fontconfig there, so a fixed chain of faces
// bundled with the page stands where fontconfig's sorted list stands on
// Linux, in the order Debian's fontconfig sorts the same faces for "Courier
// New" bold. The page writes the files into kFontFolder of the in-memory
// file system, the large ones only when a text needs them; a face's
// character set is read from its file when the file is there.
#include <hb.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string>
#include <string_view>

#include "gfx/FontFinder.h"
#include "gfx/Owned.h"

namespace gfx {
namespace {

constexpr std::string_view kFontFolder = "/fonts/";

struct BundledFace {
  std::string_view file;
  int index;
  bool embolden;  // a regular face standing behind a bold request
};

// Liberation Mono Bold stands for Courier New, as on Linux.
constexpr BundledFace kPrimary = {"LiberationMono-Bold.ttf", 0, false};
constexpr std::array<std::string_view, 2> kPrimaryNames = {"courier new", "liberation mono"};
// Behind it: monospaced Latin, Greek, Cyrillic, Arabic; CJK (WenQuanYi Micro
// Hei Mono, face 1 of its collection); Hebrew and what else DejaVu Sans
// holds; Devanagari.
constexpr std::array<BundledFace, 4> kChain = {{
    {"DejaVuSansMono-Bold.ttf", 0, false},
    {"wqy-microhei.ttc", 1, true},
    {"DejaVuSans-Bold.ttf", 0, false},
    {"Lohit-Devanagari.ttf", 0, true},
}};

// The code points of a bundled face's character map, read at the first
// question after its file has arrived.
class BundledCharacters final : public CharacterSet {
 public:
  BundledCharacters(std::string path, int index) : path_(std::move(path)), index_(index) {}

  bool Has(char32_t codePoint) const override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!set_ && !Read()) return false;
    return hb_set_has(set_.get(), codePoint);
  }

 private:
  bool Read() const {
    hb_blob_t* blob = hb_blob_create_from_file(path_.c_str());
    const bool present = hb_blob_get_length(blob) != 0;
    if (present) {
      hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index_));
      set_.reset(hb_set_create());
      hb_face_collect_unicodes(face, set_.get());
      hb_face_destroy(face);
    }
    hb_blob_destroy(blob);
    return present;
  }

  std::string path_;
  int index_;
  mutable std::mutex mutex_;
  mutable Owned<hb_set_t, hb_set_destroy> set_;
};

FoundFace Found(const BundledFace& face, const LogFont& font) {
  std::string path(kFontFolder);
  path += face.file;
  auto characters = std::make_shared<BundledCharacters>(path, face.index);
  FontMatch match{std::move(path), face.index, face.embolden, font.italic != 0};
  return {std::move(match), std::move(characters)};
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
  return Found(kPrimary, font);
}

std::vector<FoundFace> FindFallbackFaces(const LogFont& font, const FontMatch& primary,
                                         std::size_t max) {
  std::vector<FoundFace> faces;
  for (const BundledFace& face : kChain) {
    if (faces.size() == max) break;
    if (primary.file.ends_with(face.file) && primary.index == face.index) continue;
    faces.push_back(Found(face, font));
  }
  return faces;
}

}  // namespace gfx
