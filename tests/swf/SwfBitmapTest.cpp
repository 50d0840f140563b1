#include "SwfBitmap.h"

#include <gtest/gtest.h>

#include "TestUtil.h"

using testutil::Bytes;
using testutil::Hex;
using testutil::TempDir;
using testutil::ToHex;

namespace {

std::string Tag(SwfBitmap& bitmap) {
  const std::uint8_t* bytes = bitmap.GetTagBytes();
  return ToHex(bytes, static_cast<std::size_t>(bitmap.GetTagLength()));
}

TEST(SwfBitmap, WrapsTheFileUnchanged) {
  TempDir dir;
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
    testutil::WriteFile(dir / "image.jpg", Hex(c.content));
    SwfBitmap bitmap(c.id, (dir / "image.jpg").string().c_str());
    EXPECT_EQ(bitmap.GetKindCode(), kSwfKindBitmap);
    EXPECT_EQ(bitmap.GetCharacterId(), c.id);
    EXPECT_EQ(Tag(bitmap), ToHex(Hex(c.expected)));
    EXPECT_EQ(Tag(bitmap), ToHex(Hex(c.expected)));  // the same bytes every time
  }
}

TEST(SwfBitmap, LargeFileLengthField) {
  TempDir dir;
  Bytes content(100000);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  testutil::WriteFile(dir / "big.jpg", content);
  SwfBitmap bitmap(1, (dir / "big.jpg").string().c_str());
  ASSERT_EQ(bitmap.GetTagLength(), 100014);
  const std::uint8_t* tag = bitmap.GetTagBytes();
  EXPECT_EQ(ToHex(tag, 6), "7F 05 A8 86 01 00");  // 100008
  EXPECT_TRUE(std::equal(content.begin(), content.end(), tag + 12));
}

TEST(SwfBitmap, UnreadablePathsGiveAnEmptyBitmap) {
  TempDir dir;
  for (const std::string& path : {(dir / "missing.jpg").string(), std::string(), dir.Path().string()}) {
    SwfBitmap bitmap(1, path.c_str());
    EXPECT_EQ(bitmap.GetTagLength(), 0) << path;
    EXPECT_EQ(bitmap.GetTagBytes(), nullptr) << path;
  }
  SwfBitmap none(1, nullptr);
  EXPECT_EQ(none.GetTagLength(), 0);
}

TEST(SwfBitmap, DestroyedThroughTheBase) {
  TempDir dir;
  testutil::WriteFile(dir / "a.jpg", "abc");
  std::unique_ptr<SwfCharacter> character = std::make_unique<SwfBitmap>(1, (dir / "a.jpg").string().c_str());
  EXPECT_EQ(character->GetTagLength(), 17);
  EXPECT_EQ(character->GetPlacementMatrix(), nullptr);  // bitmaps are never placed
  character.reset();  // LeakSanitizer and valgrind see the tag freed
}

}  // namespace
