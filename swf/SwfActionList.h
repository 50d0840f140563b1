// Frame-control actions in the order added, encoded as a DoAction tag or, on
// request, as the bare action records.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "swf/SwfTags.h"

class SwfActionList {
 public:
  // omitHeader non-zero: Encode writes the action records and the end flag
  // without the DoAction tag header.
  explicit SwfActionList(std::uint8_t omitHeader = 0) : omitHeader_(omitHeader) {}
  virtual ~SwfActionList() = default;
  SwfActionList(const SwfActionList&) = delete;
  SwfActionList& operator=(const SwfActionList&) = delete;

  void AddStop();
  void AddPlay();
  void AddNextFrame();
  void AddPreviousFrame();
  void AddGotoFrame(std::uint16_t frame);
  void AddWaitForFrame(std::uint16_t frame, std::uint8_t skipCount);
  // The strings are copied. A null string, or one whose record would not fit
  // the 16-bit record length (a label or target of more than 65534
  // characters, a URL and target of more than 65533 together), adds nothing.
  void AddGoToLabel(const char* label);
  void AddGetURL(const char* url, const char* target);
  void AddSetTarget(const char* target);

  // The encoding of every action added so far, owned by the list until the
  // next Encode or Clear.
  const std::uint8_t* Encode();
  std::uint32_t GetEncodedLength() const { return static_cast<std::uint32_t>(encoded_.size()); }
  std::uint8_t GetOmitHeader() const { return omitHeader_; }
  // Forgets every action and the encoding, and releases their memory.
  void Clear();

 private:
  // Appends one action record: the code alone when there is no data, else the
  // code, the data length and the data.
  void AddRecord(swf::ActionCode code, std::span<const std::uint8_t> data = {});

  std::uint8_t omitHeader_;
  std::vector<std::uint8_t> records_;  // the action records, in the order added
  std::vector<std::uint8_t> encoded_;
};
