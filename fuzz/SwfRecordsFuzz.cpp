// The bit-packed records and the shape character, built from fuzzed sequences
// of their operations. Every encoding is decoded by the tests' own reader and
// must give exactly what the class's model in models/ makes of the inputs.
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

#include "fuzz/FuzzSupport.h"
#include "fuzz/models/ActionListModel.h"
#include "fuzz/models/CxformModel.h"
#include "fuzz/models/MatrixModel.h"
#include "fuzz/models/RectModel.h"
#include "fuzz/models/ShapeModel.h"
#include "swf/SwfActionList.h"
#include "swf/SwfCxform.h"
#include "swf/SwfMatrix.h"
#include "swf/SwfRect.h"
#include "swf/SwfShape.h"
#include "tests/SwfReader.h"

namespace {

using fuzz::Bytes;
using fuzzmodel::RecordModel;
using fuzzmodel::Twips;

// Draws one float in four ways: a value from the table, raw bits (which may be a NaN or a
// subnormal), an exact count of twentieths, or a count of 256ths. Once the input has run out each
// draw gives its lowest value, so the result is the table's first entry, 0.0f.
float Float(FuzzedDataProvider& in) {
  static const float kSpecial[] = {0.0f,
                                   -0.0f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   1.0f,
                                   -1.0f,
                                   0.05f,
                                   0.04f,
                                   -0.07f,
                                   1638.4f,
                                   -1638.45f,
                                   3276.75f,
                                   3276.8f,
                                   -3276.8f,
                                   16384.0f,
                                   -16384.0f,
                                   32.99f,
                                   33.0f,
                                   8447.0f,
                                   8448.0f,
                                   53687091.0f,
                                   53687092.0f,
                                   FLT_MAX,
                                   -FLT_MAX,
                                   FLT_MIN,
                                   FLT_TRUE_MIN};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray(kSpecial);
    case 1: return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    // 70000 / 20 = 3500, so this case stays within plus or minus 3500, while the next one spans
    // -128 to just under 128.
    case 2: return static_cast<float>(in.ConsumeIntegralInRange(-70000, 70000)) / 20.0f;
    default: return static_cast<float>(in.ConsumeIntegral<std::int16_t>()) / 256.0f;
  }
}

