// Tag and action codes of the SWF file format, and the header form each of
// this library's tag writers uses.
#pragma once

#include <cstdint>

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

// Every writer uses one fixed header form per tag, whatever the body's size:
// the short form only for the three small control tags.
constexpr bool UsesLongHeader(TagCode code) {
  return !(code == TagCode::End || code == TagCode::ShowFrame ||
           code == TagCode::SetBackgroundColor);
}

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
