#include "swf/SwfShape.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "tests/SwfReader.h"
#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::Bytes;
using testutil::Hex;
using testutil::ToHex;

namespace {

// Byte-aligned fields (Hex) and bit-packed records (Bits) one after another.
std::string Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return ToHex(all);
}

constexpr SwfRgba kBlack = {0, 0, 0, 255};

std::string Tag(SwfShape& shape) {
  const std::uint8_t* bytes = shape.GetTagBytes();
  return ToHex(bytes, static_cast<std::size_t>(shape.GetTagLength()));
}

std::string Placement(SwfShape& shape) {
  SwfMatrix* matrix = shape.GetPlacementMatrix();
  const std::uint8_t* bytes = matrix->Encode();
  return ToHex(bytes, matrix->GetEncodedLength());
}

// The slideshow's slide for one 240 x 320 image.
TEST(SwfShape, SlideTagIsTheWorkedExample) {
  SwfShape shape(2, 0, 0, 240, 320, 4);
  shape.AddLineStyle(3, kBlack);
  shape.AddBitmapFill(1, kSwfFillRepeatingBitmap, 0, 0, 240, 320, 0, 0, 240, 320);
  const float origin[2] = {0, 0};
  shape.ChangeStyle(1, 1, 0, origin);
  shape.AddStraightEdge(240, 0);
  shape.AddStraightEdge(0, 320);
  shape.AddStraightEdge(-240, 0);
  shape.AddStraightEdge(0, -320);
  EXPECT_EQ(shape.GetTagLength(), 0);
  const Bytes rect = Bits("01110|00000000000000|01001011000000|00000000000000|01100100000000");
  const Bytes bitmapMatrix = Bits("1|10110|0101000000000000000000|0101000000000000000000|0|00000");
  const std::string expected = Joined({
      Hex("3F 08 | 32 00 00 00 | 02 00"),
      rect,
      Hex("01 | 40 | 01 00"),
      bitmapMatrix,
      Hex("01 | 3C 00 | 00 00 00 FF | 11"),
      // Style change: move (0, 0) in 1 bit, fill 0 index 1, fill 1 index 0,
      // line 1; four straight edges of 14 bits; the end record.
      Bits("001111|00001|0|0|1|0|1"
           "|11|1100|1|01001011000000|00000000000000"
           "|11|1100|1|00000000000000|01100100000000"
           "|11|1100|1|10110101000000|00000000000000"
           "|11|1100|1|00000000000000|10011100000000"
           "|000000"),
  });
  EXPECT_EQ(Tag(shape), expected);
  EXPECT_EQ(shape.GetTagLength(), 56);
  // A second build appends one more end record, which writes no bits.
  EXPECT_EQ(Tag(shape), expected);
  EXPECT_EQ(shape.GetPlacementMatrix()->Encode()[0], 0x00);  // identity placement
}

TEST(SwfShape, SmallTags) {
  SwfShape empty(7, 0, 0, 0, 0, 0);
  // No styles, style bits 0, the end record alone.
  EXPECT_EQ(Tag(empty),
            Joined({Hex("3F 08 08 00 00 00 07 00"), Bits("00001|0|0|0|0"), Hex("00 | 00 | 00"), Bits("000000")}));

  SwfShape line(1, 0, 0, 10, 10, 0);
  line.ChangeStyle(0, 0, 0, nullptr);
  line.AddStraightEdge(10, 0);
  EXPECT_EQ(Tag(line), Joined({Hex("3F 08 10 00 00 00 01 00"), Bits("01001|000000000|011001000|000000000|011001000"),
                               Hex("00 | 00 | 00"),
                               // Style change with no index bits, edge of 200 twips in 9 bits, end.
                               Bits("001110|11|0111|1|011001000|000000000|000000")}));
}

