// The system's part of font matching, behind FontMatch: the face a logical
// font resolves to and the faces that stand behind it, each with the code
// points it holds. Over fontconfig on Linux (FontFinderFontconfig.cpp), a
// fixed chain of bundled faces in the browser (FontFinderFixed.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/FontMatch.h"

namespace gfx {

// The code points a face holds, as its finder knows them.
class CharacterSet {
 public:
  virtual ~CharacterSet() = default;
  virtual bool Has(char32_t codePoint) const = 0;
};

struct FoundFace {
  FontMatch match;
  std::shared_ptr<const CharacterSet> characters;  // never null
};

// The face that stands for the logical font's name, weight and slant;
// nullopt when none does.
std::optional<FoundFace> FindPrimaryFace(const LogFont& font);

// The faces behind the primary, best first: outlines only, the primary left
// out, at most `max`, each styled as the primary is.
std::vector<FoundFace> FindFallbackFaces(const LogFont& font, const FontMatch& primary,
                                         std::size_t max);

}  // namespace gfx
