// A logical font realised: its face loaded by FreeType at its pixel size,
// with the glyphs drawn so far. Internal to the graphics layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Gfx.h"
#include "platform/Raster.h"

namespace platform {

class FontEngine;

// The process-wide FreeType library; null if FreeType cannot start.
std::shared_ptr<FontEngine> AcquireFontEngine();

class FontFace {
 public:
  // Null when the font resolves to no face (see FindFontFile) or the face
  // cannot be loaded.
  static std::unique_ptr<FontFace> Load(const std::shared_ptr<FontEngine>& engine,
                                        const LogFont& font);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Baseline distance from the cell's top, and the cell height, in pixels.
  std::int32_t Ascent() const;
  std::int32_t CellHeight() const;

  // A code point the face has no glyph for is drawn from the first face of
  // the font's fallback chain that has it (see FallbackChain), at the same
  // nominal size, on the same baseline, with its own advance; a format
  // character the face lacks draws nothing and advances nothing. What no
  // face has, and every control character, is the face's missing glyph.
  std::int32_t Advance(char32_t codePoint);

  struct Glyph {
    CoverageMask mask;
    std::int32_t left = 0;     // mask's left edge right of the pen
    std::int32_t top = 0;      // mask's top row above the baseline
    std::int32_t advance = 0;  // pen movement
  };
  // The mask stays valid until the next Render or Advance.
  Glyph Render(char32_t codePoint);

  // Glyphs are kept for reuse up to kMaxCachedBytes of masks and entries;
  // the rest are drawn again each time. How many are kept now:
  static constexpr std::size_t kMaxCachedBytes = std::size_t{4} << 20;
  std::size_t CachedGlyphs() const;
  // How many fallback faces this face has opened so far.
  std::size_t FallbackFacesOpened() const;

  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
