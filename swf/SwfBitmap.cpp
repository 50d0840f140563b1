#include "SwfBitmap.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "../platform/File.h"
#include "ByteWriter.h"

namespace {

// Ahead of the JPEG data: an end-of-image and a start-of-image marker, as
// DefineBitsJPEG2 permits; after it, one more end-of-image marker.
constexpr std::uint8_t kLeadingMarkers[4] = {0xFF, 0xD9, 0xFF, 0xD8};
constexpr std::uint8_t kTrailingMarker[2] = {0xFF, 0xD9};
constexpr std::size_t kHeaderSize = 6 + 2 + sizeof kLeadingMarkers;  // tag header, id, markers
constexpr std::size_t kOverhead = kHeaderSize + sizeof kTrailingMarker;

}  // namespace

SwfBitmap::SwfBitmap(std::uint16_t characterId, const char* path) {
  kindCode_ = kSwfKindBitmap;
  characterId_ = characterId;
  Read(path);
}

void SwfBitmap::Read(const char* path) {
  const platform::File file = platform::OpenFile(path, "rb");
  if (!file) return;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return;
  const long size = std::ftell(file.get());
  // The tag's length must fit its signed 32-bit count (and the file's).
  constexpr long kMaxSize = std::numeric_limits<std::int32_t>::max() - static_cast<long>(kOverhead);
  if (size < 0 || size > kMaxSize || std::fseek(file.get(), 0, SEEK_SET) != 0) return;

  const auto fileSize = static_cast<std::size_t>(size);
  auto tag = std::make_unique_for_overwrite<std::uint8_t[]>(fileSize + kOverhead);
  // The file goes straight into the tag, after the header.
  const std::size_t read = std::fread(tag.get() + kHeaderSize, 1, fileSize, file.get());
  if (std::ferror(file.get())) return;  // a directory, or a read error: no bitmap

  // The tag holds exactly the bytes read, should the file have shrunk.
  std::vector<std::uint8_t> header;
  ByteWriter out(header);
  out.TagHeader(TagCode::DefineBitsJPEG2, static_cast<std::uint32_t>(read + 8));  // id, markers, data
  out.U16(characterId_);       // CharacterId
  out.Bytes(kLeadingMarkers);  // EOI, SOI
  std::copy(header.begin(), header.end(), tag.get());
  std::copy(std::begin(kTrailingMarker), std::end(kTrailingMarker), tag.get() + kHeaderSize + read);

  tag_ = std::move(tag);
  tagLength_ = static_cast<std::int32_t>(read + kOverhead);
}
