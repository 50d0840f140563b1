// Faces found by fontconfig: the system's font finder on Linux.
#include "gfx/FontFinder.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>

#include "gfx/Owned.h"

namespace gfx {
namespace {

using PatternPtr = Owned<FcPattern, FcPatternDestroy>;
using FontSetPtr = Owned<FcFontSet, FcFontSetDestroy>;
using CharSetPtr = Owned<FcCharSet, FcCharSetDestroy>;

// Families that fontconfig binds strongly to the request: the name asked for
// and its same-metric stand-ins. Weak bindings are mere fallbacks.
bool IsStronglyBound(FcPattern* request, const FcChar8* family) {
  FcPatternIter iter;
  FcPatternIterStart(request, &iter);
  if (!FcPatternFindIter(request, &iter, FC_FAMILY)) return false;
  const int count = FcPatternIterValueCount(request, &iter);
  for (int i = 0; i < count; ++i) {
    FcValue value;
    FcValueBinding binding;
    if (FcPatternIterGetValue(request, &iter, i, &value, &binding) != FcResultMatch) continue;
    if (binding == FcValueBindingWeak || value.type != FcTypeString) continue;
    if (FcStrCmpIgnoreCase(value.u.s, family) == 0) return true;
  }
  return false;
}

// The request with the configuration's and the default substitutions made.
PatternPtr Request(const LogFont& font) {
  PatternPtr request(FcPatternCreate());
  if (!request) return nullptr;
  if (!font.faceName.empty()) {
    FcPatternAddString(request.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(font.faceName.c_str()));
  }
  FcPatternAddInteger(request.get(), FC_WEIGHT, FcWeightFromOpenType(RequestedWeight(font)));
  FcPatternAddInteger(request.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, request.get(), FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(request.get());
  return request;
}

// The file of a matched face and how it is styled to look as asked.
std::optional<FontMatch> MatchOf(FcPattern* match, const LogFont& font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FontMatch found;
  found.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
  const int weight = FcWeightFromOpenType(RequestedWeight(font));
  int matchedWeight = weight;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
  FcBool embolden = FcFalse;
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  found.embolden = embolden || (weight >= FC_WEIGHT_DEMIBOLD && matchedWeight < FC_WEIGHT_DEMIBOLD);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  found.oblique = font.italic && slant == FC_SLANT_ROMAN;
  return found;
}

// A fontconfig character set, shared with the pattern it came from.
class FcCharacters final : public CharacterSet {
 public:
  explicit FcCharacters(FcCharSet* set) : set_(FcCharSetCopy(set)) {}
  bool Has(char32_t codePoint) const override { return FcCharSetHasChar(set_.get(), codePoint); }

 private:
  CharSetPtr set_;
};

}  // namespace

// The chain substitute, default substitute, match, then a check of what was
// matched, since fontconfig always matches something.
std::optional<FoundFace> FindPrimaryFace(const LogFont& font) {
  const PatternPtr request = Request(font);
  if (!request) return std::nullopt;
  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(nullptr, request.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;

  if (!font.faceName.empty()) {
    bool related = false;
    FcChar8* family = nullptr;
    for (int i = 0;
         !related && FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      related = IsStronglyBound(request.get(), family);
    }
    if (!related) return std::nullopt;
  }
  std::optional<FontMatch> found = MatchOf(match.get(), font);
  FcCharSet* charSet = nullptr;
  if (!found || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charSet) != FcResultMatch)
    return std::nullopt;
  return FoundFace{std::move(*found), std::make_shared<FcCharacters>(charSet)};
}

// The faces fontconfig sorts for the same request (its substituted pattern
// through FcFontSort, trimmed: a face that adds no code point to those
// before it is left out).
std::vector<FoundFace> FindFallbackFaces(const LogFont& font, const FontMatch& primary,
                                         std::size_t max) {
  std::vector<FoundFace> faces;
  const PatternPtr request = Request(font);
  if (!request) return faces;
  FcResult result = FcResultNoMatch;
  const FontSetPtr sorted(FcFontSort(nullptr, request.get(), FcTrue, nullptr, &result));
  if (!sorted) return faces;
  for (int i = 0; i < sorted->nfont && faces.size() < max; ++i) {
    const PatternPtr prepared(FcFontRenderPrepare(nullptr, request.get(), sorted->fonts[i]));
    if (!prepared) continue;
    std::optional<FontMatch> match = MatchOf(prepared.get(), font);
    FcCharSet* charSet = nullptr;
    if (!match || FcPatternGetCharSet(prepared.get(), FC_CHARSET, 0, &charSet) != FcResultMatch)
      continue;
    if (match->file == primary.file && match->index == primary.index) continue;
    // Outlines only: they are drawn at any size, as coverage. Faces of
    // colour bitmaps alone (emoji) and bitmap fonts are not used.
    FcBool outline = FcFalse;
    FcPatternGetBool(prepared.get(), FC_OUTLINE, 0, &outline);
    if (!outline) continue;
    const bool seen = std::ranges::any_of(faces, [&](const FoundFace& face) {
      return face.match.file == match->file && face.match.index == match->index;
    });
    if (seen) continue;
    faces.push_back({std::move(*match), std::make_shared<FcCharacters>(charSet)});
  }
  return faces;
}

}  // namespace gfx
