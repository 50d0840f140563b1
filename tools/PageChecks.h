// What the inkplate host says of a page's settings before it is drawn, in its
// words: the host's, the page's and the Python package's.
#pragma once

#include <string>
#include <string_view>

#include "gfx/Gfx.h"

namespace cli {

// Why a bitmap of the size cannot be made: its pixels would pass the
// library's limit (gfx::DibSection::LayoutFor found no layout).
std::string BitmapTooLarge(int width, int height);

// The names a paragraph direction takes (auto, ltr, rtl): empty when name is
// one, and direction set; else what it must be.
std::string TakeDirection(std::string_view name, gfx::Direction& direction);

}  // namespace cli
