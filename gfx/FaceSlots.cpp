#include "gfx/FaceSlots.h"

#include <algorithm>
#include <utility>

#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "gfx/CellMetrics.h"
#include "gfx/Smoothing.h"

namespace gfx {

void FontEngine::FaceDone::operator()(FT_Face face) const noexcept {
  const std::lock_guard<std::mutex> lock(engine->mutex_);
  FT_Done_Face(face);
}

FontEngine::FacePtr FontEngine::OpenFace(const std::string& file, int index) {
  FT_Face face = nullptr;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (FT_New_Face(library_.get(), file.c_str(), index, &face) != 0) return {nullptr, {this}};
  return {face, {this}};
}

namespace {

// Every face is drawn at the em size of the font's own face.
bool RequestNominalSize(FT_Face face, std::int64_t emPixels64) {
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.height = static_cast<FT_Long>(emPixels64);
  return FT_IS_SCALABLE(face) && FT_Request_Size(face, &request) == 0;
}

// Glyphs are loaded, measured and shaped alike: hinted outlines, for the
// target they are rendered to.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;

// Whether the face at its size is drawn bilevel: where its gasp table asks
// for no grey at its pixels per em. A face without one is drawn grey.
bool DrawsBilevel(FT_Face face) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_gasp, 0, nullptr, &length) != 0) return false;
  std::vector<FT_Byte> table(length);
  if (FT_Load_Sfnt_Table(face, TTAG_gasp, 0, table.data(), &length) != 0) return false;
  return !GaspDrawsGrey(table, face->size->metrics.y_ppem);
}

using Window = FaceSlots::Window;

// Where a loaded glyph's mask can lie, in whole pixels from the pen, y
// down: its outline's control box rounded outwards, and a pixel more on
// each side, which holds every rounding of the renderers.
Window MaskBounds(FT_GlyphSlot glyph) {
  FT_BBox box{};
  FT_Outline_Get_CBox(&glyph->outline, &box);
  const auto floorPixels = [](FT_Pos v) { return static_cast<std::int64_t>(v) >> 6; };
  const auto ceilPixels = [](FT_Pos v) { return (static_cast<std::int64_t>(v) + 63) >> 6; };
  return {floorPixels(box.xMin) - 1, -ceilPixels(box.yMax) - 1, ceilPixels(box.xMax) + 1,
          -floorPixels(box.yMin) + 1};
}

