#include "tools/CliUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/File.h"
#include "tests/TestUtil.h"

using testutil::TempDir;

namespace {

TEST(CheckWritableOutput, ReplacesOnlyRegularFiles) {
  // The hosts remove what is at the output path before the call: only a
  // regular file may be there.
  TempDir dir;
  testutil::WriteFile(dir / "old.bmp", "x");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(cli::CheckWritableOutput((dir / "new.bmp").string()), "");
  EXPECT_EQ(cli::CheckWritableOutput((dir / "old.bmp").string()), "");
  EXPECT_EQ(cli::CheckWritableOutput(dir.Path().string()), "is a directory");
  EXPECT_EQ(cli::CheckWritableOutput((dir / "fifo").string()), "is not a regular file");
  EXPECT_EQ(cli::CheckWritableOutput("/dev/null"), "is not a regular file");
  EXPECT_EQ(cli::CheckWritableOutput((dir / "missing" / "new.bmp").string()),
            "cannot create a file in " + (dir / "missing").string() + ": No such file or directory");
}

// The hosts pass every path on as UTF-16: well-formed UTF-8 exactly, each
// ill-formed sequence as one U+FFFD.
TEST(ToUtf16, ConvertsCommandLinePaths) {
  const struct {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"", u""},
      {"out/caf\xC3\xA9 \xF0\x9F\x98\x80.bmp", u"out/caf\u00E9 \U0001F600.bmp"},
      {"bad\xFF\xE0\x80\x80\xED\xA0\x80x.bmp", u"bad\uFFFD\uFFFD\uFFFDx.bmp"},
      {"\xC3", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::ToUtf16(c.in), c.out) << testing::PrintToString(c.in);

  // And the library opens the file the command line named.
  TempDir dir;
  const std::string name = (dir / "caf\xC3\xA9 \xF0\x9F\x98\x80.txt").string();
  testutil::WriteFile(name, "x");
  EXPECT_NE(platform::OpenFile(cli::ToUtf16(name).c_str(), "rb"), nullptr);
}

// Names quoted in messages: what a terminal would hide or act on is escaped,
// all else (non-ASCII letters, backslashes) left as it is.
TEST(Printable, EscapesWhatATerminalHides) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"images/slide1.jpg", "images/slide1.jpg"},
      {"C:\\shows\\caf\xC3\xA9.jpg", "C:\\shows\\caf\xC3\xA9.jpg"},
      {"slide1.jpg\r", "slide1.jpg\\r"},
      {"a\nb\tc", "a\\nb\\tc"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"\xEF\xBB\xBF"
       "angles.txt",
       "\\u{FEFF}angles.txt"},  // byte-order mark
      {"a\xE2\x80\x8B"
       "b\xE2\x80\xAE"
       "c",
       "a\\u{200B}b\\u{202E}c"},  // zero width, right to left
      {"c1\xC2\x85", "c1\\u{85}"},
      {"bad\xFF\xC3", "bad\\xff\\xc3"},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::Printable(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(ParseArguments, ShortAndLongSpellings) {
  constexpr cli::OptionInfo kOptions[] = {{'o', "output", true}, {'k', "frames", true}, {'h', "help", false}};
  // Each row: the arguments, then what they parse to as "name=value" and
  // operands in order, or the error.
  const struct {
    std::vector<const char*> argv;
    const char* parsed;
  } rows[] = {
      {{"-o", "a.swf", "x.jpg"}, "o=a.swf x.jpg"},
      {{"--output", "a.swf", "--frames=5", "x.jpg"}, "o=a.swf k=5 x.jpg"},
      {{"x.jpg", "--frames", "-3"}, "k=-3 x.jpg"},  // a value may start with a dash
      {{"--output=", "-"}, "o= -"},                 // an empty value; "-" is an operand
      {{"--", "-o", "--help"}, "-o --help"},        // options end at "--"
      {{"--help", "-h"}, "h= h="},
      {{"-x"}, "error: unknown option -x"},
      {{"--out", "a"}, "error: unknown option --out"},  // no abbreviations
      {{"--colour=red"}, "error: unknown option --colour"},
      {{"-o"}, "error: option -o needs a value"},
      {{"x.jpg", "--frames"}, "error: option --frames needs a value"},
      {{"--help=yes"}, "error: option --help takes no value"},
  };
  for (const auto& row : rows) {
    std::vector<const char*> argv = {"host"};
    argv.insert(argv.end(), row.argv.begin(), row.argv.end());
    const cli::Arguments args = cli::ParseArguments(static_cast<int>(argv.size()), argv.data(), kOptions);
    std::string parsed;
    if (!args.error.empty()) {
      parsed = "error: " + args.error;
    } else {
      for (const auto& option : args.options) parsed += std::string(1, option.name) + "=" + option.value + " ";
      for (const auto& operand : args.operands) parsed += operand + " ";
      if (!parsed.empty()) parsed.pop_back();
    }
    EXPECT_EQ(parsed, row.parsed) << row.argv.size() << " arguments, first " << row.argv.front();
  }
}

}  // namespace
