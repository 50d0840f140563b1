/*
 * Assembles an SWF movie in a store: a header, the tags in the order of the calls, and an end tag.
 * Create opens the store with a provisional header, the other methods append tags, and Close works
 * out the total length and hands over the final header. Tags built here go through AppendTag,
 * while characters and action lists supply bytes they have encoded themselves. frameCount_ follows
 * the ShowFrame calls and ends up in the header.
 */
#include "swf/SwfMovie.h"

#include <cstring>

#include "bytes/ByteWriter.h"
#include "swf/SwfActionList.h"
#include "swf/SwfCharacter.h"
#include "swf/SwfCxform.h"
#include "swf/TagHeader.h"

namespace {

using bytes::ByteWriter;
using swf::TagCode;

constexpr std::uint8_t kSignature[3] = {'F', 'W', 'S'};  // uncompressed SWF

// PlaceObject2 flags.
constexpr std::uint8_t kPlaceMove = 0x01;
// From here on each flag announces one field of the tag body.
constexpr std::uint8_t kPlaceHasCharacter = 0x02;
constexpr std::uint8_t kPlaceHasMatrix = 0x04;
constexpr std::uint8_t kPlaceHasColorTransform = 0x08;
constexpr std::uint8_t kPlaceHasRatio = 0x10;
constexpr std::uint8_t kPlaceHasName = 0x20;
}  // namespace

SwfMovie::SwfMovie() : SwfMovie(std::make_unique<swf::MemoryStore>()) {}

SwfMovie::SwfMovie(std::unique_ptr<swf::MovieStore> store) : store_(std::move(store)) {
  frameSize_.Set(0, 0, 200, 200);
}

std::vector<std::uint8_t> SwfMovie::EncodeHeader(std::uint8_t version, std::uint32_t fileLength,
                                                 SwfRect& frameSize, std::uint16_t frameRate,
                                                 std::uint16_t frameCount) {
  // The rectangle is encoded first because its length is needed for the reservation below.
  const std::uint8_t* rect = frameSize.Encode();
  std::vector<std::uint8_t> header;
  // Sized once, so that no write reallocates: a vector grown byte by byte
  // from three bytes misleads GCC 12's overflow check at -O2 and above.
  header.reserve(sizeof kSignature + 1 + 4 + frameSize.GetEncodedLength() + 2 + 2);
  ByteWriter out(header);
  out.Bytes(kSignature);                            // Signature
  out.U8(version);                                  // Version
  out.U32(fileLength);                              // FileLength
  out.Bytes({rect, frameSize.GetEncodedLength()});  // FrameSize
  out.U16(frameRate);                               // FrameRate
  out.U16(frameCount);                              // FrameCount
  return header;
}

std::vector<std::uint8_t> SwfMovie::EncodeEnd() {
  std::vector<std::uint8_t> end;
  ByteWriter out(end);
  // The End tag has no body, so its header is the whole tag.
  swf::WriteTagHeader(out, swf::TagCode::End, 0);
  return end;
}

// Returns 1 on success, and 0 when the store is already open or cannot be opened.
int SwfMovie::Create(const char16_t* path, float width, float height, std::uint8_t frameRate) {
  if (store_->IsOpen()) return 0;
  SwfRect frameSize;
  frameSize.Set(0, 0, width, height);
  // The rate field is 8.8 fixed point with the whole frames in the high byte: 12 becomes 0x0C00.
  const auto rate = static_cast<std::uint16_t>(frameRate << 8);
  // The header goes first with the sizes still open; Close fills them in.
  if (!store_->Open(path, EncodeHeader(version_, 0, frameSize, rate,
                                       static_cast<std::uint16_t>(frameCount_)))) {
    return 0;
  }
  // The members change only once the store is open, so a failed Create leaves the previous size
  // and rate in place.
  frameSize_.Set(0, 0, width, height);
  frameRate_ = rate;
  return 1;
}

