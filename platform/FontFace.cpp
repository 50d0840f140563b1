// Faces found by fontconfig and drawn by FreeType.
//
// What lives here across calls, for the life of the process, and its bounds:
// - The FreeType library (AcquireFontEngine): one, shared by every face.
// - Font resolutions (MatchFont): one entry, a file path, per face name,
//   weight and italic flag asked for. Not bounded by count: the requests are
//   few (Text2BMP asks for one font).
// - Idle faces (FacePool): at most FacePool::kMaxIdle (4), the longest
//   unused dropped first. A face in use belongs to its memory context and
//   goes to the pool when the context lets it go.
// - Glyphs of each face (FontFace::Impl): the 256 Latin-1 slots, and masks
//   and further entries up to FontFace::kMaxCachedBytes (4 MiB) in all.
// So the fonts hold at most, beside fontconfig's own configuration, about
// (4 idle + one per context in use) x (4 MiB + FreeType's face and the
// mapped font file).
#include "platform/FontFace.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/CellMetrics.h"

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

struct PatternDestroy {
  void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDestroy>;

struct FontMatch {
  std::string file;
  int index = 0;
  bool embolden = false;  // no face of the asked weight: make the regular one bold
  bool oblique = false;   // no italic face: slant the upright one
};

std::int32_t RequestedWeight(const LogFont& font) {
  return font.weight == 0 ? 400 : std::clamp(font.weight, 1, 1000);
}

// What makes two logical fonts draw alike here.
using FontKey = std::tuple<std::string, std::int32_t, bool, std::int32_t>;
FontKey KeyOf(const LogFont& font) {
  return {font.faceName, RequestedWeight(font), font.italic != 0, font.height};
}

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

// The chain substitute, default substitute, match, then a check of what was
// matched, since fontconfig always matches something.
std::optional<FontMatch> ResolveFont(const LogFont& font) {
  PatternPtr request(FcPatternCreate());
  if (!request) return std::nullopt;
  const bool named = !font.faceName.empty();
  if (named) {
    FcPatternAddString(request.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(font.faceName.c_str()));
  }
  const int weight = FcWeightFromOpenType(RequestedWeight(font));
  FcPatternAddInteger(request.get(), FC_WEIGHT, weight);
  FcPatternAddInteger(request.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, request.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(request.get());

  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(nullptr, request.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;

  if (named) {
    bool related = false;
    FcChar8* family = nullptr;
    for (int i = 0;
         !related && FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      related = IsStronglyBound(request.get(), family);
    }
    if (!related) return std::nullopt;
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FontMatch found;
  found.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
  int matchedWeight = weight;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matchedWeight);
  FcBool embolden = FcFalse;
  FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
  found.embolden = embolden || (weight >= FC_WEIGHT_DEMIBOLD && matchedWeight < FC_WEIGHT_DEMIBOLD);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
  found.oblique = font.italic && slant == FC_SLANT_ROMAN;
  return found;
}

// Resolutions for the life of the process: fontconfig's answer does not
// change while it runs, and asking costs far more than drawing a line.
std::optional<FontMatch> MatchFont(const LogFont& font) {
  using Key = std::tuple<std::string, std::int32_t, bool>;
  static std::mutex mutex;
  static std::map<Key, std::optional<FontMatch>> cache;
  const Key key{font.faceName, RequestedWeight(font), font.italic != 0};
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  return cache.emplace(key, ResolveFont(font)).first->second;
}

}  // namespace

std::optional<std::string> FindFontFile(const LogFont& font) {
  std::optional<FontMatch> match = MatchFont(font);
  if (!match) return std::nullopt;
  return std::move(match->file);
}

struct FontFace::Impl {
  struct Entry {
    bool loaded = false;
    std::int32_t advance = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coverage;
  };

  std::shared_ptr<FontEngine> engine;  // outlives face
  FontEngine::FacePtr face;
  FontKey key;
  FontMatch match;
  std::int32_t ascent = 0;
  std::int32_t cellHeight = 0;
  std::array<Entry, 256> latin1;  // the common case without hashing
  std::unordered_map<char32_t, Entry> others;
  std::size_t cachedBytes = 0;
  Entry scratch;

  // What a glyph in others costs beside its mask: the map's node with its
  // link, a bucket slot, and the allocator's headers of node and mask. The
  // masks of empty or missing glyphs are small or nothing, and without this
  // share a text of many distinct code points grows the map without bound.
  static constexpr std::size_t kNodeBytes =
      sizeof(decltype(others)::value_type) + 4 * sizeof(void*);

  // Loads and renders the glyph into entry; on error it stays an empty glyph.
  void LoadGlyph(char32_t codePoint, Entry& entry) {
    entry = Entry{};
    entry.loaded = true;
    const FT_UInt index = FT_Get_Char_Index(face.get(), codePoint);
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (match.oblique) FT_GlyphSlot_Oblique(slot);
    if (match.embolden) FT_GlyphSlot_Embolden(slot);
    entry.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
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
  }

  const Entry& Get(char32_t codePoint) {
    Entry* slot = nullptr;
    if (codePoint < latin1.size()) {
      slot = &latin1[codePoint];
    } else if (const auto found = others.find(codePoint); found != others.end()) {
      slot = &found->second;
    }
    if (slot != nullptr && slot->loaded) return *slot;
    LoadGlyph(codePoint, scratch);
    // Glyphs are kept up to a budget; the rest are drawn again when needed.
    const std::size_t cost = scratch.coverage.size() + (codePoint < latin1.size() ? 0 : kNodeBytes);
    if (cachedBytes + cost > kMaxCachedBytes) return scratch;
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

std::int32_t FontFace::Advance(char32_t codePoint) { return impl_->Get(codePoint).advance; }

FontFace::Glyph FontFace::Render(char32_t codePoint) {
  const Impl::Entry& entry = impl_->Get(codePoint);
  return {{entry.width, entry.rows, entry.coverage}, entry.left, entry.top, entry.advance};
}

}  // namespace platform
