// Fonts found by the system's font finder (FontFinder.h): the face a logical
// font resolves to, and the faces that stand behind it for the characters it
// lacks. Internal to the graphics layer; FontFace loads what is found here
// with FreeType.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/Gfx.h"

namespace gfx {

// The weight a logical font asks for: 0 is normal (400), the rest held to
// 1..1000.
std::int32_t RequestedWeight(const LogFont& font);

// What makes two logical fonts resolve to the same faces: face name,
// requested weight and italic flag.
using RequestKey = std::tuple<std::string, std::int32_t, bool>;
RequestKey RequestKeyOf(const LogFont& font);

struct FontMatch {
  std::string file;
  int index = 0;
  bool embolden = false;  // no face of the asked weight: make the regular one bold
  bool oblique = false;   // no italic face: slant the upright one
};

// The face of a logical font (see FindFontFile), resolved once per face
// name, weight and italic flag for the life of the process.
std::optional<FontMatch> MatchFont(const LogFont& font);

// Control characters (C0, DEL, C1) and format characters (general category
// Cf). Neither is looked for in another face: a control draws as the face
// has it, a format character the face lacks draws nothing.
bool IsControlCharacter(char32_t codePoint);
bool IsFormatCharacter(char32_t codePoint);

// The faces the finder puts behind the primary, best first: fontconfig's
// sorted list for the same request on Linux, the bundled chain in the
// browser. The primary and faces without outlines are left out, at most
// kMaxFaces of them, each styled as the primary is (emboldened when it has
// no bold, slanted when it has no italic).
class FallbackChain {
 public:
  static constexpr std::size_t kMaxFaces = 24;

  // Built once per face name, weight and italic flag for the life of the
  // process, at the first call; never null.
  static std::shared_ptr<const FallbackChain> For(const LogFont& font);
  // How many chains have been built in this process.
  static std::size_t Built();

  ~FallbackChain();
  FallbackChain(const FallbackChain&) = delete;
  FallbackChain& operator=(const FallbackChain&) = delete;

  const std::vector<FontMatch>& Faces() const { return faces_; }
  // The first face whose character set holds the code point, by its place
  // in Faces(); nullopt when none does. Each answer is found once.
  std::optional<std::size_t> Find(char32_t codePoint) const;
  // Whether face k's character set holds the code point.
  bool Has(std::size_t k, char32_t codePoint) const;

  struct Sets;
  explicit FallbackChain(const LogFont& font);

 private:
  std::vector<FontMatch> faces_;
  std::unique_ptr<Sets> sets_;
};

}  // namespace gfx
