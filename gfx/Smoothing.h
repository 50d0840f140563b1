// How glyphs are smoothed, as the platform's standard font smoothing does it
// for a font of default quality: plain arithmetic on a face's gasp table and
// on coverage, apart from the font engine.
#pragma once

#include <cstdint>
#include <span>

namespace gfx {

// Whether a face whose gasp table is `table` (the table's bytes) is drawn
// grey at `ppem` pixels per em: the flags of the first range that reaches
// the size ask for grey. A table that cannot be read, or names no range
// for the size, asks for grey.
bool GaspDrawsGrey(std::span<const std::uint8_t> table, unsigned ppem);

// The ink of a grey glyph's pixel of FreeType coverage `coverage` (0 none,
// 255 full) as the platform lays black text onto white: it keeps 17 levels
// of grey (coverage * 17 / 256) and draws each level as a grey of its own
// (1 as white, 16 as black). Ink is 255 minus that grey: what BlendBlack
// takes for coverage.
std::uint8_t GreyInk(std::uint8_t coverage);

}  // namespace gfx
