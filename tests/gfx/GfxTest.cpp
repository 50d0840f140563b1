// The DIB section's memory layout, the clipped pixel operations, and font
// selection, and the glyph budget of a face. Text itself is checked through the export.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include "gfx/FontFace.h"
#include "gfx/FontMatch.h"
#include "gfx/Gfx.h"
#include "gfx/Raster.h"
#include "gfx/Smoothing.h"

namespace {

using gfx::DibSection;

TEST(DibSection, LayoutRoundsRowsToFourBytesAndKeepsItsCeilings) {
  const struct {
    std::int32_t width, height;
    std::size_t stride, pixelBytes;  // 0: refused
  } cases[] = {
      {1, 1, 4, 4},
      {4, 2, 12, 24},
      {5, 1, 16, 16},
      {100, 50, 300, 15000},
      {101, 50, 304, 15200},
      {16384, 1, 49152, 49152},
      {16384, 5461, 49152, 268419072},  // just under 256 MiB
      {16384, 5462, 0, 0},
      {16385, 1, 0, 0},
      {1, 16385, 0, 0},
      {0, 1, 0, 0},
      {1, -1, 0, 0},
      {INT32_MIN, INT32_MIN, 0, 0},
  };
  for (const auto& c : cases) {
    const auto layout = DibSection::LayoutFor(c.width, c.height);
    if (c.stride == 0) {
      EXPECT_FALSE(layout) << c.width << "x" << c.height;
      EXPECT_EQ(DibSection::Create(c.width, c.height), nullptr);
      continue;
    }
    ASSERT_TRUE(layout) << c.width << "x" << c.height;
    EXPECT_EQ(layout->stride, c.stride);
    EXPECT_EQ(layout->pixelBytes, c.pixelBytes);
  }
}

TEST(DibSection, ScanlinesRunBottomUp) {
  const auto dib = DibSection::Create(2, 3);
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(dib->Pixels().size(), 24u);
  EXPECT_TRUE(std::ranges::all_of(dib->Pixels(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(dib->Scanline(0).data(), dib->Pixels().data() + 16);  // top row last
  EXPECT_EQ(dib->Scanline(2).data(), dib->Pixels().data());
  EXPECT_EQ(dib->Scanline(1).size(), 6u);  // no padding
}

TEST(DibSection, StartsAsTheByteAskedForPaddingIncluded) {
  // One after another, as memory given back is handed out again: each starts
  // as asked, whatever the one before held. The first large one of a process
  // gets fresh memory of its own, the others memory given back.
  struct Size {
    std::int32_t width, height;
    std::size_t bytes;
  };
  for (const Size size : {Size{640, 480, 921600}, Size{3, 2, 24}}) {  // 3 x 2: rows of 9 padded to 12
    for (const std::uint8_t fill : {0xFF, 0x00, 0x7F, 0x00}) {
      const auto dib = DibSection::Create(size.width, size.height, fill);
      ASSERT_NE(dib, nullptr);
      ASSERT_EQ(dib->Pixels().size(), size.bytes);
      EXPECT_TRUE(std::ranges::all_of(dib->Pixels(), [&](std::uint8_t b) { return b == fill; }))
          << size.width << " x " << size.height << ", " << int{fill};
      std::ranges::fill(dib->Pixels(), std::uint8_t{0x55});
    }
  }
}

// Rows of a DIB from the top as one letter per pixel: '.' white, '#' black,
// '?' anything else.
std::vector<std::string> Picture(DibSection& dib) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    std::string row;
    const auto line = dib.Scanline(y);
    for (std::int32_t x = 0; x < dib.Width(); ++x) {
      const std::uint8_t* p = &line[static_cast<std::size_t>(x) * 3];
      row += (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) ? '.' : (p[0] == 0 && p[1] == 0 && p[2] == 0) ? '#' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

std::unique_ptr<DibSection> WhiteDib(std::int32_t width, std::int32_t height) {
  auto dib = DibSection::Create(width, height);
  if (dib) std::ranges::fill(dib->Pixels(), std::uint8_t{0xFF});
  return dib;
}

TEST(Raster, FillStaysInsideClipAndBitmap) {
  const auto dib = WhiteDib(6, 4);
  ASSERT_NE(dib, nullptr);
  gfx::FillRect(*dib, {1, 1, 4, 3}, -100, -100, 100, 2, gfx::Color{});
  EXPECT_EQ(Picture(*dib), (std::vector<std::string>{"......", ".###..", "......", "......"}));
  // Far outside every bitmap: nothing, and no overflow on the way.
  gfx::FillRect(*dib, dib->Bounds(), INT64_MAX - 1, INT64_MIN, INT64_MAX, INT64_MAX, gfx::Color{});
  EXPECT_EQ(Picture(*dib), (std::vector<std::string>{"......", ".###..", "......", "......"}));
  EXPECT_EQ(dib->Pixels()[dib->Stride() - 1], 0xFF);  // padding untouched
  // A colour, not a grey: blue, green, red in each pixel, in every row.
  gfx::FillRect(*dib, dib->Bounds(), 4, 2, 6, 4, gfx::Color{3, 2, 1});
  for (const std::int32_t y : {2, 3}) {
    EXPECT_TRUE(std::ranges::equal(dib->Scanline(y).subspan(9, 9),
                                   std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 1, 2, 3, 1, 2, 3}));
  }
}

TEST(Raster, BlendDarkensByCoverageWithinClip) {
  const auto dib = WhiteDib(4, 3);
  ASSERT_NE(dib, nullptr);
  const std::uint8_t coverage[] = {255, 128, 0,     //
                                   0,   255, 255};  // 3 x 2 mask
  const gfx::CoverageMask mask{3, 2, coverage};
  gfx::BlendBlack(*dib, {0, 0, 3, 3}, 1, 1, mask);  // the clip cuts off column 3
  EXPECT_EQ(Picture(*dib), (std::vector<std::string>{"....", ".#?.", "..#."}));
  EXPECT_EQ(dib->Scanline(1)[2 * 3 + 1], 127);         // 255 * (255 - 128) / 255
  gfx::BlendBlack(*dib, dib->Bounds(), -2, -1, mask);  // only the mask's bottom-right corner lands
  EXPECT_EQ(Picture(*dib), (std::vector<std::string>{"#...", ".#?.", "..#."}));
}

TEST(Raster, BlendScalesEveryChannelExactlyWhateverLiesBeneath) {
  // Each channel becomes value * (255 - coverage) / 255, rounded down: over white
  // (where it is the coverage's complement), over colours and over ink, with
  // rows partly white and wholly white, and as the caller that knows the
  // area white asks.
  const std::uint8_t values[] = {255, 254, 200, 128, 10, 1, 0};
  const std::uint8_t coverage[] = {0, 1, 64, 128, 200, 254, 255};
  for (const bool onWhite : {false, true}) {
    for (const std::uint8_t value : values) {
      if (onWhite && value != 255) continue;
      SCOPED_TRACE(std::to_string(value) + (onWhite ? ", on white" : ""));
      const auto dib = DibSection::Create(7, 2, 0xFF);
      ASSERT_NE(dib, nullptr);
      // Row 0 in the colour, but for one white pixel; row 1 white.
      for (std::size_t i = 3; i < 21; ++i) dib->Scanline(0)[i] = value;
      const std::uint8_t mask[14] = {0, 1, 64, 128, 200, 254, 255, 0, 1, 64, 128, 200, 254, 255};
      gfx::BlendBlack(*dib, dib->Bounds(), 0, 0, {7, 2, mask}, onWhite);
      for (int px = 0; px < 7; ++px) {
        const unsigned keep = 255u - coverage[px];
        const unsigned under = px == 0 ? 255u : value;
        for (int channel = 0; channel < 3; ++channel) {
          EXPECT_EQ(dib->Scanline(0)[px * 3 + channel], under * keep / 255) << px;
          EXPECT_EQ(dib->Scanline(1)[px * 3 + channel], keep) << px;
        }
      }
    }
  }
}

TEST(Raster, BlendCopiesTheMaskOverWhiteAsItWouldScaleIt) {
  // A mask that brings its look over white gives the pixels the coverage
  // alone gives: at row widths of 3 to 60 bytes, shifted and clipped on
  // every side or wholly inside, on a page partly inked already, told
  // white or not.
  for (const int width : {1, 2, 3, 5, 6, 8, 11, 12, 20}) {
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * 3);
    for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<std::uint8_t>((i * 97 + 13) % 256);
    std::vector<std::uint8_t> overWhite;
    for (const std::uint8_t c : coverage) overWhite.insert(overWhite.end(), 3, 255 - c);
    for (const auto& [x, y] : {std::pair{-3, 0}, {0, 0}, {4, 0}, {20, 0}, {4, 1}, {1, 2}}) {
      for (const bool onWhite : {false, true}) {
        SCOPED_TRACE(std::to_string(width) + " wide at " + std::to_string(x) + ", " + std::to_string(y));
        const gfx::Rect clip{1, 1, 24, 5};
        std::unique_ptr<DibSection> plain = DibSection::Create(24, 6, 0xFF);
        std::unique_ptr<DibSection> copied = DibSection::Create(24, 6, 0xFF);
        ASSERT_TRUE(plain && copied);
        if (!onWhite) {  // ink under one row of the mask
          plain->Scanline(2)[3 * 6] = 40;
          copied->Scanline(2)[3 * 6] = 40;
        }
        gfx::BlendBlack(*plain, clip, x, y, {width, 3, coverage}, onWhite);
        gfx::BlendBlack(*copied, clip, x, y, {width, 3, coverage, overWhite}, onWhite);
        EXPECT_TRUE(std::ranges::equal(plain->Pixels(), copied->Pixels()));
        // Not merely alike: the first visible pixel of the mask's row 1 is
        // its coverage's complement.
        const int column = std::max(x, 1);
        if (column < x + width) {
          const std::size_t k = static_cast<std::size_t>(width + column - x);
          EXPECT_EQ(copied->Scanline(y + 1)[3 * static_cast<std::size_t>(column) + 1], 255 - coverage[k]);
        }
        // Again, one row lower: now over ink where the first one drew.
        gfx::BlendBlack(*plain, clip, x + 1, y + 1, {width, 3, coverage});
        gfx::BlendBlack(*copied, clip, x + 1, y + 1, {width, 3, coverage, overWhite});
        EXPECT_TRUE(std::ranges::equal(plain->Pixels(), copied->Pixels()));
      }
    }
  }
}

gfx::LogFont Face(const char* name, std::int32_t weight) {
  gfx::LogFont font;
  font.faceName = name;
  font.weight = weight;
  font.height = 16;
  return font;
}

TEST(FindFontFile, AcceptsTheFamilyOrItsStandInOnly) {
  const std::optional<std::string> courier = gfx::FindFontFile(Face("Courier New", 700));
  ASSERT_TRUE(courier) << "bold Courier New or a same-metric stand-in must be installed";
  EXPECT_TRUE(std::filesystem::is_regular_file(*courier)) << *courier;
  EXPECT_FALSE(gfx::FindFontFile(Face("No Such Family 7f3a", 400)));
}

TEST(FontFace, KeepsGlyphsWithinItsBudget) {
  // At one pixel to the em, the code points that the face lacks draw as
  // empty or near-empty masks: only the entries themselves fill the budget.
  gfx::LogFont font = Face("Courier New", 700);
  font.height = -1;
  const std::unique_ptr<gfx::FontFace> face = gfx::FontFace::Load(gfx::AcquireFontEngine(), font);
  ASSERT_NE(face, nullptr);
  for (char32_t c = 0x20000; c < 0x20000 + 200000; ++c) face->Advance(c);
  // An entry holds at least a position, a size and a mask's vector.
  constexpr std::size_t kMinEntryBytes = 4 * sizeof(std::int32_t) + 3 * sizeof(void*);
  EXPECT_GT(face->CachedGlyphs(), 0u);
  EXPECT_LE(face->CachedGlyphs(), gfx::FontFace::kMaxCachedBytes / kMinEntryBytes);
}

TEST(MemoryContext, SelectionRealisesTheFontAndPutsTheOldOneBack) {
  const gfx::DisplayContext display;
  gfx::MemoryContext memory(display);
  const auto dib = WhiteDib(40, 20);
  ASSERT_NE(dib, nullptr);
  const auto bitmapSelection = memory.Select(*dib);
  gfx::Font courier(Face("Courier New", 700));
  gfx::Font missing(Face("No Such Family 7f3a", 400));
  // A full block drawn at the left edge: ink in row 5 only where a face was
  // realised for the font selected.
  const auto draws = [&] {
    gfx::FillRect(*dib, dib->Bounds(), 0, 0, 40, 20, gfx::kWhite);
    memory.DrawText(u"\u2588", {0, 0, 40, 20});
    return Picture(*dib)[5].substr(0, 2) == "##";
  };
  {
    const auto first = memory.Select(courier);
    EXPECT_TRUE(draws());
    {
      const auto second = memory.Select(missing);
      EXPECT_FALSE(draws());  // no face: nothing drawn
      EXPECT_EQ(Picture(*dib)[5], std::string(40, '.'));
    }
    EXPECT_TRUE(draws());
  }
  EXPECT_FALSE(draws());  // no font selected
}

// A rendered glyph, copied out of the face.
struct Ink {
  std::int32_t left, top, advance, width, rows;
  std::vector<std::uint8_t> coverage;
  bool operator==(const Ink&) const = default;
};
Ink Draw(gfx::FontFace& face, char32_t c) {
  const gfx::FontFace::Glyph g = face.Render(c);
  return {g.left, g.top, g.advance, g.mask.width, g.mask.rows, {g.mask.coverage.begin(), g.mask.coverage.end()}};
}

TEST(FontFace, GlyphsTooLargeToKeepAreMadeOnlyWhereTheyShow) {
  gfx::LogFont font = Face("Courier New", 700);
  font.height = 2000;
  const auto face = gfx::FontFace::Load(gfx::AcquireFontEngine(), font);
  ASSERT_NE(face, nullptr);
  const Ink whole = Draw(*face, U'W');
  ASSERT_GT(static_cast<std::size_t>(whole.width) * whole.rows * 4, gfx::FontFace::kMaxKeptMaskBytes);
  // Clips as seen from the pen: the whole mask spans x from whole.left and y
  // from -whole.top. The pen stands at (700, 3000) on the page.
  constexpr std::int32_t kPenX = 700, kPenY = 3000;
  const auto onPage = [&](const gfx::Rect& r) {
    return gfx::Rect{r.left + kPenX, r.top + kPenY, r.right + kPenX, r.bottom + kPenY};
  };
  const std::int32_t x = whole.left, y = -whole.top, right = x + whole.width, bottom = y + whole.rows;
  constexpr std::int32_t kFar = 1 << 24;
  const gfx::Rect windows[] = {
      {x + 100, y + 50, x + 400, y + 90},   // inside
      {-kFar, -kFar, x + 3, kFar},          // a strip at the left edge
      {right - 5, bottom - 7, kFar, kFar},  // the bottom-right corner
      {x + 200, -kFar, x + 201, kFar},      // one column
      {-kFar, -kFar, kFar, kFar},           // all of it
  };
  for (const gfx::Rect& w : windows) {
    SCOPED_TRACE(::testing::Message() << w.left << ", " << w.top << ", " << w.right << ", " << w.bottom);
    const gfx::FontFace::Glyph cut = face->Render(U'W', onPage(w), kPenX, kPenY);
    const std::int32_t x0 = std::max(x, w.left), x1 = std::min(right, w.right);
    const std::int32_t y0 = std::max(y, w.top), y1 = std::min(bottom, w.bottom);
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    EXPECT_EQ(cut.advance, whole.advance);
    EXPECT_EQ(cut.left, x0);
    EXPECT_EQ(cut.top, -y0);
    ASSERT_EQ(cut.mask.width, x1 - x0);
    ASSERT_EQ(cut.mask.rows, y1 - y0);
    std::vector<std::uint8_t> expected;
    for (std::int32_t row = y0; row < y1; ++row) {
      const auto at = whole.coverage.begin() + (row - y) * whole.width + (x0 - x);
      expected.insert(expected.end(), at, at + (x1 - x0));
    }
    EXPECT_EQ(std::vector<std::uint8_t>(cut.mask.coverage.begin(), cut.mask.coverage.end()), expected);
    ASSERT_EQ(cut.mask.overWhite.size(), expected.size() * 3);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(cut.mask.overWhite[3 * i], 255 - expected[i]);
  }
  // Beside the glyph, nothing.
  for (const gfx::Rect& w : {gfx::Rect{right + 2, -kFar, kFar, kFar}, gfx::Rect{-kFar, -kFar, kFar, y - 2}}) {
    const gfx::FontFace::Glyph cut = face->Render(U'W', onPage(w), kPenX, kPenY);
    EXPECT_EQ(cut.mask.width * cut.mask.rows, 0);
    EXPECT_EQ(cut.advance, whole.advance);
  }
}

// The family fontconfig itself gives bold Courier New for a code point.
// What fontconfig's match for bold Courier New holding c says, in fc-match's
// format.
std::string FontconfigFor(char32_t c, const char* format) {
  char command[128];
  std::snprintf(command, sizeof command, "fc-match -f '%s' 'Courier New:bold:charset=%x'", format,
                static_cast<unsigned>(c));
  std::string family;
  if (std::FILE* pipe = ::popen(command, "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) family += buffer;
    ::pclose(pipe);
  }
  return family;
}

std::string FontconfigFamilyFor(char32_t c) { return FontconfigFor(c, "%{family[0]}"); }

std::unique_ptr<gfx::FontFace> EmFace(const std::string& family) {
  gfx::LogFont font = Face(family.c_str(), 700);
  font.height = -16;  // the same nominal size for every family
  return gfx::FontFace::Load(gfx::AcquireFontEngine(), font);
}

TEST(FontFace, SmoothsWhereTheGaspTableAsksWithTheLevelsKept) {
  // Liberation Mono's gasp table: grey up to 8 pixels per em, bilevel up to
  // 15, grey above. Cell heights 8, 12, 16 and 20 draw at 7, 11, 14 and 18.
  std::set<std::uint8_t> levels;
  for (int coverage = 0; coverage < 256; ++coverage) levels.insert(gfx::GreyInk(static_cast<std::uint8_t>(coverage)));
  ASSERT_EQ(levels.size(), 16u);  // levels 0 and 1 are both white
  for (const auto& [height, bilevel] : {std::pair{8, false}, {12, true}, {16, true}, {20, false}, {-16, false}}) {
    SCOPED_TRACE(height);
    gfx::LogFont font = Face("Courier New", 700);
    font.height = height;
    const auto face = gfx::FontFace::Load(gfx::AcquireFontEngine(), font);
    ASSERT_NE(face, nullptr);
    std::set<std::uint8_t> seen;
    for (char32_t c = U'!'; c <= U'~'; ++c) {
      const Ink ink = Draw(*face, c);
      seen.insert(ink.coverage.begin(), ink.coverage.end());
    }
    EXPECT_TRUE(std::ranges::includes(levels, seen));
    if (bilevel) {
      EXPECT_EQ(seen, (std::set<std::uint8_t>{0, 255}));
    } else {
      EXPECT_GT(seen.size(), 8u) << "grey, in many of its levels";
    }
  }
  // Faces of the fallback chain by their own gasp tables, which ask for grey
  // at 14 pixels per em, where Courier New's stand-in is bilevel: a
  // character drawn from one, and a glyph shaped in one, in the same levels.
  const auto face = gfx::FontFace::Load(gfx::AcquireFontEngine(), Face("Courier New", 700));
  ASSERT_NE(face, nullptr);
  const std::optional<std::size_t> arabic = face->SlotOf(0x0645);
  ASSERT_TRUE(arabic && *arabic != gfx::FontFace::kPrimary) << "install fonts-dejavu-core";
  // Each mask read before the next glyph is drawn.
  const std::function<gfx::FontFace::Glyph()> draws[] = {
      [&] { return face->Render(0x4E2D); }, [&] { return face->Render(0x2713); },
      [&] { return face->RenderGlyph(*arabic, face->GlyphIndex(*arabic, 0x0645)); }};
  for (const auto& draw : draws) {
    const gfx::FontFace::Glyph glyph = draw();
    const std::set<std::uint8_t> seen(glyph.mask.coverage.begin(), glyph.mask.coverage.end());
    EXPECT_TRUE(std::ranges::includes(levels, seen));
    EXPECT_GT(seen.size(), 2u) << "grey";
  }
}

TEST(FontFace, DrawsWhatItLacksFromTheFacesFontconfigSorts) {
  const auto courier = EmFace("Courier New");
  ASSERT_NE(courier, nullptr);
  const Ink box = Draw(*courier, 0x10FFFD);  // no installed font has it
  EXPECT_GT(box.width * box.rows, 0);
  EXPECT_EQ(Draw(*courier, 0x01), box) << "a control keeps the missing glyph";
  EXPECT_FALSE(gfx::FontDraws(Face("Courier New", 700), 0x10FFFD));
  const struct {
    char32_t c;
    const char* installedBy;
  } covered[] = {{0x2713, "fonts-dejavu-core"}, {0x4E2D, "fonts-wqy-microhei"}, {0x3042, "fonts-wqy-microhei"}};
  for (const auto& c : covered) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    const std::string family = FontconfigFamilyFor(c.c);
    ASSERT_NE(family.rfind("Liberation", 0), 0u) << "install " << c.installedBy;
    const auto source = EmFace(family);
    ASSERT_NE(source, nullptr) << family;
    const Ink ink = Draw(*courier, c.c);
    EXPECT_NE(ink, box);
    EXPECT_EQ(ink, Draw(*source, c.c)) << "drawn as " << family << " draws it";
    EXPECT_TRUE(gfx::FontDraws(Face("Courier New", 700), c.c));
    // The file it is drawn from, as the text check names it.
    const std::optional<std::string> file = gfx::FallbackFontFile(Face("Courier New", 700), c.c);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(FontconfigFor(c.c, "%{file}"), *file);
  }
  for (const char32_t own : {U'A', U'\u00E9', char32_t{0x01}, char32_t{0x200B}, char32_t{0x10FFFD}}) {
    SCOPED_TRACE(static_cast<unsigned>(own));
    EXPECT_EQ(gfx::FallbackFontFile(Face("Courier New", 700), own), std::nullopt)
        << "its own face's, no face's, or a control or format character";
  }
  // An ideograph takes its own advance, about two of Courier's cells.
  const std::int32_t cell = courier->Advance(U'X');
  EXPECT_GE(courier->Advance(0x4E2D), cell * 3 / 2);
  // Format characters the face lacks take no room; the soft hyphen, which it
  // has, keeps its glyph.
  for (const char32_t c : {0x200B, 0x200D, 0x2060, 0xFEFF}) {
    EXPECT_EQ(Draw(*courier, c), (Ink{0, 0, 0, 0, 0, {}})) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(courier->Advance(0xAD), cell);
}

TEST(MemoryContext, TheCharacterAfterAFallbackGlyphFollowsItsAdvance) {
  const gfx::DisplayContext display;
  gfx::MemoryContext memory(display);
  const auto courier = EmFace("Courier New");
  ASSERT_NE(courier, nullptr);
  const std::int32_t two = courier->Advance(0x4E2D) + courier->Advance(0x6587);
  const auto both = WhiteDib(120, 20), alone = WhiteDib(120, 20);
  ASSERT_TRUE(both && alone);
  gfx::Font font([] {
    gfx::LogFont f = Face("Courier New", 700);
    f.height = -16;
    return f;
  }());
  {
    const auto fontSelection = memory.Select(font);
    {
      const auto bitmap = memory.Select(*both);
      memory.DrawText(u"\u4e2d\u6587X", both->Bounds());
    }
    const auto bitmap = memory.Select(*alone);
    memory.DrawText(u"X", {two, 0, 120, 20});
  }
  const auto right = [&](DibSection& dib) {
    std::vector<std::string> rows = Picture(dib);
    for (std::string& row : rows) row = row.substr(static_cast<std::size_t>(two));
    return rows;
  };
  EXPECT_EQ(right(*both), right(*alone));
  EXPECT_NE(Picture(*both), Picture(*alone));  // the ideographs are there
}

TEST(FontFace, ASCIITouchesNoFallbackFace) {
  gfx::LogFont font = Face("Courier New", 700);
  font.italic = 1;  // a request of its own: no chain built for it yet
  const std::size_t chains = gfx::FallbackChain::Built();
  const auto face = gfx::FontFace::Load(gfx::AcquireFontEngine(), font);
  ASSERT_NE(face, nullptr);
  for (char32_t c = 0x20; c < 0x7F; ++c) Draw(*face, c);
  EXPECT_EQ(face->FallbackFacesOpened(), 0u);
  EXPECT_EQ(gfx::FallbackChain::Built(), chains);
  Draw(*face, 0x4E2D);
  EXPECT_EQ(face->FallbackFacesOpened(), 1u);
  EXPECT_EQ(gfx::FallbackChain::Built(), chains + 1);
}

}  // namespace
