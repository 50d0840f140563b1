// The abstract base of every character: something defined once by a tag and
// then placed on the display list by its id.
#pragma once

#include <cstdint>

#include "swf/SwfMatrix.h"
#include "swf/TagSink.h"

// Kind codes, by which the movie tells characters apart when placing them.
enum SwfKind : std::int32_t {
  kSwfKindShape = 0,       // placed with the shape's own matrix
  kSwfKindRatio = 1,       // placed with its own matrix and a ratio
  kSwfKindBitmap = 2,      // never placed
  kSwfKindBaseMatrix = 3,  // placed with the base matrix
  kSwfKindNamed = 4,       // placed with its own matrix and an optional name
};

class SwfCharacter {
 public:
  virtual ~SwfCharacter() = default;
  SwfCharacter(const SwfCharacter&) = delete;
  SwfCharacter& operator=(const SwfCharacter&) = delete;

  // The complete definition tag, header included, owned by the character.
  virtual const std::uint8_t* GetTagBytes() = 0;
  virtual std::int32_t GetTagLength() const = 0;
  // Appends the definition tag to a movie's tags: by default the bytes of
  // GetTagBytes, GetTagLength of them.
  virtual void AppendTagTo(swf::TagSink& tags) {
    const std::uint8_t* bytes = GetTagBytes();
    const std::int32_t length = GetTagLength();
    if (bytes != nullptr && length > 0) tags.Append({bytes, static_cast<std::size_t>(length)});
  }

  // The matrix a placement writes; null for a character that is never placed.
  virtual SwfMatrix* GetPlacementMatrix() {
    return kindCode_ == kSwfKindBaseMatrix ? &baseMatrix_ : nullptr;
  }
  // The name a placement of a kind-4 character carries; null for none.
  virtual const char* GetPlacementName() const { return nullptr; }

  std::int32_t GetKindCode() const { return kindCode_; }
  std::uint16_t GetCharacterId() const { return characterId_; }
  std::uint16_t GetDepth() const { return depth_; }
  SwfMatrix& GetBaseMatrix() { return baseMatrix_; }

 protected:
  SwfCharacter() = default;

  std::int32_t kindCode_ = 0;
  std::uint16_t characterId_ = 0;
  std::uint16_t depth_ = 0;
  SwfMatrix baseMatrix_;
};
