// A shape character (DefineShape3): bounds, fill and line styles, the records
// that draw its outline, and the matrix with which it is placed.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/SwfCharacter.h"
#include "swf/SwfMatrix.h"
#include "swf/SwfRect.h"
#include "swf/SwfTypes.h"

namespace swf {
class BitWriter;
}

struct SwfGradientRecord {
  std::uint8_t ratio = 0;  // position along the gradient, 0 to 255
  SwfRgba colour;
};

// Fill style kinds.
enum SwfFillKind : std::uint8_t {
  kSwfFillSolid = 0x00,
  kSwfFillLinearGradient = 0x10,
  kSwfFillRadialGradient = 0x12,
  kSwfFillRepeatingBitmap = 0x40,
  kSwfFillClippedBitmap = 0x41,
  kSwfFillRepeatingBitmapHard = 0x42,
  kSwfFillClippedBitmapHard = 0x43,
};

class SwfShape : public SwfCharacter {
 public:
  // Coordinates in pixels; the low 16 bits of id and depth are used.
  SwfShape(int id, float xmin, float ymin, float xmax, float ymax, int depth);

  void AddLineStyle(std::uint16_t width, SwfRgba colour);  // width in whole pixels
  void AddSolidFill(SwfRgba colour);
  // A linear (0x10) or radial (0x12) gradient spanning (x1, y1) to (x2, y2).
  void AddGradientFill(std::uint8_t kind, float x1, float y1, float x2, float y2,
                       const SwfGradientRecord* records, int count);
  // A bitmap fill (0x40 to 0x43) mapping the source rectangle of the bitmap
  // onto the target rectangle of the shape.
  void AddBitmapFill(std::uint16_t bitmapId, std::uint8_t kind, float sx1, float sy1, float sx2,
                     float sy2, float tx1, float ty1, float tx2, float ty2);
  // A bitmap fill with its matrix given whole, as SwfMatrix::Set takes it:
  // bitmap pixels to shape twips.
  void AddBitmapFill(std::uint16_t bitmapId, std::uint8_t kind, const float matrix[6]);
  // Selects styles (1-based, 0 for none) and, given a point, moves the pen there.
  void ChangeStyle(std::uint16_t lineStyle, std::uint16_t fillStyle0, std::uint16_t fillStyle1,
                   const float* moveTo);
  void AddStraightEdge(float dx, float dy);
  void AddCurvedEdge(float controlDx, float controlDy, float anchorDx, float anchorDy);

  void SetScale(float scaleX, float scaleY);
  void SetTranslation(float x, float y);
  void SetRotateSkew(float rotateSkew0, float rotateSkew1);
  // Turns the shape clockwise on screen about its origin, in degrees.
  void Rotate(float degrees);
  // The cosine and sine that Rotate puts into the matrix for the angle.
  static void RotationTerms(float degrees, float& cosine, float& sine);

  // Builds the DefineShape3 tag; appends an end record to the shape first.
  const std::uint8_t* GetTagBytes() override;
  std::int32_t GetTagLength() const override { return static_cast<std::int32_t>(tag_.size()); }
  SwfMatrix* GetPlacementMatrix() override { return &placement_; }

  // The bit-packed shape records, end record included, to a byte boundary.
  std::vector<std::uint8_t> EncodeRecords(unsigned numFillBits, unsigned numLineBits) const;

 private:
  struct LineStyle {
    std::uint16_t width = 0;  // twips
    SwfRgba colour;
  };
  struct FillStyle {
    std::uint8_t kind = kSwfFillSolid;
    SwfRgba colour;                           // solid
    float matrix[6] = {0, 0, 0, 0, 0, 0};     // gradients and bitmaps, as SwfMatrix::Set takes them
    std::vector<SwfGradientRecord> gradient;  // gradients
    std::uint16_t bitmapId = 0;               // bitmaps
  };
  enum class RecordKind : std::uint8_t { End, StyleChange, StraightEdge, CurvedEdge };
  struct ShapeRecord {
    RecordKind kind = RecordKind::End;
    bool moves = false;                     // style change with a move-to
    std::uint8_t bits = 0;                  // MoveBits or NumBits
    std::int32_t values[4] = {0, 0, 0, 0};  // move x, y; or deltas (control, then anchor), twips
    std::uint16_t fillStyle0 = 0;
    std::uint16_t fillStyle1 = 0;
    std::uint16_t lineStyle = 0;
  };

  void AddFillStyle(FillStyle style);
  void AddEdge(RecordKind kind, std::int32_t dx, std::int32_t dy, std::int32_t ax, std::int32_t ay);
  void ReplacePlacement(int first, int count, const float* values);
  static void WriteRecord(swf::BitWriter& bits, const ShapeRecord& record, unsigned numFillBits,
                          unsigned numLineBits);

  std::vector<FillStyle> fillStyles_;
  std::vector<LineStyle> lineStyles_;
  std::vector<ShapeRecord> records_;
  std::vector<std::uint8_t> tag_;
  SwfMatrix placement_;
  SwfRect bounds_;
};