// Renders the loaded glyph, bilevel or grey as its face is drawn, and puts
// the part of its mask inside `window` (from the pen, y down) into entry. A
// bilevel pixel is full ink or none; a grey one is laid on as the platform
// lays its levels (GreyInk).
void RenderInto(FT_GlyphSlot glyph, bool bilevel, const Window& window, GlyphCache::Entry& entry) {
  if (FT_Render_Glyph(glyph, bilevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bitmap = glyph->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const std::int64_t left = glyph->bitmap_left, top = -std::int64_t{glyph->bitmap_top};
  const std::int64_t x0 = std::max(left, window.left);
  const std::int64_t x1 = std::min(left + bitmap.width, window.right);
  const std::int64_t y0 = std::max(top, window.top);
  const std::int64_t y1 = std::min(top + bitmap.rows, window.bottom);
  if (x0 >= x1 || y0 >= y1) return;
  // Inside the bitmap now, so every value fits 32 bits.
  entry.left = static_cast<std::int32_t>(x0);
  entry.top = static_cast<std::int32_t>(-y0);
  entry.width = static_cast<std::int32_t>(x1 - x0);
  entry.rows = static_cast<std::int32_t>(y1 - y0);
  entry.coverage.resize(static_cast<std::size_t>(entry.width) *
                        static_cast<std::size_t>(entry.rows));
  // Rows go down by pitch, which is negative when the buffer runs upwards.
  const std::uint8_t* row = bitmap.buffer;
  if (bitmap.pitch < 0)
    row -=
        static_cast<std::ptrdiff_t>(bitmap.pitch) * (static_cast<std::ptrdiff_t>(bitmap.rows) - 1);
  row += static_cast<std::ptrdiff_t>(bitmap.pitch) * (y0 - top);
  const auto from = static_cast<std::size_t>(x0 - left), to = static_cast<std::size_t>(x1 - left);
  auto out = entry.coverage.begin();
  for (std::int32_t y = 0; y < entry.rows; ++y, row += bitmap.pitch) {
    for (std::size_t x = from; x < to; ++x, ++out) {
      *out = mono ? static_cast<std::uint8_t>((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                  : GreyInk(row[x]);
    }
  }
  GlyphCache::MakeOverWhite(entry);
}

}  // namespace

FaceSlots::FaceSlots(std::shared_ptr<FontEngine> engine, LogFont font)
    : engine_(std::move(engine)), font_(std::move(font)) {}

std::unique_ptr<FaceSlots> FaceSlots::Open(const std::shared_ptr<FontEngine>& engine,
                                           const LogFont& font) {
  if (!engine) return nullptr;
  std::optional<FontMatch> match = MatchFont(font);
  if (!match) return nullptr;
  auto slots = std::make_unique<FaceSlots>(engine, font);
  slots->primary_.face = engine->OpenFace(match->file, match->index);
  slots->primary_.match = std::move(*match);
  FT_Face face = slots->primary_.face.get();
  if (face == nullptr || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;

  FaceMetrics metrics;
  metrics.unitsPerEm = face->units_per_EM;
  metrics.ascender = face->ascender;
  metrics.descender = face->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 != nullptr && os2->version != 0xFFFF) {
    metrics.windows = FaceMetrics::Windows{static_cast<double>(os2->usWinAscent),
                                           static_cast<double>(os2->usWinDescent)};
  }
  const CellMetrics cell = CellMetricsFor(font.height, metrics);
  slots->emPixels64_ = cell.emPixels64;
  slots->ascent_ = cell.ascent;
  slots->cellHeight_ = cell.cellHeight;
  if (!RequestNominalSize(face, cell.emPixels64)) return nullptr;
  slots->primary_.bilevel = DrawsBilevel(face);
  return slots;
}

const FallbackChain& FaceSlots::Chain() {
  if (!chain_) chain_ = FallbackChain::For(font_);
  return *chain_;
}

std::size_t FaceSlots::Count() { return 1 + Chain().Faces().size(); }

SizedFace* FaceSlots::Sized(std::size_t slot) {
  if (slot == kPrimary) return &primary_;
  const std::size_t k = slot - 1;
  if (k >= Chain().Faces().size()) return nullptr;
  if (fallbacks_.empty()) fallbacks_.resize(chain_->Faces().size());
  std::optional<SizedFace>& sized = fallbacks_[k];
  if (!sized) {
    ++fallbacksOpened_;
    const FontMatch& match = chain_->Faces()[k];
    sized = SizedFace{engine_->OpenFace(match.file, match.index), match, false};
    if (sized->face && !RequestNominalSize(sized->face.get(), emPixels64_)) sized->face.reset();
    if (sized->face) sized->bilevel = DrawsBilevel(sized->face.get());
  }
  return sized->face ? &*sized : nullptr;
}

bool FaceSlots::Has(std::size_t slot, char32_t codePoint) {
  if (slot != kPrimary && !Chain().Has(slot - 1, codePoint)) return false;
  return GlyphIndex(slot, codePoint) != 0;
}

std::uint32_t FaceSlots::GlyphIndex(std::size_t slot, char32_t codePoint) {
  const SizedFace* sized = Sized(slot);
  return sized != nullptr ? FT_Get_Char_Index(sized->face.get(), codePoint) : 0;
}

std::optional<std::size_t> FaceSlots::SlotOf(char32_t codePoint) {
  if (codePoint > CodePointMemo::kLast) return FindSlot(codePoint);
  return slots_.Get(codePoint, [this](char32_t c) { return FindSlot(c); });
}
static_assert(FallbackChain::kMaxFaces + 1 <= CodePointMemo::kMaxAnswer);

std::optional<std::size_t> FaceSlots::FindSlot(char32_t codePoint) {
  if (FT_Get_Char_Index(primary_.face.get(), codePoint) != 0 || IsControlCharacter(codePoint))
    return kPrimary;
  if (IsFormatCharacter(codePoint)) return std::nullopt;
  if (const std::optional<std::size_t> k = Chain().Find(codePoint); k && Has(*k + 1, codePoint))
    return *k + 1;
  return kPrimary;
}

// Glyph `index` of the slot's face loaded into the face's glyph slot,
// hinted for its target and styled as the match says; null on error.
FT_GlyphSlot FaceSlots::LoadStyled(std::size_t slot, FT_UInt index) {
  const SizedFace* sized = Sized(slot);
  if (sized == nullptr) return nullptr;
  FT_Face source = sized->face.get();
  const FT_Int32 target = sized->bilevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Glyph(source, index, kLoadFlags | target) != 0) return nullptr;
  FT_GlyphSlot glyph = source->glyph;
  if (sized->match.oblique) FT_GlyphSlot_Oblique(glyph);
  if (sized->match.embolden) FT_GlyphSlot_Embolden(glyph);
  return glyph;
}

std::size_t FaceSlots::LoadGlyph(std::size_t slot, std::uint32_t index, GlyphCache::Entry& entry,
                                 std::size_t maxBytes) {
  entry = GlyphCache::Entry{};
  entry.loaded = true;
  entry.slot = static_cast<std::uint8_t>(slot);  // every slot fits (see kMaxFaces)
  entry.index = index;
  FT_GlyphSlot glyph = LoadStyled(slot, index);
  if (glyph == nullptr) return 0;
  entry.advance = static_cast<std::int32_t>((glyph->advance.x + 32) >> 6);
  const Window bounds = MaskBounds(glyph);
  const auto bytes =
      static_cast<std::size_t>((bounds.right - bounds.left) * (bounds.bottom - bounds.top) * 4);
  if (bytes > maxBytes) {
    entry.cut = true;
    entry.left = static_cast<std::int32_t>(bounds.left);
    entry.top = static_cast<std::int32_t>(-bounds.top);
    entry.width = static_cast<std::int32_t>(bounds.right - bounds.left);
    entry.rows = static_cast<std::int32_t>(bounds.bottom - bounds.top);
  } else {
    RenderInto(glyph, Sized(slot)->bilevel, bounds, entry);
  }
  return bytes;
}

std::size_t FaceSlots::LoadCodePoint(char32_t codePoint, GlyphCache::Entry& entry,
                                     std::size_t maxBytes) {
  const std::optional<std::size_t> slot = SlotOf(codePoint);
  if (!slot) {
    entry = GlyphCache::Entry{};
    entry.loaded = true;
    return 0;
  }
  return LoadGlyph(*slot, GlyphIndex(*slot, codePoint), entry, maxBytes);
}

void FaceSlots::RenderCut(const GlyphCache::Entry& cut, const Window& window,
                          GlyphCache::Entry& out) {
  out.advance = cut.advance;
  out.left = out.top = out.width = out.rows = 0;
  out.coverage.clear();
  out.overWhite.clear();
  // Nothing is loaded or rendered of a glyph that shows nowhere.
  const std::int64_t left = cut.left, top = -std::int64_t{cut.top};
  if (left >= window.right || left + cut.width <= window.left || top >= window.bottom ||
      top + cut.rows <= window.top)
    return;
  FT_GlyphSlot glyph = LoadStyled(cut.slot, cut.index);
  if (glyph == nullptr) return;
  RenderInto(glyph, Sized(cut.slot)->bilevel, window, out);
}

}  // namespace gfx
