#include "SwfMovie.h"

#include <cstring>

#include "SwfActionList.h"
#include "SwfCharacter.h"
#include "SwfCxform.h"

namespace {
constexpr std::uint8_t kSignature[3] = {'F', 'W', 'S'};  // uncompressed SWF

// PlaceObject2 flags.
constexpr std::uint8_t kPlaceMove = 0x01;
constexpr std::uint8_t kPlaceHasCharacter = 0x02;
constexpr std::uint8_t kPlaceHasMatrix = 0x04;
constexpr std::uint8_t kPlaceHasColorTransform = 0x08;
constexpr std::uint8_t kPlaceHasRatio = 0x10;
constexpr std::uint8_t kPlaceHasName = 0x20;
}

SwfMovie::SwfMovie() { frameSize_.Set(0, 0, 200, 200); }

int SwfMovie::Create(const char16_t* path, float width, float height, std::uint8_t frameRate) {
  if (output_) return 0;
  // Tags kept in an earlier file must survive this path replacing it.
  tags_.Preserve();
  output_ = platform::ReplacedOutput(path);
  if (!output_) return 0;
  frameSize_.Set(0, 0, width, height);
  frameRate_ = static_cast<std::uint16_t>(frameRate << 8);
  // The header goes first with the sizes still open; Close fills them in.
  writeFailed_ = !WriteHeader();
  tags_.Attach(output_.Stream());
  return 1;
}

bool SwfMovie::WriteHeader() {
  const std::uint8_t* rect = frameSize_.Encode();
  const std::uint32_t rectLength = frameSize_.GetEncodedLength();
  headerLength_ = 12 + rectLength;
  std::vector<std::uint8_t> header;
  ByteWriter out(header);
  out.Bytes(kSignature);          // Signature
  out.U8(version_);               // Version
  out.U32(fileLength_);           // FileLength
  out.Bytes({rect, rectLength});  // FrameSize
  out.U16(frameRate_);            // FrameRate
  out.U16(static_cast<std::uint16_t>(frameCount_));  // FrameCount, checked by Close
  return std::fwrite(header.data(), 1, header.size(), output_.Stream()) == header.size();
}

void SwfMovie::Close() {
  if (!output_) return;
  std::vector<std::uint8_t> end;
  ByteWriter(end).TagHeader(TagCode::End, 0);
  bool ok = !writeFailed_ && !tags_.Failed() &&
            std::fwrite(end.data(), 1, end.size(), output_.Stream()) == end.size();

  // The file length field is 32 bits and the frame count 16: a longer movie
  // cannot be written, nor one whose players would stop before its last frame.
  const std::uint64_t length = headerLength_ + tags_.Size() + end.size();
  ok = ok && length <= UINT32_MAX && frameCount_ <= UINT16_MAX;
  fileLength_ = static_cast<std::uint32_t>(length);
  ok = ok && std::fseek(output_.Stream(), 0, SEEK_SET) == 0 && WriteHeader();

  // The tags stay readable from the file, for a Create and Close without Reset.
  platform::File readBack;
  if (ok && output_.Commit(&readBack)) {
    tags_.Detach(std::move(readBack), headerLength_);
  } else {
    output_.Abandon();
    tags_.Detach(nullptr, 0);
  }
}

void SwfMovie::Reset() {
  tags_.Clear();
  frameCount_ = 0;
}

void SwfMovie::AppendTag(TagCode code, std::span<const std::uint8_t> body) {
  scratch_.clear();
  ByteWriter(scratch_).Tag(code, body);
  tags_.Append(scratch_);
}

void SwfMovie::SetBackgroundColor(SwfRgb colour) {
  const std::uint8_t body[3] = {colour.red, colour.green, colour.blue};
  AppendTag(TagCode::SetBackgroundColor, body);
}

void SwfMovie::AddFrameLabel(const char* name) {
  if (name == nullptr) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name);
  AppendTag(TagCode::FrameLabel, {bytes, std::strlen(name) + 1});  // name and its NUL
}

void SwfMovie::ShowFrame() {
  AppendTag(TagCode::ShowFrame, {});
  ++frameCount_;
}

void SwfMovie::RemoveObject(int depth) {
  std::vector<std::uint8_t> body;
  ByteWriter(body).U16(static_cast<std::uint16_t>(depth));  // Depth
  AppendTag(TagCode::RemoveObject2, body);
}

void SwfMovie::AddActions(SwfActionList* list) {
  if (list == nullptr) return;
  const std::uint8_t* bytes = list->Encode();
  tags_.Append({bytes, list->GetEncodedLength()});
}

void SwfMovie::AddCharacter(SwfCharacter* character, int depth, bool place) {
  if (character == nullptr) return;
  character->AppendTagTo(tags_);
  if (place && character->GetKindCode() != kSwfKindBitmap) {
    WritePlaceObject(character, depth, true, nullptr, -1);
  }
}

void SwfMovie::WritePlaceObject(SwfCharacter* character, int depth, bool newPlacement,
                                const SwfCxformTerms* colourTransform, int ratio) {
  if (character == nullptr) return;
  SwfMatrix* matrix = character->GetPlacementMatrix();
  if (matrix == nullptr) return;  // a character that is never placed
  const bool hasRatio = character->GetKindCode() == kSwfKindRatio;
  const char* name = character->GetKindCode() == kSwfKindNamed ? character->GetPlacementName() : nullptr;

  std::uint8_t flags = kPlaceHasMatrix | (newPlacement ? kPlaceHasCharacter : kPlaceMove);
  if (colourTransform != nullptr) flags |= kPlaceHasColorTransform;
  if (hasRatio) flags |= kPlaceHasRatio;
  if (name != nullptr) flags |= kPlaceHasName;

  std::vector<std::uint8_t> body;
  ByteWriter out(body);
  out.U8(flags);                                      // PlaceFlags
  out.U16(static_cast<std::uint16_t>(depth));         // Depth
  if (newPlacement) out.U16(character->GetCharacterId());  // CharacterId
  const std::uint8_t* matrixBytes = matrix->Encode();
  out.Bytes({matrixBytes, matrix->GetEncodedLength()});   // Matrix
  if (colourTransform != nullptr) {
    SwfCxform cxform(colourTransform);
    const std::uint8_t* cxformBytes = cxform.Encode();
    out.Bytes({cxformBytes, cxform.GetEncodedLength()});  // ColorTransform
  }
  if (hasRatio) out.U16(static_cast<std::uint16_t>(ratio));  // Ratio
  if (name != nullptr) out.String(name);                     // Name
  AppendTag(TagCode::PlaceObject2, body);
}

void SwfMovie::PlaceObject(SwfCharacter* character, int depth,
                           const SwfCxformTerms* colourTransform, int ratio, bool newPlacement) {
  WritePlaceObject(character, depth, newPlacement, colourTransform, ratio);
}

void SwfMovie::MoveObject(SwfCharacter* character, int depth,
                          const SwfCxformTerms* colourTransform, int ratio) {
  WritePlaceObject(character, depth, false, colourTransform, ratio);
}