void SwfMovie::Close() {
  if (!store_->IsOpen()) return;
  const std::vector<std::uint8_t> end = EncodeEnd();
  const auto frames = static_cast<std::uint16_t>(frameCount_);
  // This first encoding is needed for its size. The length field has a fixed width, so encoding
  // again with the real length cannot change that size.
  std::vector<std::uint8_t> header = EncodeHeader(version_, 0, frameSize_, frameRate_, frames);
  // The file length field is 32 bits and the frame count 16: a longer movie
  // cannot be written, nor one whose players would stop before its last frame.
  const std::uint64_t length = header.size() + store_->Size() + end.size();
  const bool fits = length <= UINT32_MAX && frameCount_ <= UINT16_MAX;
  if (fits)
    header =
        EncodeHeader(version_, static_cast<std::uint32_t>(length), frameSize_, frameRate_, frames);
  // When the movie does not fit, the header still carries length 0 and the flag tells the store
  // so.
  store_->Close(header, end, fits);
}

// The frame count has to go with the stored tags, or Close would count frames that are no longer
// there. Version, frame size and rate are kept.
void SwfMovie::Reset() {
  store_->Clear();
  frameCount_ = 0;
}

// scratch_ is reused from tag to tag to save allocations. It is cleared before body is read, so
// body must not point into it.
void SwfMovie::AppendTag(swf::TagCode code, std::span<const std::uint8_t> body) {
  scratch_.clear();
  ByteWriter out(scratch_);
  swf::WriteTag(out, code, body);
  store_->Append(scratch_);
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
  // Close writes this count to the header, so it has to rise with each ShowFrame tag.
  ++frameCount_;
}

void SwfMovie::RemoveObject(int depth) {
  std::vector<std::uint8_t> body;
  // The field is 16 bits wide, so depth must lie within 0 to 65535.
  ByteWriter(body).U16(static_cast<std::uint16_t>(depth));  // Depth
  AppendTag(TagCode::RemoveObject2, body);
}

void SwfMovie::AddActions(SwfActionList* list) {
  if (list == nullptr) return;
  // Encode has to run first, as GetEncodedLength reports the size of the latest encoding. The
  // bytes are appended as they are, so the tag header must come from the list.
  const std::uint8_t* bytes = list->Encode();
  store_->Append({bytes, list->GetEncodedLength()});
}

void SwfMovie::AddCharacter(SwfCharacter* character, int depth, bool place) {
  if (character == nullptr) return;
  // The definition goes in ahead of the placement, which refers to it by its id.
  character->AppendTagTo(*store_);
  if (place && character->GetKindCode() != kSwfKindBitmap) {
    WritePlaceObject(character, depth, true, nullptr, -1);
  }
}

// Writes one PlaceObject2 tag. With newPlacement the character is put at the depth; without it the
// tag changes what already stands there and carries no id. The ratio is ignored unless the
// character's kind is kSwfKindRatio.
void SwfMovie::WritePlaceObject(SwfCharacter* character, int depth, bool newPlacement,
                                const SwfCxformTerms* colourTransform, int ratio) {
  if (character == nullptr) return;
  SwfMatrix* matrix = character->GetPlacementMatrix();
  if (matrix == nullptr) return;  // a character that is never placed
  const bool hasRatio = character->GetKindCode() == kSwfKindRatio;
  const char* name =
      character->GetKindCode() == kSwfKindNamed ? character->GetPlacementName() : nullptr;

  // A new placement with only a matrix gives 0x06; a move with a colour transform gives 0x0D.
  std::uint8_t flags = kPlaceHasMatrix | (newPlacement ? kPlaceHasCharacter : kPlaceMove);
  if (colourTransform != nullptr) flags |= kPlaceHasColorTransform;
  if (hasRatio) flags |= kPlaceHasRatio;
  if (name != nullptr) flags |= kPlaceHasName;

  std::vector<std::uint8_t> body;
  ByteWriter out(body);
  // The fields carry no marks of their own: a reader finds them by the flags and this fixed order.
  // Each condition below must therefore match the one that set its flag.
  out.U8(flags);                                           // PlaceFlags
  out.U16(static_cast<std::uint16_t>(depth));              // Depth
  if (newPlacement) out.U16(character->GetCharacterId());  // CharacterId
  // The matrix is encoded as it stands now; a later change to it shows only through another
  // placement or move.
  const std::uint8_t* matrixBytes = matrix->Encode();
  out.Bytes({matrixBytes, matrix->GetEncodedLength()});  // Matrix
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

// The character supplies the matrix, and its name or ratio if its kind has one, but its id is not
// written.
void SwfMovie::MoveObject(SwfCharacter* character, int depth, const SwfCxformTerms* colourTransform,
                          int ratio) {
  WritePlaceObject(character, depth, false, colourTransform, ratio);
}
