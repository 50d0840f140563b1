// SwfShape as the format describes it: the styles and records added, each
// edge in twips (an edge beyond 17-bit deltas comes as pieces that sum to
// it), the placement matrix its setters make, and the DefineShape3 tag that
// holds them.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/models/Conversions.h"
#include "fuzz/models/MatrixModel.h"
#include "swf/SwfShape.h"
#include "tests/SwfReader.h"

namespace fuzzmodel {

struct FillModel {
  std::uint8_t kind = 0;
  SwfRgba colour;
  MatrixModel matrix;
  std::vector<SwfGradientRecord> gradient;
  std::uint16_t bitmapId = 0;
};

struct LineModel {
  std::uint16_t width = 0;  // twips
  SwfRgba colour;
};

// One operation's records: a style change, or an edge.
struct RecordModel {
  swfread::ShapeRecord::Kind kind = swfread::ShapeRecord::StyleChange;
  bool moves = false;
  std::int32_t values[4] = {0, 0, 0, 0};  // twips: move x, y, or the edge's deltas
  std::uint16_t fill0 = 0, fill1 = 0, line = 0;
};

inline constexpr std::int32_t kMaxDelta = 65535;  // what 17-bit deltas hold

inline bool Fits(const RecordModel& r) {
  return std::all_of(std::begin(r.values), std::end(r.values),
                     [](std::int32_t v) { return v >= -kMaxDelta && v <= kMaxDelta; });
}

// The records an edge may become: halves until each piece fits, counted
// twice over for a curve, whose halves can grow.
inline std::size_t Pieces(const RecordModel& r) {
  std::int64_t largest = 0;
  for (const std::int32_t v : r.values) largest = std::max(largest, std::abs(std::int64_t{v}));
  std::size_t pieces = 1;
  while (largest > kMaxDelta) {
    largest = (largest + 1) / 2;
    pieces *= 2;
  }
  return r.kind == swfread::ShapeRecord::Curved ? 2 * pieces : pieces;
}

struct ShapeModel {
  std::uint16_t id = 0;
  std::int32_t bounds[4] = {0, 0, 0, 0};  // xmin, xmax, ymin, ymax in twips
  std::vector<FillModel> fills;
  std::vector<LineModel> lines;
  std::vector<RecordModel> records;
  std::size_t tags = 0;  // tags built so far: each left an end record in the list
  MatrixModel placement;

  ShapeModel(int shapeId, const float b[4]) : id(static_cast<std::uint16_t>(shapeId)) {
    bounds[0] = Twips(b[0]);
    bounds[1] = Twips(b[2]);
    bounds[2] = Twips(b[1]);
    bounds[3] = Twips(b[3]);
  }

