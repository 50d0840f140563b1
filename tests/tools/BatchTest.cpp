#include "tools/Batch.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Where each input's output goes: the folder given, then the input's file
// name without its last extension (a file) or its whole name (a folder),
// then the output's extension.
TEST(OutputName, PlacesAndNamesEachOutput) {
  using cli::NamedAfter;
  const struct {
    const char* dir;
    const char* input;
    NamedAfter after;
    const char* extension;
    const char* path;
  } rows[] = {
      {"pages", "notes.txt", NamedAfter::File, ".bmp", "pages/notes.bmp"},
      {"pages/", "notes/sub/deep.text", NamedAfter::File, ".bmp", "pages/deep.bmp"},
      {"pages", "a.b.c", NamedAfter::File, ".bmp", "pages/a.b.bmp"},
      {"pages", "README", NamedAfter::File, ".bmp", "pages/README.bmp"},
      {"pages", ".profile", NamedAfter::File, ".bmp", "pages/.profile.bmp"},  // hidden, no extension
      {"pages", "dir.d/notes", NamedAfter::File, ".bmp", "pages/notes.bmp"},  // a folder's dot
      {"pages", "C:\\texts\\note.txt", NamedAfter::File, ".bmp", "pages/note.bmp"},
      {"C:\\out\\", "a.txt", NamedAfter::File, ".bmp", "C:\\out\\a.bmp"},
      {"shows", "lists/trip.txt", NamedAfter::File, ".swf", "shows/trip.swf"},
      {"shows", "photos/trip.2026", NamedAfter::Folder, ".swf", "shows/trip.2026.swf"},
      {"shows", "photos/party//", NamedAfter::Folder, ".swf", "shows/party.swf"},
      {"shows", "party", NamedAfter::Folder, ".swf", "shows/party.swf"},
      {"/", "caf\xC3\xA9.txt", NamedAfter::File, ".bmp", "/caf\xC3\xA9.bmp"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(cli::JoinPath(row.dir, cli::OutputName(row.input, row.extension, row.after)), row.path)
        << row.dir << " + " << row.input;
  }
}

// A single run is a batch of one: the runner takes the one input from the
// stream, says what was made (or why not), and neither draws progress nor
// sums up; a batch sums up instead.
TEST(RunBatch, OneInputIsABatchOfOne) {
  const std::vector<std::string> inputs = {"one.txt"};
  const struct {
    bool summary;
    bool fails;
    int status;
    const char* out;  // standard output, as a regular expression
    const char* err;
  } rows[] = {
      {false, false, 0, "prog: one.txt made\n", "prog: warning: about one.txt\n"},
      {false, true, 1, "", "prog: warning: about one.txt\nprog: one.txt failed\n"},
      {true, false, 0, "prog: 1 made, 0 failed, [0-9.]+ s\n", "prog: warning: about one.txt\n"},
      {true, true, 1, "prog: 0 made, 1 failed, [0-9.]+ s\n", "prog: warning: about one.txt\nprog: one.txt failed\n"},
  };
  for (const auto& row : rows) {
    cli::PathStream stream(inputs, {});
    ASSERT_EQ(stream.Open(), "");
    std::vector<std::string> seen;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = cli::RunBatch({"prog", 4, true, row.summary}, stream, [&](const std::string& input) {
      seen.push_back(input);
      cli::Outcome outcome{{"about " + input}, {}, input + " made"};
      if (row.fails) outcome.error = input + " failed";
      return outcome;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(seen, inputs);
    EXPECT_TRUE(std::regex_match(out, std::regex(row.out))) << out;
    EXPECT_EQ(err, row.err);
  }
}

// The progress line keeps the terminal's last column free, leaving out the
// rate first, then the time left, then the end of the line.
TEST(ProgressLine, FitsTheTerminal) {
  const struct {
    std::size_t done, count;
    double seconds;
    unsigned columns;
    const char* line;
  } rows[] = {
      {12, 1500, 0.5, 0, "inkplate: 12/1500 done, 24 files/s, 62 s left"},
      {12, 1500, 0.5, 80, "inkplate: 12/1500 done, 24 files/s, 62 s left"},
      {12, 1500, 0.5, 46, "inkplate: 12/1500 done, 24 files/s, 62 s left"},  // 45 characters
      {12, 1500, 0.5, 45, "inkplate: 12/1500 done, 62 s left"},
      {12, 1500, 0.5, 40, "inkplate: 12/1500 done, 62 s left"},
      {12, 1500, 0.5, 34, "inkplate: 12/1500 done, 62 s left"},  // 33 characters
      {12, 1500, 0.5, 33, "inkplate: 12/1500 done"},
      {12, 1500, 0.5, 20, "inkplate: 12/1500 d"},
      {12, 1500, 0.5, 1, ""},
      {0, 3, 0, 40, "inkplate: 0/3 done, 0 files/s"},  // no time left before a rate
  };
  for (const auto& row : rows) {
    EXPECT_EQ(cli::ProgressLine("inkplate", row.done, row.count, row.seconds, row.columns), row.line)
        << row.columns << " columns";
  }
}

}  // namespace
