#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/Smoothing.h"

namespace {

TEST(GaspDrawsGrey, TakesTheFirstRangeThatReachesTheSize) {
  // version 0, 3 ranges: up to 8 ppem grey, up to 15 grid-fitted only,
  // then both (Liberation Mono's table).
  const std::vector<std::uint8_t> liberation = {0,    0,    0, 3,             //
                                                0,    8,    0, 2,             // <= 8: grey
                                                0,    15,   0, 1,             // <= 15: gridfit
                                                0xFF, 0xFF, 0, 3};            // the rest: both
  const std::vector<std::uint8_t> shortOfRanges = {0, 1, 0, 1, 0, 10, 0, 1};  // none past 10
  const std::vector<std::uint8_t> cutShort = {0, 1, 0, 3, 0, 10, 0, 1, 0};    // 3 named, 1 there
  const std::vector<std::uint8_t> headerOnly = {0, 1};
  const std::vector<std::uint8_t> greyFlagsOfVersion1 = {0, 1, 0, 1, 0xFF, 0xFF, 0, 0x0A};
  const struct {
    const std::vector<std::uint8_t>* table;
    unsigned ppem;
    bool grey;
  } cases[] = {
      {&liberation, 1, true},           {&liberation, 8, true},      {&liberation, 9, false},
      {&liberation, 14, false},         {&liberation, 15, false},    {&liberation, 16, true},
      {&liberation, 65535, true},       {&shortOfRanges, 10, false}, {&shortOfRanges, 11, true},
      {&cutShort, 10, false},           {&cutShort, 11, true},       {&headerOnly, 12, true},
      {&greyFlagsOfVersion1, 12, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.table->size() << " bytes at " << c.ppem << " ppem");
    EXPECT_EQ(gfx::GaspDrawsGrey(*c.table, c.ppem), c.grey);
  }
}

TEST(GreyInk, KeepsSeventeenLevelsEachOneGrey) {
  // Level k holds coverage from ceil(256 k / 17) on; level 1 stays white,
  // 16 is black. At each level's edges, and within it alike.
  const struct {
    std::uint8_t coverage;
    std::uint8_t ink;
  } cases[] = {
      {0, 0},     {15, 0},    {16, 0},    {30, 0},     // levels 0 and 1
      {31, 15},   {45, 15},   {46, 22},   {120, 56},   // 2, 2, 3, 7
      {121, 66},  {135, 66},  {225, 151}, {226, 178},  // 8, 8, 14, 15
      {240, 178}, {241, 255}, {255, 255},              // 15, 16, 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.coverage));
    EXPECT_EQ(gfx::GreyInk(c.coverage), c.ink);
  }
  // Ink never falls as coverage grows.
  for (int coverage = 1; coverage < 256; ++coverage) {
    EXPECT_GE(gfx::GreyInk(static_cast<std::uint8_t>(coverage)), gfx::GreyInk(static_cast<std::uint8_t>(coverage - 1)));
  }
}

}  // namespace