// The same float, bit for bit; any NaN for a NaN, since which operand's NaN
// a sum passes on is the compiler's choice.
bool SameFloat(float a, float b) {
  // Comparing bits tells 0.0f from -0.0f, which == would call equal, and the isnan test comes
  // first because two NaNs may differ in their bits.
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The vector holds exactly the reported length, so the reader works on that length alone and not
// on whatever lies behind it in the encoder's buffer.
Bytes Copy(const std::uint8_t* bytes, std::size_t length) { return Bytes(bytes, bytes + length); }

swfread::Matrix Decode(SwfMatrix& matrix) {
  const std::uint8_t* bytes = matrix.Encode();
  return swfread::ParseMatrix(Copy(bytes, matrix.GetEncodedLength()));
}

// One draw in 32 gives a long string, from 65531 to 65536 characters, on both sides of 65535, the
// most that 16 bits hold. An exhausted input draws 0 and so lands here too.
std::string String(FuzzedDataProvider& in) {
  // Now and then one near the 16-bit record length.
  if (in.ConsumeIntegralInRange(0, 31) == 0) return std::string(in.ConsumeIntegralInRange(65531, 65536), 'x');
  // These bytes may include a NUL; the callers pass c_str(), so for a reader of C strings the text
  // ends there.
  return in.ConsumeRandomLengthString(40);
}

// The input picks an operation by its number, so reordering or inserting entries changes what
// saved inputs do. kOpCount must stay last, as it bounds the draw.
enum Op : std::uint8_t {
  kRectSet,
  kRectSetBySize,
  kMatrixSet,
  kCxform,
  kNewShape,
  kLineStyle,
  kLineStyles,
  kSolidFill,
  kSolidFills,
  kGradientFill,
  kBitmapFill,
  kChangeStyle,
  kStraightEdge,
  kCurvedEdge,
  kSetScale,
  kSetTranslation,
  kSetRotateSkew,
  kRotate,
  kShapeTag,
  kAction,
  kEncodeActions,
  kClearActions,
  kOpCount
};

// Keeps each encoder beside its model and applies every change to both with the same arguments.
// Rectangles, matrices and colour transforms are compared in the step that sets them; shapes and
// action lists gather state over many steps and are compared when a step asks for it and at the
// end of Go. A change made to one side only would show up as a false mismatch later.
class Run {
 public:
  explicit Run(FuzzedDataProvider& in) : in_(in), actions_(in.ConsumeBool() ? 1 : 0) {}

  // NewShape has to come first: shape_ and shapeModel_ are null until then, and the steps use them
  // unchecked.
  void Go() {
    NewShape();
    // Defaults before anything is set.
    rectModel_.Check(swfread::ParseRect(Copy(rect_.Encode(), rect_.GetEncodedLength())), rect_.GetEncodedLength());
    matrixModel_.Check(Decode(matrix_), "new matrix");
    // A step that runs out of input halfway still completes, since the provider then hands out the
    // lowest value of each range; the loop ends before the next one.
    for (int ops = 0; ops < 200 && in_.remaining_bytes() > 0; ++ops) {
      Step(static_cast<Op>(in_.ConsumeIntegralInRange<int>(0, kOpCount - 1)));
    }
    // These last checks are not charged to checksLeft_, so whatever was built since the last
    // comparison is still decoded: at most 4 + 1 = 5 shape tags per input.
    CheckShape();
    CheckActions();
  }

 private:
  void Step(Op op) {
    switch (op) {
      case kRectSet:
      case kRectSetBySize: RectStep(op == kRectSetBySize); break;
      case kMatrixSet: MatrixStep(); break;
      case kCxform: CxformStep(); break;
      case kNewShape:
        if (!SpendCheck()) break;
        // The old shape is compared before it is dropped, or its records would go unchecked. With
        // no checks left the current shape stays in use.
        CheckShape();
        NewShape();
        break;
      case kLineStyle:
      // Batches of up to 300 let one step take the number of styles past 255, the most one byte
      // can count.
      case kLineStyles: LineStyles(op == kLineStyle ? 1 : in_.ConsumeIntegralInRange(0, 300)); break;
      case kSolidFill:
      case kSolidFills: SolidFills(op == kSolidFill ? 1 : in_.ConsumeIntegralInRange(0, 300)); break;
      case kGradientFill: GradientFill(); break;
      case kBitmapFill: BitmapFill(); break;
      case kChangeStyle: ChangeStyle(); break;
      case kStraightEdge: Edge(swfread::ShapeRecord::Straight); break;
      case kCurvedEdge: Edge(swfread::ShapeRecord::Curved); break;
      case kSetScale:
      case kSetRotateSkew:
      case kSetTranslation: PlacementSetter(op); break;
      case kRotate: {
        const float degrees = Float(in_);
        shape_->Rotate(degrees);
        // A rotation is compared at once, against the angle itself; the other placement setters
        // wait for CheckShape.
        shapeModel_->CheckRotation(degrees, Decode(*shape_->GetPlacementMatrix()));
        break;
      }
      case kShapeTag:
        if (SpendCheck()) CheckShape();  // leaves an end record among the records, which writes nothing
        break;
      case kAction: AddAction(); break;
      case kEncodeActions: CheckActions(); break;
      case kClearActions:
        actions_.Clear();
        actionsModel_.Clear();
        // The length must be 0 straight after Clear, without an Encode in between.
        FUZZ_CHECK(actions_.GetEncodedLength() == 0, "cleared");
        break;
      // Never drawn, since the range stops at kOpCount - 1; listing it keeps the switch complete
      // without a default, so a compiler can warn of an operation left out.
      case kOpCount: break;
    }
  }

  // --- SwfRect, SwfMatrix, SwfCxform ---

  void RectStep(bool bySize) {
    float v[4];
    for (float& f : v) f = Float(in_);
    if (bySize) {
      rect_.SetBySize(v[0], v[1], v[2], v[3]);
      rectModel_.SetBySize(v);
    } else {
      rect_.Set(v[0], v[1], v[2], v[3]);
      rectModel_.Set(v);
    }
    float got[4];
    rect_.Get(got);
    // Get is held to what the model stored, not to the raw inputs, because SetBySize takes other
    // quantities than Set.
    for (int i = 0; i < 4; ++i) FUZZ_CHECK(SameFloat(got[i], rectModel_.stored[i]), "SwfRect::Get");
    const Bytes bytes = Copy(rect_.Encode(), rect_.GetEncodedLength());
    rectModel_.Check(swfread::ParseRect(bytes), bytes.size());
  }

  void MatrixStep() {
    float v[6];
    // A third of the draws are forced to zero, so that two neighbouring entries are both zero in
    // at least one case out of nine for evenly spread input.
    for (float& f : v) f = in_.ConsumeIntegralInRange(0, 2) == 0 ? 0.0f : Float(in_);
    matrix_.Set(v[0], v[1], v[2], v[3], v[4], v[5]);
    matrixModel_.Set(v);
    float got[6];
    matrix_.Get(got);
    // Get must return the very floats that were set, whatever precision the encoded record keeps.
    for (int i = 0; i < 6; ++i) FUZZ_CHECK(SameFloat(got[i], v[i]), "SwfMatrix::Get");
    matrixModel_.Check(Decode(matrix_), "matrix");
  }

  void CxformStep() {
    // The block may lie at any address: build it at an odd one.
    std::uint8_t buffer[1 + sizeof(SwfCxformTerms)];
    float terms[8];
    for (float& f : terms) f = Float(in_);
    const bool null = in_.ConsumeIntegralInRange(0, 15) == 0;
    // memcpy, because buffer + 1 need not be aligned for a float and writing through a float
    // pointer there would be undefined.
    std::memcpy(buffer + 1, terms, sizeof terms);
    SwfCxform cxform(null ? nullptr : buffer + 1);
    const fuzzmodel::CxformModel model(null ? nullptr : terms);
    model.Check(swfread::ParseCxformWithAlpha(Copy(cxform.Encode(), cxform.GetEncodedLength())));
  }

  // --- SwfShape ---

  SwfRgba Colour() {
    // Braces evaluate their items from left to right, so the input bytes reach the fields in the
    // same order with every compiler; function arguments would not promise that.
    return {in_.ConsumeIntegral<std::uint8_t>(), in_.ConsumeIntegral<std::uint8_t>(),
            in_.ConsumeIntegral<std::uint8_t>(), in_.ConsumeIntegral<std::uint8_t>()};
  }

  void NewShape() {
    const int id = in_.ConsumeIntegral<int>();
    float b[4];
    for (float& v : b) v = Float(in_);
    const int depth = in_.ConsumeIntegral<int>();
    shape_ = std::make_unique<SwfShape>(id, b[0], b[1], b[2], b[3], depth);
    shapeModel_ = std::make_unique<fuzzmodel::ShapeModel>(id, b);
    // The depth is kept in 16 bits: 65537 reads back as 1, and -1 as 65535. The tag length stays 0
    // until the tag has been built.
    FUZZ_CHECK(shape_->GetCharacterId() == shapeModel_->id && shape_->GetDepth() == static_cast<std::uint16_t>(depth) &&
                   shape_->GetKindCode() == kSwfKindShape && shape_->GetTagLength() == 0,
               "new shape");
  }

  void CheckShape() {
    // GetTagBytes must run before GetTagLength, which is 0 on a shape whose tag was never built;
    // hence the separate statement.
    const std::uint8_t* bytes = shape_->GetTagBytes();
    const Bytes tag = Copy(bytes, static_cast<std::size_t>(shape_->GetTagLength()));
    try {
      shapeModel_->CheckTag(tag);
      shapeModel_->placement.Check(Decode(*shape_->GetPlacementMatrix()), "placement");
    } catch (const std::exception& e) {
      // Caught here rather than in the entry point, so that the report names the shape.
      fuzz::Fail(__FILE__, __LINE__, std::string("shape: ") + e.what());
    }
  }

  void LineStyles(int count) {
    const std::uint16_t width = in_.ConsumeIntegral<std::uint16_t>();
    const SwfRgba colour = Colour();
    // The width and colour are read before this test, so the input is consumed alike whether or
    // not the batch is accepted. A batch is taken whole or not at all, which keeps shape and model
    // in step.
    if (!Spend(static_cast<std::size_t>(count))) return;
    for (int i = 0; i < count; ++i) {
      shape_->AddLineStyle(width, colour);
      shapeModel_->AddLineStyle(width, colour);
    }
  }

  void SolidFills(int count) {
    const SwfRgba colour = Colour();
    if (!Spend(static_cast<std::size_t>(count))) return;
    for (int i = 0; i < count; ++i) {
      shape_->AddSolidFill(colour);
      shapeModel_->AddSolidFill(colour);
    }
  }

  void GradientFill() {
    const std::uint8_t kinds[] = {kSwfFillLinearGradient, kSwfFillRadialGradient, kSwfFillSolid, 0x11, 0x40};
    const std::uint8_t kind = in_.PickValueInArray(kinds);
    float v[4];
    for (float& f : v) f = Float(in_);
    const int count = in_.ConsumeIntegralInRange(-1, 300);
    // count may be -1, which cast to size_t would ask for an enormous vector; max turns it into an
    // empty one, while the calls below still get the negative count.
    std::vector<SwfGradientRecord> records(static_cast<std::size_t>(std::max(count, 0)));
    for (SwfGradientRecord& r : records) {
      r.ratio = in_.ConsumeIntegral<std::uint8_t>();
      r.colour = Colour();
    }
    // One time in 16 the pointer is null even though count may be positive, and both sides must
    // agree on the outcome.
    const SwfGradientRecord* given = in_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : records.data();
    shape_->AddGradientFill(kind, v[0], v[1], v[2], v[3], given, count);
    shapeModel_->AddGradientFill(kind, v, given, count);
  }

  void BitmapFill() {
    const std::uint16_t id = in_.ConsumeIntegral<std::uint16_t>();
    const auto kind = static_cast<std::uint8_t>(in_.ConsumeIntegralInRange(0x3F, 0x44));
    float v[8];
    for (float& f : v) f = Float(in_);
    shape_->AddBitmapFill(id, kind, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    shapeModel_->AddBitmapFill(id, kind, v);
  }

  void ChangeStyle() {
    // Indices within the styles there are (they only ever grow).
    RecordModel r;
    // The modulus is one more than the number of styles, so 0 and the last index can both occur:
    // with three styles, 7 % 4 = 3, and with none the result is always 0.
    r.line = static_cast<std::uint16_t>(in_.ConsumeIntegral<std::uint16_t>() % (shapeModel_->lines.size() + 1));
    r.fill0 = static_cast<std::uint16_t>(in_.ConsumeIntegral<std::uint16_t>() % (shapeModel_->fills.size() + 1));
    r.fill1 = static_cast<std::uint16_t>(in_.ConsumeIntegral<std::uint16_t>() % (shapeModel_->fills.size() + 1));
    r.moves = in_.ConsumeBool();
    float move[2] = {0, 0};
    if (r.moves) {
      move[0] = Float(in_);
      move[1] = Float(in_);
      // The model keeps twips while the shape is given the floats, so the shape's own conversion
      // is tested against Twips.
      r.values[0] = Twips(move[0]);
      r.values[1] = Twips(move[1]);
    }
    shape_->ChangeStyle(r.line, r.fill0, r.fill1, r.moves ? move : nullptr);
    shapeModel_->records.push_back(r);
  }

  void Edge(swfread::ShapeRecord::Kind kind) {
    RecordModel r;
    r.kind = kind;
    float v[4];
    // All four values are read even for a straight edge, which uses two, so both kinds consume the
    // input in the same way.
    for (float& f : v) f = Float(in_);
    const int count = kind == swfread::ShapeRecord::Straight ? 2 : 4;
    for (int i = 0; i < count; ++i) r.values[i] = Twips(v[i]);
    // Edges of a thousand million twips come in 2^15 pieces: a few of them
    // per input, so that each input is checked quickly.
    if (!Spend(fuzzmodel::Pieces(r))) return;
    if (kind == swfread::ShapeRecord::Straight) {
      shape_->AddStraightEdge(v[0], v[1]);
    } else {
      shape_->AddCurvedEdge(v[0], v[1], v[2], v[3]);
    }
    shapeModel_->records.push_back(r);
    if (kind == swfread::ShapeRecord::Curved && !fuzzmodel::Fits(r)) {
      // A separator, so that the checker knows where the pieces end.
      shape_->ChangeStyle(0, 0, 0, nullptr);
      // A default RecordModel is a style change, as in ChangeStyle above, which leaves kind
      // untouched; it has to match the call on the shape, or the two record lists drift apart.
      shapeModel_->records.push_back(RecordModel{});
    }
  }

  void PlacementSetter(Op op) {
    const float v[2] = {Float(in_), Float(in_)};
    if (op == kSetScale) {
      shape_->SetScale(v[0], v[1]);
      // The number is the place of the pair's first value in the model's placement: scale at 0,
      // rotate and skew at 2, translation at 4.
      shapeModel_->SetPlacement(0, v);
    } else if (op == kSetRotateSkew) {
      shape_->SetRotateSkew(v[0], v[1]);
      shapeModel_->SetPlacement(2, v);
    } else {
      shape_->SetTranslation(v[0], v[1]);
      shapeModel_->SetPlacement(4, v);
    }
  }

  // --- SwfActionList ---

  void AddAction() {
    // The actions that carry strings take four of the ten numbers, 6 to 9, as their lengths and
    // null arguments have the most cases.
    switch (in_.ConsumeIntegralInRange(0, 9)) {
      case 0:
        actions_.AddStop();
        actionsModel_.Add(0x07);
        break;
      case 1:
        actions_.AddPlay();
        actionsModel_.Add(0x06);
        break;
      case 2:
        actions_.AddNextFrame();
        actionsModel_.Add(0x04);
        break;
      case 3:
        actions_.AddPreviousFrame();
        actionsModel_.Add(0x05);
        break;
      case 4: {
        const std::uint16_t frame = in_.ConsumeIntegral<std::uint16_t>();
        actions_.AddGotoFrame(frame);
        actionsModel_.AddFrame(0x81, frame);
        break;
      }
      case 5: {
        const std::uint16_t frame = in_.ConsumeIntegral<std::uint16_t>();
        const std::uint8_t skip = in_.ConsumeIntegral<std::uint8_t>();
        actions_.AddWaitForFrame(frame, skip);
        actionsModel_.AddWaitForFrame(frame, skip);
        break;
      }
      case 6:
      case 7: {
        const bool label = in_.ConsumeBool();
        const std::string text = String(in_);
        // arg points into text, which is gone at the end of this case, long before a later Encode;
        // neither side may hold on to the pointer.
        const char* arg = in_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : text.c_str();
        if (label) actions_.AddGoToLabel(arg);
        else actions_.AddSetTarget(arg);
        actionsModel_.AddStrings(label ? 0x8C : 0x8B, {arg});
        break;
      }
      default: {
        const std::string url = String(in_), target = String(in_);
        const char* urlArg = in_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : url.c_str();
        actions_.AddGetURL(urlArg, target.c_str());
        actionsModel_.AddStrings(0x83, {urlArg, target.c_str()});
        break;
      }
    }
  }

  // Encoding does not empty the list, so later actions are appended and the whole list is encoded
  // and compared again. The model is told whether to expect a header from the list's own setting.
  void CheckActions() {
    const std::uint8_t* bytes = actions_.Encode();
    actionsModel_.Check(Copy(bytes, actions_.GetEncodedLength()), actions_.GetOmitHeader() == 0);
  }

  // Takes that much of the input's budget of records and styles; false,
  // taking nothing, when too little is left.
  bool Spend(std::size_t amount) {
    // Tested before subtracting, because an unsigned budget would wrap round: with 100 left, a
    // request for 300 is refused and the 100 remain for smaller ones.
    if (amount > budget_) return false;
    budget_ -= amount;
    return true;
  }
  // One of the shape tags decoded before the last one.
  bool SpendCheck() {
    if (checksLeft_ == 0) return false;
    --checksLeft_;
    return true;
  }

  // Only a reference: the provider must outlive the Run, as it does in the entry point.
  FuzzedDataProvider& in_;
  std::size_t budget_ = 80000;  // records and styles of all shapes
  int checksLeft_ = 4;
  // The rectangle and the matrix live through all steps, so each new Set must also replace
  // everything the previous one left behind.
  SwfRect rect_;
  fuzzmodel::RectModel rectModel_;
  SwfMatrix matrix_;
  fuzzmodel::MatrixModel matrixModel_;
  // Replaced only together, in NewShape, so that the model always describes the current shape.
  std::unique_ptr<SwfShape> shape_;
  std::unique_ptr<fuzzmodel::ShapeModel> shapeModel_;
  SwfActionList actions_;
  fuzzmodel::ActionListModel actionsModel_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  try {
    // A fresh Run for every input, so no shape, list or budget carries over and a failure can be
    // repeated from its input alone.
    Run(in).Go();
  } catch (const std::exception& e) {
    fuzz::Fail(__FILE__, __LINE__, std::string("a record does not decode: ") + e.what());
  }
  return 0;
}
