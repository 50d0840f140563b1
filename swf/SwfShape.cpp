#include "swf/SwfShape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "bytes/ByteWriter.h"
#include "swf/BitWriter.h"
#include "swf/Convert.h"
#include "swf/TagHeader.h"

namespace {

using bytes::ByteWriter;
using swf::BitWriter;

// Edge deltas have at most 17 bits (NumBits - 2 is a 4-bit field).
constexpr std::int32_t kMaxEdgeDelta = 65535;
// Style indices must fit a 4-bit NumFillBits or NumLineBits.
constexpr std::size_t kMaxStyles = 32767;

// num / den, where a zero denominator gives the infinity (or NaN) that the
// matrix conversion then saturates, without dividing by zero.
float Ratio(float num, float den) {
  if (den != 0.0f) return num / den;
  if (num == 0.0f || std::isnan(num)) return std::numeric_limits<float>::quiet_NaN();
  const bool negative = std::signbit(num) != std::signbit(den);
  return negative ? -std::numeric_limits<float>::infinity()
                  : std::numeric_limits<float>::infinity();
}

// Truncation toward zero to 32 bits, saturating as the device's conversion
// instruction does (NaN to 0).
std::int32_t TruncateDegrees(float degrees) {
  return swf::ScaleTruncate(degrees, 1.0f, INT32_MIN, INT32_MAX);
}

void WriteMatrix(ByteWriter& out, const float values[6]) {
  SwfMatrix matrix;
  matrix.Set(values[0], values[1], values[2], values[3], values[4], values[5]);
  const std::uint8_t* bytes = matrix.Encode();
  out.Bytes({bytes, matrix.GetEncodedLength()});
}

void WriteRgba(ByteWriter& out, SwfRgba colour) {
  out.U8(colour.red);
  out.U8(colour.green);
  out.U8(colour.blue);
  out.U8(colour.alpha);
}

// FillStyleCount or LineStyleCount, with the extended count from 255 on.
void WriteStyleCount(ByteWriter& out, std::size_t count) {
  if (count < 0xFF) {
    out.U8(static_cast<std::uint8_t>(count));
  } else {
    out.U8(0xFF);
    out.U16(static_cast<std::uint16_t>(count));
  }
}

// A style index past the styles there are keeps the low bits its field holds.
std::uint32_t LowBits(std::uint16_t value, unsigned width) { return value & ((1u << width) - 1); }

unsigned StyleBits(std::size_t count) {
  return count == 0 ? 0 : swf::UnsignedBitWidth(static_cast<std::uint32_t>(count));
}

}  // namespace

SwfShape::SwfShape(int id, float xmin, float ymin, float xmax, float ymax, int depth) {
  kindCode_ = kSwfKindShape;
  characterId_ = static_cast<std::uint16_t>(id);
  depth_ = static_cast<std::uint16_t>(depth);
  bounds_.Set(xmin, ymin, xmax, ymax);
}

void SwfShape::AddLineStyle(std::uint16_t width, SwfRgba colour) {
  if (lineStyles_.size() >= kMaxStyles) return;
  const auto twips = static_cast<std::uint16_t>(std::min<std::uint32_t>(width * 20u, 0xFFFF));
  lineStyles_.push_back({twips, colour});
}

void SwfShape::AddFillStyle(FillStyle style) {
  if (fillStyles_.size() >= kMaxStyles) return;
  fillStyles_.push_back(std::move(style));
}

void SwfShape::AddSolidFill(SwfRgba colour) {
  FillStyle style;
  style.kind = kSwfFillSolid;
  style.colour = colour;
  AddFillStyle(std::move(style));
}

