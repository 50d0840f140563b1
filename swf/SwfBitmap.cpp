#include "SwfBitmap.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "ByteWriter.h"

namespace {

// Ahead of the JPEG data: an end-of-image and a start-of-image marker, as
// DefineBitsJPEG2 permits; after it, one more end-of-image marker.
constexpr std::uint8_t kLeadingMarkers[4] = {0xFF, 0xD9, 0xFF, 0xD8};
constexpr std::uint8_t kTrailingMarker[2] = {0xFF, 0xD9};
constexpr std::size_t kHeaderSize = 6 + 2 + sizeof kLeadingMarkers;  // tag header, id, markers
constexpr std::size_t kOverhead = kHeaderSize + sizeof kTrailingMarker;
// The tag's length must fit its signed 32-bit count.
constexpr std::uint64_t kMaxFileSize = std::numeric_limits<std::int32_t>::max() - kOverhead;

}  // namespace

SwfBitmap::SwfBitmap(std::uint16_t characterId, const char* path) {
  kindCode_ = kSwfKindBitmap;
  characterId_ = characterId;
  file_ = platform::OpenRegularFile(path, fileSize_);
  if (!file_ || fileSize_ > kMaxFileSize) {
    file_.reset();
    return;
  }
  SetLength(fileSize_);
}

void SwfBitmap::SetLength(std::uint64_t fileBytes) {
  std::vector<std::uint8_t> header;
  ByteWriter out(header);
  out.TagHeader(TagCode::DefineBitsJPEG2, static_cast<std::uint32_t>(fileBytes + 8));  // id, markers, data
  out.U16(characterId_);       // CharacterId
  out.Bytes(kLeadingMarkers);  // EOI, SOI
  std::copy(header.begin(), header.end(), header_);
  tagLength_ = static_cast<std::int32_t>(fileBytes + kOverhead);
}

const std::uint8_t* SwfBitmap::GetTagBytes() {
  if (tag_ || !file_) return tag_.get();
  auto tag = std::make_unique_for_overwrite<std::uint8_t[]>(fileSize_ + kOverhead);
  std::size_t read = 0;
  if (std::fseek(file_.get(), 0, SEEK_SET) == 0) {
    read = std::fread(tag.get() + kHeaderSize, 1, static_cast<std::size_t>(fileSize_), file_.get());
  }
  if (std::ferror(file_.get())) {
    tagLength_ = 0;  // unreadable after all: an empty bitmap
    file_.reset();
    return nullptr;
  }
  // The tag holds exactly the bytes read, should the file have shrunk.
  SetLength(read);
  std::copy(std::begin(header_), std::end(header_), tag.get());
  std::copy(std::begin(kTrailingMarker), std::end(kTrailingMarker), tag.get() + kHeaderSize + read);
  tag_ = std::move(tag);
  return tag_.get();
}

void SwfBitmap::AppendTagTo(TagStream& tags) {
  if (tag_ || !file_) {
    SwfCharacter::AppendTagTo(tags);
    return;
  }
  tags.Append(header_);
  tags.AppendFile(file_.get(), fileSize_);
  tags.Append(kTrailingMarker);
}
