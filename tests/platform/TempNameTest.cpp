// The one rule for a new file's name beside an output, on every system:
// ".NAME.new." before the random letters, NAME cut to whole characters of at
// most 200 bytes in UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/ReplacedOutputNative.h"
#include "platform/Utf.h"

namespace {

// The name in the system's form (UTF-16 on Windows).
platform::native::OutputPath Native(const std::string& utf8) {
#if defined(_WIN32)
  const std::u16string wide = *platform::Utf8ToUtf16(utf8, platform::OnError::Fail);
  return platform::native::OutputPath(wide.begin(), wide.end());
#else
  return utf8;
#endif
}

TEST(TempStem, KeepsWholeCharactersOfAtMost200Bytes) {
  const std::string a199(199, 'a');
  const std::string e = "\xC3\xA9";              // U+00E9, 2 bytes, 1 UTF-16 unit
  const std::string han = "\xE6\xBC\xA2";        // U+6F22, 3 bytes, 1 unit
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, 4 bytes, a surrogate pair
  struct Case {
    std::string name, kept;
  } const cases[] = {
      {"out.bmp", "out.bmp"},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(255, 'a'), std::string(200, 'a')},
      {a199 + "b" + e, a199 + "b"},  // the 200th byte ends a character
      {a199 + e + "bb", a199},       // 2 bytes from byte 200: left out whole
      {std::string(198, 'a') + han, std::string(198, 'a')},
      {std::string(197, 'a') + han + "b", std::string(197, 'a') + han},
      {std::string(197, 'a') + smile, std::string(197, 'a')},  // the pair is never split
      {std::string(196, 'a') + smile + "b", std::string(196, 'a') + smile},
      {[&] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += smile;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 50; ++i) s += smile;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::native::TempStem(Native(c.name)), Native("." + c.kept + ".new.")) << c.name.size() << " bytes";
  }
}

}  // namespace
