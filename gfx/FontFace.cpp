// Faces found by the font finder (FontMatch.cpp) drawn by FreeType: the
// font's slots of faces (FaceSlots), its glyph cache (GlyphCache) and its
// shaper (Shaper), behind one face.
//
// What lives here across calls, for the life of the process, and its bounds:
// - The FreeType library (AcquireFontEngine): one, shared by every face.
// - Idle faces (FacePool): at most FacePool::kMaxIdle (4), the longest
//   unused dropped first. A face in use belongs to its memory context and
//   goes to the pool when the context lets it go.
// - Glyphs of each face (GlyphCache): the 256 Latin-1 slots, and masks
//   (each with its look over white, three times its size) and further
//   entries up to GlyphCache::kMaxCachedBytes (4 MiB) in all, those drawn
//   from fallback faces included; a mask of more than
//   GlyphCache::kMaxKeptMaskBytes (1 MiB) is never kept, and a glyph not
//   kept is rendered again for each draw, and converted only where it
//   shows (so a glyph of a huge font costs what the page shows of it).
// - Shaped items of each face (Shaper): up to Shaper::kMaxShapedBytes
//   (1 MiB) of keys, glyphs and entries; and which face draws each code
//   point asked for (FaceSlots, a CodePointMemo): at most about 1.1 MiB.
// - Fallback faces of each face: opened when a character first needs one,
//   at most FallbackChain::kMaxFaces.
// So the fonts hold at most, beside the font finder's own data and the
// fallback chains, about (4 idle + one per context in use) x (6 MiB +
// FreeType's and HarfBuzz's faces and the mapped font files).
#include "gfx/FontFace.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "gfx/FaceSlots.h"
#include "gfx/FontMatch.h"

namespace gfx {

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

}  // namespace

struct FontFace::Impl {
  FontKey key;
  std::unique_ptr<FaceSlots> slots;
  GlyphCache glyphs;
  Shaper shaper;
  GlyphCache::Entry cutScratch;  // the part of a cut glyph that shows
  // Which glyph cutScratch holds, and where: the same glyph drawn again in
  // the same place (a stack of one mark) is not rendered again.
  struct CutKey {
    std::size_t slot = 0;
    std::uint32_t index = 0;
    FaceSlots::Window window{};
    bool operator==(const CutKey&) const = default;
  };
  std::optional<CutKey> cutShown;

  Impl(FontKey k, std::unique_ptr<FaceSlots> s)
      : key(std::move(k)), slots(std::move(s)), shaper(*slots, &Impl::ShapedAdvance, this) {}

  const GlyphCache::Entry& Get(char32_t codePoint, bool needMask) {
    return glyphs.ByCodePoint(codePoint, needMask,
                              [this, codePoint](GlyphCache::Entry& entry, std::size_t maxBytes) {
                                return slots->LoadCodePoint(codePoint, entry, maxBytes);
                              });
  }

  const GlyphCache::Entry& GetIndexed(std::size_t slot, std::uint32_t index, bool needMask) {
    return glyphs.ByIndex(slot, index, needMask,
                          [this, slot, index](GlyphCache::Entry& entry, std::size_t maxBytes) {
                            return slots->LoadGlyph(slot, index, entry, maxBytes);
                          });
  }

  static std::int32_t ShapedAdvance(void* owner, std::size_t slot, std::uint32_t index) {
    return static_cast<Impl*>(owner)->GetIndexed(slot, index, false).advance;
  }

  // The glyph of an entry: itself, or of a cut one the part that shows
  // inside clip with the pen at (x, y).
  Glyph GlyphOf(const GlyphCache::Entry& entry, const Rect& clip, std::int64_t x, std::int64_t y) {
    const GlyphCache::Entry* shown = &entry;
    if (entry.cut) {
      const CutKey key{
          entry.slot, entry.index, {clip.left - x, clip.top - y, clip.right - x, clip.bottom - y}};
      if (cutShown != key) {
        cutShown.reset();  // until rendered
        slots->RenderCut(entry, key.window, cutScratch);
        cutShown = key;
      }
      shown = &cutScratch;
    }
    return {{shown->width, shown->rows, shown->coverage, shown->overWhite},
            shown->left,
            shown->top,
            shown->advance};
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

// A clip that holds every glyph whole, with the pen at (0, 0).
constexpr Rect kWhole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

}  // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() { Pool().Give(std::move(impl_)); }

std::unique_ptr<FontFace> FontFace::Load(const std::shared_ptr<FontEngine>& engine,
                                         const LogFont& font) {
  if (!engine) return nullptr;
  if (std::unique_ptr<Impl> pooled = Pool().Take(KeyOf(font))) {
    return std::make_unique<FontFace>(std::move(pooled));
  }
  std::unique_ptr<FaceSlots> slots = FaceSlots::Open(engine, font);
  if (!slots) return nullptr;
  return std::make_unique<FontFace>(std::make_unique<Impl>(KeyOf(font), std::move(slots)));
}

std::int32_t FontFace::Ascent() const { return impl_->slots->Ascent(); }
std::int32_t FontFace::CellHeight() const { return impl_->slots->CellHeight(); }
std::int64_t FontFace::EmPixels64() const { return impl_->slots->EmPixels64(); }

std::size_t FontFace::CachedGlyphs() const { return impl_->glyphs.Count(); }

std::size_t FontFace::FallbackFacesOpened() const { return impl_->slots->FallbacksOpened(); }

std::int32_t FontFace::Advance(char32_t codePoint) { return impl_->Get(codePoint, false).advance; }

FontFace::Glyph FontFace::Render(char32_t codePoint, const Rect& clip, std::int64_t x,
                                 std::int64_t y) {
  return impl_->GlyphOf(impl_->Get(codePoint, true), clip, x, y);
}

FontFace::Glyph FontFace::Render(char32_t codePoint) { return Render(codePoint, kWhole, 0, 0); }

FontFace::Glyph FontFace::RenderGlyph(std::size_t slot, std::uint32_t index, const Rect& clip,
                                      std::int64_t x, std::int64_t y) {
  return impl_->GlyphOf(impl_->GetIndexed(slot, index, true), clip, x, y);
}

FontFace::Glyph FontFace::RenderGlyph(std::size_t slot, std::uint32_t index) {
  return RenderGlyph(slot, index, kWhole, 0, 0);
}

std::optional<std::size_t> FontFace::SlotOf(char32_t codePoint) {
  return impl_->slots->SlotOf(codePoint);
}

bool FontFace::SlotHas(std::size_t slot, char32_t codePoint) {
  return impl_->slots->Has(slot, codePoint);
}

std::size_t FontFace::Slots() { return impl_->slots->Count(); }

std::uint32_t FontFace::GlyphIndex(std::size_t slot, char32_t codePoint) {
  return impl_->slots->GlyphIndex(slot, codePoint);
}

void FontFace::Shape(std::size_t slot, std::span<const std::uint32_t> line, std::size_t start,
                     std::size_t length, bool rightToLeft, std::uint32_t script,
                     std::vector<ShapedGlyph>& out) {
  impl_->shaper.Shape(slot, line, start, length, rightToLeft, script, out);
}

}  // namespace gfx
