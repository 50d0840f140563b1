// The faces a font draws from, by slot: 0 is the font's own face, k + 1
// face k of its fallback chain, each opened at the font's size when first
// needed; which slot draws each code point (one memo); and each face's
// glyphs loaded and rendered by FreeType into glyph cache entries.
// Internal to the graphics layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "gfx/CodePointMemo.h"
#include "gfx/FontMatch.h"
#include "gfx/Gfx.h"
#include "gfx/GlyphCache.h"

namespace gfx {

// The FreeType library of the process. FreeType asks that faces of one
// library be created and released one at a time; the mutex does that.
class FontEngine {
 public:
  struct LibraryDone {
    void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
  };
  struct FaceDone {
    FontEngine* engine;
    void operator()(FT_Face face) const noexcept;
  };
  using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDone>;

  explicit FontEngine(FT_Library library) : library_(library) {}
  FacePtr OpenFace(const std::string& file, int index);

 private:
  std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
  std::mutex mutex_;
};

// A face loaded at the size the font is drawn at, styled as its match says.
struct SizedFace {
  FontEngine::FacePtr face;
  FontMatch match;
  bool bilevel = false;  // drawn without grey at this size (its gasp table)
};

class FaceSlots {
 public:
  static constexpr std::size_t kPrimary = 0;

  // Null when the font resolves to no face or the face cannot be loaded.
  static std::unique_ptr<FaceSlots> Open(const std::shared_ptr<FontEngine>& engine,
                                         const LogFont& font);

  std::int32_t Ascent() const { return ascent_; }
  std::int32_t CellHeight() const { return cellHeight_; }
  std::int64_t EmPixels64() const { return emPixels64_; }

  // How many slots there are: 1 and the fallback chain's faces.
  std::size_t Count();
  // The face at the slot, opened when first asked; null if it cannot be.
  SizedFace* Sized(std::size_t slot);
  // How many fallback faces have been opened so far.
  std::size_t FallbacksOpened() const { return fallbacksOpened_; }

  // The slot a code point is drawn from: the primary when it has it; a
  // format character it lacks is nothing at all; else the first fallback
  // face that opens at this size and has it; a control, or what no face
  // has, is the primary's missing glyph. Found once per code point.
  std::optional<std::size_t> SlotOf(char32_t codePoint);
  // Whether the face at the slot opens at this size and has the code point.
  bool Has(std::size_t slot, char32_t codePoint);
  // The face's own glyph for the code point (its cmap); 0 when it has none.
  std::uint32_t GlyphIndex(std::size_t slot, char32_t codePoint);

  // Pixels from the pen on the baseline, x to the right, y down; left and
  // top inside, right and bottom not.
  struct Window {
    std::int64_t left, top, right, bottom;
    bool operator==(const Window&) const = default;
  };
  // Loads glyph `index` of the slot's face into entry, as GlyphCache's
  // loaders do; on error it stays an empty glyph.
  std::size_t LoadGlyph(std::size_t slot, std::uint32_t index, GlyphCache::Entry& entry,
                        std::size_t maxBytes);
  // The glyph that draws the code point (see SlotOf), alike.
  std::size_t LoadCodePoint(char32_t codePoint, GlyphCache::Entry& entry, std::size_t maxBytes);
  // The part of a cut glyph inside the window, from its outline, into out.
  void RenderCut(const GlyphCache::Entry& cut, const Window& window, GlyphCache::Entry& out);

  FaceSlots(std::shared_ptr<FontEngine> engine, LogFont font);

 private:
  const FallbackChain& Chain();
  std::optional<std::size_t> FindSlot(char32_t codePoint);
  FT_GlyphSlot LoadStyled(std::size_t slot, FT_UInt index);

  std::shared_ptr<FontEngine> engine_;  // outlives the faces
  LogFont font_;
  SizedFace primary_;
  std::int64_t emPixels64_ = 0;
  std::int32_t ascent_ = 0;
  std::int32_t cellHeight_ = 0;
  // The fallback chain, fetched when a character first needs it, and its
  // faces, each opened when a character first needs it (its face null when
  // it cannot be loaded at this size).
  std::shared_ptr<const FallbackChain> chain_;
  std::vector<std::optional<SizedFace>> fallbacks_;
  std::size_t fallbacksOpened_ = 0;
  CodePointMemo slots_;
};

}  // namespace gfx
