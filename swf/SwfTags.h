// Tag and action codes of the SWF file format.
#pragma once

#include <cstdint>

namespace swf {

enum class TagCode : std::uint16_t {
  End = 0,
  ShowFrame = 1,
  SetBackgroundColor = 9,
  DoAction = 12,
  DefineBitsJPEG2 = 21,
  PlaceObject2 = 26,
  RemoveObject2 = 28,
  DefineShape3 = 32,
  FrameLabel = 43,
};

enum class ActionCode : std::uint8_t {
  End = 0x00,
  NextFrame = 0x04,
  PreviousFrame = 0x05,
  Play = 0x06,
  Stop = 0x07,
  GotoFrame = 0x81,
  GetURL = 0x83,
  WaitForFrame = 0x8A,
  SetTarget = 0x8B,
  GoToLabel = 0x8C,
};

}  // namespace swf
