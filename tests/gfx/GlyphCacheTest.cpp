#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/GlyphCache.h"

namespace {

using gfx::GlyphCache;

// A loader without fonts: a glyph of `maskBytes` bytes of coverage (four
// times that with its look over white), its advance the code point's last
// digit; counts its calls.
struct FakeLoader {
  std::size_t maskBytes = 100;
  int calls = 0;
  std::vector<std::size_t> maxBytesSeen;
  char32_t codePoint = 0;

  std::size_t operator()(GlyphCache::Entry& entry, std::size_t maxBytes) {
    ++calls;
    maxBytesSeen.push_back(maxBytes);
    entry = GlyphCache::Entry{};
    entry.loaded = true;
    entry.advance = static_cast<std::int32_t>(codePoint % 10);
    const std::size_t bytes = maskBytes * 4;
    if (bytes > maxBytes) {
      entry.cut = true;
    } else {
      entry.width = static_cast<std::int32_t>(maskBytes);
      entry.rows = 1;
      entry.coverage.assign(maskBytes, 200);
      GlyphCache::MakeOverWhite(entry);
    }
    return bytes;
  }
};

TEST(GlyphCache, LoadsEachGlyphOnceAndKeepsItsLookOverWhite) {
  GlyphCache cache;
  FakeLoader load;
  for (const char32_t c : {U'a', U'\u00e9', U'\u4e2d', U'a', U'\u4e2d', U'\u00e9'}) {
    load.codePoint = c;
    const GlyphCache::Entry& entry = cache.ByCodePoint(c, true, load);
    EXPECT_EQ(entry.advance, static_cast<std::int32_t>(c % 10));
    ASSERT_EQ(entry.overWhite.size(), 3 * entry.coverage.size());
    EXPECT_EQ(entry.overWhite[0], 255 - 200);
  }
  load.codePoint = 7;
  cache.ByIndex(1, 7, true, load);
  cache.ByIndex(1, 7, true, load);
  cache.ByIndex(2, 7, true, load);  // another slot's glyph 7
  EXPECT_EQ(load.calls, 5);
  EXPECT_EQ(cache.Count(), 5u);
}

TEST(GlyphCache, KeepsNoMoreThanItsBudget) {
  GlyphCache cache;
  FakeLoader load;
  load.maskBytes = 10000;  // 40,000 bytes a glyph with its look over white
  for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) {
    load.codePoint = c;
    EXPECT_EQ(cache.ByCodePoint(c, true, load).advance, static_cast<std::int32_t>(c % 10));
  }
  EXPECT_LE(cache.Bytes(), GlyphCache::kMaxCachedBytes);
  const std::size_t kept = cache.Count();
  EXPECT_GT(kept, 50u);
  EXPECT_LT(kept, 200u);
  // Once it is spent, advances are measured alone, their masks not made.
  load.maxBytesSeen.clear();
  load.codePoint = 0x5000;
  EXPECT_EQ(cache.ByCodePoint(0x5000, false, load).advance, 0x5000 % 10);
  EXPECT_EQ(load.maxBytesSeen, std::vector<std::size_t>{0});
  EXPECT_EQ(cache.Count(), kept);
}

TEST(GlyphCache, KeepsAGlyphTooLargeToKeepWholeAsCut) {
  GlyphCache cache;
  FakeLoader load;
  load.maskBytes = GlyphCache::kMaxKeptMaskBytes;  // four times too large
  load.codePoint = U'W';
  const GlyphCache::Entry& entry = cache.ByCodePoint(U'W', true, load);
  EXPECT_TRUE(entry.cut);
  EXPECT_TRUE(entry.coverage.empty());
  EXPECT_EQ(load.maxBytesSeen, std::vector<std::size_t>{GlyphCache::kMaxKeptMaskBytes});
  // Kept cut, at no cost of a mask: asked again, it is not loaded again.
  EXPECT_TRUE(cache.ByCodePoint(U'W', true, load).cut);
  EXPECT_EQ(load.calls, 1);
  EXPECT_EQ(cache.Bytes(), 0u);
}

}  // namespace
