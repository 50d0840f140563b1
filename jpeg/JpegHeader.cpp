/*
 * Walks a JPEG's marker segments through a read function and fills a Header from the first frame
 * header, or sets problem to a phrase for what stopped it. The opening bytes are read first, and
 * without an SOI marker they serve to name the format instead. ReadHeader then tests the end of
 * the data separately, so endsWithEoi is set whatever the walk found. The overload for memory
 * wraps its span in a ReadAt and takes the same path.
 */
#include "jpeg/JpegHeader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "jpeg/ExifOrientation.h"

namespace jpeg {
namespace {

// The size test comes first so that std::equal stays inside data. The cast matters where char is
// signed: 0x89 would otherwise compare as -119 against 137.
bool StartsWith(std::span<const std::uint8_t> data, std::string_view prefix, std::size_t at = 0) {
  return data.size() >= at + prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Printable ASCII, tabs and line breaks, and well-formed UTF-8 sequences; a
// sequence cut off by the end of the sample counts as well formed.
bool LooksLikeText(std::span<const std::uint8_t> sample) {
  std::size_t i = 0;
  while (i < sample.size()) {
    const std::uint8_t b = sample[i];
    // Number of continuation bytes the lead byte calls for. C0, C1 and F5 to FF can never start a
    // well-formed sequence and are refused.
    std::size_t follow = 0;
    if (b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7F)) follow = 0;
    else if (b >= 0xC2 && b <= 0xDF) follow = 1;
    else if (b >= 0xE0 && b <= 0xEF) follow = 2;
    else if (b >= 0xF0 && b <= 0xF4) follow = 3;
    else return false;
    for (std::size_t k = 1; k <= follow && i + k < sample.size(); ++k) {
      if ((sample[i + k] & 0xC0) != 0x80) return false;
    }
    i += 1 + follow;
  }
  return true;
}

// The format of a file that does not start with a JPEG's SOI marker.
std::string NotJpeg(std::span<const std::uint8_t> head) {
  // Must come before LooksLikeText, which returns true for an empty sample.
  if (head.empty()) return "an empty file";
  if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return "a PNG image";
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return "a GIF image";
  if (StartsWith(head, "RIFF") && StartsWith(head, "WEBP", 8)) return "a WebP image";
  // Explicit lengths keep the NUL bytes in the signatures.
  if (StartsWith(head, std::string_view("II*\0", 4)) ||
      StartsWith(head, std::string_view("MM\0*", 4))) {
    return "a TIFF image";
  }
  // "BM", a size, then two reserved words that are zero.
  if (StartsWith(head, "BM") && head.size() >= 14 && head[6] == 0 && head[7] == 0 && head[8] == 0 &&
      head[9] == 0) {
    return "a BMP image";
  }
  // Comes after the signatures because some of them, such as GIF89a, are printable and would pass
  // as text.
  if (LooksLikeText(head)) return "a text file";
  return "a file of unknown format (no JPEG start-of-image marker)";
}

// The coding process a frame header marker names, for the ones refused.
std::string Process(std::uint8_t marker) {
  switch (marker) {
    case 0xC3: return "a lossless JPEG";
    case 0xC5:
    case 0xC6:
    case 0xC7: return "a hierarchical JPEG";
    default: return "an arithmetic-coded JPEG";  // C9 to CB, CD to CF
  }
}

// The first Exif APP1 segment's orientation, its payload read from offset.
int OrientationAt(const ReadAt& read, std::uint64_t offset, std::size_t bytes) {
  std::vector<std::uint8_t> payload(bytes);
  // Shrinks the payload to what was really read, so that in a cut-off segment the bounds checks of
  // ExifOrientation see the true end.
  payload.resize(read(offset, payload));
  return ExifOrientation(payload);
}

bool EndsWithEoi(const ReadAt& read, std::uint64_t size) {
  std::array<std::uint8_t, 2> last{};
  // Testing size first keeps size - 2 from wrapping on data shorter than two bytes.
  return size >= 2 && read(size - 2, last) == 2 && last[0] == 0xFF && last[1] == 0xD9;
}

Header WalkSegments(const ReadAt& read) {
  Header result;
  std::array<std::uint8_t, 512> head{};
  const std::size_t headBytes = read(0, head);
  if (headBytes < 2 || head[0] != 0xFF || head[1] != 0xD8) {
    // Passes on only the bytes read: the zeros left in head would make a short text file fail
    // LooksLikeText.
    result.problem = NotJpeg(std::span(head).first(headBytes));
    return result;
  }
  std::uint64_t pos = 2;
  // Ten bytes cover marker, length and either the "Exif\0\0" prefix or a frame header's precision,
  // height, width and component count.
  std::array<std::uint8_t, 10> segment{};
  bool exifSeen = false;
  for (;;) {
    const std::size_t got = read(pos, segment);
    if (got < 2) break;
    if (segment[0] != 0xFF) {
      result.problem = "a damaged JPEG (no marker where one belongs)";
      return result;
    }
    const std::uint8_t marker = segment[1];
    if (marker == 0xFF) {  // fill byte
      // Moves one byte only, since the second FF may itself open the marker: FF FF E0 is read next
      // as FF E0.
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      pos += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) {
      result.problem = "a damaged JPEG (no frame header before the image data)";
      return result;
    }
    if (got < 4) break;
    const std::uint64_t length = (std::uint64_t{segment[2]} << 8) | segment[3];
    // The length counts its own two bytes, so 2 is the least it can be.
    if (length < 2) {
      result.problem = "a damaged JPEG (a marker segment of impossible length)";
      return result;
    }
    // "Exif\0\0" opens the payload of an Exif APP1 segment.
    if (marker == 0xE1 && !exifSeen && got == segment.size() && segment[4] == 'E' &&
        segment[5] == 'x' && segment[6] == 'i' && segment[7] == 'f' && segment[8] == 0 &&
        segment[9] == 0) {
      // Set only by an Exif block, so an APP1 segment with other content does not keep a later
      // Exif one from being read.
      exifSeen = true;
      result.orientation = OrientationAt(read, pos + 4, static_cast<std::size_t>(length - 2));
    }
    // C4, C8 and CC lie in the same range but are not frame headers: they stand for Huffman
    // tables, a reserved code and arithmetic conditioning.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // 8 is the two length bytes plus the six fixed bytes read below; anything shorter is
      // reported as truncated.
      if (length < 8 || got < segment.size()) break;
      if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2) {
        result.problem = Process(marker);
      } else if (segment[4] != 8) {
        result.problem = "a " + std::to_string(segment[4]) + "-bit JPEG";
      }
      // Filled in for refused kinds too, so a set problem can come with a real size.
      result.frameMarker = marker;
      // Sides are stored high byte first: 04 38 gives 1080.
      result.height = (segment[5] << 8) | segment[6];
      result.width = (segment[7] << 8) | segment[8];
      result.components = segment[9];
      return result;
    }
    // The length leaves out the two marker bytes: from pos 2, a length of 16 leads to 20.
    pos += 2 + length;
  }
  result.problem = "a truncated JPEG (it ends before its frame header)";
  return result;
}

}  // namespace

Header ReadHeader(const ReadAt& read, std::uint64_t size) {
  Header result = WalkSegments(read);
  result.endsWithEoi = EndsWithEoi(read, size);
  return result;
}

Header ReadHeader(std::span<const std::uint8_t> data) {
  return ReadHeader(
      [data](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
        // A segment's length can carry the walk past the end; returning 0 here ends it and keeps
        // the subtraction below from wrapping.
        if (offset >= data.size()) return 0;
        const std::size_t n = std::min<std::uint64_t>(out.size(), data.size() - offset);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
        return n;
      },
      data.size());
}

}  // namespace jpeg
