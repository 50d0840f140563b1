// Definition tags and PlaceObject2 tags appended by the movie.
#include <gtest/gtest.h>

#include "swf/SwfBitmap.h"
#include "swf/SwfMovie.h"
#include "swf/SwfShape.h"
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::Hex;
using testutil::ToHex;

namespace {

// A character of any kind, with a two-byte stand-in for its definition tag.
// Kinds 1 and 4 place with a matrix of their own: scale 1.0 (C9 00 00 40 00 00);
// kind 3 with the base matrix, here a translation of (10, 10) px (12 C8 64 00).
class TestCharacter : public SwfCharacter {
 public:
  // The two matrices differ on purpose, so the placement bytes show which of them was used.
  TestCharacter(std::int32_t kind, std::uint16_t id, const char* name = nullptr) : name_(name) {
    kindCode_ = kind;
    characterId_ = id;
    own_.Set(1, 1, 0, 0, 0, 0);
    baseMatrix_.Set(0, 0, 0, 0, 10, 10);
  }
  const std::uint8_t* GetTagBytes() override { return tag_; }
  std::int32_t GetTagLength() const override { return 2; }
  // Returns a pointer to a member, so it is valid only while the character lives. Other kinds fall
  // back to the base class.
  SwfMatrix* GetPlacementMatrix() override {
    if (kindCode_ == kSwfKindRatio || kindCode_ == kSwfKindNamed) return &own_;
    return SwfCharacter::GetPlacementMatrix();
  }
  const char* GetPlacementName() const override { return name_; }

