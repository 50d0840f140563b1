#include <gtest/gtest.h>

#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gfx/ComplexText.h"
#include "gfx/FontFace.h"
#include "gfx/FontMatch.h"
#include "gfx/Gfx.h"
#include "gfx/Raster.h"

namespace {

TEST(ComplexText, TellsSimpleLinesFromThoseThatNeedShaping) {
  const struct {
    std::u16string text;
    bool simple;
  } cases[] = {
      {u"", true},
      {u"plain ASCII, tabs\tand all", true},
      {u"caf\u00e9 \u00fcber \u0141\u00f3d\u017a", true},                   // Latin-1 and Latin Extended
      {u"\u041c\u0438\u0440 \u03ba\u03cc\u03c3\u03bc\u03bf\u03c2", true},   // Cyrillic, Greek
      {u"\u4e2d\u6587 \u3072\u3089\u304c\u306a \ud55c\uad6d\uc5b4", true},  // CJK, kana, Hangul syllables
      {u"\U00020000 \u2713 \u200b", true},         // a supplementary ideograph, a symbol, a format character
      {u"cafe\u0301", false},                      // a combining mark
      {u"ab \u05e9\u05dc\u05d5\u05dd", false},     // Hebrew
      {u"\u0645\u0631\u062d\u0628\u0627", false},  // Arabic
      {u"\u0661\u0662", false},                    // Arabic-Indic digits
      {u"\u0915\u093f\u0924\u093e\u092c", false},  // Devanagari
      {u"\u0e20\u0e32\u0e29\u0e32", false},        // Thai
      {u"\u1100\u1161", false},                    // conjoining jamo
      {u"a\u202eb", false},                        // a right-to-left override
      {u"a\u2067b\u2069", false},                  // an isolate
      {u"a\u200fb", false},                        // the right-to-left mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gfx::IsSimpleText(c.text), c.simple) << testing::PrintToString(c.text);
  }
}

// A line itemised without a font: the script of each code point (one
// letter each: L Latin, A Arabic, H Hebrew, D Devanagari, - none), its
// embedding level, and the runs of one level and script in visual order,
// each as start+length.
std::string ScriptLetters(const std::vector<std::uint32_t>& scripts) {
  std::string letters;
  for (const std::uint32_t script : scripts) {
    switch (script) {
      case HB_SCRIPT_LATIN: letters += 'L'; break;
      case HB_SCRIPT_ARABIC: letters += 'A'; break;
      case HB_SCRIPT_HEBREW: letters += 'H'; break;
      case HB_SCRIPT_DEVANAGARI: letters += 'D'; break;
      case HB_SCRIPT_COMMON: letters += '-'; break;
      default: letters += '?';
    }
  }
  return letters;
}

TEST(ComplexText, ItemisesByScriptLevelAndVisualOrder) {
  const struct {
    const char* meaning;
    std::u16string text;
    std::string scripts;
    std::string levels;
    std::vector<std::string> visual;
  } cases[] = {
      {"Latin alone", u"abc", "LLL", "000", {"0+3"}},
      {"a space takes the script before it, and its level from both sides",
       u"ab \u05d0\u05d1 cd",
       "LLLHHHLL",
       "00011000",
       {"0+3", "3+2", "5+1", "6+2"}},
      {"a closing bracket takes its opening bracket's script, not the Arabic inside",
       u"abc (\u0645\u0631) d",
       "LLLLLAALAL",
       "0000011000",
       {"0+5", "5+2", "7+1", "8+1", "9+1"}},
      {"and the Arabic before an opening bracket its closing one's",
       u"\u0645 (ab) \u0631",
       "AAALLALA",
       "10000001",
       {"0+1", "1+2", "3+2", "5+1", "6+1", "7+1"}},
      {"digits after Hebrew take its script, a level of their own, and stand left of it",
       u"\u05e9\u05dc\u05d5\u05dd 123",
       "HHHHHHHH",
       "11111222",
       {"5+3", "0+5"}},
      {"digits inside a right-to-left run: their run reversed, then the whole",
       u"x \u05d0\u05d1 12 \u05d2",
       "LLHHHHHHH",
       "001112211",
       {"0+2", "7+2", "5+2", "2+3"}},
      {"what stands before the first letter takes its script; a mark its base's",
       u"(\u0915\u093f) a",
       "DDDDDL",
       "000000",
       {"0+5", "5+1"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint32_t> text = gfx::CodePoints(c.text);
    const std::vector<std::uint32_t> scripts = gfx::Scripts(text);
    const std::vector<std::uint8_t> levels = gfx::BidiLevels(text);
    std::string levelDigits;
    for (const std::uint8_t level : levels) levelDigits += static_cast<char>('0' + level);
    std::vector<std::string> visual;
    const std::vector<std::size_t> slots(text.size(), gfx::FontFace::kPrimary);
    for (const gfx::TextRun& run : gfx::VisualRuns(levels, scripts, slots))
      visual.push_back(std::to_string(run.start) + "+" + std::to_string(run.length));
    EXPECT_EQ(ScriptLetters(scripts), c.scripts) << c.meaning;
    EXPECT_EQ(levelDigits, c.levels) << c.meaning;
    EXPECT_EQ(visual, c.visual) << c.meaning;
  }
}

// What a shaped line puts where: the clusters in the order they stand,
// left to right, each once.
std::vector<std::size_t> ClustersLeftToRight(const gfx::ShapedLine& line) {
  std::vector<const gfx::PlacedGlyph*> glyphs;
  for (const gfx::PlacedGlyph& glyph : line.glyphs) glyphs.push_back(&glyph);
  std::stable_sort(glyphs.begin(), glyphs.end(), [](auto* a, auto* b) { return a->x < b->x; });
  std::vector<std::size_t> clusters;
  for (const gfx::PlacedGlyph* glyph : glyphs) {
    if (std::find(clusters.begin(), clusters.end(), glyph->cluster) == clusters.end())
      clusters.push_back(glyph->cluster);
  }
  return clusters;
}

std::unique_ptr<gfx::FontFace> Courier() {
  gfx::LogFont font;
  font.faceName = "Courier New";
  font.weight = 700;
  font.height = 16;
  return gfx::FontFace::Load(gfx::AcquireFontEngine(), font);
}

TEST(ComplexText, OrdersEachLineAsALeftToRightParagraph) {
  const auto face = Courier();
  ASSERT_NE(face, nullptr);
  const struct {
    const char* meaning;
    std::u16string text;
    std::vector<std::size_t> clusters;
  } cases[] = {
      {"two Hebrew letters inside a Latin line stand in reverse memory order", u"ab\u05d0\u05d1cd", {0, 1, 3, 2, 4, 5}},
      {"digits after a Hebrew word stand left of it, in their own order",
       u"\u05e9\u05dc\u05d5\u05dd 123",
       {5, 6, 7, 4, 3, 2, 1, 0}},
      {"a line that starts with Hebrew keeps its Latin words left to right, after it",
       u"\u05d0\u05d1 cd",
       {1, 0, 2, 3, 4}},
      {"an Arabic word's first letter in memory stands rightmost", u"\u0645\u0631\u062d\u0628\u0627", {4, 3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClustersLeftToRight(gfx::ShapeLine(*face, c.text)), c.clusters) << c.meaning;
  }
}

TEST(ComplexText, ShapesWithTheFacesOwnTables) {
  const auto face = Courier();
  ASSERT_NE(face, nullptr);
  // The nominal glyph of each letter, as a character-at-a-time drawing
  // would take it from the face the letter is drawn in.
  const auto nominal = [&](const gfx::ShapedLine& line, std::u16string_view text) {
    const std::vector<std::uint32_t> codePoints = gfx::CodePoints(text);
    std::vector<std::uint32_t> glyphs;
    for (const gfx::PlacedGlyph& glyph : line.glyphs)
      glyphs.push_back(face->GlyphIndex(glyph.slot, codePoints[glyph.cluster]));
    return glyphs;
  };
  const auto indices = [](const gfx::ShapedLine& line) {
    std::vector<std::uint32_t> glyphs;
    for (const gfx::PlacedGlyph& glyph : line.glyphs) glyphs.push_back(glyph.index);
    return glyphs;
  };

  // Arabic letters join: the word is not its letters' isolated forms.
  const std::u16string arabic = u"\u0645\u0631\u062d\u0628\u0627";
  const gfx::ShapedLine word = gfx::ShapeLine(*face, arabic);
  ASSERT_EQ(word.glyphs.size(), 5u);
  EXPECT_NE(indices(word), nominal(word, arabic));
  EXPECT_NE(face->GlyphIndex(word.glyphs[0].slot, 0x0645), 0u) << "install fonts-dejavu-core";

  // Devanagari: the vowel sign i stands left of the consonant it follows in
  // memory, and a virama joins two consonants into one conjunct.
  const gfx::ShapedLine ki = gfx::ShapeLine(*face, u"\u0915\u093f");
  ASSERT_EQ(ki.glyphs.size(), 2u) << "install fonts-lohit-deva";
  const std::uint32_t ka = face->GlyphIndex(ki.glyphs[0].slot, 0x0915);
  EXPECT_NE(ka, 0u);
  EXPECT_NE(ki.glyphs[0].index, ka);
  EXPECT_EQ(ki.glyphs[1].index, ka);
  EXPECT_LT(gfx::ShapeLine(*face, u"\u0915\u094d\u0937").glyphs.size(), 3u);

  // A bracket in a right-to-left run is drawn mirrored.
  const gfx::ShapedLine bracket = gfx::ShapeLine(*face, u"\u05d0(\u05d1");
  const auto open = std::find_if(bracket.glyphs.begin(), bracket.glyphs.end(),
                                 [](const gfx::PlacedGlyph& glyph) { return glyph.cluster == 1; });
  ASSERT_NE(open, bracket.glyphs.end());
  EXPECT_EQ(open->index, face->GlyphIndex(open->slot, U')'));

  // Joiners and other default-ignorable characters draw nothing.
  const gfx::ShapedLine joined = gfx::ShapeLine(*face, u"\u05d0\u200d\u05d1\ufe0f");
  EXPECT_EQ(joined.glyphs.size(), 2u);
  for (const gfx::PlacedGlyph& glyph : joined.glyphs) EXPECT_TRUE(glyph.cluster == 0 || glyph.cluster == 2);
}

// The glyph HarfBuzz itself gives each code point of a whole text shaped
// in a face file (by its clusters), as hb-shape would.
std::vector<std::uint32_t> HarfBuzzGlyphs(const gfx::FontMatch& match, std::u16string_view text) {
  hb_blob_t* blob = hb_blob_create_from_file(match.file.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(match.index));
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  const std::vector<std::uint32_t> codePoints = gfx::CodePoints(text);
  hb_buffer_add_utf32(buffer, codePoints.data(), static_cast<int>(codePoints.size()), 0, -1);
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  std::vector<std::uint32_t> glyphs(codePoints.size(), 0);
  for (unsigned i = 0; i < count; ++i) glyphs.at(info[i].cluster) = info[i].codepoint;
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return glyphs;
}

TEST(ComplexText, JoinsAWordWhoseLettersComeFromTwoFaces) {
  const auto face = Courier();
  ASSERT_NE(face, nullptr);
  // Meem, gueh, meem: the primary has none of them, and the first face that
  // has meem lacks gueh.
  const std::u16string word = u"\u0645\u06b3\u0645";
  const auto meem = face->SlotOf(0x0645), gueh = face->SlotOf(0x06B3);
  ASSERT_TRUE(meem && gueh && *meem != gfx::FontFace::kPrimary && *gueh != gfx::FontFace::kPrimary)
      << "install fonts-dejavu-core";
  ASSERT_NE(*meem, *gueh) << "the word's letters all come from one face here";
  gfx::LogFont font;
  font.faceName = "Courier New";
  font.weight = 700;
  const auto chain = gfx::FallbackChain::For(font);
  const std::vector<std::uint32_t> inMeemsFace = HarfBuzzGlyphs(chain->Faces()[*meem - 1], word);
  const std::vector<std::uint32_t> inGuehsFace = HarfBuzzGlyphs(chain->Faces()[*gueh - 1], word);

  const gfx::ShapedLine line = gfx::ShapeLine(*face, word);
  ASSERT_EQ(line.glyphs.size(), 3u);
  const std::vector<std::uint32_t> codePoints = gfx::CodePoints(word);
  for (const gfx::PlacedGlyph& glyph : line.glyphs) {
    const bool isGueh = glyph.cluster == 1;
    EXPECT_EQ(glyph.slot, isGueh ? *gueh : *meem);
    // The form HarfBuzz gives the letter in the whole word (initial, medial,
    // final), not its isolated one.
    EXPECT_EQ(glyph.index, (isGueh ? inGuehsFace : inMeemsFace)[glyph.cluster]) << glyph.cluster;
    EXPECT_NE(glyph.index, face->GlyphIndex(glyph.slot, codePoints[glyph.cluster])) << glyph.cluster;
  }
  // Right to left: the first meem stands rightmost.
  EXPECT_EQ(ClustersLeftToRight(line), (std::vector<std::size_t>{2, 1, 0}));
}

TEST(ComplexText, ACombiningMarkTakesNoCellOfItsOwn) {
  const auto face = Courier();
  ASSERT_NE(face, nullptr);
  const std::int64_t cafe =
      64 * (face->Advance(U'c') + face->Advance(U'a') + face->Advance(U'f') + face->Advance(U'\u00e9'));
  EXPECT_EQ(gfx::ShapeLine(*face, u"cafe\u0301").width, cafe);
}

// A 24-bit page as rows of bytes, top row first.
std::vector<std::vector<std::uint8_t>> Page(gfx::DibSection& dib) {
  std::vector<std::vector<std::uint8_t>> rows;
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    const auto row = dib.Scanline(y);
    rows.emplace_back(row.begin(), row.end());
  }
  return rows;
}

// Bold Courier New at a height.
gfx::LogFont CourierBold(int height) {
  gfx::LogFont font;
  font.faceName = "Courier New";
  font.weight = 700;
  font.height = height;
  return font;
}

// A white bitmap and a font, selected into a memory context, to draw on.
class Canvas {
 public:
  Canvas(std::int32_t width, std::int32_t height, int fontHeight)
      : memory_(display_),
        dib_(gfx::DibSection::Create(width, height, 0xFF)),
        font_(CourierBold(fontHeight)),
        bitmap_(memory_.Select(*dib_)),
        selected_(memory_.Select(font_)) {}

  void Draw(std::u16string_view text, const gfx::Rect& rect) { memory_.DrawText(text, rect); }
  gfx::DibSection& Dib() { return *dib_; }

 private:
  gfx::DisplayContext display_;
  gfx::MemoryContext memory_;
  std::unique_ptr<gfx::DibSection> dib_;
  gfx::Font font_;
  gfx::Selection<gfx::DibSection> bitmap_;
  gfx::Selection<gfx::Font> selected_;
};

// What a line draws at the left of a white 100 x 24 bitmap.
std::vector<std::vector<std::uint8_t>> Drawn(std::u16string_view text) {
  Canvas canvas(100, 24, 16);
  canvas.Draw(text, canvas.Dib().Bounds());
  return Page(canvas.Dib());
}

// Whether every column from the first with ink to the last has ink: the
// letters of a joined word touch.
bool InkIsUnbroken(gfx::DibSection& dib) {
  std::vector<bool> inked(static_cast<std::size_t>(dib.Width()), false);
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    const auto row = dib.Scanline(y);
    for (std::size_t x = 0; x < inked.size(); ++x) inked[x] = inked[x] || row[3 * x] < 0x80;
  }
  const auto first = std::find(inked.begin(), inked.end(), true);
  const auto last = std::find(inked.rbegin(), inked.rend(), true).base();
  return first < last && std::all_of(first, last, [](bool ink) { return ink; });
}

TEST(ComplexText, DrawsAWordJoinedAcrossTwoFaces) {
  // The same letters kept apart by zero-width non-joiners, which draw
  // nothing, stand in their isolated forms, with gaps between them.
  const struct {
    std::u16string text;
    bool joined;
  } cases[] = {
      {u"\u0645\u06b3\u0645", true},
      {u"\u0645\u200c\u06b3\u200c\u0645", false},
  };
  for (const auto& c : cases) {
    Canvas canvas(200, 60, 32);
    canvas.Draw(c.text, {10, 10, 200, 60});
    EXPECT_EQ(InkIsUnbroken(canvas.Dib()), c.joined) << testing::PrintToString(c.text);
  }
}

TEST(ComplexText, DrawsAComposedLetterAsTheFaceHasIt) {
  // The shaper composes e and the combining acute into the face's own é:
  // the same pixels as the character-at-a-time drawing of é.
  EXPECT_TRUE(Drawn(u"cafe\u0301!") == Drawn(u"caf\u00e9!"));
  EXPECT_FALSE(Drawn(u"cafe\u0301!") == Drawn(u"cafe!"));
}

// The highest ink of a text above its baseline, in pixels, as HarfBuzz
// itself lays it out: each stretch that one face draws shaped whole in that
// face's file at the font's em size, its glyphs' extents and offsets.
double HarfBuzzInkTop(gfx::FontFace& face, const gfx::LogFont& font, std::u16string_view text) {
  const std::vector<std::uint32_t> codePoints = gfx::CodePoints(text);
  const auto chain = gfx::FallbackChain::For(font);
  double top = 0;
  for (std::size_t start = 0; start < codePoints.size();) {
    const std::size_t slot = face.SlotOf(codePoints[start]).value_or(gfx::FontFace::kPrimary);
    std::size_t end = start + 1;
    while (end < codePoints.size() && face.SlotOf(codePoints[end]).value_or(slot) == slot) ++end;
    const gfx::FontMatch match = slot == gfx::FontFace::kPrimary ? *gfx::MatchFont(font) : chain->Faces()[slot - 1];
    hb_blob_t* blob = hb_blob_create_from_file(match.file.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(match.index));
    hb_font_t* hbFont = hb_font_create(hbFace);
    const int em = static_cast<int>(face.EmPixels64());
    hb_font_set_scale(hbFont, em, em);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, codePoints.data(), static_cast<int>(codePoints.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
      hb_glyph_extents_t extents{};
      if (hb_font_get_glyph_extents(hbFont, info[i].codepoint, &extents))
        top = std::max(top, (position[i].y_offset + extents.y_bearing) / 64.0);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(hbFont);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    start = end;
  }
  return top;
}

// The first row from the top with any ink, or the bitmap's height.
std::int32_t TopInkRow(gfx::DibSection& dib) {
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    const auto row = dib.Scanline(y);
    if (std::any_of(row.begin(), row.end(), [](std::uint8_t v) { return v != 0xFF; })) return y;
  }
  return dib.Height();
}

TEST(ComplexText, MarksRisingAboveTheLineAreDrawnWholeIntoTheLineAbove) {
  const std::u16string cases[] = {
      u"\u0939\u093f\u0902\u0926\u0940",  // Hindi: the anusvara over the second letter
      u"\u0915\u0930\u0947\u0902",        // the e-sign and the anusvara over the last
      u"NG\u01af\u1edcI",                 // Vietnamese capitals with their tone marks
      u"\u1edc \u1ed6 \u01fa",
  };
  for (const int height : {16, 32, 48}) {
    const gfx::LogFont values = CourierBold(height);
    const auto face = gfx::FontFace::Load(gfx::AcquireFontEngine(), values);
    ASSERT_NE(face, nullptr);
    const std::int32_t cell = face->CellHeight();
    // Emboldened faces grow by up to a 24th of the em; hinting moves a pixel.
    const double tolerance = 1.5 + static_cast<double>(face->EmPixels64()) / 64 / 24;
    for (const std::u16string& text : cases) {
      // An empty line, then the text's line: each drawn into its own
      // rectangle, from its top to the page's bottom, as Text2BMP draws them.
      Canvas canvas(12 * height, 3 * cell, height);
      canvas.Draw(u"", {0, 0, 12 * height, 3 * cell});
      canvas.Draw(text, {0, cell, 12 * height, 3 * cell});
      const double expected = cell + face->Ascent() - HarfBuzzInkTop(*face, values, text);
      ASSERT_LT(expected, cell) << "the marks of " << testing::PrintToString(text) << " rise above the line";
      // Ink in the rows above the line where HarfBuzz puts it, and none
      // higher.
      const std::int32_t top = TopInkRow(canvas.Dib());
      EXPECT_LT(top, cell) << testing::PrintToString(text) << " at height " << height;
      EXPECT_NEAR(top, expected, tolerance) << testing::PrintToString(text) << " at height " << height;
    }
  }
}

TEST(ComplexText, InkAboveTheLineStopsAtThePageAndTheRectanglesSides) {
  Canvas canvas(200, 80, 32);
  gfx::DibSection* const dib = &canvas.Dib();
  // A line at the page's top: what rises above it is cut by the page.
  canvas.Draw(u"\u1edc\u1edc\u1edc", {10, 0, 200, 80});
  EXPECT_EQ(TopInkRow(*dib), 0);
  // A line whose rectangle ends right of its first letters: nothing right
  // of it, above the line or in it, nor left of it (right of the first line).
  canvas.Draw(u"\u1edc\u1edc\u1edc\u1edc\u1edc", {100, 40, 130, 80});
  for (std::int32_t y = 0; y < dib->Height(); ++y) {
    const auto row = dib->Scanline(y);
    EXPECT_TRUE(std::all_of(row.begin() + 130 * 3, row.end(), [](std::uint8_t v) { return v == 0xFF; })) << y;
    EXPECT_TRUE(std::all_of(row.begin() + 80 * 3, row.begin() + 100 * 3, [](std::uint8_t v) { return v == 0xFF; }))
        << y;
  }
}

TEST(ComplexText, Windows1252LettersKeepToTheirLineAsTheWindowsBuildDrawsThem) {
  // At 15 and 20 pixels the face's accented capitals overshoot the cell by
  // a pixel, which the Windows build cuts.
  for (const int height : {15, 20}) {
    Canvas canvas(300, 3 * height, height);
    canvas.Draw(u"\u00c0\u00c1\u00c2\u00c3\u00c5\u00c8\u00c9\u00ca\u00cc\u00cd\u0160\u017d\u0178",
                {0, height, 300, 3 * height});
    EXPECT_EQ(TopInkRow(canvas.Dib()), height) << height;
  }
}

TEST(ComplexText, AClusterDrawsItsBaseAndThirtyMarksAtMost) {
  const auto face = Courier();
  ASSERT_NE(face, nullptr);
  const struct {
    std::size_t marks;
    std::size_t glyphs;
  } cases[] = {{3, 4}, {30, 31}, {31, 31}, {998, 31}};
  for (const auto& c : cases) {
    // Enclosing circles on a letter: no face composes them with it.
    const std::u16string text = u"x" + std::u16string(c.marks, u'\u20dd') + u" y";
    const gfx::ShapedLine line = gfx::ShapeLine(*face, text);
    const auto inCluster = std::count_if(line.glyphs.begin(), line.glyphs.end(),
                                         [](const gfx::PlacedGlyph& glyph) { return glyph.cluster == 0; });
    EXPECT_EQ(static_cast<std::size_t>(inCluster), c.glyphs) << c.marks;
    // The rest of the line is all there, where it stands when shaped whole.
    EXPECT_EQ(line.glyphs.back().cluster, text.size() - 1) << c.marks;
  }
}

TEST(ComplexText, AShapedLineLaysNoMoreInkThanFourLayersOfItsRectangle) {
  // Each enclosing circle of a font this large covers a good part of the
  // rectangle: a stack of them stops where four layers of ink are laid.
  const auto draw = [](std::size_t marks) {
    Canvas canvas(300, 400, 200);
    canvas.Draw(u"x" + std::u16string(marks, u'\u20dd'), {0, 150, 300, 400});
    return Page(canvas.Dib());
  };
  const auto all = draw(30);
  std::size_t drawn = 0;
  for (std::size_t marks = 1; marks <= 30 && drawn == 0; ++marks) {
    if (draw(marks) == all) drawn = marks;
  }
  EXPECT_GT(drawn, 2u);
  EXPECT_LT(drawn, 30u);
}

TEST(ComplexText, DrawsTheSameFromManyThreads) {
  const std::u16string mixed =
      u"ab \u05e9\u05dc\u05d5\u05dd 12 \u0645\u0631\u062d\u0628\u0627 \u0915\u093f\u0924\u093e\u092c \u4e2d";
  const auto expected = Drawn(mixed);
  std::vector<int> same(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < same.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) same[t] += Drawn(mixed) == expected ? 1 : 0;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(same, std::vector<int>(same.size(), 5));
}

}  // namespace
