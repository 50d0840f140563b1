#include "swf/SwfShape.h"

#include <gtest/gtest.h>
#include <limits>

#include "TestUtil.h"

using testutil::Hex;
using testutil::ToHex;

namespace {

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
  const std::string expected = ToHex(Hex(
      "3F 08 | 32 00 00 00 | 02 00 | 70 00 09 60 00 00 C8 00 | 01 | 40 | 01 00 | D9 40 00 05 00 00 00"
      "| 01 | 3C 00 | 00 00 00 FF | 11 |"
      "3C 25 F2 96 00 00 1E 40 00 64 03 CD A8 00 00 79 00 02 70 00 00"));
  EXPECT_EQ(Tag(shape), expected);
  EXPECT_EQ(shape.GetTagLength(), 56);
  // A second build appends one more end record, which writes no bits.
  EXPECT_EQ(Tag(shape), expected);
  EXPECT_EQ(shape.GetPlacementMatrix()->Encode()[0], 0x00);  // identity placement
}

TEST(SwfShape, SmallTags) {
  SwfShape empty(7, 0, 0, 0, 0, 0);
  EXPECT_EQ(Tag(empty), "3F 08 08 00 00 00 07 00 08 00 00 00 00 00");

  SwfShape line(1, 0, 0, 10, 10, 0);
  line.ChangeStyle(0, 0, 0, nullptr);
  line.AddStraightEdge(10, 0);
  EXPECT_EQ(Tag(line), "3F 08 10 00 00 00 01 00 48 01 90 00 64 00 00 00 00 3B 7B 20 00 00");
}

// One record and the end record that building the tag appends, with no
// style bits.
TEST(SwfShape, RecordBits) {
  const float origin[2] = {0, 0};
  const float offset[2] = {-3, 2};
  const struct {
    void (*add)(SwfShape&, const float*, const float*);
    const char* expected;
  } cases[] = {
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(240, 0); }, "F2 96 00 00 00 00"},
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(0, 320); }, "F2 00 03 20 00 00"},
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(-10.5f, 0); }, "DF 2E 00 00"},
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(204.8f, 0); }, "F2 80 00 00 00 00"},
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(0, 0); }, "C2 00 00"},
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(0.04f, 0); }, "C2 00 00"},
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(3276.75f, -3276.75f); }, "FE FF FF 80 00 80"},
      {[](SwfShape& s, const float*, const float*) { s.AddCurvedEdge(10, 0, 10, 10); }, "9D 90 00 64 32 00"},
      {[](SwfShape& s, const float*, const float*) { s.ChangeStyle(1, 1, 0, nullptr); }, "38 00"},
      {[](SwfShape& s, const float* o, const float*) { s.ChangeStyle(1, 1, 0, o); }, "3C 20 00"},
      {[](SwfShape& s, const float*, const float* p) { s.ChangeStyle(1, 1, 0, p); }, "3C F1 14 00"},
      // 4000 px is 80000 twips, beyond 17 bits: two edges of 40000 twips.
      {[](SwfShape& s, const float*, const float*) { s.AddStraightEdge(4000, 0); },
       "FE 9C 40 00 00 7F 4E 20 00 00 00"},
  };
  for (const auto& c : cases) {
    SwfShape shape(1, 0, 0, 1, 1, 0);
    c.add(shape, origin, offset);
    shape.GetTagBytes();  // appends the end record
    EXPECT_EQ(ToHex(shape.EncodeRecords(0, 0)), ToHex(Hex(c.expected)));
  }
  // Style indices take NumFillBits and NumLineBits bits each.
  SwfShape styled(1, 0, 0, 1, 1, 0);
  styled.ChangeStyle(1, 3, 2, nullptr);
  styled.GetTagBytes();
  EXPECT_EQ(ToHex(styled.EncodeRecords(2, 1)), "3B A0 00");
}

