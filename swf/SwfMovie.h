// The SWF file being written: header fields, the output file and the stream
// of tags, written out by Close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/File.h"
#include "../platform/ReplacedOutput.h"
#include "ByteWriter.h"
#include "SwfRect.h"
#include "SwfTypes.h"
#include "TagStream.h"

class SwfActionList;
class SwfCharacter;

class SwfMovie {
 public:
  SwfMovie();
  virtual ~SwfMovie() = default;
  SwfMovie(const SwfMovie&) = delete;
  SwfMovie& operator=(const SwfMovie&) = delete;

  // Starts the output file and sets the stage size (pixels) and the frame
  // rate (whole frames per second). 1 when the file was started; 0 when it
  // could not be, or a file is open already (then nothing changes). Whatever
  // is at the path stays there until Close has written the new file whole.
  int Create(const char16_t* path, float width, float height, std::uint8_t frameRate);
  // Writes header, tags and End tag, and puts the file at the path. Nothing
  // without an open file. A movie that cannot be written whole, or that the
  // format cannot hold (more than 65,535 frames, more than 4 GiB), leaves the
  // path as it was.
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

 private:
  // Appends one tag: its header in the form fixed for its code, then its body.
  void AppendTag(TagCode code, std::span<const std::uint8_t> body);
  // Writes the header at the file's position; false when that failed.
  bool WriteHeader();

  std::uint8_t version_ = 3;
  std::uint32_t fileLength_ = 0;
  std::uint16_t frameRate_ = 0x0C00;  // 8.8 fixed point: 12.0
  std::uint64_t frameCount_ = 0;
  platform::ReplacedOutput output_;
  std::uint32_t headerLength_ = 0;  // 12 + the frame RECT
  bool writeFailed_ = false;
  SwfRect frameSize_;
  TagStream tags_;
  std::vector<std::uint8_t> scratch_;  // the tag being built
};
