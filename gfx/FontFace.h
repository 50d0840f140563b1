// A logical font realised: its faces (FaceSlots) at its pixel size, the
// glyphs drawn so far (GlyphCache) and its text shaped so far (Shaper),
// behind one face. Internal to the graphics layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/Gfx.h"
#include "gfx/GlyphCache.h"
#include "gfx/Raster.h"
#include "gfx/Shaper.h"

namespace gfx {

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
  // The em size that every face of the font is drawn at, 1/64 pixel.
  std::int64_t EmPixels64() const;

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
  // The glyph and its mask: whole, or, for a glyph that is not kept (larger
  // than kMaxKeptMaskBytes, or once the budget is spent), only the part of
  // it inside clip when the pen is at (x, y) on the baseline, which is all
  // that is rendered of it. The mask stays valid until the next Render,
  // RenderGlyph or Advance.
  Glyph Render(char32_t codePoint, const Rect& clip, std::int64_t x, std::int64_t y);
  Glyph Render(char32_t codePoint);  // whole

  // Shaped text addresses faces by slot: 0 is the font's own face, k + 1
  // face k of its fallback chain (opened when first needed).
  static constexpr std::size_t kPrimary = 0;
  // The slot that Render draws the code point from; nullopt for a format
  // character that the primary lacks, which draws nothing.
  std::optional<std::size_t> SlotOf(char32_t codePoint);
  // Whether the face at the slot opens at this size and has the code point.
  bool SlotHas(std::size_t slot, char32_t codePoint);
  // How many slots there are: 1 and the fallback chain's faces.
  std::size_t Slots();
  // The face's own glyph for the code point (its cmap); 0 when it has none.
  std::uint32_t GlyphIndex(std::size_t slot, char32_t codePoint);

  using ShapedGlyph = gfx::ShapedGlyph;
  // See Shaper::Shape: line[start, start + length) shaped in the slot's
  // face with the rest of the line as its context.
  static constexpr std::size_t kMaxShapedBytes = Shaper::kMaxShapedBytes;
  void Shape(std::size_t slot, std::span<const std::uint32_t> line, std::size_t start,
             std::size_t length, bool rightToLeft, std::uint32_t script,
             std::vector<ShapedGlyph>& out);
  // A glyph by its index in the slot's face; kept and cut as Render's are.
  Glyph RenderGlyph(std::size_t slot, std::uint32_t index, const Rect& clip, std::int64_t x,
                    std::int64_t y);
  Glyph RenderGlyph(std::size_t slot, std::uint32_t index);  // whole

  // Glyphs are kept for reuse up to kMaxCachedBytes of masks and entries,
  // each mask (with its look over white) at most kMaxKeptMaskBytes; the
  // rest are drawn again each time. How many are kept now:
  static constexpr std::size_t kMaxCachedBytes = GlyphCache::kMaxCachedBytes;
  static constexpr std::size_t kMaxKeptMaskBytes = GlyphCache::kMaxKeptMaskBytes;
  std::size_t CachedGlyphs() const;
  // How many fallback faces this face has opened so far.
  std::size_t FallbackFacesOpened() const;

  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
