// Faces found by the font finder (FontMatch.cpp) drawn by FreeType.
//
// What lives here across calls, for the life of the process, and its bounds:
// - The FreeType library (AcquireFontEngine): one, shared by every face.
// - Idle faces (FacePool): at most FacePool::kMaxIdle (4), the longest
//   unused dropped first. A face in use belongs to its memory context and
//   goes to the pool when the context lets it go.
// - Glyphs of each face (FontFace::Impl): the 256 Latin-1 slots, and masks
//   (each with its look over white, three times its size) and further
//   entries up to FontFace::kMaxCachedBytes (4 MiB) in all, those drawn
//   from fallback faces included; a mask of more than
//   FontFace::kMaxKeptMaskBytes (1 MiB) is never kept, and a glyph not
//   kept is rendered again for each draw, and converted only where it
//   shows (so a glyph of a huge font costs what the page shows of it).
// - Shaped texts of each face (words, see FontFace::Shape): up to
//   FontFace::kMaxShapedBytes (1 MiB) of keys, glyphs and entries; and which
//   face draws each code point asked for: at most about 1.1 MiB.
// - Fallback faces of each face: opened when a character first needs one,
//   at most FallbackChain::kMaxFaces.
// So the fonts hold at most, beside the font finder's own data and the
// fallback chains, about (4 idle + one per context in use) x (6 MiB +
// FreeType's and HarfBuzz's faces and the mapped font files).
#include "gfx/FontFace.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb.h>

#include "gfx/CellMetrics.h"
#include "gfx/FontMatch.h"
#include "gfx/Smoothing.h"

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
    void operator()(FT_Face face) const noexcept {
      const std::lock_guard<std::mutex> lock(engine->mutex_);
      FT_Done_Face(face);
    }
  };
  using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDone>;

  explicit FontEngine(FT_Library library) : library_(library) {}

  FacePtr OpenFace(const std::string& file, int index) {
    FT_Face face = nullptr;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (FT_New_Face(library_.get(), file.c_str(), index, &face) != 0) return {nullptr, {this}};
    return {face, {this}};
  }

 private:
  std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
  std::mutex mutex_;
};

std::shared_ptr<FontEngine> AcquireFontEngine() {
  static const std::shared_ptr<FontEngine> engine = []() -> std::shared_ptr<FontEngine> {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    return std::make_shared<FontEngine>(library);
  }();
  return engine;
}

namespace {

// What makes two logical fonts draw alike here: what resolves them, and
// the height.
using FontKey = std::pair<RequestKey, std::int32_t>;
FontKey KeyOf(const LogFont& font) { return {RequestKeyOf(font), font.height}; }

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

struct HbFontDestroy {
  void operator()(hb_font_t* font) const noexcept { hb_font_destroy(font); }
};
using HbFontPtr = std::unique_ptr<hb_font_t, HbFontDestroy>;
struct HbBufferDestroy {
  void operator()(hb_buffer_t* buffer) const noexcept { hb_buffer_destroy(buffer); }
};
struct HbFaceDestroy {
  void operator()(hb_face_t* face) const noexcept { hb_face_destroy(face); }
};
struct HbBlobDestroy {
  void operator()(hb_blob_t* blob) const noexcept { hb_blob_destroy(blob); }
};

// A face loaded at the size the font is drawn at, styled as its match says,
// with its HarfBuzz font once a run is shaped in it (released first).
struct SizedFace {
  FontEngine::FacePtr face;
  FontMatch match;
  bool bilevel = false;  // see DrawsBilevel
  struct {
    FontFace::Impl* impl = nullptr;
    std::size_t slot = 0;
  } shaperData;  // what the shaper's measuring call is handed
  HbFontPtr shaper;
};

}  // namespace

struct FontFace::Impl {
  struct Entry {
    bool loaded = false;
    // No mask is kept: the glyph is drawn from its outline each time, only
    // where it shows (RenderCut).
    bool cut = false;
    std::uint8_t slot = 0;  // every slot fits (see kNoSlot)
    FT_UInt index = 0;
    std::int32_t advance = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint8_t> overWhite;  // see CoverageMask
  };