void SwfShape::AddGradientFill(std::uint8_t kind, float x1, float y1, float x2, float y2,
                               const SwfGradientRecord* records, int count) {
  if (count < 1 || records == nullptr) return;
  if (kind != kSwfFillLinearGradient && kind != kSwfFillRadialGradient) return;
  FillStyle style;
  style.kind = kind;
  // Maps the gradient square (32768 twips wide, centred on the origin) onto
  // the rectangle, each step in single precision.
  constexpr float kGradientSquare = 1.0f / 32768.0f;
  style.matrix[0] = ((x2 - x1) * 20.0f) * kGradientSquare;
  style.matrix[1] = ((y2 - y1) * 20.0f) * kGradientSquare;
  style.matrix[4] = (x1 + x2) * 0.5f;
  style.matrix[5] = (y1 + y2) * 0.5f;
  // NumGradients is one byte: the first 255 records are kept.
  style.gradient.assign(records, records + std::min(count, 255));
  AddFillStyle(std::move(style));
}

void SwfShape::AddBitmapFill(std::uint16_t bitmapId, std::uint8_t kind, float sx1, float sy1,
                             float sx2, float sy2, float tx1, float ty1, float tx2, float ty2) {
  // Bitmap pixels are twips to the matrix: one source pixel covers
  // (target size / source size) shape pixels.
  const float matrix[6] = {
      Ratio(tx2 - tx1, sx2 - sx1) * 20.0f, Ratio(ty2 - ty1, sy2 - sy1) * 20.0f, 0, 0, tx1, ty1};
  AddBitmapFill(bitmapId, kind, matrix);
}

void SwfShape::AddBitmapFill(std::uint16_t bitmapId, std::uint8_t kind, const float matrix[6]) {
  if (kind < kSwfFillRepeatingBitmap || kind > kSwfFillClippedBitmapHard) return;
  FillStyle style;
  style.kind = kind;
  style.bitmapId = bitmapId;
  std::copy(matrix, matrix + 6, style.matrix);
  AddFillStyle(std::move(style));
}

void SwfShape::ChangeStyle(std::uint16_t lineStyle, std::uint16_t fillStyle0,
                           std::uint16_t fillStyle1, const float* moveTo) {
  ShapeRecord record;
  record.kind = RecordKind::StyleChange;
  record.fillStyle0 = fillStyle0;
  record.fillStyle1 = fillStyle1;
  record.lineStyle = lineStyle;
  if (moveTo != nullptr) {
    record.moves = true;
    record.values[0] = swf::PixelsToTwips(moveTo[0]);
    record.values[1] = swf::PixelsToTwips(moveTo[1]);
    record.bits =
        static_cast<std::uint8_t>(swf::SignedBitWidth({record.values[0], record.values[1]}));
  }
  records_.push_back(record);
}

void SwfShape::AddEdge(RecordKind kind, std::int32_t dx, std::int32_t dy, std::int32_t ax,
                       std::int32_t ay) {
  const std::int32_t deltas[4] = {dx, dy, ax, ay};
  const bool fits = std::all_of(std::begin(deltas), std::end(deltas), [](std::int32_t d) {
    return d >= -kMaxEdgeDelta && d <= kMaxEdgeDelta;
  });
  if (!fits) {
    // Too long for one record: halve the edge (a curve by de Casteljau's
    // construction) until every piece fits. The pieces sum to the whole.
    if (kind == RecordKind::StraightEdge) {
      const std::int32_t hx = dx / 2, hy = dy / 2;
      AddEdge(kind, hx, hy, 0, 0);
      AddEdge(kind, dx - hx, dy - hy, 0, 0);
    } else {
      const std::int32_t c1x = dx / 2, c1y = dy / 2;  // first control
      const std::int32_t a2x = ax / 2, a2y = ay / 2;  // second anchor
      const std::int64_t midX = std::int64_t{dx} + ax - c1x - a2x;
      const std::int64_t midY = std::int64_t{dy} + ay - c1y - a2y;
      const auto a1x = static_cast<std::int32_t>(midX / 2),
                 a1y = static_cast<std::int32_t>(midY / 2);
      AddEdge(kind, c1x, c1y, a1x, a1y);
      AddEdge(kind, static_cast<std::int32_t>(midX - a1x), static_cast<std::int32_t>(midY - a1y),
              a2x, a2y);
    }
    return;
  }
  ShapeRecord record;
  record.kind = kind;
  std::copy(std::begin(deltas), std::end(deltas), record.values);
  const unsigned width = kind == RecordKind::StraightEdge ? swf::SignedBitWidth({dx, dy})
                                                          : swf::SignedBitWidth({dx, dy, ax, ay});
  record.bits = static_cast<std::uint8_t>(std::max(2u, width));
  records_.push_back(record);
}

