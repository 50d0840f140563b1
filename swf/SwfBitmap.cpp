#include "swf/SwfBitmap.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "bytes/ByteWriter.h"
#include "swf/TagHeader.h"

namespace {

// Ahead of the JPEG data: an end-of-image and a start-of-image marker, as
// DefineBitsJPEG2 permits; after it, one more end-of-image marker.
constexpr std::uint8_t kLeadingMarkers[4] = {0xFF, 0xD9, 0xFF, 0xD8};
constexpr std::uint8_t kTrailingMarker[2] = {0xFF, 0xD9};
constexpr std::size_t kHeaderSize = 6 + 2 + sizeof kLeadingMarkers;  // tag header, id, markers
constexpr std::size_t kOverhead = kHeaderSize + sizeof kTrailingMarker;
// The tag's length must fit its signed 32-bit count.
constexpr std::uint64_t kMaxJpegSize = std::numeric_limits<std::int32_t>::max() - kOverhead;

// Every byte of a tag is written, so none need be set first: where the
// standard library can, they are left unset.
std::unique_ptr<std::uint8_t[]> TagBuffer(std::size_t bytes) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
#else
  return std::make_unique<std::uint8_t[]>(bytes);
#endif
}

}  // namespace

SwfBitmap::SwfBitmap(std::uint16_t characterId, std::unique_ptr<swf::ByteSource> jpeg) {
  kindCode_ = kSwfKindBitmap;
  characterId_ = characterId;
  if (!jpeg || jpeg->Size() > kMaxJpegSize) return;
  jpeg_ = std::move(jpeg);
  jpegSize_ = jpeg_->Size();
  SetLength(jpegSize_);
}

void SwfBitmap::SetLength(std::uint64_t jpegBytes) {
  std::vector<std::uint8_t> header;
  bytes::ByteWriter out(header);
  swf::WriteTagHeader(out, swf::TagCode::DefineBitsJPEG2, jpegBytes + 8);  // id, markers, data
  out.U16(characterId_);                                                   // CharacterId
  out.Bytes(kLeadingMarkers);                                              // EOI, SOI
  std::copy(header.begin(), header.end(), header_);
  tagLength_ = static_cast<std::int32_t>(jpegBytes + kOverhead);
}

const std::uint8_t* SwfBitmap::GetTagBytes() {
  if (tag_ || !jpeg_) return tag_.get();
  auto tag = TagBuffer(jpegSize_ + kOverhead);
  const std::optional<std::size_t> read =
      jpeg_->ReadAt(0, {tag.get() + kHeaderSize, static_cast<std::size_t>(jpegSize_)});
  if (!read) {
    tagLength_ = 0;  // unreadable after all: an empty bitmap
    jpeg_.reset();
    return nullptr;
  }
  // The tag holds exactly the bytes read, should the file have shrunk.
  SetLength(*read);
  std::copy(std::begin(header_), std::end(header_), tag.get());
  std::copy(std::begin(kTrailingMarker), std::end(kTrailingMarker),
            tag.get() + kHeaderSize + *read);
  tag_ = std::move(tag);
  return tag_.get();
}

void SwfBitmap::AppendTagTo(swf::TagSink& tags) {
  if (tag_ || !jpeg_) {
    SwfCharacter::AppendTagTo(tags);
    return;
  }
  tags.Append(header_);
  tags.AppendSource(*jpeg_, jpegSize_);
  tags.Append(kTrailingMarker);
}
