/*
 * Checks the bytes that SWF action lists encode to and how a movie takes them in. Tests fill a
 * SwfActionList through its Add methods, encode it and compare the result as hex text, often from
 * tables whose lambdas do the filling. The list keeps its records between encodings, while
 * GetEncodedLength reports the last encoding, so Encode has to run before the length is read. The
 * closing tests hand lists to a SwfMovie over an in-memory store and compare the tags that arrive
 * there.
 */
#include "swf/SwfActionList.h"

#include <gtest/gtest.h>
#include <string>

#include "swf/SwfMovie.h"
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::Encoded;
using testutil::Hex;
using testutil::ToHex;

namespace {

// DoAction tag: 3F 03 | body length (32 bits) | action records | 00.
TEST(SwfActionList, EncodesEachAction) {
  // A non-zero omitHeader drops the six bytes of tag code and length but keeps the final 00. The
  // body length counts that 00 too: "intro" takes 5 characters and a NUL, so its record is 3 + 6
  // bytes and the body 10, written 0A 00 00 00. Numbers are little-endian, so frame 258 (0x0102)
  // appears as 02 01.
  const struct {
    std::uint8_t omitHeader;
    void (*fill)(SwfActionList&);
    const char* expected;
  } cases[] = {
      {0, [](SwfActionList&) {}, "3F 03 01 00 00 00 | 00"},
      {1, [](SwfActionList&) {}, "00"},
      {0, [](SwfActionList& l) { l.AddStop(); }, "3F 03 02 00 00 00 | 07 | 00"},
      {0, [](SwfActionList& l) { l.AddPlay(); }, "3F 03 02 00 00 00 | 06 | 00"},
      {0, [](SwfActionList& l) { l.AddNextFrame(); }, "3F 03 02 00 00 00 | 04 | 00"},
      {0, [](SwfActionList& l) { l.AddPreviousFrame(); }, "3F 03 02 00 00 00 | 05 | 00"},
      {0, [](SwfActionList& l) { l.AddGotoFrame(5); }, "3F 03 06 00 00 00 | 81 02 00 05 00 | 00"},
      {1, [](SwfActionList& l) { l.AddGotoFrame(0xFFFF); }, "81 02 00 FF FF | 00"},
      {0, [](SwfActionList& l) { l.AddGoToLabel("intro"); }, "3F 03 0A 00 00 00 | 8C 06 00 69 6E 74 72 6F 00 | 00"},
      {1, [](SwfActionList& l) { l.AddGoToLabel(""); }, "8C 01 00 00 | 00"},
      {0, [](SwfActionList& l) { l.AddGetURL("", ""); }, "3F 03 06 00 00 00 | 83 02 00 00 00 | 00"},
      {1, [](SwfActionList& l) { l.AddGetURL("a.swf", "_top"); }, "83 0B 00 61 2E 73 77 66 00 5F 74 6F 70 00 | 00"},
      {0, [](SwfActionList& l) { l.AddWaitForFrame(258, 3); }, "3F 03 07 00 00 00 | 8A 03 00 02 01 03 | 00"},
      {1, [](SwfActionList& l) { l.AddSetTarget("clip"); }, "8B 05 00 63 6C 69 70 00 | 00"},
      {1, [](SwfActionList& l) { l.AddSetTarget(""); }, "8B 01 00 00 | 00"},
      // Records follow each other in the order added.
      {0,
       [](SwfActionList& l) {
         l.AddStop();
         l.AddGotoFrame(1);
         l.AddSetTarget("t");
         l.AddPlay();
       },
       "3F 03 0D 00 00 00 | 07 | 81 02 00 01 00 | 8B 02 00 74 00 | 06 | 00"},
  };
  // Passing the expected text through Hex and ToHex gives it the spacing of the encoded side, so
  // the bars in the table don't matter.
  for (const auto& c : cases) {
    SwfActionList list(c.omitHeader);
    c.fill(list);
    EXPECT_EQ(Encoded(list), ToHex(Hex(c.expected))) << c.expected;
  }
}

// A null string drops its whole record, and for AddGetURL one null of the two is enough. An empty
// string differs: it is encoded as a lone NUL.
TEST(SwfActionList, NullStringsAddNothing) {
  SwfActionList list(1);
  list.AddStop();
  list.AddGoToLabel(nullptr);
  list.AddSetTarget(nullptr);
  list.AddGetURL(nullptr, "t");
  list.AddGetURL("u", nullptr);
  list.AddGetURL(nullptr, nullptr);
  list.AddPlay();
  EXPECT_EQ(Encoded(list), "07 06 00");
}

// Changing the buffer after the call must not reach the list: a kept pointer would encode 58 ('X')
// where 6F ('o') is expected.
TEST(SwfActionList, StringsAreCopiedWhenAdded) {
  char label[] = "one";
  SwfActionList list(1);
  list.AddGoToLabel(label);
  label[0] = 'X';
  EXPECT_EQ(Encoded(list), ToHex(Hex("8C 04 00 6F 6E 65 00 | 00")));
}

// A record's length field is 16 bits: a label or target name of up to 65534
// characters fits with its NUL, a URL and target of up to 65533 together.
TEST(SwfActionList, StringRecordsUpToTheLengthField) {
  // The strings are temporaries that die when each Add call's statement ends, so these rows also
  // rely on the list copying them. At the limit, 65000 + 533 characters and two NULs make 65535
  // (FF FF); one character more would need 65536.
  const struct {
    void (*fill)(SwfActionList&);
    const char* recordHead;  // empty when nothing may be added
  } cases[] = {
      {[](SwfActionList& l) { l.AddGoToLabel(std::string(65534, 'x').c_str()); }, "8C FF FF"},
      {[](SwfActionList& l) { l.AddGoToLabel(std::string(65535, 'x').c_str()); }, ""},
      {[](SwfActionList& l) { l.AddSetTarget(std::string(65534, 'x').c_str()); }, "8B FF FF"},
      {[](SwfActionList& l) { l.AddSetTarget(std::string(65535, 'x').c_str()); }, ""},
      {[](SwfActionList& l) { l.AddGetURL(std::string(65000, 'x').c_str(), std::string(533, 'x').c_str()); },
       "83 FF FF"},
      {[](SwfActionList& l) { l.AddGetURL(std::string(65533, 'x').c_str(), ""); }, "83 FF FF"},
      {[](SwfActionList& l) { l.AddGetURL("", std::string(65533, 'x').c_str()); }, "83 FF FF"},
      {[](SwfActionList& l) { l.AddGetURL(std::string(65000, 'x').c_str(), std::string(534, 'x').c_str()); }, ""},
      {[](SwfActionList& l) { l.AddGetURL(std::string(65534, 'x').c_str(), ""); }, ""},
      {[](SwfActionList& l) { l.AddGetURL("", std::string(100000, 'x').c_str()); }, ""},
  };
  // Stop and play surround the record under test, to show that a rejected one leaves its
  // neighbours whole and adjacent.
  for (const auto& c : cases) {
    SwfActionList list;
    list.AddStop();
    c.fill(list);
    list.AddPlay();
    // Encode must come before GetEncodedLength, which would otherwise still be 0 for this new
    // list.
    const std::uint8_t* bytes = list.Encode();
    const std::uint32_t length = list.GetEncodedLength();
    if (*c.recordHead == '\0') {
      EXPECT_EQ(ToHex(bytes, length), ToHex(Hex("3F 03 03 00 00 00 | 07 06 | 00")));
      continue;
    }
    // Header, stop, the record's 3 + 65535 bytes, play, end flag: a body of
    // 65541 bytes.
    ASSERT_EQ(length, 6u + 1 + 65538 + 1 + 1) << c.recordHead;
    // Ten bytes cover the six of the tag header, the stop and the record's code and length. The
    // body of 65541 is 0x00010005, hence 05 00 01 00: the tag length goes beyond 16 bits even
    // though a record's cannot.
    EXPECT_EQ(ToHex(bytes, 10), ToHex(Hex(std::string("3F 03 05 00 01 00 | 07 | ") + c.recordHead)));
    EXPECT_EQ(ToHex(bytes + length - 3, 3), "00 06 00");  // NUL, play, end flag
  }
}

// The flag is returned as given, 0x80 and not 1, so callers should test it for non-zero.
TEST(SwfActionList, LengthBeforeEncodeAndOmitHeaderFlag) {
  SwfActionList complete;
  SwfActionList bare(1);
  SwfActionList other(0x80);
  EXPECT_EQ(complete.GetEncodedLength(), 0u);
  EXPECT_EQ(bare.GetEncodedLength(), 0u);
  EXPECT_EQ(complete.GetOmitHeader(), 0);
  EXPECT_EQ(bare.GetOmitHeader(), 1);
  EXPECT_EQ(other.GetOmitHeader(), 0x80);
  EXPECT_EQ(Encoded(other), "00");  // any non-zero flag omits the header
}

// Encoding neither uses up the records nor stores the end flag among them, so a repeat gives the
// same bytes. The first length is 6 + 5 + 1 = 12; the wait record adds 6 bytes, making 18.
TEST(SwfActionList, EncodingTwiceAndAddingBetween) {
  SwfActionList list;
  list.AddGotoFrame(5);
  const std::string first = Encoded(list);
  EXPECT_EQ(first, ToHex(Hex("3F 03 06 00 00 00 | 81 02 00 05 00 | 00")));
  EXPECT_EQ(Encoded(list), first);
  EXPECT_EQ(list.GetEncodedLength(), 12u);

  list.AddWaitForFrame(258, 3);
  EXPECT_EQ(list.GetEncodedLength(), 12u);  // still the last encoding
  EXPECT_EQ(Encoded(list), ToHex(Hex("3F 03 0C 00 00 00 | 81 02 00 05 00 | 8A 03 00 02 01 03 | 00")));
  EXPECT_EQ(list.GetEncodedLength(), 18u);
}

TEST(SwfActionList, ClearEmptiesTheListForRefilling) {
  SwfActionList list(1);
  list.AddGoToLabel("a");
  list.AddGetURL("u", "t");
  list.AddSetTarget("t");
  // Encoding first makes the length non-zero, so the 0 checked below can only come from Clear. The
  // omit-header flag survives, which is why the emptied list encodes to a bare 00.
  list.Encode();
  list.Clear();
  EXPECT_EQ(list.GetEncodedLength(), 0u);
  EXPECT_EQ(list.GetOmitHeader(), 1);
  EXPECT_EQ(Encoded(list), "00");
  list.AddNextFrame();
  EXPECT_EQ(Encoded(list), "04 00");
}

class SwfMovieActionsTest : public ::testing::Test {
 protected:
  // The tags that fill appends to a movie.
  static std::string TagsWritten(void (*fill)(SwfMovie&)) {
    auto owned = std::make_unique<swf::MemoryStore>();
    // Taken before the move, because owned is null afterwards. The store itself stays where it is,
    // and the reference holds as long as the movie keeps the store, so the tags are read while
    // movie is still in scope.
    const swf::MemoryStore& store = *owned;
    SwfMovie movie(std::move(owned));
    fill(movie);
    return ToHex(store.Tags());
  }
};

// A null list appends nothing. The movie adds no tag header of its own, so a list that omits its
// header arrives without one.
TEST_F(SwfMovieActionsTest, AppendsTheEncodingUnchanged) {
  const struct {
    void (*fill)(SwfMovie&);
    const char* expected;
  } cases[] = {
      {[](SwfMovie& m) { m.AddActions(nullptr); }, ""},
      {[](SwfMovie& m) {
         SwfActionList list;
         list.AddStop();
         m.AddActions(&list);
       },
       "3F 03 02 00 00 00 07 00"},
      {[](SwfMovie& m) {
         SwfActionList list(1);
         list.AddStop();
         m.AddActions(&list);
       },
       "07 00"},
      // The movie encodes the list itself: what was added after an earlier
      // Encode is included.
      {[](SwfMovie& m) {
         // Reusing the earlier encoding would give a body of 2 bytes; the expected 7 are stop (1),
         // goto (5) and the end flag. The ShowFrame tags (40 00) on both sides show that the
         // actions land at the point of the call.
         SwfActionList list;
         list.AddStop();
         list.Encode();
         list.AddGotoFrame(2);
         m.ShowFrame();
         m.AddActions(&list);
         m.ShowFrame();
       },
       "40 00 | 3F 03 07 00 00 00 07 81 02 00 02 00 00 | 40 00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TagsWritten(c.fill), ToHex(Hex(c.expected))) << c.expected;
  }
}

}  // namespace