// One record and the end record that building the tag appends, with no
// style bits. A straight edge is 1|1|NumBits - 2|1 (general line)|DeltaX|DeltaY,
// a curved edge 1|0|NumBits - 2|four deltas, a style change 0|0|1|1|1|StateMoveTo
// with MoveBits|x|y after it; the end record is six 0 bits. Deltas in twips.
TEST(SwfShape, RecordBits) {
  const float origin[2] = {0, 0};
  const float offset[2] = {-3, 2};
  const struct {
    void (*add)(SwfShape&, const float*, const float*);
    const char* expected;
  } cases[] = {
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(240, 0); },
       "11|1100|1|01001011000000|00000000000000|000000"},  // 4800, 0
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(0, 320); },
       "11|1100|1|00000000000000|01100100000000|000000"},  // 0, 6400
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(-10.5f, 0); },
       "11|0111|1|100101110|000000000|000000"},  // -210, 0
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(204.8f, 0); },
       "11|1100|1|01000000000000|00000000000000|000000"},  // 4096 keeps its sign bit
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(0, 0); },
       "11|0000|1|00|00|000000"},  // NumBits is at least 2
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(0.04f, 0); }, "11|0000|1|00|00|000000"},
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(3276.75f, -3276.75f); },
       "11|1111|1|01111111111111111|10000000000000001|000000"},  // +-65535 in 17 bits
      {[](SwfShape& s, const float*, const float*) { s.AddCurvedEdge(10, 0, 10, 10); },
       "10|0111|011001000|000000000|011001000|011001000|000000"},
      {[](SwfShape& s, const float*, const float*) { s.ChangeStyle(1, 1, 0, nullptr); }, "001110|000000"},
      {[](SwfShape& s, const float* o, const float*) { s.ChangeStyle(1, 1, 0, o); }, "001111|00001|0|0|000000"},
      {[](SwfShape& s, const float*, const float* p) { s.ChangeStyle(1, 1, 0, p); },
       "001111|00111|1000100|0101000|000000"},  // move -60, 40
      // 4000 px is 80000 twips, beyond 17 bits: two edges of 40000 twips.
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(4000, 0); },
       "11|1111|1|01001110001000000|00000000000000000"
       "|11|1111|1|01001110001000000|00000000000000000|000000"},
  };
  for (const auto& c : cases) {
    SwfShape shape(1, 0, 0, 1, 1, 0);
    c.add(shape, origin, offset);
    shape.GetTagBytes();  // appends the end record
    EXPECT_EQ(ToHex(shape.EncodeRecords(0, 0)), ToHex(Bits(c.expected))) << c.expected;
  }
  // Style indices take NumFillBits (2) and NumLineBits (1) bits each: fill 0
  // index 3, fill 1 index 2, line 1.
  SwfShape styled(1, 0, 0, 1, 1, 0);
  styled.ChangeStyle(1, 3, 2, nullptr);
  styled.GetTagBytes();
  EXPECT_EQ(ToHex(styled.EncodeRecords(2, 1)), ToHex(Bits("001110|11|10|1|000000")));
}

// Edges too long for one record are split into pieces that sum to them, and
// every piece decodes within its width.
TEST(SwfShape, LongEdgesSplitExactly) {
  const float big = 1e9f;  // saturates to 2^30 - 1 twips
  SwfShape shape(1, 0, 0, 1, 1, 0);
  shape.AddStraightEdge(big, -1e6f);
  shape.AddCurvedEdge(-big, 7000, 123.4f, big);
  const std::uint8_t* tag = shape.GetTagBytes();
  const swfread::Shape parsed =
      swfread::ParseDefineShape3(Bytes(tag + 6, tag + static_cast<std::size_t>(shape.GetTagLength())));
  std::int64_t straight[2] = {0, 0}, curved[4] = {0, 0, 0, 0};
  int pieces = 0;
  for (const swfread::ShapeRecord& r : parsed.records) {
    ASSERT_NE(r.kind, swfread::ShapeRecord::StyleChange);
    ASSERT_LE(r.bits, 17u);
    ++pieces;
    if (r.kind == swfread::ShapeRecord::Straight) {
      ASSERT_TRUE(r.generalLine);
      straight[0] += r.values[0];
      straight[1] += r.values[1];
    } else {
      for (int i = 0; i < 4; ++i) curved[i] += r.values[i];
    }
  }
  EXPECT_GT(pieces, 2);
  EXPECT_EQ(straight[0], (1 << 30) - 1);
  EXPECT_EQ(straight[1], -20000000);
  EXPECT_EQ(curved[0] + curved[2], -(1 << 30) + 2468);
  EXPECT_EQ(curved[1] + curved[3], 140000 + (1 << 30) - 1);
}