 private:
  const std::uint8_t tag_[2] = {0xAB, 0xCD};
  // Borrowed, not copied: the name must outlive the character. Null means no name is written.
  const char* name_;
  SwfMatrix own_;
};

class PlacementTest : public ::testing::Test {
 protected:
  // The tags that the steps append to a movie.
  static std::string TagsOf(void (*steps)(SwfMovie&)) {
    // The movie takes ownership of the store, but moving the unique_ptr leaves the store at the
    // same address, so the reference stays good. It must be read before the movie is destroyed, as
    // the return statement does.
    auto owned = std::make_unique<swf::MemoryStore>();
    const swf::MemoryStore& store = *owned;
    SwfMovie movie(std::move(owned));
    steps(movie);
    return ToHex(store.Tags());
  }
};

TEST_F(PlacementTest, PlaceObject2Table) {
  // Static, so that the captureless lambdas below can use it; they must convert to plain function
  // pointers. Terms that change nothing are still written in full when a pointer is passed.
  static const SwfCxformTerms identity = {{1, 1, 1, 1}, {0, 0, 0, 0}};
  const struct {
    void (*steps)(SwfMovie&);
    const char* expected;
  } cases[] = {
      // A new shape: its tag, then a new placement of id 7 at depth 10, identity matrix.
      {[](SwfMovie& m) {
         SwfShape s(7, 0, 0, 0, 0, 10);
         m.AddCharacter(&s, 10, true);
       },
       "3F 08 08 00 00 00 07 00 08 00 00 00 00 00 | BF 06 06 00 00 00 06 0A 00 07 00 00"},
      {[](SwfMovie& m) {
         // Without the place flag only the definition is written.
         SwfShape s(7, 0, 0, 0, 0, 10);
         m.AddCharacter(&s, 10, false);
       },
       "3F 08 08 00 00 00 07 00 08 00 00 00 00 00"},
      {[](SwfMovie& m) {
         // A move writes no definition and no id. Its flags are 05 (move, matrix) instead of 06
         // (id, matrix), and the body is 1 + 2 + 1 = 4 bytes.
         SwfShape s(7, 0, 0, 0, 0, 10);
         m.MoveObject(&s, 10, nullptr, 0);
       },
       "BF 06 04 00 00 00 05 0A 00 00"},
      {[](SwfMovie& m) {
         // The depth field has 16 bits: 65537 is 0x10001, so 1 is written.
         SwfShape s(7, 0, 0, 0, 0, 10);
         m.PlaceObject(&s, 65537, nullptr, 0, true);
       },
       "BF 06 06 00 00 00 06 01 00 07 00 00"},
      {[](SwfMovie& m) {
         // The color transform adds flag 08. Each multiplier of 1 becomes 256 in 10 bits, so 6 + 8
         // x 10 = 86 bits take 11 bytes and the body grows from 6 to 17.
         SwfShape s(7, 0, 0, 0, 0, 10);
         m.PlaceObject(&s, 10, &identity, 0, true);
       },
       "BF 06 11 00 00 00 0E 0A 00 07 00 00 | E9 00 40 10 04 00 00 00 00 00 00"},
      {[](SwfMovie& m) {
         SwfShape s(7, 0, 0, 0, 0, 10);
         m.MoveObject(&s, 10, &identity, 0);
       },
       "BF 06 0F 00 00 00 0D 0A 00 00 | E9 00 40 10 04 00 00 00 00 00 00"},
      {[](SwfMovie& m) {
         // 10 px are 200 twips, which need 9 signed bits. The matrix takes 2 + 5 + 2 x 9 = 25
         // bits, padded to 4 bytes.
         SwfShape s(7, 0, 0, 0, 0, 10);
         s.SetTranslation(10, 10);
         m.PlaceObject(&s, 10, nullptr, 0, true);
       },
       "BF 06 09 00 00 00 06 0A 00 07 00 12 C8 64 00"},
      // Kind 1 carries a ratio, -1 from AddCharacter.
      {[](SwfMovie& m) {
         TestCharacter c(kSwfKindRatio, 5);
         m.AddCharacter(&c, 3, true);
       },
       "AB CD | BF 06 0D 00 00 00 16 03 00 05 00 C9 00 00 40 00 00 FF FF"},
      {[](SwfMovie& m) {
         // The ratio follows the matrix, low byte first: 258 is 0x0102, written as 02 01.
         TestCharacter c(kSwfKindRatio, 5);
         m.MoveObject(&c, 3, nullptr, 258);
       },
       "BF 06 0B 00 00 00 15 03 00 C9 00 00 40 00 00 02 01"},
      {[](SwfMovie& m) {
         TestCharacter c(kSwfKindBaseMatrix, 5);
         m.AddCharacter(&c, 3, true);
       },
       "AB CD | BF 06 09 00 00 00 06 03 00 05 00 12 C8 64 00"},
      {[](SwfMovie& m) {
         TestCharacter c(kSwfKindNamed, 5);
         m.AddCharacter(&c, 3, true);
       },
       "AB CD | BF 06 0B 00 00 00 06 03 00 05 00 C9 00 00 40 00 00"},
      {[](SwfMovie& m) {
         // A name adds flag 20 and its text with a NUL after the matrix. The null name of the case
         // above sets no flag and adds no bytes.
         TestCharacter c(kSwfKindNamed, 5, "a");
         m.AddCharacter(&c, 3, true);
       },
       "AB CD | BF 06 0D 00 00 00 26 03 00 05 00 C9 00 00 40 00 00 61 00"},
      // A bitmap is never placed; a kind outside the table neither.
      {[](SwfMovie& m) {
         TestCharacter c(kSwfKindBitmap, 5);
         m.AddCharacter(&c, 3, true);
       },
       "AB CD"},
      {[](SwfMovie& m) {
         TestCharacter c(kSwfKindBitmap, 5);
         m.PlaceObject(&c, 3, nullptr, 0, true);
       },
       ""},
      {[](SwfMovie& m) {
         TestCharacter c(9, 5);
         m.AddCharacter(&c, 3, true);
       },
       "AB CD"},
      {[](SwfMovie& m) {
         m.AddCharacter(nullptr, 1, true);
         m.WritePlaceObject(nullptr, 1, true, nullptr, 0);
         m.PlaceObject(nullptr, 1, nullptr, 0, true);
         m.MoveObject(nullptr, 1, nullptr, 0);
       },
       ""},
      {[](SwfMovie& m) {
         // A bitmap built on a null path appends nothing at all, not even a definition.
         SwfBitmap b(1, nullptr);
         m.AddCharacter(&b, 1, true);
       },
       ""},
  };
  // Both sides go through ToHex, so the bars and spacing in the table only group the bytes for the
  // reader.
  for (const auto& c : cases) EXPECT_EQ(TagsOf(c.steps), ToHex(Hex(c.expected)));
}

}  // namespace