void SwfShape::AddStraightEdge(float dx, float dy) {
  AddEdge(RecordKind::StraightEdge, swf::PixelsToTwips(dx), swf::PixelsToTwips(dy), 0, 0);
}

void SwfShape::AddCurvedEdge(float controlDx, float controlDy, float anchorDx, float anchorDy) {
  AddEdge(RecordKind::CurvedEdge, swf::PixelsToTwips(controlDx), swf::PixelsToTwips(controlDy),
          swf::PixelsToTwips(anchorDx), swf::PixelsToTwips(anchorDy));
}

void SwfShape::ReplacePlacement(int first, int count, const float* values) {
  float current[6];
  placement_.Get(current);
  std::copy(values, values + count, current + first);
  placement_.Set(current[0], current[1], current[2], current[3], current[4], current[5]);
}

void SwfShape::SetScale(float scaleX, float scaleY) {
  const float values[2] = {scaleX, scaleY};
  ReplacePlacement(0, 2, values);
}

void SwfShape::SetRotateSkew(float rotateSkew0, float rotateSkew1) {
  const float values[2] = {rotateSkew0, rotateSkew1};
  ReplacePlacement(2, 2, values);
}

void SwfShape::SetTranslation(float x, float y) {
  const float values[2] = {x, y};
  ReplacePlacement(4, 2, values);
}

void SwfShape::RotationTerms(float degrees, float& cosine, float& sine) {
  if (!std::isfinite(degrees)) degrees = 0.0f;
  // Whole multiples of 90 degrees are nudged by 0.05, so that no term of the
  // matrix is exactly 0.
  if (TruncateDegrees(degrees) % 90 == 0) degrees += 0.05f;
  const double radians = static_cast<double>(degrees) * 0.017453292222222222;  // 3.1415926 / 180
  cosine = static_cast<float>(std::cos(radians));
  sine = static_cast<float>(std::sin(radians));
}

void SwfShape::Rotate(float degrees) {
  float c = 0;
  float s = 0;
  RotationTerms(degrees, c, s);
  const float values[4] = {c, c, s, -s};
  ReplacePlacement(0, 4, values);
}

void SwfShape::WriteRecord(swf::BitWriter& bits, const ShapeRecord& record, unsigned numFillBits,
                           unsigned numLineBits) {
  switch (record.kind) {
    case RecordKind::StyleChange:
      bits.WriteUnsigned(2, 0b00);          // TypeFlag, StateNewStyles
      bits.WriteUnsigned(3, 0b111);         // StateLineStyle, StateFillStyle1, StateFillStyle0
      bits.WriteUnsigned(1, record.moves);  // StateMoveTo
      if (record.moves) {
        bits.WriteUnsigned(5, record.bits);               // MoveBits
        bits.WriteSigned(record.bits, record.values[0]);  // MoveDeltaX
        bits.WriteSigned(record.bits, record.values[1]);  // MoveDeltaY
      }
      bits.WriteUnsigned(numFillBits, LowBits(record.fillStyle0, numFillBits));  // FillStyle0
      bits.WriteUnsigned(numFillBits, LowBits(record.fillStyle1, numFillBits));  // FillStyle1
      bits.WriteUnsigned(numLineBits, LowBits(record.lineStyle, numLineBits));   // LineStyle
      break;
    case RecordKind::StraightEdge:
      bits.WriteUnsigned(2, 0b11);                      // TypeFlag, StraightFlag
      bits.WriteUnsigned(4, record.bits - 2u);          // NumBits - 2
      bits.WriteUnsigned(1, 1);                         // GeneralLineFlag
      bits.WriteSigned(record.bits, record.values[0]);  // DeltaX
      bits.WriteSigned(record.bits, record.values[1]);  // DeltaY
      break;
    case RecordKind::CurvedEdge:
      bits.WriteUnsigned(2, 0b10);              // TypeFlag, StraightFlag
      bits.WriteUnsigned(4, record.bits - 2u);  // NumBits - 2
      for (const std::int32_t value : record.values) {
        bits.WriteSigned(record.bits,
                         value);  // ControlDeltaX, ControlDeltaY, AnchorDeltaX, AnchorDeltaY
      }
      break;
    case RecordKind::End: break;
  }
}

