// The bit-packed records and the shape character, built from fuzzed sequences
// of their operations. Every encoding is decoded by the tests' own reader and
// must give exactly the values that the documented conversions (times a
// scale in single precision, truncated, saturated, NaN as 0) and width rules
// make of the inputs.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "swf/SwfActionList.h"
#include "swf/SwfCxform.h"
#include "swf/SwfMatrix.h"
#include "SwfReader.h"
#include "swf/SwfRect.h"
#include "swf/SwfShape.h"

namespace {

using fuzz::Bytes;

// --- The documented conversions and widths --------------------------------

std::int32_t Truncate(float value, float scale, std::int32_t lo, std::int32_t hi) {
  const float product = value * scale;
  if (std::isnan(product)) return 0;
  const double exact = product;
  if (exact <= lo) return lo;
  if (exact >= hi) return hi;
  return static_cast<std::int32_t>(std::trunc(exact));
}
constexpr std::int32_t kMax31 = (1 << 30) - 1, kMin31 = -(1 << 30);
std::int32_t Twips(float pixels) { return Truncate(pixels, 20.0f, kMin31, kMax31); }
std::int32_t Fixed16(float value) { return Truncate(value, 65536.0f, kMin31, kMax31); }

unsigned SignedWidth(std::initializer_list<std::int64_t> values) {
  unsigned width = 1;
  for (const std::int64_t v : values) {
    while (v < -(std::int64_t{1} << (width - 1)) || v > (std::int64_t{1} << (width - 1)) - 1) ++width;
  }
  return width;
}

std::size_t BytesFor(std::size_t bits) { return (bits + 7) / 8; }

float Float(FuzzedDataProvider& in) {
  static const float kSpecial[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), 1.0f, -1.0f, 0.05f, 0.04f,
                                   -0.07f, 1638.4f, -1638.45f, 3276.75f, 3276.8f, -3276.8f, 16384.0f,
                                   -16384.0f, 32.99f, 33.0f, 8447.0f, 8448.0f, 53687091.0f, 53687092.0f,
                                   FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray(kSpecial);
    case 1: return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    case 2: return static_cast<float>(in.ConsumeIntegralInRange(-70000, 70000)) / 20.0f;
    default: return static_cast<float>(in.ConsumeIntegral<std::int16_t>()) / 256.0f;
  }
}

// The same float, bit for bit; any NaN for a NaN, since which operand's NaN
// a sum passes on is the compiler's choice.
bool SameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

Bytes Copy(const std::uint8_t* bytes, std::size_t length) { return Bytes(bytes, bytes + length); }

// --- SwfMatrix ---------------------------------------------------------------

// A matrix as the record holds it: a part once set is never cleared.
struct MatrixModel {
  struct Part {
    bool present = false;
    std::int32_t first = 0, second = 0;
  };
  Part scale, rotate;
  bool translated = false;
  std::int32_t tx = 0, ty = 0;

  void Set(const float v[6]) {
    if (v[0] != 0.0f || v[1] != 0.0f) scale = {true, Fixed16(v[0]), Fixed16(v[1])};
    if (v[2] != 0.0f || v[3] != 0.0f) rotate = {true, Fixed16(v[2]), Fixed16(v[3])};
    if (v[4] != 0.0f || v[5] != 0.0f) {
      translated = true;
      tx = Twips(v[4]);
      ty = Twips(v[5]);
    }
  }
};

