/*
 * Collects action records in records_ and turns them into a finished encoding on demand. The Add
 * methods that have operands pack them into a temporary buffer, and AddRecord frames it with the
 * code and length. Encode works on a copy of the records, so actions can still be added afterwards
 * and the list encoded again.
 */
#include "swf/SwfActionList.h"

#include <limits>

#include "bytes/ByteWriter.h"
#include "swf/TagHeader.h"

using bytes::ByteWriter;
using swf::ActionCode;

void SwfActionList::AddRecord(ActionCode code, std::span<const std::uint8_t> data) {
  // The record length field is 16 bits: a longer record cannot be written.
  if (data.size() > std::numeric_limits<std::uint16_t>::max()) return;
  ByteWriter out(records_);
  out.U8(static_cast<std::uint8_t>(code));  // ActionCode
  if (data.empty()) return;
  out.U16(static_cast<std::uint16_t>(data.size()));  // Length
  out.Bytes(data);
}

void SwfActionList::AddStop() { AddRecord(ActionCode::Stop); }
void SwfActionList::AddPlay() { AddRecord(ActionCode::Play); }
void SwfActionList::AddNextFrame() { AddRecord(ActionCode::NextFrame); }
void SwfActionList::AddPreviousFrame() { AddRecord(ActionCode::PreviousFrame); }

void SwfActionList::AddGotoFrame(std::uint16_t frame) {
  std::vector<std::uint8_t> data;
  ByteWriter(data).U16(frame);  // Frame
  // The two data bytes make a five-byte record: code, length 2, then the frame, low byte first.
  AddRecord(ActionCode::GotoFrame, data);
}

void SwfActionList::AddWaitForFrame(std::uint16_t frame, std::uint8_t skipCount) {
  std::vector<std::uint8_t> data;
  ByteWriter out(data);
  out.U16(frame);     // Frame
  out.U8(skipCount);  // SkipCount
  AddRecord(ActionCode::WaitForFrame, data);
}

void SwfActionList::AddGoToLabel(const char* label) {
  if (label == nullptr) return;
  std::vector<std::uint8_t> data;
  ByteWriter(data).String(label);  // Label
  AddRecord(ActionCode::GoToLabel, data);
}

void SwfActionList::AddGetURL(const char* url, const char* target) {
  if (url == nullptr || target == nullptr) return;
  std::vector<std::uint8_t> data;
  ByteWriter out(data);
  out.String(url);     // UrlString
  out.String(target);  // TargetString
  AddRecord(ActionCode::GetURL, data);
}

void SwfActionList::AddSetTarget(const char* target) {
  if (target == nullptr) return;
  std::vector<std::uint8_t> data;
  ByteWriter(data).String(target);  // TargetName
  AddRecord(ActionCode::SetTarget, data);
}

const std::uint8_t* SwfActionList::Encode() {
  std::vector<std::uint8_t> body(records_);
  // The end flag goes on the copy only. In records_ it would stay in front of actions added later
  // and end the list too early.
  ByteWriter(body).U8(static_cast<std::uint8_t>(ActionCode::End));  // ActionEndFlag

  encoded_.clear();
  ByteWriter out(encoded_);
  // The length counts the end flag, so a list without actions has a body of one byte.
  if (omitHeader_ == 0) swf::WriteTagHeader(out, swf::TagCode::DoAction, body.size());
  out.Bytes(body);
  return encoded_.data();
}

void SwfActionList::Clear() {
  // clear() would keep the capacity; swapping with an empty temporary gives the memory up.
  // Pointers from an earlier Encode are invalid after this.
  std::vector<std::uint8_t>().swap(records_);
  std::vector<std::uint8_t>().swap(encoded_);
}
