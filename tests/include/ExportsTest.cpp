// What both exports promise alike, through their C ABI only: outputs that
// cannot be written are left as they were, inputs that are not files read as
// empty, paths beyond ASCII name the files they spell, and calls from several
// threads at once write what each writes alone (also built with the thread
// sanitizer, scripts/run-tsan).
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <string>
#include <thread>
#include <vector>
#if !defined(_WIN32)
#  include <unistd.h>
#endif

#include <inkplate.h>
#include <reelwright.h>
#include "tests/SpecialFiles.h"
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::TempDir;
using testutil::Wide;

namespace {

const std::filesystem::path kFixtures = TEST_FIXTURES_DIR;
// Built from kFixtures and copied into kExports below. Objects at namespace scope in one file are
// initialized from top to bottom, so these definitions must keep their order.
const std::string kRed = (kFixtures / "red.jpg").string();
// U+2588 FULL BLOCK: ink wherever it is drawn.
const std::string kBlock = "\xE2\x96\x88";

// The type is checked before anything is opened: a missing path gives empty Bytes instead of an
// error, and opening a FIFO without a writer would block the test.
Bytes ReadIfFile(const std::filesystem::path& path) {
  return std::filesystem::is_regular_file(path) ? testutil::ReadFile(path) : Bytes{};
}

// One text input of an export: the call with that input at a given path (the
// other inputs ordinary files in dir), and content that changes the output,
// given the path of a JPEG.
struct Input {
  const char* name;
  const char* outName;
  // Returns the export's own result. The tests expect 999 even where no file can be written, so
  // only the output file tells whether a call did its work.
  std::function<int(const TempDir& dir, const char16_t* out, const char16_t* input)> call;
  // The tests first assert that this content gives another output than an empty input does;
  // without that difference "reads as empty" would prove nothing. Only the image list needs the
  // JPEG's path, the other two ignore it.
  std::function<std::string(const std::string& jpeg)> content;
};

const Input kInputs[] = {
    {"ImageList", "out.swf",
     [](const TempDir&, const char16_t* out, const char16_t* input) {
       return JPEGtoSWF(out, input, u"", 16, 12, 12, 1);
     },
     [](const std::string& jpeg) { return jpeg + "\n"; }},
    {"AngleList", "out.swf",
     [](const TempDir& dir, const char16_t* out, const char16_t* input) {
       // The image list is the same one picture on each call, so the output can vary only with the
       // angle list under test.
       testutil::WriteFile(dir / "one-image.txt", kRed + "\n");
       return JPEGtoSWF(out, Wide(dir / "one-image.txt").c_str(), input, 16, 12, 12, 1);
     },
     [](const std::string&) { return std::string("30\n"); }},
    {"Text", "out.bmp",
     [](const TempDir&, const char16_t* out, const char16_t* input) { return Text2BMP(out, input, 48, 64, 12); },
     [](const std::string&) { return kBlock + "\n"; }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name, not the raw bytes of the
// struct, when it reports a parameter.
void PrintTo(const Input& input, std::ostream* os) { *os << input.name; }

class ExportInputs : public ::testing::TestWithParam<Input> {
 protected:
  // The output for the input at path, empty when no file was written.
  Bytes Output(const std::u16string& input) {
    // An output left by an earlier call would pass for this call's. With it gone, a call that
    // writes nothing gives empty Bytes.
    std::filesystem::remove(Out());
    EXPECT_EQ(GetParam().call(dir_, Wide(Out()).c_str(), input.c_str()), 999);
    return ReadIfFile(Out());
  }
  // Every call rewrites the same input.txt and the same output, so two results differ only through
  // their content. Keep the returned Bytes, as the next call replaces the file.
  Bytes OutputFor(const std::string& content) {
    testutil::WriteFile(dir_ / "input.txt", content);
    return Output(Wide(dir_ / "input.txt"));
  }
  std::filesystem::path Out() const { return dir_ / GetParam().outName; }
  TempDir dir_;
};

TEST_P(ExportInputs, WhatIsNotAFileReadsAsEmpty) {
  // All of these read as an empty file, at once.
  std::filesystem::create_directory(dir_ / "folder");
  ASSERT_TRUE(special::MakeFifo(dir_ / "fifo"));
  const std::string content = GetParam().content(kRed);
  // The locked file holds content that would change the output, so reading it despite its
  // permissions would show.
  testutil::WriteFile(dir_ / "locked.txt", content);
  std::filesystem::permissions(dir_ / "locked.txt", std::filesystem::perms::none);
  const Bytes empty = OutputFor("");
  // An empty input must still produce a file. Otherwise a call that wrote nothing would equal this
  // baseline, and each case below that reads as empty would pass without proof.
  ASSERT_FALSE(empty.empty());
  ASSERT_NE(OutputFor(content), empty);
  const struct {
    const char* what;
    std::u16string path;
    // True wherever the output must equal the empty input's. Only the unreadable file depends on
    // who runs the test: a user who can read it gets the output of its content.
    bool readsAsEmpty;
  } cases[] = {
      {"a FIFO without a writer", Wide(dir_ / "fifo"), true},
      {"a directory", Wide(dir_ / "folder"), true},
      {"a device", u"/dev/null", true},
      {"an endless device of zeros", u"/dev/zero", true},
      {"an endless device of noise", u"/dev/urandom", true},
      {"a missing file", Wide(dir_ / "missing.txt"), true},
      {"an unreadable file", Wide(dir_ / "locked.txt"), !special::CanRead(dir_ / "locked.txt")},  // root reads it
      // A path with an unpaired surrogate names no file.
      {"an unpaired high surrogate U+D83D", Wide(dir_.Path()) + u"/" + char16_t(0xD83D) + u".txt", true},
      {"an unpaired high surrogate U+DBFF", Wide(dir_.Path()) + u"/" + char16_t(0xDBFF) + u".txt", true},
      {"an unpaired low surrogate U+DC00", Wide(dir_.Path()) + u"/" + char16_t(0xDC00) + u".txt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares two truth values, so a case expected not to read as empty fails when its output
    // does equal the empty one.
    EXPECT_EQ(Output(c.path) == empty, c.readsAsEmpty);
  }
  // Using the FIFO as an input must not have replaced or removed it.
  EXPECT_EQ(special::KindOf(dir_ / "fifo"), "FIFO");
}

// A null input path differs from a missing file: the missing file gives the output of an empty
// input, null gives no output file at all. The result is 999 in both cases.
TEST_P(ExportInputs, NullPathWritesNothing) {
  std::filesystem::remove(Out());
  EXPECT_EQ(GetParam().call(dir_, Wide(Out()).c_str(), nullptr), 999);
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_P(ExportInputs, PathsBeyondAsciiAreUtf8Names) {
  // UTF-16 paths name the files whose UTF-8 names they spell; list lines are
  // used byte for byte.
  const std::filesystem::path folder = dir_.Path() / u8"dossier \u00e9t\u00e9 \U0001F600";
  std::filesystem::create_directory(folder);
  // The image itself gets a name beyond ASCII, so for the image list the UTF-8 bytes inside the
  // content are tested as well as the two paths passed to the call.
  std::filesystem::copy_file(kRed, folder / u8"rouge \u20ac.jpg");
  const std::string content = GetParam().content((folder / u8"rouge \u20ac.jpg").string());
  // The reference is made through plain ASCII input and output paths and kept in memory, since the
  // OutputFor call in the next check overwrites both files.
  const Bytes viaAscii = OutputFor(content);
  ASSERT_NE(viaAscii, OutputFor(""));

  testutil::WriteFile(folder / u8"entr\u00e9e \u00e9.txt", content);
  // For out.swf the last part of the name is "sortie \U0001F600 out.swf". The cast to char8_t
  // makes the path take outName as UTF-8, like the part before it.
  const std::filesystem::path out = folder / (std::u8string(u8"sortie \U0001F600 ") +
                                              std::u8string(reinterpret_cast<const char8_t*>(GetParam().outName)));
  EXPECT_EQ(GetParam().call(dir_, Wide(out).c_str(), Wide(folder / u8"entr\u00e9e \u00e9.txt").c_str()), 999);
  EXPECT_EQ(ReadIfFile(out), viaAscii);
}

// The generated names end in the parameter's name, as in WhatIsNotAFileReadsAsEmpty/ImageList, so
// each name must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, ExportInputs, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// The output side of each export, called with one ordinary input.
struct Export {
  const char* name;
  const char* extension;
  // The content of the input file, not its path; the test writes it to input.txt.
  std::string input;
  std::function<int(const char16_t* out, const char16_t* input)> call;
};

const Export kExports[] = {
    {"JPEGtoSWF", ".swf", kRed + "\n",
     [](const char16_t* out, const char16_t* list) { return JPEGtoSWF(out, list, u"", 16, 12, 12, 1); }},
    {"Text2BMP", ".bmp", "text\n",
     [](const char16_t* out, const char16_t* text) { return Text2BMP(out, text, 10, 10, 12); }},
};

void PrintTo(const Export& e, std::ostream* os) { *os << e.name; }

class ExportOutputs : public ::testing::TestWithParam<Export> {};

TEST_P(ExportOutputs, ThatCannotBeWrittenAreLeftAsTheyWere) {
  TempDir dir;
  const Export& e = GetParam();
  testutil::WriteFile(dir / "input.txt", e.input);
  const std::u16string input = Wide(dir / "input.txt");
  const std::filesystem::path plain = dir / (std::string("plain") + e.extension);
  ASSERT_EQ(e.call(Wide(plain).c_str(), input.c_str()), 999);
  const Bytes expected = testutil::ReadFile(plain);
  ASSERT_FALSE(expected.empty());
  // The reference now lives in memory. Its file has to go, or the walk over the folder at the end
  // would count it and reject its extension.
  std::filesystem::remove(plain);

  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_directory(dir / "readonly");
  std::filesystem::permissions(dir / "readonly",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ASSERT_TRUE(special::MakeFifo(dir / "fifo"));
  const bool device = special::MakeFullDevice(dir / "full");
  const std::u16string base = Wide(dir.Path()) + u"/";
  const struct {
    const char* what;
    std::u16string out;
    // The path whose kind is looked at after the call. Where the output path spells no usable
    // name, this is just the missing folder, and a file made under some other name is caught by
    // the walk over the folder below.
    std::filesystem::path checked;
    std::string kindAfter;
  } cases[] = {
      {"in a missing folder", Wide(dir / "missing" / "out"), dir / "missing", "absent"},
      {"naming a folder", Wide(dir / "folder"), dir / "folder", "folder"},
      {"naming a FIFO", Wide(dir / "fifo"), dir / "fifo", "FIFO"},
      {"naming a full device", Wide(dir / "full"), dir / "full", device ? "character device" : "absent"},
      {"with an unpaired low surrogate", base + char16_t(0xDC00) + u".out", dir / "missing", "absent"},
      {"with an unpaired high surrogate", base + char16_t(0xD800), dir / "missing", "absent"},
      {"empty", u"", dir / "missing", "absent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(e.call(c.out.c_str(), input.c_str()), 999);
    EXPECT_EQ(special::KindOf(c.checked), c.kindAfter);
  }
  // Null stands apart from the table because its paths are strings, whose c_str() is never null.
  EXPECT_EQ(e.call(nullptr, input.c_str()), 999);
  // The folder keeping its kind is not enough: a file could have been put inside it.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));

  // A read-only folder: no file, unless this user may write there anyway.
  const std::filesystem::path inReadOnly = dir / "readonly" / (std::string("out") + e.extension);
  EXPECT_EQ(e.call(Wide(inReadOnly).c_str(), input.c_str()), 999);
  // A user who may write there regardless, such as root, must get the complete file; anyone else
  // gets none.
  EXPECT_EQ(ReadIfFile(inReadOnly), special::CanWrite(dir / "readonly") ? expected : Bytes{});
  // Nothing else appeared: the input, folder, readonly, fifo and the device.
  std::size_t entries = 0;
  // The iterator does not descend, so a file that root made inside readonly is not counted. An
  // output or leftover beside the input shows by its extension or by the count.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    ++entries;
    EXPECT_TRUE(entry.path().extension() == ".txt" || entry.path().extension() == "") << entry.path();
  }
  EXPECT_EQ(entries, device ? 5u : 4u);
  EXPECT_EQ(testutil::ReadFile(dir / "input.txt"), Bytes(e.input.begin(), e.input.end()));
}

#if !defined(_WIN32)
TEST_P(ExportOutputs, FollowAnotherUsersLinkInASharedFolderNever) {
  // A link that another user (nobody) planted at the output's name in a
  // folder writable by all and sticky, towards a folder only root may
  // enter: neither a file there nor a new one is written; root's own link
  // there is followed.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
  namespace fs = std::filesystem;
  TempDir dir;
  const Export& e = GetParam();
  testutil::WriteFile(dir / "input.txt", e.input);
  const std::u16string input = Wide(dir / "input.txt");
  fs::create_directory(dir / "private");
  fs::permissions(dir / "private", fs::perms::owner_all);
  fs::create_directory(dir / "shared");
  fs::permissions(dir / "shared", fs::perms::all | fs::perms::sticky_bit);
  testutil::WriteFile(dir / "private" / "kept", "root's only");
  fs::create_symlink(dir / "private" / "kept", dir / "shared" / "replaces");
  // This link dangles: following it would create private/made, while following the other would
  // overwrite a file that exists.
  fs::create_symlink(dir / "private" / "made", dir / "shared" / "creates");
  // Ownership is what sets these two links apart from root's own link further down, which must be
  // followed.
  testutil::GiveToChild(dir / "shared" / "replaces");
  testutil::GiveToChild(dir / "shared" / "creates");
  for (const char* name : {"replaces", "creates"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(e.call(Wide(dir / "shared" / name).c_str(), input.c_str()), 999);
    // The link must not have been replaced by a regular file either.
    EXPECT_TRUE(fs::is_symlink(dir / "shared" / name));
  }
  const std::string_view kept = "root's only";
  EXPECT_EQ(testutil::ReadFile(dir / "private" / "kept"), Bytes(kept.begin(), kept.end()));
  EXPECT_FALSE(fs::exists(dir / "private" / "made"));
  // Just the two links: no temporary file was left beside them. Root's own link is created only
  // after this count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), {}), 2);

  fs::create_symlink(dir / "private" / "kept", dir / "shared" / "own");
  EXPECT_EQ(e.call(Wide(dir / "shared" / "own").c_str(), input.c_str()), 999);
  ASSERT_EQ(e.call(Wide(dir / "plain").c_str(), input.c_str()), 999);
  // Writing through root's own link changes the file it points to, and the link stays a link.
  EXPECT_EQ(testutil::ReadFile(dir / "private" / "kept"), testutil::ReadFile(dir / "plain"));
  EXPECT_TRUE(fs::is_symlink(dir / "shared" / "own"));
}
#endif

INSTANTIATE_TEST_SUITE_P(, ExportOutputs, ::testing::ValuesIn(kExports),
                         [](const auto& info) { return std::string(info.param.name); });

struct Job {
  // Must be the path that call writes, and no other job's: the threads read it back without any
  // lock.
  std::filesystem::path out;
  std::function<void()> call;
};

TEST(ExportsAtOnce, WriteWhatTheyWriteAlone) {
  TempDir dir;
  const std::string red = (kFixtures / "red.jpg").string(), green = (kFixtures / "green.jpg").string(),
                    blue = (kFixtures / "blue.jpg").string();
  testutil::WriteFile(dir / "list0.txt", red + "\n" + green + "\n" + blue + "\n");
  testutil::WriteFile(dir / "list1.txt", blue + "\n\n" + red);
  testutil::WriteFile(dir / "angles.txt", "30\n-45.5\n1e9\n");
  testutil::WriteFile(dir / "text0.txt", "Concurrent\tcalls\nJ\xC3\xBCrgen \xE2\x82\xAC\n\xE2\x96\x88\n");
  // Bytes that are not valid UTF-8, with CRLF, a lone CR and LF as line ends, so the jobs also
  // differ in how their text has to be read.
  testutil::WriteFile(dir / "text1.txt", "caf\xE9 \x80\r\nsecond line\rthird\n");

  std::vector<Job> jobs;
  // The four jobs pair both lists with and without angles: i = 0 and 1 use list0 and list1 with
  // angles, 2 and 3 the same lists without.
  for (int i = 0; i < 4; ++i) {
    const std::filesystem::path out = dir / ("show" + std::to_string(i) + ".swf");
    const std::filesystem::path list = dir / ("list" + std::to_string(i % 2) + ".txt");
    const std::u16string angles = i < 2 ? Wide(dir / "angles.txt") : u"";
    // Captured by value, because the calls run long after this iteration's locals are gone.
    jobs.push_back({out, [=] {
                      JPEGtoSWF(Wide(out).c_str(), Wide(list).c_str(), angles.c_str(), 40 + 10 * i, 30 + i, 12 + i,
                                1 + i);
                    }});
  }
  for (int i = 0; i < 4; ++i) {
    const std::filesystem::path out = dir / ("page" + std::to_string(i) + ".bmp");
    const std::filesystem::path text = dir / ("text" + std::to_string(i % 2) + ".txt");
    // Heights 40 to 43 at width 90. The integer division gives font heights 8, 8, 12 and 12, so
    // each text is drawn at both sizes.
    jobs.push_back({out, [=] { Text2BMP(Wide(out).c_str(), Wide(text).c_str(), 40 + i, 90, 8 + 4 * (i / 2)); }});
  }
  // Different font sizes of one text share the process's font caches.
  const int heights[] = {8, 12, 16, 8};
  for (int i = 0; i < 4; ++i) {
    const std::filesystem::path out = dir / ("sized" + std::to_string(i) + ".bmp");
    const std::filesystem::path text = dir / "text0.txt";
    // The first and last of these jobs draw the same text at height 8, so identical work also runs
    // at the same time.
    const int fontHeight = heights[i];
    jobs.push_back({out, [=] { Text2BMP(Wide(out).c_str(), Wide(text).c_str(), 60, 120, fontHeight); }});
  }

  std::vector<Bytes> alone;
  for (const Job& job : jobs) {
    job.call();
    alone.push_back(testutil::ReadFile(job.out));
    ASSERT_FALSE(alone.back().empty()) << job.out;
    // With the file gone, the first concurrent round cannot read back the one written here.
    std::filesystem::remove(job.out);
  }
  // Jobs 0 to 3 are the shows, 4 to 7 the pages and 8 to 11 the sized ones, so these two have font
  // heights 8 and 16. Adding jobs earlier in the list shifts the indexes.
  EXPECT_NE(alone[8], alone[10]);  // the font heights draw differently

  constexpr int kRounds = 5;
  // Sized before the threads start, so the outer vector never moves and each thread appends only
  // to its own element; no lock is needed.
  std::vector<std::vector<Bytes>> together(jobs.size());
  std::latch start(static_cast<std::ptrdiff_t>(jobs.size()));
  std::vector<std::thread> threads;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    // j is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, j] {
      // The latch counts one arrival per job, so no thread makes its first call before all of them
      // are running and the calls overlap.
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        jobs[j].call();
        together[j].push_back(testutil::ReadFile(jobs[j].out));
      }
    });
  }
  // All threads must be finished before their results are read and compared here.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    for (const Bytes& bytes : together[j]) EXPECT_EQ(bytes, alone[j]) << jobs[j].out;
  }
}

}  // namespace