  void AddLineStyle(std::uint16_t widthPixels, SwfRgba colour) {
    lines.push_back({static_cast<std::uint16_t>(std::min<std::uint32_t>(widthPixels * 20u, 0xFFFF)), colour});
  }
  void AddSolidFill(SwfRgba colour) {
    FillModel fill;
    fill.colour = colour;
    fills.push_back(fill);
  }
  // A gradient across the box (x0, y0)-(x1, y1): its 32768-twip square
  // scaled onto the box and centred; at most 255 records; nothing for other
  // kinds, no records or none given.
  void AddGradientFill(std::uint8_t kind, const float v[4], const SwfGradientRecord* given, int count) {
    if (given == nullptr || count < 1 || (kind != kSwfFillLinearGradient && kind != kSwfFillRadialGradient)) return;
    FillModel fill;
    fill.kind = kind;
    const float m[6] = {((v[2] - v[0]) * 20.0f) * (1.0f / 32768.0f),
                        ((v[3] - v[1]) * 20.0f) * (1.0f / 32768.0f),
                        0.0f,
                        0.0f,
                        (v[0] + v[2]) * 0.5f,
                        (v[1] + v[3]) * 0.5f};
    fill.matrix.Set(m);
    fill.gradient.assign(given, given + std::min(count, 255));
    fills.push_back(fill);
  }
  // A bitmap's source box (v[0..3]) mapped onto the target box (v[4..7]).
  void AddBitmapFill(std::uint16_t bitmapId, std::uint8_t kind, const float v[8]) {
    if (kind < kSwfFillRepeatingBitmap || kind > kSwfFillClippedBitmapHard) return;
    FillModel fill;
    fill.kind = kind;
    fill.bitmapId = bitmapId;
    // IEEE division: a zero source side gives an infinity or NaN.
    const float m[6] = {
        ((v[6] - v[4]) / (v[2] - v[0])) * 20.0f, ((v[7] - v[5]) / (v[3] - v[1])) * 20.0f, 0.0f, 0.0f, v[4], v[5]};
    fill.matrix.Set(m);
    fills.push_back(fill);
  }
  // A placement setter replaces some of the six values and sets all six
  // again: the other parts come from the floats they were made of, which is
  // the same as keeping them (zeros here).
  void SetPlacement(int first, const float values[2]) {
    float v[6] = {0, 0, 0, 0, 0, 0};
    v[first] = values[0];
    v[first + 1] = values[1];
    placement.Set(v);
  }
  // A rotation writes cosine twice and sine with its negative, within the
  // nudge that whole multiples of 90 degrees get (at most 1/16 degree after
  // rounding); the translation stays.
  void CheckRotation(float degrees, const swfread::Matrix& m) {
    FUZZ_CHECK(m.hasScale && m.hasRotate && m.scaleX == m.scaleY && m.rotateSkew0 == -m.rotateSkew1, "rotation form");
    const double radians = static_cast<double>(std::isfinite(degrees) ? degrees : 0.0f) * 0.017453292222222222;
    const double dx = m.scaleX / 65536.0 - std::cos(radians), dy = m.rotateSkew0 / 65536.0 - std::sin(radians);
    FUZZ_CHECK(std::sqrt(dx * dx + dy * dy) < 0.00115, "rotation angle");
    placement.scale = {true, m.scaleX, m.scaleY};
    placement.rotate = {true, m.rotateSkew0, m.rotateSkew1};
    placement.Check(m, "rotation keeps the translation");
  }

  // The tag against the model; counts the tag.
  void CheckTag(const fuzz::Bytes& tag) {
    ++tags;
    FUZZ_CHECK(tag.size() >= 6 && tag[0] == 0x3F && tag[1] == 0x08, "DefineShape3 long header");
    const std::uint32_t length = tag[2] | tag[3] << 8 | tag[4] << 16 | static_cast<std::uint32_t>(tag[5]) << 24;
    FUZZ_CHECK(length == tag.size() - 6, "DefineShape3 body length");
    std::size_t trailing = 0;
    const swfread::Shape shape = swfread::ParseDefineShape3(fuzz::Bytes(tag.begin() + 6, tag.end()), &trailing);

    FUZZ_CHECK(shape.id == id, "shape id");
    FUZZ_CHECK(shape.bounds.xmin == bounds[0] && shape.bounds.xmax == bounds[1] && shape.bounds.ymin == bounds[2] &&
                   shape.bounds.ymax == bounds[3],
               "bounds");
    FUZZ_CHECK(shape.bounds.nbits == SignedWidth({bounds[0], bounds[1], bounds[2], bounds[3]}), "bounds width");
    CheckStyles(shape);
    CheckRecords(shape);
    // The record buffer counts 6 bits for every end record in the list, of
    // which only the last is written: zero bytes beyond the records only
    // from the second tag on, at most what the earlier end records count
    // (the exact sizes are a hand-worked table in the unit tests).
    const std::size_t earlierEnds = tags - 1;
    FUZZ_CHECK(trailing <= BytesFor(6 * earlierEnds), "record buffer size");
  }

