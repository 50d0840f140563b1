// Faces found by fontconfig (FontMatch.cpp) drawn by FreeType.
//
// What lives here across calls, for the life of the process, and its bounds:
// - The FreeType library (AcquireFontEngine): one, shared by every face.
// - Idle faces (FacePool): at most FacePool::kMaxIdle (4), the longest
//   unused dropped first. A face in use belongs to its memory context and
//   goes to the pool when the context lets it go.
// - Glyphs of each face (FontFace::Impl): the 256 Latin-1 slots, and masks
//   (each with its look over white, three times its size) and further
//   entries up to FontFace::kMaxCachedBytes (4 MiB) in all, those drawn
//   from fallback faces included.
// - Fallback faces of each face: opened when a character first needs one,
//   at most FallbackChain::kMaxFaces.
// So the fonts hold at most, beside fontconfig's own configuration and the
// fallback chains, about (4 idle + one per context in use) x (4 MiB +
// FreeType's faces and the mapped font files).
#include "platform/FontFace.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/CellMetrics.h"
#include "platform/FontMatch.h"

namespace platform {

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

// What makes two logical fonts draw alike here.
using FontKey = std::tuple<std::string, std::int32_t, bool, std::int32_t>;
FontKey KeyOf(const LogFont& font) {
  return {font.faceName, font.weight == 0 ? 400 : std::clamp(font.weight, 1, 1000),
          font.italic != 0, font.height};
}

// A face loaded at the size the font is drawn at, styled as its match says.
struct SizedFace {
  FontEngine::FacePtr face;
  FontMatch match;
};

}  // namespace

struct FontFace::Impl {
  struct Entry {
    bool loaded = false;
    std::int32_t advance = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint8_t> overWhite;  // see CoverageMask
  };

  std::shared_ptr<FontEngine> engine;  // outlives the faces
  FontEngine::FacePtr face;
  FontKey key;
  LogFont font;
  FontMatch match;
  std::int64_t emPixels64 = 0;
  std::int32_t ascent = 0;
  std::int32_t cellHeight = 0;
  std::array<Entry, 256> latin1;  // the common case without hashing
  std::unordered_map<char32_t, Entry> others;
  std::size_t cachedBytes = 0;
  bool full = false;  // a glyph did not fit the budget
  Entry scratch;
  // The fallback chain, fetched when a character first needs it, and its
  // faces, each opened when a character first needs it (null when it
  // cannot be loaded at this size).
  std::shared_ptr<const FallbackChain> chain;
  std::vector<std::optional<SizedFace>> fallbacks;
  std::size_t fallbacksOpened = 0;

  // What a glyph in others costs beside its mask: the map's node with its
  // link, a bucket slot, and the allocator's headers of node and mask. The
  // masks of empty or missing glyphs are small or nothing, and without this
  // share a text of many distinct code points grows the map without bound.
  static constexpr std::size_t kNodeBytes =
      sizeof(decltype(others)::value_type) + 4 * sizeof(void*);

  // Face k of the chain at the primary's nominal size; null if it cannot be.
  FT_Face Fallback(std::size_t k) {
    if (fallbacks.empty()) fallbacks.resize(chain->Faces().size());
    std::optional<SizedFace>& slot = fallbacks[k];
    if (!slot) {
      ++fallbacksOpened;
      slot = SizedFace{engine->OpenFace(chain->Faces()[k].file, chain->Faces()[k].index),
                       chain->Faces()[k]};
      FT_Face opened = slot->face.get();
      FT_Size_RequestRec request{};
      request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
      request.height = static_cast<FT_Long>(emPixels64);
      if (opened == nullptr || !FT_IS_SCALABLE(opened) || FT_Request_Size(opened, &request) != 0)
        slot->face.reset();
    }
    return slot->face.get();
  }