// The record buffer is sized by a running total of record bits in which every
// end record counts 6, also those that earlier tags left in the list and that
// write nothing; only the last is written. The bits beyond the written ones
// stay zero. Edges here are (0, 0): 7 + 2 x 2 = 11 bits. With bounds of
// Nbits 1 and no styles, the records follow 13 bytes of tag.
TEST(SwfShape, RecordBufferCountsEveryEndRecord) {
  const struct {
    const char* steps;  // e: an edge, t: a tag
    std::size_t recordBytes, trailingZeros;
  } cases[] = {
      {"t", 1, 0},         // 6 bits
      {"et", 3, 0},        // 11 + 6 = 17 bits
      {"etet", 4, 0},      // 11 + 6 + 11 = 28 bits make 4 bytes; the written 22 + 6 fit them
      {"etetet", 6, 1},    // 45 bits make 6 bytes when the third edge comes; 33 + 6 bits are written
      {"ttttttet", 6, 3},  // 6 x 6 + 11 = 47 bits make 6 bytes; 11 + 6 are written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    SwfShape shape(1, 0, 0, 0, 0, 0);
    const std::uint8_t* tag = nullptr;
    for (const char* step = c.steps; *step != 0; ++step) {
      if (*step == 'e') shape.AddStraightEdge(0, 0);
      else tag = shape.GetTagBytes();
    }
    const auto length = static_cast<std::size_t>(shape.GetTagLength());
    EXPECT_EQ(length, 13 + c.recordBytes);
    std::size_t trailing = 0;
    const swfread::Shape parsed = swfread::ParseDefineShape3(Bytes(tag + 6, tag + length), &trailing);
    EXPECT_EQ(trailing, c.trailingZeros);
    EXPECT_EQ(parsed.records.size(), std::count(c.steps, c.steps + std::strlen(c.steps), 'e'));
  }
}

TEST(SwfShape, StyleArrays) {
  const struct {
    int fills;
    int lines;
    const char* expectedHead;  // from the fill count to the style bits
  } cases[] = {
      {1, 0, "01 00 01 02 03 04 | 00 | 10"},
      {2, 0, "02 00 01 02 03 04 00 01 02 03 04 | 00 | 20"},
      {3, 1, "03 00 01 02 03 04 00 01 02 03 04 00 01 02 03 04 | 01 3C 00 00 00 00 FF | 21"},
  };
  for (const auto& c : cases) {
    SwfShape shape(1, 0, 0, 0, 0, 0);
    for (int i = 0; i < c.fills; ++i) shape.AddSolidFill({1, 2, 3, 4});
    for (int i = 0; i < c.lines; ++i) shape.AddLineStyle(3, kBlack);
    const std::string tag = Tag(shape);
    // Header (6), id (2) and the 2-byte RECT come first; one record byte last.
    EXPECT_EQ(tag.substr(10 * 3, tag.size() - 10 * 3 - 3), ToHex(Hex(c.expectedHead)));
  }
  // Counts of 254, 255 and 256 line styles, and the style bits after them.
  const struct {
    int count;
    const char* countBytes;
    int styleBits;
  } counts[] = {{254, "FE", 0x08}, {255, "FF FF 00", 0x08}, {256, "FF 00 01", 0x09}, {4, "04", 0x03}};
  for (const auto& c : counts) {
    SwfShape shape(1, 0, 0, 0, 0, 0);
    for (int i = 0; i < c.count; ++i) shape.AddLineStyle(1, kBlack);
    const std::uint8_t* tag = shape.GetTagBytes();
    const std::vector<std::uint8_t> countBytes = Hex(c.countBytes);
    // After the header, id, RECT and the empty fill array (one 0 byte).
    EXPECT_EQ(ToHex(tag + 11, countBytes.size()), ToHex(countBytes)) << c.count;
    EXPECT_EQ(tag[11 + countBytes.size() + 6 * c.count], c.styleBits) << c.count;
  }
}