std::vector<std::uint8_t> SwfShape::EncodeRecords(unsigned numFillBits,
                                                  unsigned numLineBits) const {
  std::vector<std::uint8_t> out;
  BitWriter bits(out);
  // The record buffer's size follows the running total of record bits, end
  // records included; an end record writes no bits of its own: its six 0 bits
  // are the zero fill, one more byte of it when fewer than six bits are left.
  std::size_t totalBits = 0;
  std::size_t bufferBytes = 0;
  for (const ShapeRecord& record : records_) {
    if (record.kind == RecordKind::End) {
      totalBits += 6;
      if (bufferBytes * 8 - bits.BitCount() < 6) ++bufferBytes;
      continue;
    }
    const std::size_t before = bits.BitCount();
    WriteRecord(bits, record, numFillBits, numLineBits);
    totalBits += bits.BitCount() - before;
    bufferBytes = std::max(bufferBytes, (totalBits + 7) / 8);
  }
  bits.Align();
  out.resize(bufferBytes);
  return out;
}

const std::uint8_t* SwfShape::GetTagBytes() {
  records_.push_back(ShapeRecord{});  // the end record

  std::vector<std::uint8_t> body;
  ByteWriter out(body);
  out.U16(characterId_);  // ShapeId
  const std::uint8_t* bounds = bounds_.Encode();
  out.Bytes({bounds, bounds_.GetEncodedLength()});  // ShapeBounds

  WriteStyleCount(out, fillStyles_.size());  // FILLSTYLEARRAY
  for (const FillStyle& fill : fillStyles_) {
    out.U8(fill.kind);  // FillStyleType
    if (fill.kind == kSwfFillSolid) {
      WriteRgba(out, fill.colour);  // Color
    } else if (fill.kind == kSwfFillLinearGradient || fill.kind == kSwfFillRadialGradient) {
      WriteMatrix(out, fill.matrix);                            // GradientMatrix
      out.U8(static_cast<std::uint8_t>(fill.gradient.size()));  // NumGradients
      for (const SwfGradientRecord& record : fill.gradient) {
        out.U8(record.ratio);           // Ratio
        WriteRgba(out, record.colour);  // Color
      }
    } else {
      out.U16(fill.bitmapId);         // BitmapId
      WriteMatrix(out, fill.matrix);  // BitmapMatrix
    }
  }

  WriteStyleCount(out, lineStyles_.size());  // LINESTYLEARRAY
  for (const LineStyle& line : lineStyles_) {
    out.U16(line.width);          // Width
    WriteRgba(out, line.colour);  // Color
  }

  const unsigned numFillBits = StyleBits(fillStyles_.size());
  const unsigned numLineBits = StyleBits(lineStyles_.size());
  out.U8(static_cast<std::uint8_t>(numFillBits << 4 | numLineBits));  // NumFillBits, NumLineBits
  out.Bytes(EncodeRecords(numFillBits, numLineBits));                 // ShapeRecords

  tag_.clear();
  ByteWriter tag(tag_);
  swf::WriteTag(tag, swf::TagCode::DefineShape3, body);
  return tag_.data();
}
