// A JPEG file as a DefineBitsJPEG2 character: the file's bytes, unexamined.
#pragma once

#include <cstdint>
#include <memory>

#include "../platform/File.h"
#include "SwfCharacter.h"

class SwfBitmap : public SwfCharacter {
 public:
  // Opens the file at the narrow path. Anything but a readable regular file
  // (a missing file, a directory, a FIFO) leaves the bitmap empty: no tag
  // bytes, length 0.
  SwfBitmap(std::uint16_t characterId, const char* path);

  // The whole tag, read from the file on the first call; null when empty.
  const std::uint8_t* GetTagBytes() override;
  std::int32_t GetTagLength() const override { return tagLength_; }
  // Streams the file into the tags without holding it in memory.
  void AppendTagTo(TagStream& tags) override;

 private:
  void SetLength(std::uint64_t fileBytes);

  platform::File file_;
  std::uint64_t fileSize_ = 0;
  std::uint8_t header_[12] = {};  // tag header, id, EOI SOI
  std::unique_ptr<std::uint8_t[]> tag_;
  std::int32_t tagLength_ = 0;
};