TEST(SwfShape, GradientAndBitmapFills) {
  const SwfGradientRecord records[2] = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}};
  SwfShape gradient(1, 0, 0, 0, 0, 0);
  gradient.AddGradientFill(kSwfFillLinearGradient, 0, 0, 100, 50, records, 2);
  gradient.AddGradientFill(0x11, 0, 0, 100, 50, records, 2);                    // not a gradient kind
  gradient.AddGradientFill(kSwfFillRadialGradient, 0, 0, 100, 50, records, 0);  // no records
  gradient.AddGradientFill(kSwfFillRadialGradient, 0, 0, 100, 50, nullptr, 2);
  // Scale 4000 and 2000 / 65536, translation (1000, 500) twips; two records.
  EXPECT_EQ(Tag(gradient), Joined({Hex("3F 08 1D 00 00 00 01 00 08 00 | 01 | 10"),
                                   Bits("1|10001|00000111110100000|00000011111010000|0|01011|01111101000|00111110100"),
                                   Hex("02 | 00 FF 00 00 FF | FF 00 00 FF 80 | 00 | 10 | 00")}));

  SwfShape bitmap(1, 0, 0, 0, 0, 0);
  bitmap.AddBitmapFill(9, kSwfFillRepeatingBitmap, 0, 0, 100, 50, 10, 20, 60, 45);
  bitmap.AddBitmapFill(9, 0x44, 0, 0, 100, 50, 10, 20, 60, 45);  // not a bitmap kind
  // Scale 10.0 both ways, translation (200, 400) twips.
  EXPECT_EQ(Tag(bitmap),
            Joined({Hex("3F 08 15 00 00 00 01 00 08 00 | 01 | 40 09 00"),
                    Bits("1|10101|010100000000000000000|010100000000000000000|0|01010|0011001000|0110010000"),
                    Hex("00 | 10 | 00")}));
}

TEST(SwfShape, BitmapFillWithItsMatrixGiven) {
  // A quarter turn: scale terms too small for 16.16 (0 there, but the part
  // present, as a 0.0 pair would not make it), rotate-skew 2.0 and -2.0,
  // translation (100, 120) twips.
  const float matrix[6] = {1.0f / (1 << 20), 1.0f / (1 << 20), 2.0f, -2.0f, 5, 6};
  SwfShape bitmap(1, 0, 0, 0, 0, 0);
  bitmap.AddBitmapFill(9, kSwfFillClippedBitmap, matrix);
  bitmap.AddBitmapFill(9, 0x3F, matrix);  // not a bitmap kind
  EXPECT_EQ(Tag(bitmap), Joined({Hex("3F 08 19 00 00 00 01 00 08 00 | 01 | 41 09 00"),
                                 Bits("1|10001|00000000000000000|00000000000000000|"
                                      "1|10011|0100000000000000000|1100000000000000000|01000|01100100|01111000"),
                                 Hex("00 | 10 | 00")}));
}

TEST(SwfShape, OverlongGradientKeepsItsFirst255Records) {
  std::vector<SwfGradientRecord> records(300);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].ratio = static_cast<std::uint8_t>(i);
  SwfShape shape(1, 0, 0, 0, 0, 0);
  shape.AddGradientFill(kSwfFillLinearGradient, 0, 0, 0, 0, records.data(), 300);
  const std::uint8_t* tag = shape.GetTagBytes();
  // Header, id, RECT, fill count, kind, the identity MATRIX (00), NumGradients.
  EXPECT_EQ(tag[10], 0x01);
  EXPECT_EQ(tag[12], 0x00);
  EXPECT_EQ(tag[13], 255);
  EXPECT_EQ(tag[14 + 254 * 5], 254);  // the last record's ratio
  EXPECT_EQ(shape.GetTagLength(), 6 + 2 + 2 + 1 + 1 + 1 + 1 + 255 * 5 + 1 + 1 + 1);
}

