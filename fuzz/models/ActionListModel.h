// SwfActionList as the format describes it: action records in the order
// added, codes below 0x80 without a length, strings with their NUL; an
// action whose data would pass the 16-bit length, or has a null string, is
// not added.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tests/SwfReader.h"

namespace fuzzmodel {

struct ActionListModel {
  std::vector<swfread::Action> actions;

  void Add(std::uint8_t code, fuzz::Bytes data = {}) { actions.push_back({code, std::move(data)}); }
  void AddFrame(std::uint8_t code, std::uint16_t frame) {
    Add(code, {static_cast<std::uint8_t>(frame), static_cast<std::uint8_t>(frame >> 8)});
  }
  void AddWaitForFrame(std::uint16_t frame, std::uint8_t skip) {
    Add(0x8A, {static_cast<std::uint8_t>(frame), static_cast<std::uint8_t>(frame >> 8), skip});
  }
  // GoToLabel (0x8C), SetTarget (0x8B) with one string, GetURL (0x83) with two.
  void AddStrings(std::uint8_t code, std::initializer_list<const char*> strings) {
    swfread::Action a{code, {}};
    for (const char* s : strings) {
      if (s == nullptr) return;
      a.data.insert(a.data.end(), s, s + std::strlen(s) + 1);  // up to the first NUL, with it
    }
    if (a.data.size() > 0xFFFF) return;
    actions.push_back(std::move(a));
  }
  void Clear() { actions.clear(); }

  // The encoding: a DoAction tag (long header) unless the header is omitted.
  void Check(fuzz::Bytes encoded, bool withHeader) const {
    if (withHeader) {
      FUZZ_CHECK(encoded.size() >= 6 && encoded[0] == 0x3F && encoded[1] == 0x03, "DoAction long header");
      const std::uint32_t length =
          encoded[2] | encoded[3] << 8 | encoded[4] << 16 | static_cast<std::uint32_t>(encoded[5]) << 24;
      FUZZ_CHECK(length == encoded.size() - 6, "DoAction body length");
      encoded.erase(encoded.begin(), encoded.begin() + 6);
    }
    const std::vector<swfread::Action> got = swfread::ParseActionRecords(encoded);
    FUZZ_CHECK(got.size() == actions.size(), "action count");
    for (std::size_t i = 0; i < actions.size(); ++i) {
      FUZZ_CHECK(got[i].code == actions[i].code && got[i].data == actions[i].data, "action " + std::to_string(i));
    }
  }
};

}  // namespace fuzzmodel
