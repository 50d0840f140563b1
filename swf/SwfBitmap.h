// A JPEG file as a DefineBitsJPEG2 character: the file's bytes, unexamined.
#pragma once

#include <cstdint>
#include <memory>

#include "swf/SwfCharacter.h"
#include "swf/TagSink.h"

class SwfBitmap : public SwfCharacter {
 public:
  // The JPEG's bytes come from jpeg, which its opener made from the file:
  // null for anything that could not be read (a missing file, a directory, a
  // FIFO) leaves the bitmap empty: no tag bytes, length 0.
  SwfBitmap(std::uint16_t characterId, std::unique_ptr<swf::ByteSource> jpeg);

  // The whole tag, read from the source on the first call; null when empty.
  const std::uint8_t* GetTagBytes() override;
  std::int32_t GetTagLength() const override { return tagLength_; }
  // Streams the source into the tags without holding it in memory.
  void AppendTagTo(swf::TagSink& tags) override;

 private:
  void SetLength(std::uint64_t jpegBytes);

  std::unique_ptr<swf::ByteSource> jpeg_;
  std::uint64_t jpegSize_ = 0;
  std::uint8_t header_[12] = {};  // tag header, id, EOI SOI
  std::unique_ptr<std::uint8_t[]> tag_;
  std::int32_t tagLength_ = 0;
};