void CheckMatrix(const MatrixModel& model, const swfread::Matrix& m, const char* what) {
  const std::string w = what;
  FUZZ_CHECK(m.hasScale == model.scale.present, w);
  if (m.hasScale) {
    FUZZ_CHECK(m.scaleX == model.scale.first && m.scaleY == model.scale.second, w + " scale");
    FUZZ_CHECK(m.scaleBits == std::max(17u, SignedWidth({m.scaleX, m.scaleY})), w + " scale bits");
  }
  FUZZ_CHECK(m.hasRotate == model.rotate.present, w);
  if (m.hasRotate) {
    FUZZ_CHECK(m.rotateSkew0 == model.rotate.first && m.rotateSkew1 == model.rotate.second, w + " rotate");
    FUZZ_CHECK(m.rotateBits == std::max(17u, SignedWidth({m.rotateSkew0, m.rotateSkew1})), w + " rotate bits");
  }
  if (model.translated) {
    FUZZ_CHECK(m.translateX == model.tx && m.translateY == model.ty, w + " translation");
    FUZZ_CHECK(m.translateBits == SignedWidth({model.tx, model.ty}), w + " translate bits");
  } else {
    FUZZ_CHECK(m.translateBits == 0, w + " no translation");
  }
}

swfread::Matrix Decode(SwfMatrix& matrix) {
  const std::uint8_t* bytes = matrix.Encode();
  return swfread::ParseMatrix(Copy(bytes, matrix.GetEncodedLength()));
}

// --- SwfShape ----------------------------------------------------------------

struct FillModel {
  std::uint8_t kind = 0;
  SwfRgba colour;
  MatrixModel matrix;
  std::vector<SwfGradientRecord> gradient;
  std::uint16_t bitmapId = 0;
};

// One operation's records: a style change, or an edge that may come as
// several records summing to it.
struct RecordModel {
  swfread::ShapeRecord::Kind kind = swfread::ShapeRecord::StyleChange;
  bool moves = false;
  std::int32_t values[4] = {0, 0, 0, 0};  // twips: move x, y, or the edge's deltas
  std::uint16_t fill0 = 0, fill1 = 0, line = 0;
};

constexpr std::int32_t kMaxDelta = 65535;

bool Fits(const RecordModel& r) {
  return std::all_of(std::begin(r.values), std::end(r.values), [](std::int32_t v) { return v >= -kMaxDelta && v <= kMaxDelta; });
}

struct LineModel {
  std::uint16_t width = 0;  // twips
  SwfRgba colour;
};

struct ShapeModel {
  std::uint16_t id = 0;
  std::int32_t bounds[4] = {0, 0, 0, 0};  // xmin, xmax, ymin, ymax in twips
  std::vector<FillModel> fills;
  std::vector<LineModel> lines;
  std::vector<RecordModel> records;
  std::vector<std::size_t> endsAt;  // record counts at which end records were appended
  MatrixModel placement;
};

unsigned RecordBits(const swfread::ShapeRecord& r, unsigned fillBits, unsigned lineBits) {
  switch (r.kind) {
    case swfread::ShapeRecord::StyleChange:
      return 6 + (r.moves ? 5 + 2 * r.bits : 0) + 2 * fillBits + lineBits;
    case swfread::ShapeRecord::Straight: return 7 + 2 * r.bits;
    default: return 6 + 4 * r.bits;
  }
}

