// The library's drawing entry with options: a text file drawn as Text2BMP
// draws it (Text2BMP is this entry with the export's options), with the
// direction of each line's paragraph to choose, and a report of what the
// page does not show, for the front ends to warn about in one set of words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Gfx.h"

namespace textrender {

struct PageOptions {
  std::int32_t width = 640;
  std::int32_t height = 480;
  std::int32_t fontHeight = 16;  // the cell height, and the distance from one line to the next
  // Each line's own by default; the export's lines are left to right.
  gfx::Direction direction = gfx::Direction::FirstStrong;
  // Whether to look for what the page does not show (the report's counts),
  // which reads the text past the lines drawn.
  bool report = true;

  // What Text2BMP draws with.
  static PageOptions Export(std::int32_t width, std::int32_t height, std::int32_t fontHeight) {
    return {width, height, fontHeight, gfx::Direction::LeftToRight, false};
  }
};

// Characters of one script that no installed face draws (drawn as boxes).
struct MissingScript {
  std::string code;                // ISO 15924, "Thai"
  std::string name;                // "Thai"
  std::string package;             // the Debian package of a font that draws it
  std::size_t characters = 0;      // how many, each counted once
  std::vector<char32_t> firstFew;  // the first of them, in the order they come
  static constexpr std::size_t kFirstFew = 5;
};

// What a page does not show of its text. Counts are of the text file's
// lines as they are drawn (one of more than 999 characters counting as
// two), and only of lines that hold more than spaces.
struct PageReport {
  bool written = false;            // the bitmap was written
  std::size_t linesDrawn = 0;      // lines read and drawn: at most 60
  std::size_t linesPastLimit = 0;  // lines after the 60th, not drawn
  bool pastLimitCounted = true;    // false: more text followed than was counted
  std::size_t linesBelowPage = 0;  // drawn lines whose top lies at or below the bitmap's bottom
  std::size_t linesCut = 0;        // lines cut at the bitmap's left or right edge
  bool looksBinary = false;        // NUL bytes, or mostly control bytes, in the first 4 KiB
  std::vector<MissingScript> missingScripts;  // in the order they first come
};

// At most this much text past the 60th line is read to count its lines.
inline constexpr std::size_t kMaxCountedBytes = std::size_t{16} << 20;

// Draws up to 60 lines of the text at textPath onto a white bitmap of the
// options' size and writes it to bmpPath as a 24-bit BMP, replacing what
// was there only once the new file is whole. Null paths, or a size without a
// bitmap, write nothing. The report is filled only when options.report is
// set (written always).
PageReport DrawTextPage(const char16_t* bmpPath, const char16_t* textPath,
                        const PageOptions& options);
// The same, the BMP file's bytes into bmp instead of a file (report.written
// when they were made), for a caller that keeps the file itself.
PageReport DrawTextPage(std::vector<std::uint8_t>& bmp, const char16_t* textPath,
                        const PageOptions& options);

// The report in words: each warning says what the text named just before
// it does ("holds 3 Thai characters that ..."), for every front end alike.
std::vector<std::string> PageWarnings(const PageReport& report);

}  // namespace textrender
