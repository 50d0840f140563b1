// inkplate: a text file to a BMP image, through the Inkplate library.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <inkplate.h>

#include "gfx/Gfx.h"
#include "textrender/FontCheck.h"
#include "textrender/TextPage.h"
#include "tools/Batch.h"
#include "tools/CliUtil.h"
#include "tools/Command.h"
#include "tools/PageChecks.h"

// A limit macro spelled out in a string literal.
#define RW_STR2(x) #x
// The extra step makes the argument expand first: RW_STR2 alone would spell the name
// INKPLATE_MAX_LINES into the help, not its value.
#define RW_STR(x) RW_STR2(x)

namespace {

constexpr const char* kUsage =
    "Usage: inkplate -o OUTPUT.bmp [options] TEXT.txt\n"
    "       inkplate -o OUTPUT.bmp [options] -     (the text from standard input)\n"
    "       inkplate -d OUTDIR [options] TEXT.txt... [--files-from LIST]\n"
    "\n"
    "Draws the first " RW_STR(INKPLATE_MAX_LINES) " lines of a text file in bold Courier New, black on white,\n"
    "into a 24-bit bitmap and writes it as a BMP file. Line k starts at pixel\n"
    "(1, 1 + k x font height). A line longer than " RW_STR(INKPLATE_MAX_LINE_CHARS) " characters goes on on the\n"
    "next line; a tab is drawn as one space; text is read as UTF-8, or else as\n"
    "Windows-1252 (UTF-16 after its byte-order mark). Text past the bitmap's\n"
    "edges is cut off, not wrapped, with a warning, as are lines past the first\n"
    "" RW_STR(INKPLATE_MAX_LINES) " or below the bitmap. Characters no installed font has are drawn as\n"
    "boxes, with a warning that names their script and a Debian package with a\n"
    "font for it.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE          the BMP file to write (replaced if it exists)\n"
    "  -d, --output-dir DIR       draw every text file given to DIR/NAME.bmp: NAME is the\n"
    "                             file's name without its last extension; two inputs\n"
    "                             that would give one name are refused before any is drawn\n"
    "                             (DIR is made if it is missing, but not its parents)\n"
    "      --files-from LIST      with -d: also the text files LIST names, one a line\n"
    "                             (- for standard input)\n"
    "  -j, --jobs N               with -d: pages drawn at once (default: one per core)\n"
    "  -q, --quiet                with -d: no progress line (it is shown only on a terminal)\n"
    "  -W, --width PIXELS         bitmap width, 1 to " RW_STR(INKPLATE_MAX_SIDE) " (default: 640)\n"
    "  -H, --height PIXELS        bitmap height, 1 to " RW_STR(INKPLATE_MAX_SIDE) " (default: 480); the pixel\n"
    "                             data (width x 3 rounded up to 4, times height) may\n"
    "                             take at most 256 MiB\n"
    "  -f, --font-height PIXELS   font height: the character cell's height and the\n"
    "                             distance from one line to the next, 1 to " RW_STR(INKPLATE_MAX_EM_PIXELS) "\n"
    "                             (default: 16)\n"
    "      --direction DIR        the direction of each line: auto (right to left where\n"
    "                             its first letter is of a right-to-left script such as\n"
    "                             Hebrew or Arabic, else left to right), ltr, or rtl;\n"
    "                             a right-to-left line ends at the right edge (default: auto)\n"
    "  -s, --sync                 once written, force the bitmap and its folder to disk\n"
    "                             (replacing a file is safe across a power cut without it)\n"
    "  -h, --help                 show this help\n"
    "  -V, --version              show the version\n"
    "\n"
    "With -d, a file that fails is reported and the others are drawn; the run ends\n"
    "with a summary (made, failed, time) and exits with 1 when any failed. Ctrl-C\n"
    "stops starting pages and lets those being drawn finish.\n";

// Long-only options take a short name no command line can spell.
constexpr char kFilesFrom = 1;
// Must differ from kFilesFrom and from the letters in kOptions, as both are case labels of one
// switch in HostMain.
constexpr char kDirection = 2;

// The last member says whether the option takes a value. -d, -j and -q are not in this table:
// HostMain gets them from command.Batch() and IsBatch(), not through take.
constexpr cli::OptionInfo kOptions[] = {
    {'o', "output", true},           {kFilesFrom, "files-from", true}, {'W', "width", true},
    {'H', "height", true},           {'f', "font-height", true},       {'s', "sync", false},
    {kDirection, "direction", true},
};

// What the library reads at most: 60 lines of 999 characters, each of which
// may be a CR LF pair in the file, and the text after them whose lines it
// counts; a byte more shows it that more followed.
constexpr std::size_t kMaxInputBytes =
    INKPLATE_MAX_LINES * INKPLATE_MAX_LINE_CHARS * 2 + textrender::kMaxCountedBytes + 1;

// HostMain fills the first eight members by position, so their order must match the braces there.
// The members with defaults come after them and are set by name.
struct Page {
  std::string input;  // a file, or a temporary copy of standard input
  std::string name;   // the input as messages name it
  std::string output;
  int width, height, fontHeight;
  gfx::Direction direction;
  bool sync;
  bool saved = false;   // input is the copy of standard input or of a pipe
  long long bytes = 0;  // written, once made
};

// Draws one page: the checks the library cannot make, the call, what the
// page does not show, and the check that it wrote the bitmap.
cli::Outcome Draw(Page& page, const gfx::DibSection::Layout& layout) {
  cli::Outcome outcome;
  // Returns a copy of outcome as it stands, so warnings gathered before the failure are reported
  // along with the error.
  const auto fail = [&](std::string why) {
    outcome.error = std::move(why);
    return outcome;
  };
  // These paths reach the library as UTF-16.
  for (const std::string* path : {&page.input, &page.output}) {
    if (const std::string why = cli::CheckUtf8Path(*path); !why.empty())
      return fail("cannot use " + *path + ": " + why);
  }
  // A saved copy was written by HostMain just before the run, so only a text read in place needs
  // this check.
  if (!page.saved) {
    if (const std::string why = cli::CheckReadableFile(page.input); !why.empty())
      return fail("cannot read " + page.input + ": " + why);
  }
  if (const std::string why = cli::CheckWritableOutput(page.output); !why.empty())
    return fail("cannot write " + page.output + ": " + why);
  // Must come before the drawing, which would put the bitmap in place of the text. A saved input
  // is a temporary copy, not a file the user named, so it is not compared.
  if (!page.saved && cli::SameFile(page.input, page.output))
    return fail("the output file would replace the text file " + page.input);

  // The library replaces the output only once the new file is whole; a file
  // that did not change shows it could not write.
  const cli::FileStamp before = cli::StampOf(page.output);
  // The converted paths are temporaries that last until the end of this statement, so their
  // pointers are good for this call only.
  const textrender::PageReport report =
      textrender::DrawTextPage(cli::ToPathString<char16_t>(page.output).c_str(),
                               cli::ToPathString<char16_t>(page.input).c_str(),
                               {page.width, page.height, page.fontHeight, page.direction, true});
  // What the bitmap will not show as written; it is drawn all the same.
  for (const std::string& warning : textrender::PageWarnings(report))
    outcome.warnings.push_back(page.name + " " + warning);

  // Rows are padded to a multiple of 4 bytes: at width 641 a row is 1923 bytes, stored as 1924.
  // The default 640 x 480 needs no padding and gives 1920 x 480 = 921,600 bytes after the header.
  // The sum is signed so that it compares directly with FileSize, whose result is negative on
  // failure.
  const long long expected = INKPLATE_BMP_HEADER_BYTES + static_cast<long long>(layout.pixelBytes);
  page.bytes = cli::FileSize(page.output);
  // The size alone cannot prove success: an older bitmap of the same width and height has the same
  // number of bytes. Only the changed stamp tells the new file from the one left in place.
  if (page.bytes < 0 || cli::StampOf(page.output) == before) {
    const std::string why =
        cli::WhyNotWritten(page.output, static_cast<unsigned long long>(expected));
    return fail("the bitmap could not be written to " + page.output +
                (why.empty() ? "" : ": " + why));
  }
  // Here the file did change, so a wrong length means something other than the whole bitmap is at
  // that path.
  if (page.bytes != expected) {
    return fail(page.output + " has " + std::to_string(page.bytes) + " bytes instead of " +
                std::to_string(expected));
  }
  // Without -s the reason is an empty string and the test passes. The sync comes after the size
  // check, so only a bitmap of the right length is forced to disk.
  if (const std::string why = page.sync ? cli::SyncOutput(page.output) : ""; !why.empty())
    return fail("cannot force " + page.output + " to disk: " + why);
  // Set only once every check has passed; a failed page leaves it empty.
  outcome.made = page.output + ": " + std::to_string(page.width) + "x" +
                 std::to_string(page.height) + ", font height " + std::to_string(page.fontHeight) +
                 ", " + std::to_string(page.bytes) + " bytes";
  return outcome;
}

}  // namespace

