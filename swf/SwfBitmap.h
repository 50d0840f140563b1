// A JPEG file as a DefineBitsJPEG2 character: the file's bytes, unexamined.
#pragma once

#include <cstdint>
#include <memory>

#include "SwfCharacter.h"

class SwfBitmap : public SwfCharacter {
 public:
  // Reads the file at the narrow path whole. A file that cannot be read (or
  // a directory) leaves the bitmap empty: no tag bytes, length 0.
  SwfBitmap(std::uint16_t characterId, const char* path);

  const std::uint8_t* GetTagBytes() override { return tag_.get(); }
  std::int32_t GetTagLength() const override { return tagLength_; }

 private:
  void Read(const char* path);

  std::unique_ptr<std::uint8_t[]> tag_;
  std::int32_t tagLength_ = 0;
};