  std::shared_ptr<FontEngine> engine;  // outlives the faces
  SizedFace primary;
  FontKey key;
  LogFont font;
  std::int64_t emPixels64 = 0;
  std::int32_t ascent = 0;
  std::int32_t cellHeight = 0;
  std::array<Entry, 256> latin1;  // the common case without hashing
  std::unordered_map<char32_t, Entry> others;
  // Glyphs of shaped text, by slot and glyph index (IndexKey).
  std::unordered_map<std::uint64_t, Entry> indexed;
  std::size_t cachedBytes = 0;
  bool full = false;  // a glyph did not fit the budget
  Entry scratch;
  Entry cutScratch;  // the part of a cut glyph that shows
  // The fallback chain, fetched when a character first needs it, and its
  // faces, each opened when a character first needs it (its face null when
  // it cannot be loaded at this size).
  std::shared_ptr<const FallbackChain> chain;
  std::vector<std::optional<SizedFace>> fallbacks;
  std::size_t fallbacksOpened = 0;
  // SlotOf's answers, per block of 256 code points: 0 not yet asked,
  // kNoSlot for nothing, else the slot + 1. At most about 1.1 MiB when
  // every code point has been asked for.
  static constexpr std::uint8_t kNoSlot = 0xFF;
  std::vector<std::unique_ptr<std::array<std::uint8_t, 256>>> slotAnswers;
  // The buffer that texts are shaped in, kept for the next one.
  std::unique_ptr<hb_buffer_t, HbBufferDestroy> buffer;
  // Texts shaped so far (see Shape): by slot, direction, script and code
  // points, up to kMaxShapedBytes.
  std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shaped;
  std::size_t shapedBytes = 0;
  std::u32string shapedKey;  // the key being looked up, kept for its memory

  // What a glyph in a map costs beside its mask: the map's node with its
  // link, a bucket slot, and the allocator's headers of node and mask. The
  // masks of empty or missing glyphs are small or nothing, and without this
  // share a text of many distinct code points grows the map without bound.
  static constexpr std::size_t kNodeBytes =
      sizeof(decltype(others)::value_type) + 4 * sizeof(void*);

  static std::uint64_t IndexKey(std::size_t slot, std::uint32_t index) {
    return (std::uint64_t{slot} << 32) | index;
  }

  const FallbackChain& Chain() {
    if (!chain) chain = FallbackChain::For(font);
    return *chain;
  }

  // The face at the slot, opened at the primary's nominal size when first
  // asked; null if it cannot be.
  SizedFace* Sized(std::size_t slot) {
    if (slot == kPrimary) return &primary;
    const std::size_t k = slot - 1;
    if (k >= Chain().Faces().size()) return nullptr;
    if (fallbacks.empty()) fallbacks.resize(chain->Faces().size());
    std::optional<SizedFace>& sized = fallbacks[k];
    if (!sized) {
      ++fallbacksOpened;
      const FontMatch& match = chain->Faces()[k];
      sized = SizedFace{engine->OpenFace(match.file, match.index), match, false, {}, nullptr};
      if (sized->face && !RequestNominalSize(sized->face.get(), emPixels64)) sized->face.reset();
      if (sized->face) sized->bilevel = DrawsBilevel(sized->face.get());
    }
    return sized->face ? &*sized : nullptr;
  }

  bool SlotHas(std::size_t slot, char32_t codePoint) {
    if (slot != kPrimary && !Chain().Has(slot - 1, codePoint)) return false;
    const SizedFace* sized = Sized(slot);
    return sized != nullptr && FT_Get_Char_Index(sized->face.get(), codePoint) != 0;
  }

  // The slot a code point is drawn from: the primary when it has it; a
  // format character it lacks is nothing at all; else the first fallback
  // face that has it; a control, or what no face has, is the primary's
  // missing glyph.
  std::optional<std::size_t> SlotOf(char32_t codePoint) {
    if (codePoint > 0x10FFFF) return FindSlot(codePoint);
    if (slotAnswers.empty()) slotAnswers.resize(0x110000 / 256);
    auto& block = slotAnswers[codePoint / 256];
    if (!block) block = std::make_unique<std::array<std::uint8_t, 256>>();
    std::uint8_t& answer = (*block)[codePoint % 256];
    if (answer == 0) {
      const std::optional<std::size_t> found = FindSlot(codePoint);
      answer = found ? static_cast<std::uint8_t>(*found + 1) : kNoSlot;
    }
    if (answer == kNoSlot) return std::nullopt;
    return answer - 1;
  }
  static_assert(FallbackChain::kMaxFaces + 1 < kNoSlot);

