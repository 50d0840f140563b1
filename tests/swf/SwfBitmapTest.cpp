#include "swf/SwfBitmap.h"

#include <gtest/gtest.h>
#include <limits>
#include <reelwright.h>

#include "tests/MemorySource.h"
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::Hex;
using testutil::MemorySource;
using testutil::ToHex;

namespace {

std::string Tag(SwfBitmap& bitmap) {
  // The bytes are fetched before the length, so the length describes the tag they belong to even
  // when the source delivered less than it announced.
  const std::uint8_t* bytes = bitmap.GetTagBytes();
  return ToHex(bytes, static_cast<std::size_t>(bitmap.GetTagLength()));
}

std::string Streamed(SwfBitmap& bitmap) {
  swf::MemoryStore sink;
  bitmap.AppendTagTo(sink);
  return ToHex(sink.Tags());
}

TEST(SwfBitmap, WrapsTheBytesUnchanged) {
  const struct {
    const char* content;
    std::uint16_t id;
    const char* expected;
  } cases[] = {
      {"", 1, "7F 05 08 00 00 00 | 01 00 | FF D9 FF D8 | FF D9"},
      {"FF D8 AB FF D9", 258, "7F 05 0D 00 00 00 | 02 01 | FF D9 FF D8 | FF D8 AB FF D9 | FF D9"},
      {"00 01 02", 7, "7F 05 0B 00 00 00 | 07 00 | FF D9 FF D8 | 00 01 02 | FF D9"},  // not a JPEG
  };
  for (const auto& c : cases) {
    // This bitmap is streamed before anything has been read; the second one is streamed after its
    // tag is held.
    SwfBitmap streamed(c.id, std::make_unique<MemorySource>(Hex(c.content)));
    EXPECT_EQ(Streamed(streamed), ToHex(Hex(c.expected)));
    SwfBitmap bitmap(c.id, std::make_unique<MemorySource>(Hex(c.content)));
    EXPECT_EQ(bitmap.GetKindCode(), kSwfKindBitmap);
    EXPECT_EQ(bitmap.GetCharacterId(), c.id);
    EXPECT_EQ(Tag(bitmap), ToHex(Hex(c.expected)));
    EXPECT_EQ(Tag(bitmap), ToHex(Hex(c.expected)));       // the same bytes every time
    EXPECT_EQ(Streamed(bitmap), ToHex(Hex(c.expected)));  // held bytes once read
  }
}

TEST(SwfBitmap, LargeSourceLengthField) {
  Bytes content(100000);
  // The pattern repeats only every 256 bytes, so content shifted by a few bytes would not compare
  // equal.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  SwfBitmap bitmap(1, std::make_unique<MemorySource>(content));
  ASSERT_EQ(bitmap.GetTagLength(), 100014);
  const std::uint8_t* tag = bitmap.GetTagBytes();
  EXPECT_EQ(ToHex(tag, 6), "7F 05 A8 86 01 00");  // 100008
  EXPECT_TRUE(std::equal(content.begin(), content.end(), tag + 12));
}

TEST(SwfBitmap, TheLargestImageFillsTheSignedLengthField) {
  // The limit the public header gives the hosts: an image of that many bytes
  // makes a tag of 2^31 - 1 bytes; one byte more, and the bitmap is empty.
  // Only the announced size is asked; nothing is read.
  SwfBitmap largest(1, std::make_unique<MemorySource>(Bytes{}, REELWRIGHT_MAX_IMAGE_BYTES));
  EXPECT_EQ(largest.GetTagLength(), std::numeric_limits<std::int32_t>::max());
  SwfBitmap past(1, std::make_unique<MemorySource>(Bytes{}, std::uint64_t{REELWRIGHT_MAX_IMAGE_BYTES} + 1));
  EXPECT_EQ(past.GetTagLength(), 0);
}

TEST(SwfBitmap, ShrunkOrUnreadableSources) {
  // Three bytes where five were announced: the held tag has what was read,
  // the streamed one keeps its announced length with zeros.
  SwfBitmap shrunk(1, std::make_unique<MemorySource>(Hex("AA BB CC"), 5));
  // The length field is 5 + 8 = 13 (0D) here and 3 + 8 = 11 (0B) for the held tag. Streaming comes
  // first because a tag already held would be streamed instead.
  EXPECT_EQ(Streamed(shrunk), ToHex(Hex("7F 05 0D 00 00 00 | 01 00 | FF D9 FF D8 | AA BB CC 00 00 | FF D9")));
  EXPECT_EQ(Tag(shrunk), ToHex(Hex("7F 05 0B 00 00 00 | 01 00 | FF D9 FF D8 | AA BB CC | FF D9")));

  // Without readable content there is no tag at all: not even a header is streamed.
  SwfBitmap failing(1, std::make_unique<MemorySource>(Hex("AA"), 0, true));
  EXPECT_EQ(failing.GetTagBytes(), nullptr);
  EXPECT_EQ(failing.GetTagLength(), 0);
  EXPECT_EQ(Streamed(failing), "");

  SwfBitmap none(1, nullptr);
  EXPECT_EQ(none.GetTagLength(), 0);
  EXPECT_EQ(none.GetTagBytes(), nullptr);
  EXPECT_EQ(Streamed(none), "");
}

TEST(SwfBitmap, DestroyedThroughTheBase) {
  std::unique_ptr<SwfCharacter> character =
      std::make_unique<SwfBitmap>(1, std::make_unique<MemorySource>(Hex("61 62 63")));
  // 3 content bytes plus 14 bytes of framing.
  EXPECT_EQ(character->GetTagLength(), 17);
  EXPECT_EQ(character->GetPlacementMatrix(), nullptr);  // bitmaps are never placed
  character.reset();                                    // LeakSanitizer and valgrind see the tag freed
}

}  // namespace
