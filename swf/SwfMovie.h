// The SWF file being written: header fields and the stream of tags, kept by
// a store that also makes the file (in memory unless the owner gives another).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "swf/SwfRect.h"
#include "swf/SwfTags.h"
#include "swf/SwfTypes.h"
#include "swf/TagSink.h"

class SwfActionList;
class SwfCharacter;

class SwfMovie {
 public:
  SwfMovie();  // keeps tags and file in memory: a swf::MemoryStore
  explicit SwfMovie(std::unique_ptr<swf::MovieStore> store);
  virtual ~SwfMovie() = default;
  SwfMovie(const SwfMovie&) = delete;
  SwfMovie& operator=(const SwfMovie&) = delete;

  // Opens the output file through the store and sets the stage size (pixels)
  // and the frame rate (whole frames per second). 1 when the file was opened;
  // 0 when it could not be, or a file is open already (then nothing changes).
  int Create(const char16_t* path, float width, float height, std::uint8_t frameRate);
  // Writes header, tags and End tag, and closes the file. Nothing without an
  // open file. A movie the format cannot hold (more than 65,535 frames, more
  // than 4 GiB) is not written, and the store leaves no file for it.
  void Close();
  // Empties the movie: no tags, frame count 0.
  void Reset();

  void SetBackgroundColor(SwfRgb colour);
  void AddFrameLabel(const char* name);
  void ShowFrame();
  void RemoveObject(int depth);
  // Encodes the list and appends its bytes unchanged: a DoAction tag, or the
  // bare action records for a list that omits the header. Nothing for null.
  void AddActions(SwfActionList* list);

  // Appends the character's definition tag and, when place is true, places
  // it at the depth as a new object (a bitmap is never placed).
  void AddCharacter(SwfCharacter* character, int depth, bool place);
  // Appends a PlaceObject2 tag: a new object at the depth, or a change to the
  // object there. colourTransform may be null; ratio is written for kind-1
  // characters only.
  void WritePlaceObject(SwfCharacter* character, int depth, bool newPlacement,
                        const SwfCxformTerms* colourTransform, int ratio);
  void PlaceObject(SwfCharacter* character, int depth, const SwfCxformTerms* colourTransform,
                   int ratio, bool newPlacement);
  void MoveObject(SwfCharacter* character, int depth, const SwfCxformTerms* colourTransform,
                  int ratio);

  // ShowFrame tags since the last Reset.
  std::uint64_t GetFrameCount() const { return frameCount_; }

  // The file header: signature, version, file length, frame size, frame rate
  // (8.8 fixed point) and frame count.
  static std::vector<std::uint8_t> EncodeHeader(std::uint8_t version, std::uint32_t fileLength,
                                                SwfRect& frameSize, std::uint16_t frameRate,
                                                std::uint16_t frameCount);
  // The End tag that closes every file.
  static std::vector<std::uint8_t> EncodeEnd();

 private:
  // Appends one tag: its header in the form fixed for its code, then its body.
  void AppendTag(swf::TagCode code, std::span<const std::uint8_t> body);

  std::unique_ptr<swf::MovieStore> store_;
  std::uint8_t version_ = 3;
  std::uint16_t frameRate_ = 0x0C00;  // 8.8 fixed point: 12.0
  std::uint64_t frameCount_ = 0;
  SwfRect frameSize_;
  std::vector<std::uint8_t> scratch_;  // the tag being built
};