// Works in two stages. Up to command.Run, any refusal ends the whole run before a page is drawn;
// from there on, a failure is returned as the Outcome of its own page and, in a batch, the others
// go on.
int cli::HostMain(int argc, char** argv) {
  std::string output, filesFrom;
  // The help text states these defaults by hand, so a change here needs the same change in kUsage.
  int width = 640, height = 480, fontHeight = 16;
  gfx::Direction direction = gfx::Direction::FirstStrong;
  bool sync = false;

  cli::Command command({"inkplate", kUsage, INKPLATE_VERSION_STRING, kOptions});
  // Returns an empty string when the option is accepted, else why its value is not. The options
  // that only store a value or set a flag fall through to the empty return.
  const auto take = [&](const cli::Arguments::Option& option) -> std::string {
    switch (option.name) {
      case 'o': output = option.value; break;
      case kFilesFrom: filesFrom = option.value; break;
      case 's': sync = true; break;
      case 'W': return cli::TakeInt(option.value, 1, INKPLATE_MAX_SIDE, width);
      case 'H': return cli::TakeInt(option.value, 1, INKPLATE_MAX_SIDE, height);
      case 'f': return cli::TakeInt(option.value, 1, INKPLATE_MAX_EM_PIXELS, fontHeight);
      case kDirection: return cli::TakeDirection(option.value, direction);
    }
    return {};
  };
  // A value here is the exit code of a run that ends with the parsing. The operands and batch
  // settings below are read only after this.
  if (const std::optional<int> exit = command.Parse(argc, argv, take)) return *exit;
  const std::vector<std::string>& operands = command.Operands();
  const std::string& outputDir = command.Batch().outputDir;
  const bool batch = command.IsBatch();
  if (batch && !output.empty()) return command.Fail("give either -o OUTPUT or -d OUTDIR, not both");
  if (!batch && (!filesFrom.empty() || command.Batch().tuned))
    return command.Fail("--files-from, -j and -q go with -d OUTDIR (see --help)");
  if (!batch && operands.size() > 1)
    return command.Fail("give one text file, not several, or use -d OUTDIR (see --help)");

  if (!batch && output.empty())
    return command.Fail("no output file given: use -o OUTPUT.bmp (see --help)");
  // The single-run code below relies on this when it calls operands.front(). A batch may have no
  // operands, since --files-from can supply all its texts.
  if (!batch && operands.empty())
    return command.Fail("no text file given; use - for standard input (see --help)");
  // The library's own layout of the pixels, and its limit.
  const std::optional<gfx::DibSection::Layout> layout = gfx::DibSection::LayoutFor(width, height);
  // TakeInt limits each side alone, while this limit is on the pixel data as a whole: 10000 x
  // 10000 would take 300,000,000 bytes, more than 256 MiB (268,435,456). Past this line layout
  // holds a value, which the drawing below dereferences.
  if (!layout) return command.Fail(cli::BitmapTooLarge(width, height));

  cli::PathStream inputs(operands, filesFrom);
  if (const std::string why = inputs.Open(); !why.empty()) return command.Fail(why);
  if (const std::size_t line = inputs.CutAtLine(); line > 0) {
    command.Warn(cli::ListCutWarning(
        filesFrom == "-" ? "the list on standard input" : "list " + filesFrom, line));
  }
  if (batch) {
    // Counted only after Open, because the list may add texts to the operands or turn out to be
    // empty.
    if (inputs.Size() == 0) return command.Fail("no text files given (see --help)");
    if (const std::string why = cli::CheckOutputFolder(outputDir); !why.empty())
      return command.Fail("cannot write to " + outputDir + ": " + why);
    // Only a single run saves standard input to a file, further down; a batch page is read
    // straight from the path given.
    if (std::ranges::find(operands, "-") != operands.end())
      return command.Fail("standard input cannot be one of many inputs; use --files-from -");
    // Uses the same naming as the run below, and the two must agree, or two pages could write one
    // file. For example, a/notes.txt and b/notes.md both give notes.bmp.
    if (const std::string clash = cli::FindNameClash(
            inputs, [](std::string_view input) { return cli::OutputName(input, ".bmp"); });
        !clash.empty())
      return command.Fail(clash + ": nothing was drawn");
  }
  // The face is the same for every page, so it is looked for once here instead of failing page by
  // page.
  if (!textrender::DrawingFaceInstalled()) return command.Fail(textrender::MissingDrawingFace());

  // Standard input or a pipe, as far as it can be drawn, is saved to a file
  // first: the text is read twice, by the check and by the library.
  std::optional<cli::TempFile> savedInput;
  // batch is tested first because operands may then be empty, and front() needs at least one.
  const std::string savedName = batch                     ? std::string()
                                : operands.front() == "-" ? "standard input"
                                                          : operands.front();
  if (!batch && cli::ReadsOnce(operands.front())) {
    // The size limit also ends the reading of a pipe that never closes. savedInput belongs to
    // HostMain, so the copy outlives the run that reads it.
    if (const std::string why = cli::SaveReadOnceInput(savedInput, operands.front(), savedName,
                                                       "inkplate-text", kMaxInputBytes);
        !why.empty())
      return command.Fail(why);
  }
  // With -j several of these calls may run at once. They share the captured settings but only read
  // them; what Draw changes is the Page, which is local to each call.
  return command.Run(inputs, [&](const std::string& input) {
    Page page{input,
              input,
              batch ? cli::JoinPath(outputDir, cli::OutputName(input, ".bmp")) : output,
              width,
              height,
              fontHeight,
              direction,
              sync};
    // Set only in a single run, so the one copy never stands in for several inputs. The page reads
    // the copy, while its warnings keep the name the user knows.
    if (savedInput) {
      page.input = savedInput->Path();
      page.name = savedName;
      page.saved = true;
    }
    if (batch) {
      if (std::string why = cli::CheckBatchOutput(page.output); !why.empty())
        return cli::Outcome{{}, std::move(why), {}};
    }
    // All pages share one width and height, so the layout worked out once above serves each of
    // them.
    return Draw(page, *layout);
  });
}