 private:
  void CheckStyles(const swfread::Shape& shape) const {
    FUZZ_CHECK(shape.fills.size() == fills.size(), "fill count");
    for (std::size_t i = 0; i < fills.size(); ++i) {
      const FillModel& want = fills[i];
      const swfread::FillStyle& got = shape.fills[i];
      FUZZ_CHECK(got.kind == want.kind, "fill kind");
      if (want.kind == kSwfFillSolid) {
        const std::uint8_t rgba[4] = {want.colour.red, want.colour.green, want.colour.blue, want.colour.alpha};
        FUZZ_CHECK(std::equal(rgba, rgba + 4, got.rgba), "solid colour");
      } else if (want.kind == kSwfFillLinearGradient || want.kind == kSwfFillRadialGradient) {
        want.matrix.Check(got.matrix, "gradient matrix");
        FUZZ_CHECK(got.gradientRatios.size() == want.gradient.size(), "gradient records");
        for (std::size_t g = 0; g < want.gradient.size(); ++g) {
          const SwfRgba c = want.gradient[g].colour;
          FUZZ_CHECK(got.gradientRatios[g] == want.gradient[g].ratio, "gradient ratio");
          FUZZ_CHECK(got.gradientColours[g] ==
                         (c.red | c.green << 8 | c.blue << 16 | static_cast<std::uint32_t>(c.alpha) << 24),
                     "gradient colour");
        }
      } else {
        FUZZ_CHECK(got.bitmapId == want.bitmapId, "bitmap id");
        want.matrix.Check(got.matrix, "bitmap matrix");
      }
    }
    FUZZ_CHECK(shape.lines.size() == lines.size(), "line count");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const SwfRgba c = lines[i].colour;
      const std::uint8_t rgba[4] = {c.red, c.green, c.blue, c.alpha};
      FUZZ_CHECK(shape.lines[i].width == lines[i].width, "line width");
      FUZZ_CHECK(std::equal(rgba, rgba + 4, shape.lines[i].rgba), "line colour");
    }
    // Index widths: the bit length of each count, 0 for none.
    FUZZ_CHECK(shape.fillBits == std::bit_width(fills.size()), "NumFillBits");
    FUZZ_CHECK(shape.lineBits == std::bit_width(lines.size()), "NumLineBits");
  }

  // Each operation's records, in order; an edge too long for one record in
  // pieces that sum to it.
  void CheckRecords(const swfread::Shape& shape) const {
    std::size_t r = 0;
    for (const RecordModel& want : records) {
      FUZZ_CHECK(r < shape.records.size(), "records missing");
      if (want.kind == swfread::ShapeRecord::StyleChange) {
        const swfread::ShapeRecord& got = shape.records[r++];
        FUZZ_CHECK(got.kind == want.kind && got.hasFill0 && got.hasFill1 && got.hasLine && got.moves == want.moves,
                   "style change flags");
        FUZZ_CHECK(got.fill0 == want.fill0 && got.fill1 == want.fill1 && got.line == want.line, "style indices");
        if (want.moves) {
          FUZZ_CHECK(got.values[0] == want.values[0] && got.values[1] == want.values[1], "move to");
          FUZZ_CHECK(got.bits == SignedWidth({want.values[0], want.values[1]}), "move bits");
        }
        continue;
      }
      const bool straight = want.kind == swfread::ShapeRecord::Straight;
      const auto check = [&](const swfread::ShapeRecord& got) {
        FUZZ_CHECK(got.kind == want.kind, "edge kind");
        FUZZ_CHECK(!straight || got.generalLine, "straight edges are general lines");
        const unsigned width = straight ? SignedWidth({got.values[0], got.values[1]})
                                        : SignedWidth({got.values[0], got.values[1], got.values[2], got.values[3]});
        FUZZ_CHECK(got.bits == std::max(2u, width), "edge bits");
        for (const std::int32_t v : got.values) FUZZ_CHECK(v >= -kMaxDelta && v <= kMaxDelta, "edge piece fits");
      };
      if (Fits(want)) {
        const swfread::ShapeRecord& got = shape.records[r++];
        check(got);
        FUZZ_CHECK(std::equal(std::begin(want.values), std::end(want.values), got.values), "edge deltas");
        continue;
      }
      // Pieces up to the next style change (one follows every long curve) or
      // until a straight edge's sums are reached (they grow monotonically).
      const std::int64_t wantX = std::int64_t{want.values[0]} + want.values[2];
      const std::int64_t wantY = std::int64_t{want.values[1]} + want.values[3];
      std::int64_t x = 0, y = 0;
      std::size_t pieces = 0;
      while (r < shape.records.size() && shape.records[r].kind == want.kind) {
        const swfread::ShapeRecord& got = shape.records[r++];
        check(got);
        x += std::int64_t{got.values[0]} + got.values[2];
        y += std::int64_t{got.values[1]} + got.values[3];
        ++pieces;
        if (straight && x == wantX && y == wantY) break;
      }
      FUZZ_CHECK(pieces >= 2 && x == wantX && y == wantY, "edge pieces sum to the edge");
    }
    FUZZ_CHECK(r == shape.records.size(), "records beyond the operations");
  }
};

}  // namespace fuzzmodel
