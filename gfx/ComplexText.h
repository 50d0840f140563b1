// Text that cannot be drawn a character at a time, left to right: scripts
// whose letters join or reorder, right-to-left text, combining marks. Such a
// line is one paragraph, left to right or right to left, ordered by the
// Unicode Bidirectional Algorithm (FriBidi), split into runs of one level, script and face, each
// shaped by HarfBuzz in the face it is drawn with. Internal to the graphics
// layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace gfx {

class FontFace;

// Whether every character of the line is simple: none of a script that
// needs shaping, no right-to-left or bidirectional control character, no
// combining mark. A simple line is drawn a character at a time.
bool IsSimpleText(std::u16string_view line);

// The code points of a UTF-16 line, as FriBidi and HarfBuzz take them; an
// unpaired surrogate is U+FFFD.
std::vector<std::uint32_t> CodePoints(std::u16string_view line);

// Whether the line's first strong character, outside isolates, is a
// right-to-left one (rules P2 and P3: a line without one is left to right).
bool StartsRightToLeft(std::u16string_view line);

// The embedding level of each code point, the line taken as one paragraph
// of the base direction given: even levels run left to right, odd ones
// right to left.
std::vector<std::uint8_t> BidiLevels(std::span<const std::uint32_t> text, bool rightToLeft = false);

// The script of each code point as HarfBuzz tags it (ISO 15924), with
// common and inherited characters (spaces, digits, punctuation, marks)
// taking the script of the text before them (at the start, after them),
// but for a closing bracket, which takes its opening bracket's.
std::vector<std::uint32_t> Scripts(std::span<const std::uint32_t> text);

// A stretch of the line in one level, script and face slot.
struct TextRun {
  std::size_t start = 0;
  std::size_t length = 0;
  std::uint8_t level = 0;
  std::uint32_t script = 0;
  std::size_t slot = 0;
};

// The runs of the line where level, script or slot change, in visual order
// (left to right on the page), as the algorithm's rule L2 reverses them.
std::vector<TextRun> VisualRuns(std::span<const std::uint8_t> levels,
                                std::span<const std::uint32_t> scripts,
                                std::span<const std::size_t> slots);

// A glyph of a shaped line, placed relative to the line's left edge on its
// baseline.
struct PlacedGlyph {
  std::size_t slot = 0;
  std::uint32_t index = 0;   // glyph of the slot's face
  std::size_t cluster = 0;   // the first code point it stands for
  std::int64_t x = 0;        // pen position plus offset, 1/64 pixel
  std::int64_t y = 0;        // up from the baseline, 1/64 pixel
  std::int64_t pen = 0;      // pen position, 1/64 pixel
  std::int64_t advance = 0;  // pen movement, 1/64 pixel
};

struct ShapedLine {
  std::vector<PlacedGlyph> glyphs;  // left to right
  std::int64_t width = 0;           // the advances' sum, 1/64 pixel
};

// The line laid out in the font's faces as a paragraph of the base
// direction given: each cluster (a character and the
// marks that follow it) in the first face that has all of it, else each
// character in its own; runs shaped and put in visual order. A cluster
// draws at most kMaxClusterGlyphs glyphs: its base and 30 marks, as many
// as Unicode's stream-safe text lets follow a base; further marks only
// stack ink on ink, each at the cost of a glyph of the font's size (a
// thousand enclosing circles at the largest size took seconds).
inline constexpr std::size_t kMaxClusterGlyphs = 31;
ShapedLine ShapeLine(FontFace& face, std::u16string_view line, bool rightToLeft = false);

}  // namespace gfx