// Checks the tag against the model; gives the number of records decoded.
std::size_t CheckShapeTag(const ShapeModel& model, const Bytes& tag) {
  FUZZ_CHECK(tag.size() >= 6 && tag[0] == 0x3F && tag[1] == 0x08, "DefineShape3 long header");
  const std::uint32_t length = tag[2] | tag[3] << 8 | tag[4] << 16 | static_cast<std::uint32_t>(tag[5]) << 24;
  FUZZ_CHECK(length == tag.size() - 6, "DefineShape3 body length");
  std::size_t trailing = 0;
  const swfread::Shape shape = swfread::ParseDefineShape3(Bytes(tag.begin() + 6, tag.end()), &trailing);

  FUZZ_CHECK(shape.id == model.id, "shape id");
  FUZZ_CHECK(shape.bounds.xmin == model.bounds[0] && shape.bounds.xmax == model.bounds[1] &&
                 shape.bounds.ymin == model.bounds[2] && shape.bounds.ymax == model.bounds[3], "bounds");
  FUZZ_CHECK(shape.bounds.nbits == SignedWidth({model.bounds[0], model.bounds[1], model.bounds[2], model.bounds[3]}),
             "bounds width");

  FUZZ_CHECK(shape.fills.size() == model.fills.size(), "fill count");
  for (std::size_t i = 0; i < model.fills.size(); ++i) {
    const FillModel& want = model.fills[i];
    const swfread::FillStyle& got = shape.fills[i];
    FUZZ_CHECK(got.kind == want.kind, "fill kind");
    if (want.kind == kSwfFillSolid) {
      const std::uint8_t rgba[4] = {want.colour.red, want.colour.green, want.colour.blue, want.colour.alpha};
      FUZZ_CHECK(std::equal(rgba, rgba + 4, got.rgba), "solid colour");
    } else if (want.kind == kSwfFillLinearGradient || want.kind == kSwfFillRadialGradient) {
      CheckMatrix(want.matrix, got.matrix, "gradient matrix");
      FUZZ_CHECK(got.gradientRatios.size() == want.gradient.size(), "gradient records");
      for (std::size_t g = 0; g < want.gradient.size(); ++g) {
        const SwfRgba c = want.gradient[g].colour;
        FUZZ_CHECK(got.gradientRatios[g] == want.gradient[g].ratio, "gradient ratio");
        FUZZ_CHECK(got.gradientColours[g] == (c.red | c.green << 8 | c.blue << 16 | static_cast<std::uint32_t>(c.alpha) << 24),
                   "gradient colour");
      }
    } else {
      FUZZ_CHECK(got.bitmapId == want.bitmapId, "bitmap id");
      CheckMatrix(want.matrix, got.matrix, "bitmap matrix");
    }
  }
  FUZZ_CHECK(shape.lines.size() == model.lines.size(), "line count");
  for (std::size_t i = 0; i < model.lines.size(); ++i) {
    const SwfRgba c = model.lines[i].colour;
    const std::uint8_t rgba[4] = {c.red, c.green, c.blue, c.alpha};
    FUZZ_CHECK(shape.lines[i].width == model.lines[i].width, "line width");
    FUZZ_CHECK(std::equal(rgba, rgba + 4, shape.lines[i].rgba), "line colour");
  }

  // Records: each operation's, in order; an edge too long for one record in
  // pieces that sum to it.
  std::size_t r = 0;
  for (const RecordModel& want : model.records) {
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

  // The record buffer's documented size: a running total of record bits in
  // which every end record counts 6 though only the last one is written.
  const auto fillBits = static_cast<unsigned>(std::bit_width(model.fills.size()));  // 0 for none
  const auto lineBits = static_cast<unsigned>(std::bit_width(model.lines.size()));
  std::size_t total = 0, written = 0, buffer = 0, ends = 0;
  auto endRecord = [&] {
    total += 6;
    if (buffer * 8 - written < 6) ++buffer;
  };
  for (std::size_t i = 0; i <= shape.records.size(); ++i) {
    // End records appended when i records of the decoded stream existed.
    while (ends < model.endsAt.size() && model.endsAt[ends] <= i) {
      endRecord();
      ++ends;
    }
    if (i == shape.records.size()) break;
    const unsigned bits = RecordBits(shape.records[i], fillBits, lineBits);
    total += bits;
    written += bits;
    buffer = std::max(buffer, BytesFor(total));
  }
  endRecord();
  FUZZ_CHECK(trailing == buffer - BytesFor(written + 6), "record buffer size");
  return shape.records.size();
}

// --- SwfActionList -----------------------------------------------------------

void CheckActions(SwfActionList& list, const std::vector<swfread::Action>& want) {
  const std::uint8_t* bytes = list.Encode();
  Bytes encoded = Copy(bytes, list.GetEncodedLength());
  if (list.GetOmitHeader() == 0) {
    FUZZ_CHECK(encoded.size() >= 6 && encoded[0] == 0x3F && encoded[1] == 0x03, "DoAction long header");
    const std::uint32_t length = encoded[2] | encoded[3] << 8 | encoded[4] << 16 |
                                 static_cast<std::uint32_t>(encoded[5]) << 24;
    FUZZ_CHECK(length == encoded.size() - 6, "DoAction body length");
    encoded.erase(encoded.begin(), encoded.begin() + 6);
  }
  const std::vector<swfread::Action> got = swfread::ParseActionRecords(encoded);
  FUZZ_CHECK(got.size() == want.size(), "action count");
  for (std::size_t i = 0; i < want.size(); ++i) {
    FUZZ_CHECK(got[i].code == want[i].code && got[i].data == want[i].data, "action " + std::to_string(i));
  }
}

std::string String(FuzzedDataProvider& in) {
  // Now and then one near the 16-bit record length.
  if (in.ConsumeIntegralInRange(0, 31) == 0) return std::string(in.ConsumeIntegralInRange(65531, 65536), 'x');
  return in.ConsumeRandomLengthString(40);
}

void Append(Bytes& out, const std::string& text) {
  const char* c = text.c_str();  // up to the first NUL, with it
  out.insert(out.end(), c, c + std::strlen(c) + 1);
}

// --- The run -------------------------------------------------------------------

enum Op : std::uint8_t {
  kRectSet, kRectSetBySize, kMatrixSet, kCxform, kNewShape, kLineStyle, kLineStyles, kSolidFill, kSolidFills,
  kGradientFill, kBitmapFill, kChangeStyle, kStraightEdge, kCurvedEdge, kSetScale, kSetTranslation,
  kSetRotateSkew, kRotate, kShapeTag, kAction, kEncodeActions, kClearActions, kOpCount
};

class Run {
 public:
  explicit Run(FuzzedDataProvider& in) : in_(in), actions_(in.ConsumeBool() ? 1 : 0) {}

  void Go() {
    NewShape();
    // Defaults before anything is set.
    const swfread::Rect fresh = swfread::ParseRect(Copy(rect_.Encode(), rect_.GetEncodedLength()));
    FUZZ_CHECK(fresh.xmin == 0 && fresh.xmax == 100 && fresh.ymin == 0 && fresh.ymax == 100, "default RECT");
    CheckMatrix(matrixModel_, Decode(matrix_), "new matrix");
    for (int ops = 0; ops < 200 && in_.remaining_bytes() > 0; ++ops) Step(static_cast<Op>(in_.ConsumeIntegralInRange<int>(0, kOpCount - 1)));
    CheckShape();
    CheckActions(actions_, actionsModel_);
  }

 private:
  SwfRgba Colour() {
    return {in_.ConsumeIntegral<std::uint8_t>(), in_.ConsumeIntegral<std::uint8_t>(),
            in_.ConsumeIntegral<std::uint8_t>(), in_.ConsumeIntegral<std::uint8_t>()};
  }

  void NewShape() {
    const int id = in_.ConsumeIntegral<int>();
    float b[4];
    for (float& v : b) v = Float(in_);
    const int depth = in_.ConsumeIntegral<int>();
    shape_ = std::make_unique<SwfShape>(id, b[0], b[1], b[2], b[3], depth);
    shapeModel_ = ShapeModel{};
    shapeModel_.id = static_cast<std::uint16_t>(id);
    shapeModel_.bounds[0] = Twips(b[0]);
    shapeModel_.bounds[1] = Twips(b[2]);
    shapeModel_.bounds[2] = Twips(b[1]);
    shapeModel_.bounds[3] = Twips(b[3]);
    FUZZ_CHECK(shape_->GetCharacterId() == shapeModel_.id && shape_->GetDepth() == static_cast<std::uint16_t>(depth) &&
                   shape_->GetKindCode() == kSwfKindShape && shape_->GetTagLength() == 0, "new shape");
  }

  // Each tag leaves its end record among the records, where later tags
  // count it though it writes nothing.
  void CheckShape() {
    const std::uint8_t* bytes = shape_->GetTagBytes();
    const Bytes tag = Copy(bytes, static_cast<std::size_t>(shape_->GetTagLength()));
    try {
      shapeModel_.endsAt.push_back(CheckShapeTag(shapeModel_, tag));
      CheckMatrix(shapeModel_.placement, Decode(*shape_->GetPlacementMatrix()), "placement");
    } catch (const std::exception& e) {
      fuzz::Fail(__FILE__, __LINE__, std::string("shape: ") + e.what());
    }
  }

  // The records an edge may become: halves until each piece fits, counted
  // twice over for a curve, whose halves can grow.
  static std::size_t Pieces(const RecordModel& r) {
    std::int64_t largest = 0;
    for (const std::int32_t v : r.values) largest = std::max(largest, std::abs(std::int64_t{v}));
    std::size_t pieces = 1;
    while (largest > kMaxDelta) {
      largest = (largest + 1) / 2;
      pieces *= 2;
    }
    return r.kind == swfread::ShapeRecord::Curved ? 2 * pieces : pieces;
  }

  void Edge(swfread::ShapeRecord::Kind kind) {
    RecordModel r;
    r.kind = kind;
    float v[4];
    for (float& f : v) f = Float(in_);
    if (kind == swfread::ShapeRecord::Straight) {
      r.values[0] = Twips(v[0]);
      r.values[1] = Twips(v[1]);
    } else {
      for (int i = 0; i < 4; ++i) r.values[i] = Twips(v[i]);
    }
    // Edges of a thousand million twips come in 2^15 pieces: a few of them
    // per input, so that each input is checked quickly.
    if (!Spend(Pieces(r))) return;
    if (kind == swfread::ShapeRecord::Straight) {
      shape_->AddStraightEdge(v[0], v[1]);
    } else {
      shape_->AddCurvedEdge(v[0], v[1], v[2], v[3]);
    }
    shapeModel_.records.push_back(r);
    if (kind == swfread::ShapeRecord::Curved && !Fits(r)) {
      // A separator, so that the checker knows where the pieces end.
      shape_->ChangeStyle(0, 0, 0, nullptr);
      shapeModel_.records.push_back(RecordModel{});
    }
  }

  // A setter replaces some of the six values and sets all six again: the
  // other parts come from the floats they were made of, which is the same
  // as keeping them (zeros here).
  void Placement(int first, int count, const float* values) {
    float v[6] = {0, 0, 0, 0, 0, 0};
    std::copy(values, values + count, v + first);
    shapeModel_.placement.Set(v);
  }

  void Step(Op op) {
    switch (op) {
      case kRectSet:
      case kRectSetBySize: {
        float v[4];
        for (float& f : v) f = Float(in_);
        float stored[4] = {v[0], v[1], v[2], v[3]};
        if (op == kRectSet) {
          rect_.Set(v[0], v[1], v[2], v[3]);
        } else {
          rect_.SetBySize(v[0], v[1], v[2], v[3]);
          stored[2] = v[0] + v[2];
          stored[3] = v[1] + v[3];
        }
        float got[4];
        rect_.Get(got);
        for (int i = 0; i < 4; ++i) FUZZ_CHECK(SameFloat(got[i], stored[i]), "SwfRect::Get");
        const Bytes bytes = Copy(rect_.Encode(), rect_.GetEncodedLength());
        const swfread::Rect r = swfread::ParseRect(bytes);
        const std::int32_t want[4] = {Twips(stored[0]), Twips(stored[2]), Twips(stored[1]), Twips(stored[3])};
        FUZZ_CHECK(r.xmin == want[0] && r.xmax == want[1] && r.ymin == want[2] && r.ymax == want[3], "RECT values");
        FUZZ_CHECK(r.nbits == SignedWidth({want[0], want[1], want[2], want[3]}), "RECT width");
        FUZZ_CHECK(bytes.size() == BytesFor(5 + 4 * r.nbits), "RECT length");
        break;
      }
      case kMatrixSet: {
        float v[6];
        for (float& f : v) f = in_.ConsumeIntegralInRange(0, 2) == 0 ? 0.0f : Float(in_);
        matrix_.Set(v[0], v[1], v[2], v[3], v[4], v[5]);
        matrixModel_.Set(v);
        float got[6];
        matrix_.Get(got);
        for (int i = 0; i < 6; ++i) FUZZ_CHECK(SameFloat(got[i], v[i]), "SwfMatrix::Get");
        CheckMatrix(matrixModel_, Decode(matrix_), "matrix");
        break;
      }
      case kCxform: {
        // The block may lie at any address: build it at an odd one.
        std::uint8_t buffer[1 + sizeof(SwfCxformTerms)];
        float terms[8];
        for (float& f : terms) f = Float(in_);
        const bool null = in_.ConsumeIntegralInRange(0, 15) == 0;
        if (null) std::fill(std::begin(terms), std::end(terms), 0.0f);
        std::memcpy(buffer + 1, terms, sizeof terms);
        SwfCxform cxform(null ? nullptr : buffer + 1);
        const Bytes bytes = Copy(cxform.Encode(), cxform.GetEncodedLength());
        const swfread::Cxform c = swfread::ParseCxformWithAlpha(bytes);
        std::int32_t want[8];
        unsigned largest = 0;
        for (int i = 0; i < 8; ++i) {
          want[i] = i < 4 ? Truncate(terms[i], 256.0f, -8447, 8447) : Truncate(terms[i], 1.0f, -8447, 8447);
          largest = std::max(largest, static_cast<unsigned>(std::abs(want[i])) >> 8);
        }
        unsigned n = 0;
        while ((1u << n) < largest) ++n;
        FUZZ_CHECK(c.hasAdd && c.hasMult && c.nbits == 10 + n, "CXFORMWITHALPHA width");
        for (int i = 0; i < 8; ++i) FUZZ_CHECK(c.terms[i] == want[i], "CXFORMWITHALPHA term " + std::to_string(i));
        break;
      }
      case kNewShape:
        if (checksLeft_ == 0) break;
        --checksLeft_;
        CheckShape();
        NewShape();
        break;
      case kLineStyle:
      case kLineStyles: {
        const int count = op == kLineStyle ? 1 : in_.ConsumeIntegralInRange(0, 300);
        const std::uint16_t width = in_.ConsumeIntegral<std::uint16_t>();
        const SwfRgba colour = Colour();
        if (!Spend(static_cast<std::size_t>(count))) break;
        for (int i = 0; i < count; ++i) {
          shape_->AddLineStyle(width, colour);
          shapeModel_.lines.push_back({static_cast<std::uint16_t>(std::min<std::uint32_t>(width * 20u, 0xFFFF)), colour});
        }
        break;
      }
      case kSolidFill:
      case kSolidFills: {
        const int count = op == kSolidFill ? 1 : in_.ConsumeIntegralInRange(0, 300);
        FillModel fill;
        fill.colour = Colour();
        if (!Spend(static_cast<std::size_t>(count))) break;
        for (int i = 0; i < count; ++i) {
          shape_->AddSolidFill(fill.colour);
          shapeModel_.fills.push_back(fill);
        }
        break;
      }
      case kGradientFill: {
        const std::uint8_t kinds[] = {kSwfFillLinearGradient, kSwfFillRadialGradient, kSwfFillSolid, 0x11, 0x40};
        const std::uint8_t kind = in_.PickValueInArray(kinds);
        float v[4];
        for (float& f : v) f = Float(in_);
        const int count = in_.ConsumeIntegralInRange(-1, 300);
        std::vector<SwfGradientRecord> records(static_cast<std::size_t>(std::max(count, 0)));
        for (SwfGradientRecord& r : records) {
          r.ratio = in_.ConsumeIntegral<std::uint8_t>();
          r.colour = Colour();
        }
        const bool null = in_.ConsumeIntegralInRange(0, 15) == 0;
        shape_->AddGradientFill(kind, v[0], v[1], v[2], v[3], null ? nullptr : records.data(), count);
        if (null || count < 1 || (kind != kSwfFillLinearGradient && kind != kSwfFillRadialGradient)) break;
        FillModel fill;
        fill.kind = kind;
        const float m[6] = {((v[2] - v[0]) * 20.0f) * (1.0f / 32768.0f), ((v[3] - v[1]) * 20.0f) * (1.0f / 32768.0f),
                            0.0f, 0.0f, (v[0] + v[2]) * 0.5f, (v[1] + v[3]) * 0.5f};
        fill.matrix.Set(m);
        fill.gradient.assign(records.begin(), records.begin() + std::min(count, 255));
        shapeModel_.fills.push_back(fill);
        break;
      }
      case kBitmapFill: {
        const std::uint16_t id = in_.ConsumeIntegral<std::uint16_t>();
        const std::uint8_t kind = static_cast<std::uint8_t>(in_.ConsumeIntegralInRange(0x3F, 0x44));
        float v[8];
        for (float& f : v) f = Float(in_);
        shape_->AddBitmapFill(id, kind, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        if (kind < kSwfFillRepeatingBitmap || kind > kSwfFillClippedBitmapHard) break;
        FillModel fill;
        fill.kind = kind;
        fill.bitmapId = id;
        // IEEE division: a zero source side gives an infinity or NaN.
        const float m[6] = {((v[6] - v[4]) / (v[2] - v[0])) * 20.0f, ((v[7] - v[5]) / (v[3] - v[1])) * 20.0f,
                            0.0f, 0.0f, v[4], v[5]};
        fill.matrix.Set(m);
        shapeModel_.fills.push_back(fill);
        break;
      }
      case kChangeStyle: {
        // Indices within the styles there are (they only ever grow).
        RecordModel r;
        r.line = static_cast<std::uint16_t>(in_.ConsumeIntegral<std::uint16_t>() % (shapeModel_.lines.size() + 1));
        r.fill0 = static_cast<std::uint16_t>(in_.ConsumeIntegral<std::uint16_t>() % (shapeModel_.fills.size() + 1));
        r.fill1 = static_cast<std::uint16_t>(in_.ConsumeIntegral<std::uint16_t>() % (shapeModel_.fills.size() + 1));
        r.moves = in_.ConsumeBool();
        float move[2] = {0, 0};
        if (r.moves) {
          move[0] = Float(in_);
          move[1] = Float(in_);
          r.values[0] = Twips(move[0]);
          r.values[1] = Twips(move[1]);
        }
        shape_->ChangeStyle(r.line, r.fill0, r.fill1, r.moves ? move : nullptr);
        shapeModel_.records.push_back(r);
        break;
      }
      case kStraightEdge: Edge(swfread::ShapeRecord::Straight); break;
      case kCurvedEdge: Edge(swfread::ShapeRecord::Curved); break;
      case kSetScale:
      case kSetTranslation:
      case kSetRotateSkew: {
        const float v[2] = {Float(in_), Float(in_)};
        if (op == kSetScale) {
          shape_->SetScale(v[0], v[1]);
          Placement(0, 2, v);
        } else if (op == kSetRotateSkew) {
          shape_->SetRotateSkew(v[0], v[1]);
          Placement(2, 2, v);
        } else {
          shape_->SetTranslation(v[0], v[1]);
          Placement(4, 2, v);
        }
        break;
      }
      case kRotate: {
        const float degrees = Float(in_);
        shape_->Rotate(degrees);
        // Cosine twice, sine and its negative, within the nudge that whole
        // multiples of 90 degrees get (at most 1/16 degree after rounding);
        // the translation is kept.
        const swfread::Matrix m = Decode(*shape_->GetPlacementMatrix());
        FUZZ_CHECK(m.hasScale && m.hasRotate && m.scaleX == m.scaleY && m.rotateSkew0 == -m.rotateSkew1, "rotation form");
        const double radians = static_cast<double>(std::isfinite(degrees) ? degrees : 0.0f) * 0.017453292222222222;
        const double dx = m.scaleX / 65536.0 - std::cos(radians), dy = m.rotateSkew0 / 65536.0 - std::sin(radians);
        FUZZ_CHECK(std::sqrt(dx * dx + dy * dy) < 0.00115, "rotation angle");
        shapeModel_.placement.scale = {true, m.scaleX, m.scaleY};
        shapeModel_.placement.rotate = {true, m.rotateSkew0, m.rotateSkew1};
        CheckMatrix(shapeModel_.placement, m, "rotation keeps the translation");
        break;
      }
      case kShapeTag:
        if (checksLeft_ == 0) break;
        --checksLeft_;
        CheckShape();  // leaves an end record among the records, which writes nothing
        break;
      case kAction: AddAction(); break;
      case kEncodeActions: CheckActions(actions_, actionsModel_); break;
      case kClearActions:
        actions_.Clear();
        actionsModel_.clear();
        FUZZ_CHECK(actions_.GetEncodedLength() == 0, "cleared");
        break;
      case kOpCount: break;
    }
  }

  void AddAction() {
    swfread::Action a;
    switch (in_.ConsumeIntegralInRange(0, 9)) {
      case 0: actions_.AddStop(); a.code = 0x07; break;
      case 1: actions_.AddPlay(); a.code = 0x06; break;
      case 2: actions_.AddNextFrame(); a.code = 0x04; break;
      case 3: actions_.AddPreviousFrame(); a.code = 0x05; break;
      case 4: {
        const std::uint16_t frame = in_.ConsumeIntegral<std::uint16_t>();
        actions_.AddGotoFrame(frame);
        a = {0x81, {static_cast<std::uint8_t>(frame), static_cast<std::uint8_t>(frame >> 8)}};
        break;
      }
      case 5: {
        const std::uint16_t frame = in_.ConsumeIntegral<std::uint16_t>();
        const std::uint8_t skip = in_.ConsumeIntegral<std::uint8_t>();
        actions_.AddWaitForFrame(frame, skip);
        a = {0x8A, {static_cast<std::uint8_t>(frame), static_cast<std::uint8_t>(frame >> 8), skip}};
        break;
      }
      case 6:
      case 7: {
        const bool label = in_.ConsumeBool();
        const std::string text = String(in_);
        const bool null = in_.ConsumeIntegralInRange(0, 15) == 0;
        const char* arg = null ? nullptr : text.c_str();
        if (label) actions_.AddGoToLabel(arg); else actions_.AddSetTarget(arg);
        a.code = label ? 0x8C : 0x8B;
        Append(a.data, text);
        if (null || a.data.size() > 0xFFFF) return;  // nothing is added
        break;
      }
      default: {
        const std::string url = String(in_), target = String(in_);
        const bool null = in_.ConsumeIntegralInRange(0, 15) == 0;
        actions_.AddGetURL(null ? nullptr : url.c_str(), target.c_str());
        a.code = 0x83;
        Append(a.data, url);
        Append(a.data, target);
        if (null || a.data.size() > 0xFFFF) return;
        break;
      }
    }
    actionsModel_.push_back(a);
  }

  // Takes that much of the input's budget of records and styles; false,
  // taking nothing, when too little is left.
  bool Spend(std::size_t amount) {
    if (amount > budget_) return false;
    budget_ -= amount;
    return true;
  }

  FuzzedDataProvider& in_;
  std::size_t budget_ = 80000;  // records and styles of all shapes
  int checksLeft_ = 4;          // shape tags decoded before the last one
  SwfRect rect_;
  SwfMatrix matrix_;
  MatrixModel matrixModel_;
  std::unique_ptr<SwfShape> shape_;
  ShapeModel shapeModel_;
  SwfActionList actions_;
  std::vector<swfread::Action> actionsModel_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  try {
    Run(in).Go();
  } catch (const std::exception& e) {
    fuzz::Fail(__FILE__, __LINE__, std::string("a record does not decode: ") + e.what());
  }
  return 0;
}
