#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/ReplacedOutput.h"
#include "platform/TextReader.h"
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::TempDir;

namespace {

TEST(OpenFile, OpensByWidePathAndFailsCleanly) {
  TempDir dir;
  const auto name = dir / "caf\u00e9 \U0001F600.txt";
  testutil::WriteFile(name, "x");
  EXPECT_NE(platform::OpenFile(testutil::Wide(name).c_str(), "rb"), nullptr);
  EXPECT_EQ(platform::OpenFile(static_cast<const char16_t*>(nullptr), "rb"), nullptr);
  EXPECT_EQ(platform::OpenFile(u"", "rb"), nullptr);
  EXPECT_EQ(platform::OpenFile(testutil::Wide(dir / "none").c_str(), "rb"), nullptr);
}

TEST(WidePaths, IllFormedOnesNameNoFile) {
  // An unpaired surrogate names no file here: nothing is opened, created or
  // replaced, not even the file its name would be with U+FFFD in its place.
  TempDir dir;
  testutil::WriteFile(dir / "x\xEF\xBF\xBD", "x");
  for (const char16_t unpaired : {char16_t(0xD800), char16_t(0xDC00)}) {
    const std::u16string path = testutil::Wide(dir / "x") + unpaired;
    EXPECT_EQ(platform::OpenFile(path.c_str(), "wb"), nullptr);
    EXPECT_EQ(platform::OpenInput(path.c_str()), nullptr);
    EXPECT_FALSE(platform::ReplacedOutput(path.c_str()));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  EXPECT_EQ(testutil::ReadFile(dir / "x\xEF\xBF\xBD"), (Bytes{'x'}));
}

std::vector<std::string> Lines(std::string_view content, std::size_t maxChars = SIZE_MAX,
                               platform::TextReader::Cut cut = platform::TextReader::Cut::Anywhere) {
  TempDir dir;
  testutil::WriteFile(dir / "t.txt", content);
  platform::TextReader reader(platform::OpenFile(testutil::Wide(dir / "t.txt").c_str(), "r"));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, maxChars, cut)) lines.push_back(line);
  return lines;
}

using L = std::vector<std::string>;

TEST(TextReader, ReadsLinesAsTextMode) {
  EXPECT_EQ(Lines(""), L{});
  EXPECT_EQ(Lines("a\nb\n"), (L{"a\n", "b\n"}));
  EXPECT_EQ(Lines("a\r\nb"), (L{"a\n", "b"}));  // CR LF reads as LF; last line kept
  EXPECT_EQ(Lines("a\rb\r"), (L{"a\rb\r"}));    // a lone CR is a character
  EXPECT_EQ(Lines("\n\n"), (L{"\n", "\n"}));
  EXPECT_EQ(Lines(std::string("a\0b\n", 4)), (L{std::string("a\0b\n", 4)}));
  const std::string longLine(100000, 'x');
  EXPECT_EQ(Lines(longLine + "\r\n"), (L{longLine + "\n"}));  // across buffer refills
  // A CR as the last byte a refill brings, its LF in the next one.
  EXPECT_EQ(Lines(std::string(8191, 'x') + "\r\nb"), (L{std::string(8191, 'x') + "\n", "b"}));
}

TEST(TextReader, CtrlZEndsTheText) {
  EXPECT_EQ(Lines("before\x1A"
                  "after\nsecond\n"),
            (L{"before"}));
  EXPECT_EQ(Lines("a\n\x1A"), (L{"a\n"}));
  EXPECT_EQ(Lines("\x1A"
                  "a\n"),
            L{});
  EXPECT_EQ(Lines("a\r\x1A\nb"), (L{"a\r"}));  // no LF after the CR: it stays a character
  EXPECT_EQ(Lines(std::string(9000, 'x') + "\x1A"
                                           "y"),
            (L{std::string(9000, 'x')}));  // after a refill
}