  // Loads the glyph into entry, and renders it when asked; on error it stays
  // an empty glyph. A code point the primary face lacks comes from the first
  // fallback face that has it; a format character it lacks is nothing at
  // all; a control, or what no face has, is the primary's missing glyph.
  void LoadGlyph(char32_t codePoint, Entry& entry, bool render) {
    entry = Entry{};
    entry.loaded = true;
    FT_Face source = face.get();
    const FontMatch* style = &match;
    FT_UInt index = FT_Get_Char_Index(source, codePoint);
    if (index == 0 && !IsControlCharacter(codePoint)) {
      if (IsFormatCharacter(codePoint)) return;
      if (!chain) chain = FallbackChain::For(font);
      if (const std::optional<std::size_t> k = chain->Find(codePoint)) {
        if (FT_Face fallback = Fallback(*k)) {
          if (const FT_UInt found = FT_Get_Char_Index(fallback, codePoint); found != 0) {
            source = fallback;
            index = found;
            style = &fallbacks[*k]->match;
          }
        }
      }
    }
    if (FT_Load_Glyph(source, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = source->glyph;
    if (style->oblique) FT_GlyphSlot_Oblique(slot);
    if (style->embolden) FT_GlyphSlot_Embolden(slot);
    entry.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
    if (!render || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    entry.left = slot->bitmap_left;
    entry.top = slot->bitmap_top;
    entry.width = static_cast<std::int32_t>(bitmap.width);
    entry.rows = static_cast<std::int32_t>(bitmap.rows);
    entry.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    // Rows go down by pitch, which is negative when the buffer runs upwards.
    const std::uint8_t* row = bitmap.buffer;
    if (bitmap.pitch < 0)
      row -= static_cast<std::ptrdiff_t>(bitmap.pitch) *
             (static_cast<std::ptrdiff_t>(bitmap.rows) - 1);
    for (unsigned y = 0; y < bitmap.rows; ++y, row += bitmap.pitch) {
      std::copy_n(row, bitmap.width,
                  entry.coverage.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width);
    }
    entry.overWhite.resize(entry.coverage.size() * 3);
    for (std::size_t i = 0; i < entry.coverage.size(); ++i) {
      const auto keep = static_cast<std::uint8_t>(255u - entry.coverage[i]);
      entry.overWhite[3 * i] = entry.overWhite[3 * i + 1] = entry.overWhite[3 * i + 2] = keep;
    }
  }

  // The glyph, from the cache or loaded. Once the budget is spent, an
  // advance alone is loaded without rendering the glyph.
  const Entry& Get(char32_t codePoint, bool needMask) {
    // Kept small, as every character asks it: a Latin-1 glyph drawn before
    // is one look into the array.
    if (codePoint < latin1.size() && latin1[codePoint].loaded) return latin1[codePoint];
    return Find(codePoint, needMask);
  }

  const Entry& Find(char32_t codePoint, bool needMask) {
    Entry* slot = nullptr;
    if (codePoint < latin1.size()) {
      slot = &latin1[codePoint];
    } else if (const auto found = others.find(codePoint); found != others.end()) {
      slot = &found->second;
    }
    if (slot != nullptr && slot->loaded) return *slot;
    if (full && !needMask) {
      LoadGlyph(codePoint, scratch, false);
      return scratch;
    }
    LoadGlyph(codePoint, scratch, true);
    // Glyphs are kept up to a budget; the rest are drawn again when needed.
    const std::size_t cost = scratch.coverage.size() + scratch.overWhite.size() +
                             (codePoint < latin1.size() ? 0 : kNodeBytes);
    if (cachedBytes + cost > kMaxCachedBytes) {
      full = true;
      return scratch;
    }
    cachedBytes += cost;
    if (slot == nullptr) slot = &others[codePoint];
    *slot = std::move(scratch);
    return *slot;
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
  impl->face = engine->OpenFace(match->file, match->index);
  impl->match = std::move(*match);
  FT_Face face = impl->face.get();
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

  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.height = static_cast<FT_Long>(cell.emPixels64);
  if (FT_Request_Size(face, &request) != 0) return nullptr;
  return std::make_unique<FontFace>(std::move(impl));
}

std::int32_t FontFace::Ascent() const { return impl_->ascent; }
std::int32_t FontFace::CellHeight() const { return impl_->cellHeight; }

std::size_t FontFace::CachedGlyphs() const {
  const auto loaded = [](const Impl::Entry& entry) { return entry.loaded; };
  return impl_->others.size() +
         static_cast<std::size_t>(std::ranges::count_if(impl_->latin1, loaded));
}

std::size_t FontFace::FallbackFacesOpened() const { return impl_->fallbacksOpened; }

std::int32_t FontFace::Advance(char32_t codePoint) { return impl_->Get(codePoint, false).advance; }

FontFace::Glyph FontFace::Render(char32_t codePoint) {
  const Impl::Entry& entry = impl_->Get(codePoint, true);
  return {{entry.width, entry.rows, entry.coverage, entry.overWhite},
          entry.left,
          entry.top,
          entry.advance};
}

}  // namespace platform