// Edges too long for one record are split into pieces that sum to them, and
// every piece decodes within its width.
TEST(SwfShape, LongEdgesSplitExactly) {
  struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t pos = 0;
    std::uint32_t U(unsigned n) {
      std::uint32_t v = 0;
      for (unsigned i = 0; i < n; ++i, ++pos) v = v << 1 | ((bytes.at(pos / 8) >> (7 - pos % 8)) & 1u);
      return v;
    }
    std::int64_t S(unsigned n) {
      const std::uint32_t v = U(n);
      return (v & (1u << (n - 1))) ? static_cast<std::int64_t>(v) - (std::int64_t{1} << n) : v;
    }
  };
  const float big = 1e9f;  // saturates to 2^30 - 1 twips
  SwfShape shape(1, 0, 0, 1, 1, 0);
  shape.AddStraightEdge(big, -1e6f);
  shape.AddCurvedEdge(-big, 7000, 123.4f, big);
  shape.GetTagBytes();
  const std::vector<std::uint8_t> bytes = shape.EncodeRecords(0, 0);
  Reader r{bytes};
  std::int64_t straight[2] = {0, 0}, curved[4] = {0, 0, 0, 0};
  int pieces = 0;
  while (r.U(1) == 1) {
    const bool isStraight = r.U(1) == 1;
    const unsigned n = r.U(4) + 2;
    ASSERT_LE(n, 17u);
    ++pieces;
    if (isStraight) {
      ASSERT_EQ(r.U(1), 1u);  // general line
      straight[0] += r.S(n);
      straight[1] += r.S(n);
    } else {
      for (std::int64_t& sum : curved) sum += r.S(n);
    }
  }
  EXPECT_EQ(r.U(5), 0u);  // the rest of the end record
  EXPECT_GT(pieces, 2);
  EXPECT_EQ(straight[0], (1 << 30) - 1);
  EXPECT_EQ(straight[1], -20000000);
  EXPECT_EQ(curved[0] + curved[2], -(1 << 30) + 2468);
  EXPECT_EQ(curved[1] + curved[3], 140000 + (1 << 30) - 1);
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
  gradient.AddGradientFill(0x11, 0, 0, 100, 50, records, 2);                  // not a gradient kind
  gradient.AddGradientFill(kSwfFillRadialGradient, 0, 0, 100, 50, records, 0);  // no records
  gradient.AddGradientFill(kSwfFillRadialGradient, 0, 0, 100, 50, nullptr, 2);
  // Scale 4000 and 2000 / 65536, translation (1000, 500) twips; two records.
  EXPECT_EQ(Tag(gradient), ToHex(Hex("3F 08 1D 00 00 00 01 00 08 00 | 01 | 10 C4 1F 40 07 D0 2D F4 1F 40 | 02"
                                     "| 00 FF 00 00 FF | FF 00 00 FF 80 | 00 | 10 | 00")));

  SwfShape bitmap(1, 0, 0, 0, 0, 0);
  bitmap.AddBitmapFill(9, kSwfFillRepeatingBitmap, 0, 0, 100, 50, 10, 20, 60, 45);
  bitmap.AddBitmapFill(9, 0x44, 0, 0, 100, 50, 10, 20, 60, 45);  // not a bitmap kind
  // Scale 10.0 both ways, translation (200, 400) twips.
  EXPECT_EQ(Tag(bitmap), ToHex(Hex("3F 08 15 00 00 00 01 00 08 00 | 01 | 40 09 00 D5 40 00 0A 00 00 28 C8 64 00"
                                   "| 00 | 10 | 00")));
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
  EXPECT_EQ(ToHex(tag + 11, 13), "41 01 00 FD FF FF FF FC 00 00 00 00 00");
}

TEST(SwfShape, RotateAndOtherPlacementSetters) {
  const struct {
    float degrees;
    const char* expected;
  } cases[] = {
      {30, "C5 BB 66 DD B3 C5 00 01 80 00 00"},  // cos 0.8660254, sin 0.5
      {0, "C5 FF FE FF FF C4 00 73 FF C7 00"},   // 0.05 degrees: 65535, 57
      {90, "C7 FF 8F FF C7 C5 FF FF 00 01 00"},  // 90.05 degrees: -57, 65535
      {std::numeric_limits<float>::quiet_NaN(), "C5 FF FE FF FF C4 00 73 FF C7 00"},  // as 0
      {std::numeric_limits<float>::infinity(), "C5 FF FE FF FF C4 00 73 FF C7 00"},
  };
  for (const auto& c : cases) {
    SwfShape shape(1, 0, 0, 1, 1, 0);
    shape.Rotate(c.degrees);
    EXPECT_EQ(Placement(shape), ToHex(Hex(c.expected))) << c.degrees;
  }

  const struct {
    float degrees;
    float cosine;
    float sine;
  } exact[] = {
      {30, 0.8660253882408142f, 0.5f},
      {0, 0.9999996423721313f, 0.0008726645028218627f},
      {-90.2f, -0.0026178574189543724f, -0.9999966025352478f},  // turned by -90.15
      {89.9f, 0.001745328539982438f, 0.9999984502792358f},       // no nudge
      {-90, 0.0008727445383556187f, -0.9999996423721313f},       // -89.95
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
  EXPECT_EQ(Placement(shape), "C5 6A 08 B5 04 C5 6A 09 4A FC 43 23 C0");  // translation kept
  shape.SetScale(2, 2);  // replaces the two cosine terms only
  EXPECT_EQ(Placement(shape), "CD 00 00 20 00 0C 56 A0 94 AF C4 32 3C 00");
}

TEST(SwfShape, IdAndDepthKeepTheirLow16Bits) {
  SwfShape shape(65536 + 3, 0, 0, 0, 0, 65536 + 9);
  EXPECT_EQ(shape.GetCharacterId(), 3);
  EXPECT_EQ(shape.GetDepth(), 9);
  EXPECT_EQ(shape.GetKindCode(), kSwfKindShape);
}

}  // namespace