// Where a Ctrl-Z cut the text short: the line it stands on, when anything
// but Ctrl-Z and line breaks follows it; an old file's final Ctrl-Z is no cut.
TEST(TextReader, SaysWhereACtrlZCutTheText) {
  const struct {
    std::string bytes;
    std::size_t line;
  } cases[] = {
      {"a\nb\n", 0},
      {"a\nb\n\x1A", 0},
      {"a\r\nb\r\n\x1A\r\n\x1A", 0},
      {"a\nb\x1A"
       "c\n",
       2},
      {"a\r\nb\r\n\x1A"
       "c\n",
       3},
      {"\x1A"
       "a",
       1},
      {"a\rb\x1A"
       "c",
       1},                                                                       // a lone CR ends no line
      {std::string(9000, '\n') + "\x1A" + std::string(9000, '\n') + "z", 9001},  // across refills
      {"\xFF\xFE" + std::string("a\0\n\0\x1A\0b\0", 8), 2},                      // UTF-16
      {"\xFE\xFF" + std::string("\0a\0\n\0\x1A\0\n", 8), 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    testutil::WriteFile(dir / "t.txt", c.bytes);
    platform::TextReader reader(platform::OpenFile(testutil::Wide(dir / "t.txt").c_str(), "r"));
    for (std::string line; reader.ReadLine(line);) {
    }
    EXPECT_EQ(reader.CutAtLine(), c.line) << testing::PrintToString(c.bytes.substr(0, 20));
  }
}

TEST(TextReader, SplitsLinesAtMaxChars) {
  EXPECT_EQ(Lines("abcde\n", 3), (L{"abc", "de\n"}));
  EXPECT_EQ(Lines("ab\r\n", 3), (L{"ab\n"}));  // the folded CR LF counts once
  EXPECT_EQ(Lines("abc\n", 3), (L{"abc", "\n"}));
  EXPECT_EQ(Lines(std::string(10000, 'y') + "\n", 9000),
            (L{std::string(9000, 'y'), std::string(1000, 'y') + "\n"}));  // across a refill
}

// UTF-16 of ASCII text, each character with its high byte first (be) or last.
std::string Utf16Of(std::string_view ascii, bool bigEndian) {
  std::string out;
  for (const char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

// A file's bytes and the lines read from it, at most maxChars each.
struct LinesCase {
  const char* what;
  std::string bytes;
  std::size_t maxChars;
  L lines;
};

TEST(TextReader, ByteOrderMarksSayHowTheFileIsWritten) {
  using namespace std::string_literals;
  const std::string le = "\xFF\xFE", be = "\xFE\xFF";
  const LinesCase cases[] = {
      {"UTF-8 mark skipped",
       "\xEF\xBB\xBF"
       "a\nb",
       SIZE_MAX,
       {"a\n", "b"}},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", SIZE_MAX, {}},
      {"a mark only counts at the start", "a\n\xEF\xBB\xBF\n", SIZE_MAX, {"a\n", "\xEF\xBB\xBF\n"}},
      {"part of a mark is text", "\xEF\xBBx\n", SIZE_MAX, {"\xEF\xBBx\n"}},
      {"FF alone is text", "\xFFx", SIZE_MAX, {"\xFFx"}},
      {"UTF-16LE, CR LF folded", le + Utf16Of("ab\r\ncd\rx", false), SIZE_MAX, {"ab\n", "cd\rx"}},
      {"UTF-16BE", be + Utf16Of("ab\r\ncd", true), SIZE_MAX, {"ab\n", "cd"}},
      {"UTF-16 Ctrl-Z ends the text",
       le + Utf16Of("a\nb\x1A"
                    "c\n",
                    false),
       SIZE_MAX,
       {"a\n", "b"}},
      {"UTF-16 mark alone", le, SIZE_MAX, {}},
      {"beyond ASCII, as UTF-8",
       le + "\xE9\x00\xAC\x20\x3D\xD8\x00\xDE\n\x00"s,
       SIZE_MAX,
       {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n"}},
      {"NUL is a character", le + Utf16Of(std::string("a\0b", 3), false), SIZE_MAX, {std::string("a\0b", 3)}},
      {"unpaired surrogates and an odd last byte",
       le + "\x00\xD8x\x00\x00\xDCy"s,
       SIZE_MAX,
       {"\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD"}},
      {"maxChars counts code units", be + Utf16Of("abcde\r\n", true), 3, {"abc", "de\n"}},
      {"a pair split by maxChars", le + "a\x00\x3D\xD8\x00\xDE"s, 2, {"a\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
      {"UTF-16 across buffer refills",
       le + Utf16Of(std::string(5000, 'x') + "\nend", false),
       SIZE_MAX,
       {std::string(5000, 'x') + "\n", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.bytes, c.maxChars), c.lines);
  }
}

TEST(TextReader, CutsALongLineBeforeACharacterItWouldSplit) {
  using namespace std::string_literals;
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
  const std::string le = "\xFF\xFE";
  const LinesCase cases[] = {
      {"a two-byte character across the cut starts the next line", "ab" + e + "cd\n", 3, {"ab", e + "c", "d\n"}},
      {"on a boundary nothing moves", "a" + e + "cd\n", 3, {"a" + e, "cd\n"}},
      {"three bytes, one before the cut", "ab" + euro + "\n", 3, {"ab", euro, "\n"}},
      {"three bytes, two before the cut", "a" + euro + "\n", 2, {"a", euro.substr(0, 2), euro.substr(2) + "\n"}},
      {"four bytes, three before the cut", "a" + smile, 4, {"a", smile}},
      {"a line of one character longer than maxChars is cut inside it",
       smile + "x",
       2,
       {smile.substr(0, 2), smile.substr(2), "x"}},
      {"carried bytes count towards the next line", e + e + e + e, 3, {e, e, e, e}},
      {"a lead byte the next byte does not continue (Windows-1252)", "ab\xC3x\n", 3, {"ab\xC3", "x\n"}},
      {"text that is not UTF-8 before the cut (Windows-1252)", "\xE9" + e + "\n", 2, {"\xE9\xC3", "\xA9\n"}},
      {"the file ends inside the character", "ab\xC3", 3, {"ab\xC3"}},
      {"a surrogate pair across the cut", le + "a\x00\x3D\xD8\x00\xDE"s, 2, {"a", smile}},
      {"an unpaired high surrogate at the cut", le + "a\x00\x3D\xD8x\x00"s, 2, {"a\xEF\xBF\xBD", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.bytes, c.maxChars, platform::TextReader::Cut::AtCharacter), c.lines);
  }
}

TEST(TextReader, SkipLinePassesOverTheRestOfALine) {
  TempDir dir;
  testutil::WriteFile(dir / "t.txt", "abcdef\r\nnext\nlast");
  platform::TextReader reader(platform::OpenFile(testutil::Wide(dir / "t.txt").c_str(), "r"));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line, 2));
  reader.SkipLine();
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "next\n");
  reader.SkipLine();
  EXPECT_FALSE(reader.ReadLine(line));
  reader.SkipLine();  // at the end: nothing happens
}

// A descriptor closed at the end of the scope.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

TEST(OpenInput, ReadsRegularFilesAndPipes) {
  TempDir dir;
  const auto open = [](const std::filesystem::path& path) { return platform::OpenInput(testutil::Wide(path).c_str()); };
  testutil::WriteFile(dir / "t.txt", "x\n");
  EXPECT_NE(open(dir / "t.txt"), nullptr);
  EXPECT_EQ(open(dir / "missing"), nullptr);
  EXPECT_EQ(open(dir.Path()), nullptr);
  EXPECT_EQ(open("/dev/zero"), nullptr);
  EXPECT_EQ(platform::OpenInput(nullptr), nullptr);
  EXPECT_EQ(platform::OpenInput(u""), nullptr);

  // A FIFO opens at once. Lines are there as soon as they are written, while
  // the writer still holds the FIFO open; its closing ends the text.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  platform::TextReader reader(open(dir / "fifo"));
  Fd writer{::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK)};
  ASSERT_GE(writer.fd, 0);
  ASSERT_EQ(::write(writer.fd, "a\nb", 3), 3);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "a\n");
  ::close(writer.fd);
  writer.fd = -1;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(reader.ReadLine(line));
  // Without a writer it is empty.
  platform::TextReader alone(open(dir / "fifo"));
  EXPECT_FALSE(alone.ReadLine(line));
}

TEST(TextReader, UnopenedFileReadsNothing) {
  platform::TextReader reader(nullptr);
  std::string line = "stale";
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(line.empty());
}

}  // namespace

namespace {

TEST(OpenTemporaryFile, ReadsBackWhatWasWrittenAndLeavesNoName) {
  TempDir dir;
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved != nullptr ? saved : "";
  ASSERT_EQ(::setenv("TMPDIR", dir.Path().c_str(), 1), 0);
  platform::File file = platform::OpenTemporaryFile();
  if (saved != nullptr) {
    ::setenv("TMPDIR", previous.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite("abc", 1, 3, file.get()), 3u);
  ASSERT_EQ(std::fseek(file.get(), 0, SEEK_SET), 0);
  char back[4] = {};
  EXPECT_EQ(std::fread(back, 1, sizeof back, file.get()), 3u);
  EXPECT_STREQ(back, "abc");
  // No other program can open it by a name, in the folder or elsewhere.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
