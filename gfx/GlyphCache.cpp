#include "gfx/GlyphCache.h"

#include <algorithm>
#include <utility>

namespace gfx {
namespace {

// What an entry in a map costs beside its mask: the map's node with its
// link, a bucket slot, and the allocator's headers of node and mask. The
// masks of empty or missing glyphs are small or nothing, and without this
// share a text of many distinct code points grows the map without bound.
constexpr std::size_t kNodeBytes =
    sizeof(std::pair<const std::uint64_t, GlyphCache::Entry>) + 4 * sizeof(void*);

std::uint64_t IndexKey(std::size_t slot, std::uint32_t index) {
  return (std::uint64_t{slot} << 32) | index;
}

}  // namespace

std::size_t GlyphCache::Count() const {
  const auto loaded = [](const Entry& entry) { return entry.loaded; };
  return others_.size() + indexed_.size() +
         static_cast<std::size_t>(std::count_if(latin1_.begin(), latin1_.end(), loaded));
}

void GlyphCache::MakeOverWhite(Entry& entry) {
  entry.overWhite.resize(entry.coverage.size() * 3);
  for (std::size_t i = 0; i < entry.coverage.size(); ++i) {
    const auto keep = static_cast<std::uint8_t>(255u - entry.coverage[i]);
    entry.overWhite[3 * i] = entry.overWhite[3 * i + 1] = entry.overWhite[3 * i + 2] = keep;
  }
}

// Out of line, so that ByCodePoint's look into the array stays small enough
// to be inlined into every character's call.
const GlyphCache::Entry& GlyphCache::FindCodePoint(char32_t codePoint, bool needMask, Loader load) {
  if (codePoint < latin1_.size()) {
    Entry& kept = latin1_[codePoint];
    if (!LoadToKeep(needMask, 0, load)) return scratch_;
    kept = std::move(scratch_);
    return kept;
  }
  if (const auto found = others_.find(codePoint); found != others_.end()) return found->second;
  if (!LoadToKeep(needMask, kNodeBytes, load)) return scratch_;
  return others_[codePoint] = std::move(scratch_);
}

const GlyphCache::Entry& GlyphCache::FindIndex(std::size_t slot, std::uint32_t index, bool needMask,
                                               Loader load) {
  const std::uint64_t key = IndexKey(slot, index);
  if (const auto found = indexed_.find(key); found != indexed_.end()) return found->second;
  if (!LoadToKeep(needMask, kNodeBytes, load)) return scratch_;
  return indexed_[key] = std::move(scratch_);
}

// A glyph missing from the cache is kept while the budget lasts; the rest
// are measured, and drawn again, cut, where they show. A glyph whose mask
// would take more than kMaxKeptMaskBytes is kept cut.
bool GlyphCache::LoadToKeep(bool needMask, std::size_t overhead, Loader load) {
  if (full_ && !needMask) {
    load(scratch_, 0);
    return false;
  }
  const std::size_t room = kMaxCachedBytes - std::min(kMaxCachedBytes, bytes_ + overhead);
  const std::size_t maskBytes = load(scratch_, std::min(room, kMaxKeptMaskBytes));
  const std::size_t cost = scratch_.coverage.size() + scratch_.overWhite.size() + overhead;
  if (bytes_ + cost > kMaxCachedBytes || (scratch_.cut && maskBytes <= kMaxKeptMaskBytes)) {
    full_ = true;
    return false;
  }
  bytes_ += cost;
  return true;
}

}  // namespace gfx