  std::optional<std::size_t> FindSlot(char32_t codePoint) {
    if (FT_Get_Char_Index(primary.face.get(), codePoint) != 0 || IsControlCharacter(codePoint))
      return kPrimary;
    if (IsFormatCharacter(codePoint)) return std::nullopt;
    if (const std::optional<std::size_t> k = Chain().Find(codePoint);
        k && SlotHas(*k + 1, codePoint))
      return *k + 1;
    return kPrimary;
  }

  // Pixels from the pen on the baseline, x to the right, y down; left and
  // top inside, right and bottom not.
  struct Window {
    std::int64_t left, top, right, bottom;
  };
  static Window WindowOf(const Rect& clip, std::int64_t x, std::int64_t y) {
    return {clip.left - x, clip.top - y, clip.right - x, clip.bottom - y};
  }

  // Glyph `index` of the slot's face loaded into the face's glyph slot,
  // hinted for its target and styled as the match says; null on error.
  FT_GlyphSlot LoadStyled(std::size_t slot, FT_UInt index) {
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

  // Where a loaded glyph's mask can lie, in whole pixels from the pen, y
  // down: its outline's control box rounded outwards, and a pixel more on
  // each side, which holds every rounding of the renderers.
  static Window MaskBounds(FT_GlyphSlot glyph) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&glyph->outline, &box);
    const auto floorPixels = [](FT_Pos v) { return static_cast<std::int64_t>(v) >> 6; };
    const auto ceilPixels = [](FT_Pos v) { return (static_cast<std::int64_t>(v) + 63) >> 6; };
    return {floorPixels(box.xMin) - 1, -ceilPixels(box.yMax) - 1, ceilPixels(box.xMax) + 1,
            -floorPixels(box.yMin) + 1};
  }

  // Renders the loaded glyph, bilevel or grey as its face is drawn, and
  // puts the part of its mask inside `window` (from the pen, y down) into
  // entry. A bilevel pixel is full ink or none; a grey one is laid on as
  // the platform lays its levels (GreyInk).
  static void RenderInto(FT_GlyphSlot glyph, bool bilevel, const Window& window, Entry& entry) {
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
      row -= static_cast<std::ptrdiff_t>(bitmap.pitch) *
             (static_cast<std::ptrdiff_t>(bitmap.rows) - 1);
    row += static_cast<std::ptrdiff_t>(bitmap.pitch) * (y0 - top);
    const auto from = static_cast<std::size_t>(x0 - left), to = static_cast<std::size_t>(x1 - left);
    auto out = entry.coverage.begin();
    for (std::int32_t y = 0; y < entry.rows; ++y, row += bitmap.pitch) {
      for (std::size_t x = from; x < to; ++x, ++out) {
        *out = mono ? static_cast<std::uint8_t>((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                    : GreyInk(row[x]);
      }
    }
    entry.overWhite.resize(entry.coverage.size() * 3);
    for (std::size_t i = 0; i < entry.coverage.size(); ++i) {
      const auto keep = static_cast<std::uint8_t>(255u - entry.coverage[i]);
      entry.overWhite[3 * i] = entry.overWhite[3 * i + 1] = entry.overWhite[3 * i + 2] = keep;
    }
  }

  // Loads glyph `index` of the slot's face into entry with its whole mask
  // when that takes at most maxBytes (with its look over white), else cut.
  // How many bytes the mask may take; on error it stays an empty glyph.
  std::size_t LoadGlyph(std::size_t slot, FT_UInt index, Entry& entry, std::size_t maxBytes) {
    entry = Entry{};
    entry.loaded = true;
    entry.slot = static_cast<std::uint8_t>(slot);
    entry.index = index;
    FT_GlyphSlot glyph = LoadStyled(slot, index);
    if (glyph == nullptr) return 0;
    entry.advance = static_cast<std::int32_t>((glyph->advance.x + 32) >> 6);
    const Window bounds = MaskBounds(glyph);
    const auto bytes =
        static_cast<std::size_t>((bounds.right - bounds.left) * (bounds.bottom - bounds.top) * 4);
    if (bytes > maxBytes) {
      entry.cut = true;
    } else {
      RenderInto(glyph, Sized(slot)->bilevel, bounds, entry);
    }
    return bytes;
  }

  // The part of a cut glyph inside the window, from its outline.
  const Entry& RenderCut(const Entry& cut, const Window& window) {
    Entry& entry = cutScratch;
    entry.advance = cut.advance;
    entry.left = entry.top = entry.width = entry.rows = 0;
    entry.coverage.clear();
    entry.overWhite.clear();
    FT_GlyphSlot glyph = LoadStyled(cut.slot, cut.index);
    if (glyph == nullptr) return entry;
    const Window bounds = MaskBounds(glyph);
    // Nothing is rendered of a glyph that shows nowhere.
    if (bounds.left >= window.right || bounds.right <= window.left || bounds.top >= window.bottom ||
        bounds.bottom <= window.top)
      return entry;
    RenderInto(glyph, Sized(cut.slot)->bilevel, window, entry);
    return entry;
  }

  // The glyph of a code point, loaded into entry.
  std::size_t LoadCodePoint(char32_t codePoint, Entry& entry, std::size_t maxBytes) {
    const std::optional<std::size_t> slot = SlotOf(codePoint);
    if (!slot) {
      entry = Entry{};
      entry.loaded = true;
      return 0;
    }
    const SizedFace* sized = Sized(*slot);
    return LoadGlyph(*slot, sized ? FT_Get_Char_Index(sized->face.get(), codePoint) : 0, entry,
                     maxBytes);
  }

  // The glyph of a code point, from the cache or loaded. Once the budget is
  // spent, an advance alone is loaded without rendering the glyph.
  const Entry& Get(char32_t codePoint, bool needMask) {
    // Kept small, as every character asks it: a Latin-1 glyph drawn before
    // is one look into the array.
    if (codePoint < latin1.size() && latin1[codePoint].loaded) return latin1[codePoint];
    return Find(codePoint, needMask);
  }

  // Out of line, so that Get's look into the array stays small enough to
  // be inlined into every character's call.
  [[gnu::noinline]] const Entry& Find(char32_t codePoint, bool needMask) {
    const bool inArray = codePoint < latin1.size();
    Entry* slot = nullptr;
    if (inArray) {
      slot = &latin1[codePoint];
    } else if (const auto found = others.find(codePoint); found != others.end()) {
      slot = &found->second;
    }
    if (slot != nullptr && slot->loaded) return *slot;
    return Keep(needMask, inArray ? 0 : kNodeBytes, slot, others, codePoint,
                [&](Entry& entry, std::size_t maxBytes) {
                  return LoadCodePoint(codePoint, entry, maxBytes);
                });
  }

  const Entry& GetIndexed(std::size_t slot, std::uint32_t index, bool needMask) {
    const std::uint64_t key = IndexKey(slot, index);
    if (const auto found = indexed.find(key); found != indexed.end()) return found->second;
    return Keep(needMask, kNodeBytes, nullptr, indexed, key,
                [&](Entry& entry, std::size_t maxBytes) {
                  return LoadGlyph(slot, index, entry, maxBytes);
                });
  }

  // Loads a glyph missing from the cache and keeps it, in `slot` or else
  // under key in map, while the budget lasts; the rest are measured, and
  // drawn again, cut, where they show. A glyph whose mask would take more
  // than kMaxKeptMaskBytes is kept cut.
  template <class Map, class Load>
  const Entry& Keep(bool needMask, std::size_t overhead, Entry* slot, Map& map,
                    const typename Map::key_type& key, Load load) {
    if (full && !needMask) {
      load(scratch, 0);
      return scratch;
    }
    const std::size_t room = kMaxCachedBytes - std::min(kMaxCachedBytes, cachedBytes + overhead);
    const std::size_t maskBytes = load(scratch, std::min(room, kMaxKeptMaskBytes));
    const std::size_t cost = scratch.coverage.size() + scratch.overWhite.size() + overhead;
    if (cachedBytes + cost > kMaxCachedBytes || (scratch.cut && maskBytes <= kMaxKeptMaskBytes)) {
      full = true;
      return scratch;
    }
    cachedBytes += cost;
    if (slot == nullptr) slot = &map[key];
    *slot = std::move(scratch);
    return *slot;
  }

  // The slot's HarfBuzz font: the face's own tables and outlines at the
  // face's size, measured with the advances its glyphs are drawn with
  // (hinted, and emboldened where the face is), so that shaped text and its
  // glyphs agree.
  // The font file is HarfBuzz's own (mapped, read by its OpenType
  // functions, which look characters up faster than FreeType's and share
  // nothing with the FreeType face), scaled to the face's size in 1/64
  // pixel.
  hb_font_t* Shaper(std::size_t slot) {
    SizedFace* sized = Sized(slot);
    if (sized == nullptr) return nullptr;
    if (!sized->shaper) {
      const FT_Face ft = sized->face.get();
      const std::unique_ptr<hb_blob_t, HbBlobDestroy> file(
          hb_blob_create_from_file(sized->match.file.c_str()));
      const std::unique_ptr<hb_face_t, HbFaceDestroy> face(
          hb_face_create(file.get(), static_cast<unsigned>(sized->match.index)));
      const HbFontPtr parent(hb_font_create(face.get()));
      const auto scale = [&](FT_Fixed factor) {
        return static_cast<int>((static_cast<std::int64_t>(factor) * ft->units_per_EM + 0x8000) >>
                                16);
      };
      hb_font_set_scale(parent.get(), scale(ft->size->metrics.x_scale),
                        scale(ft->size->metrics.y_scale));
      hb_font_set_ppem(parent.get(), ft->size->metrics.x_ppem, ft->size->metrics.y_ppem);
      sized->shaper.reset(hb_font_create_sub_font(parent.get()));
      // The face, and so its data, lives as long as the shaper.
      sized->shaperData = {this, slot};
      hb_font_set_funcs(sized->shaper.get(), AdvanceFuncs(), &sized->shaperData, nullptr);
    }
    return sized->shaper.get();
  }

  // A HarfBuzz font's own functions, but for its advances: the cached ones.
  static hb_font_funcs_t* AdvanceFuncs() {
    static hb_font_funcs_t* const funcs = [] {
      hb_font_funcs_t* made = hb_font_funcs_create();
      hb_font_funcs_set_glyph_h_advance_func(
          made,
          [](hb_font_t*, void* data, hb_codepoint_t glyph, void*) -> hb_position_t {
            const auto* face = static_cast<const decltype(SizedFace::shaperData)*>(data);
            return face->impl->GetIndexed(face->slot, glyph, false).advance * 64;
          },
          nullptr, nullptr);
      hb_font_funcs_make_immutable(made);
      return made;
    }();
    return funcs;
  }
};

namespace {

// Faces that no context uses at the moment, with the glyphs they have drawn,
// kept for the next call that realises the same font. Each face is used by
// one context at a time; the pool hands it over under its lock.
class FacePool {
 public:
  static constexpr std::size_t kMaxIdle = 4;

  std::unique_ptr<FontFace::Impl> Take(const FontKey& key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find_if(idle_.begin(), idle_.end(),
                                    [&](const auto& face) { return face->key == key; });
    if (found == idle_.end()) return nullptr;
    std::unique_ptr<FontFace::Impl> face = std::move(*found);
    idle_.erase(found);
    return face;
  }

  void Give(std::unique_ptr<FontFace::Impl> face) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.size() == kMaxIdle) idle_.erase(idle_.begin());  // the longest unused
    idle_.push_back(std::move(face));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<FontFace::Impl>> idle_;
};

FacePool& Pool() {
  static FacePool pool;
  return pool;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() { Pool().Give(std::move(impl_)); }

std::unique_ptr<FontFace> FontFace::Load(const std::shared_ptr<FontEngine>& engine,
                                         const LogFont& font) {
  if (!engine) return nullptr;
  if (std::unique_ptr<Impl> pooled = Pool().Take(KeyOf(font))) {
    return std::make_unique<FontFace>(std::move(pooled));
  }
  std::optional<FontMatch> match = MatchFont(font);
  if (!match) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->engine = engine;
  impl->key = KeyOf(font);
  impl->font = font;
  impl->primary.face = engine->OpenFace(match->file, match->index);
  impl->primary.match = std::move(*match);
  FT_Face face = impl->primary.face.get();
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
  impl->emPixels64 = cell.emPixels64;
  impl->ascent = cell.ascent;
  impl->cellHeight = cell.cellHeight;
  if (!RequestNominalSize(face, cell.emPixels64)) return nullptr;
  impl->primary.bilevel = DrawsBilevel(face);
  return std::make_unique<FontFace>(std::move(impl));
}

std::int32_t FontFace::Ascent() const { return impl_->ascent; }
std::int32_t FontFace::CellHeight() const { return impl_->cellHeight; }

std::size_t FontFace::CachedGlyphs() const {
  const auto loaded = [](const Impl::Entry& entry) { return entry.loaded; };
  return impl_->others.size() + impl_->indexed.size() +
         static_cast<std::size_t>(
             std::count_if(impl_->latin1.begin(), impl_->latin1.end(), loaded));
}

std::size_t FontFace::FallbackFacesOpened() const { return impl_->fallbacksOpened; }

std::int32_t FontFace::Advance(char32_t codePoint) { return impl_->Get(codePoint, false).advance; }

namespace {

// A clip that holds every glyph whole, with the pen at (0, 0).
constexpr Rect kWhole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

FontFace::Glyph GlyphOf(const FontFace::Impl::Entry& entry) {
  return {{entry.width, entry.rows, entry.coverage, entry.overWhite},
          entry.left,
          entry.top,
          entry.advance};
}

}  // namespace

FontFace::Glyph FontFace::Render(char32_t codePoint, const Rect& clip, std::int64_t x,
                                 std::int64_t y) {
  const Impl::Entry& entry = impl_->Get(codePoint, true);
  if (!entry.cut) return GlyphOf(entry);
  return GlyphOf(impl_->RenderCut(entry, Impl::WindowOf(clip, x, y)));
}

FontFace::Glyph FontFace::Render(char32_t codePoint) { return Render(codePoint, kWhole, 0, 0); }

FontFace::Glyph FontFace::RenderGlyph(std::size_t slot, std::uint32_t index, const Rect& clip,
                                      std::int64_t x, std::int64_t y) {
  const Impl::Entry& entry = impl_->GetIndexed(slot, index, true);
  if (!entry.cut) return GlyphOf(entry);
  return GlyphOf(impl_->RenderCut(entry, Impl::WindowOf(clip, x, y)));
}

FontFace::Glyph FontFace::RenderGlyph(std::size_t slot, std::uint32_t index) {
  return RenderGlyph(slot, index, kWhole, 0, 0);
}

std::optional<std::size_t> FontFace::SlotOf(char32_t codePoint) { return impl_->SlotOf(codePoint); }

bool FontFace::SlotHas(std::size_t slot, char32_t codePoint) {
  return impl_->SlotHas(slot, codePoint);
}

std::size_t FontFace::Slots() { return 1 + impl_->Chain().Faces().size(); }

std::uint32_t FontFace::GlyphIndex(std::size_t slot, char32_t codePoint) {
  const SizedFace* sized = impl_->Sized(slot);
  return sized != nullptr ? FT_Get_Char_Index(sized->face.get(), codePoint) : 0;
}

void FontFace::Shape(std::size_t slot, std::span<const std::uint32_t> text, bool rightToLeft,
                     std::uint32_t script, std::vector<ShapedGlyph>& out) {
  if (text.empty()) return;
  std::u32string& key = impl_->shapedKey;
  key.assign(
      {static_cast<char32_t>(slot), rightToLeft ? U'r' : U'l', static_cast<char32_t>(script)});
  for (const std::uint32_t c : text) key += static_cast<char32_t>(c);
  if (const auto found = impl_->shaped.find(key); found != impl_->shaped.end()) {
    out.insert(out.end(), found->second.begin(), found->second.end());
    return;
  }
  hb_font_t* const shaper = impl_->Shaper(slot);
  if (shaper == nullptr) return;
  if (!impl_->buffer) impl_->buffer.reset(hb_buffer_create());
  hb_buffer_t* const buffer = impl_->buffer.get();
  hb_buffer_clear_contents(buffer);
  // Lines are far shorter than HarfBuzz's int offsets (999 characters).
  hb_buffer_add_utf32(buffer, text.data(), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
  // No language: the text is shaped alike whatever the process's locale.
  hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
  hb_shape(shaper, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
  const std::size_t first = out.size();
  for (unsigned i = 0; i < count; ++i) {
    out.push_back({info[i].codepoint, info[i].cluster, position[i].x_advance, position[i].x_offset,
                   position[i].y_offset});
  }
  // Kept while the budget lasts: the key, the glyphs, and a node's share.
  const std::size_t cost = (key.size() + 1) * sizeof(char32_t) + count * sizeof(ShapedGlyph) +
                           sizeof(decltype(impl_->shaped)::value_type) + 4 * sizeof(void*);
  if (impl_->shapedBytes + cost <= kMaxShapedBytes) {
    impl_->shapedBytes += cost;
    impl_->shaped.emplace(
        key, std::vector<ShapedGlyph>(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()));
  }
}

}  // namespace gfx
