// An SWF reader for the tests, written from the file format alone and sharing
// nothing with the encoders: it checks what it reads and throws
// std::runtime_error at the first fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swfread {

using Bytes = std::vector<std::uint8_t>;

// Tag codes of the SWF file format, as the reader reports them.
inline constexpr std::uint16_t kShowFrame = 1, kSetBackgroundColor = 9, kDoAction = 12, kDefineBitsJPEG2 = 21,
                               kPlaceObject2 = 26, kRemoveObject2 = 28, kDefineShape3 = 32, kFrameLabel = 43;

struct Rect {
  unsigned nbits = 0;
  std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct Matrix {
  bool hasScale = false;
  unsigned scaleBits = 0;
  std::int32_t scaleX = 0, scaleY = 0;
  bool hasRotate = false;
  unsigned rotateBits = 0;
  std::int32_t rotateSkew0 = 0, rotateSkew1 = 0;
  unsigned translateBits = 0;
  std::int32_t translateX = 0, translateY = 0;
};

struct Cxform {
  bool hasAdd = false, hasMult = false;
  unsigned nbits = 0;
  std::int32_t terms[8] = {256, 256, 256, 256, 0, 0, 0, 0};  // multiply R G B A, add R G B A
};

struct Tag {
  std::uint16_t code = 0;
  bool longForm = false;
  Bytes body;
};

struct File {
  std::uint8_t version = 0;
  std::uint32_t fileLength = 0;
  Rect frame;
  std::uint16_t frameRate = 0;  // 8.8 fixed point
  std::uint16_t frameCount = 0;
  std::vector<Tag> tags;  // without the End tag
};

// Header and tags; every tag must lie inside the file, the stream must end
// with the End tag exactly at the file length.
File ParseFile(const Bytes& bytes);

struct FillStyle {
  std::uint8_t kind = 0;
  std::uint8_t rgba[4] = {0, 0, 0, 0};
  std::uint16_t bitmapId = 0;
  Matrix matrix;
  std::vector<std::uint8_t> gradientRatios;
  std::vector<std::uint32_t> gradientColours;  // red in the low byte, alpha in the high
};

struct LineStyle {
  std::uint16_t width = 0;
  std::uint8_t rgba[4] = {0, 0, 0, 0};
};

struct ShapeRecord {
  enum Kind { StyleChange, Straight, Curved } kind = StyleChange;
  bool moves = false;
  unsigned bits = 0;                      // MoveBits or NumBits
  std::int32_t values[4] = {0, 0, 0, 0};  // move x, y or deltas
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  bool hasFill0 = false, hasFill1 = false, hasLine = false;
  bool generalLine = false;  // a straight edge with both deltas
};

struct Shape {
  std::uint16_t id = 0;
  Rect bounds;
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  unsigned fillBits = 0, lineBits = 0;  // NumFillBits, NumLineBits
  std::vector<ShapeRecord> records;     // up to the end record
};

// A DefineShape3 body; the records must end, padded to a byte, exactly at the
// end of the body. With trailingZeros given, zero bytes after the records are
// allowed and counted there.
Shape ParseDefineShape3(const Bytes& body, std::size_t* trailingZeros = nullptr);

struct Placement {
  std::uint8_t flags = 0;
  std::uint16_t depth = 0;
  std::optional<std::uint16_t> characterId;
  std::optional<Matrix> matrix;
  std::optional<std::vector<std::int32_t>> colourTransform;  // 8 terms
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
};

// A PlaceObject2 body, which must be used up exactly.
Placement ParsePlaceObject2(const Bytes& body);

struct Bitmap {
  std::uint16_t id = 0;
  Bytes jpeg;  // what follows the FF D9 FF D8 prefix, without the final FF D9
};

// A DefineBitsJPEG2 body as this system writes it.
Bitmap ParseDefineBitsJPEG2(const Bytes& body);

// Single records, each of which must fill its bytes exactly (with zero
// padding bits to the byte boundary).
Rect ParseRect(const Bytes& bytes);
Matrix ParseMatrix(const Bytes& bytes);
Cxform ParseCxformWithAlpha(const Bytes& bytes);

struct Action {
  std::uint8_t code = 0;
  Bytes data;  // empty for the codes below 0x80, which have no length field
};

// Action records up to the 0x00 end flag, which must be the last byte: the
// body of a DoAction tag, or a list encoded without the tag header.
std::vector<Action> ParseActionRecords(const Bytes& bytes);

// Sum of the straight-edge deltas: 0, 0 for a closed outline of straight edges.
std::pair<std::int64_t, std::int64_t> EdgeSum(const Shape& shape);

}  // namespace swfread