TEST(SwfShape, ZeroSizeBitmapSourceSaturates) {
  SwfShape shape(1, 0, 0, 0, 0, 0);
  shape.AddBitmapFill(1, kSwfFillClippedBitmap, 0, 0, 0, 0, 0, 0, 10, -10);
  const std::uint8_t* tag = shape.GetTagBytes();
  // Kind, bitmap id, then scale +(2^30 - 1) and -2^30 in 31-bit fields.
  EXPECT_EQ(ToHex(tag + 11, 13), Joined({Hex("41 01 00"), Bits("1|11111|0111111111111111111111111111111"
                                                               "|1000000000000000000000000000000|0|00000")}));
}

TEST(SwfShape, RotateAndOtherPlacementSetters) {
  // Cosine in both scale terms, sine and its negative in the rotate-skew
  // terms, all 17 bits wide in 16.16 fixed point.
  const char* const nearZero =  // 0.05 degrees: 65535, 57
      "1|10001|01111111111111111|01111111111111111|1|10001|00000000000111001|11111111111000111|00000";
  const struct {
    float degrees;
    const char* expected;
  } cases[] = {
      // cos 0.8660254 (56755), sin 0.5 (32768).
      {30, "1|10001|01101110110110011|01101110110110011|1|10001|01000000000000000|11000000000000000|00000"},
      {0, nearZero},
      // 90.05 degrees: -57, 65535.
      {90, "1|10001|11111111111000111|11111111111000111|1|10001|01111111111111111|10000000000000001|00000"},
      {std::numeric_limits<float>::quiet_NaN(), nearZero},  // as 0
      {std::numeric_limits<float>::infinity(), nearZero},
  };
  for (const auto& c : cases) {
    SwfShape shape(1, 0, 0, 1, 1, 0);
    shape.Rotate(c.degrees);
    EXPECT_EQ(Placement(shape), ToHex(Bits(c.expected))) << c.degrees;
  }

  const struct {
    float degrees;
    float cosine;
    float sine;
  } exact[] = {
      {30, 0.8660253882408142f, 0.5f},
      {0, 0.9999996423721313f, 0.0008726645028218627f},
      {-90.2f, -0.0026178574189543724f, -0.9999966025352478f},  // turned by -90.15
      {89.9f, 0.001745328539982438f, 0.9999984502792358f},      // no nudge
      {-90, 0.0008727445383556187f, -0.9999996423721313f},      // -89.95
  };
  for (const auto& c : exact) {
    SwfShape shape(1, 0, 0, 1, 1, 0);
    shape.Rotate(c.degrees);
    float v[6];
    shape.GetPlacementMatrix()->Get(v);
    EXPECT_EQ(v[0], c.cosine) << c.degrees;
    EXPECT_EQ(v[1], c.cosine) << c.degrees;
    EXPECT_EQ(v[2], c.sine) << c.degrees;
    EXPECT_EQ(v[3], -c.sine) << c.degrees;
  }

  SwfShape shape(1, 0, 0, 1, 1, 0);
  shape.SetTranslation(5, 6);
  shape.Rotate(45);
  // cos and sin 45 degrees are 46340; the translation (100, 120) twips stays.
  EXPECT_EQ(Placement(shape), ToHex(Bits("1|10001|01011010100000100|01011010100000100"
                                         "|1|10001|01011010100000100|10100101011111100|01000|01100100|01111000")));
  shape.SetScale(2, 2);  // replaces the two cosine terms only: 131072 in 19 bits
  EXPECT_EQ(Placement(shape), ToHex(Bits("1|10011|0100000000000000000|0100000000000000000"
                                         "|1|10001|01011010100000100|10100101011111100|01000|01100100|01111000")));
}

TEST(SwfShape, IdAndDepthKeepTheirLow16Bits) {
  SwfShape shape(65536 + 3, 0, 0, 0, 0, 65536 + 9);
  EXPECT_EQ(shape.GetCharacterId(), 3);
  EXPECT_EQ(shape.GetDepth(), 9);
  EXPECT_EQ(shape.GetKindCode(), kSwfKindShape);
}

}  // namespace
