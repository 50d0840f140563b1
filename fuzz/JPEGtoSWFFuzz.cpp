// JPEGtoSWF end to end, through its C ABI: fuzzed image list, angle list,
// image bytes and numbers, in a private folder. The call must come back, and
// the file, when there is one, must hold exactly the slideshow asked for.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <locale.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <reelwright.h>
#include "fuzz/FuzzSupport.h"
#include "tests/SwfReader.h"

namespace {

using swfread::kDefineBitsJPEG2;
using swfread::kDefineShape3;
using swfread::kPlaceObject2;
using swfread::kSetBackgroundColor;
using swfread::kShowFrame;
// What the list reader keeps of a line: more than any path can have.
constexpr std::size_t kMaxLineBytes = 4096;

// Twips of a stage side, when 31-bit fields hold them and their negation
// (the outline goes out by the side and back).
std::optional<std::int32_t> StageTwips(int pixels) {
  // The product is rounded as a float before it is widened, and that decides cases at the limit:
  // 53687091 becomes 53687092 as a float, and times 20 rounds to 1073741824, which the strict
  // comparison refuses although the exact product, 1073741820, would pass.
  const double product = static_cast<double>(static_cast<float>(pixels) * 20.0f);
  if (!(product > -1073741824.0 && product < 1073741824.0)) return std::nullopt;
  return static_cast<std::int32_t>(product);
}

// Parses in the C locale, so the decimal point is a full stop whatever locale the process has. A
// line that starts with no number gives 0.
float Angle(const std::string& line) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return static_cast<float>(strtod_l(line.c_str(), nullptr, c));  // IEEE: out of range is infinite
}

// What the show should hold for one listed path.
struct Expected {
  // Absent and Present are enforced; Either leaves the presence of the bitmap tag unchecked.
  enum { Absent, Present, Either } bitmap = Absent;
  std::optional<fuzz::Bytes> content;  // when known
};

// Looks at the file system after the call has returned, so a line that names the output must be
// set apart before the file is examined: its content is no longer what the call may have read.
Expected ExpectBitmap(const std::string& line, const std::string& outputPath) {
  Expected e;
  const std::string path(line.c_str());  // the path ends at a NUL byte
  if (path.empty()) return e;
  std::error_code error;
  // Resolving both sides makes other spellings match, such as "./out.swf" or "d/../out.swf" for
  // "out.swf".
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (!error && resolved == std::filesystem::weakly_canonical(outputPath, error)) {
    e.bitmap = Expected::Either;  // the file being written: whatever it holds by then
    return e;
  }
  struct stat info {};
  // A folder, a FIFO or a missing file must give no bitmap. An empty regular file passes this
  // test, so a bitmap tag with no image bytes is expected for it.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return e;
  e.bitmap = Expected::Present;
  // Above 1 MiB only the tag's presence is checked, which bounds the reading done per line.
  if (info.st_size <= (1 << 20)) {
    std::optional<fuzz::Bytes> bytes = fuzz::ReadFile(path);
    // Some files, such as those under /proc, report a size other than what a read returns; their
    // content then stays unknown.
    if (bytes && bytes->size() == static_cast<std::size_t>(info.st_size)) e.content = std::move(bytes);
  }
  return e;
}

struct Call {
  std::string outputPath;
  std::string listPath;
  std::string anglePath;  // empty: no angle list
  int width = 0, height = 0, rate = 0, framesPerImage = 0;
};

// Walks the tags once with the cursor t, so order, number and content are checked together: for
// each path an optional bitmap, a shape, a placement, then k ShowFrames. Both sides must have
// passed StageTwips, whose results are dereferenced here. What the parsers throw is left to the
// caller.
void CheckMovie(const Call& call, const std::vector<std::string>& paths, const std::vector<std::string>& angleLines,
                const fuzz::Bytes& bytes) {
  const std::size_t n = paths.size();
  const swfread::File file = swfread::ParseFile(bytes);
  FUZZ_CHECK(file.version == 3, "version");
  // The rate's low 8 bits are the whole part of an 8.8 number: 300 becomes 44, stored as 11264.
  FUZZ_CHECK(file.frameRate == ((call.rate & 0xFF) << 8), "frame rate");
  FUZZ_CHECK(file.frame.xmin == 0 && file.frame.ymin == 0, "frame origin");
  FUZZ_CHECK(file.frame.xmax == *StageTwips(call.width), "frame width");
  FUZZ_CHECK(file.frame.ymax == *StageTwips(call.height), "frame height");
  // Zero or negative counts mean no ShowFrame at all, yet every slide is still defined and placed.
  const std::size_t k = call.framesPerImage > 0 ? static_cast<std::size_t>(call.framesPerImage) : 0;
  FUZZ_CHECK(file.frameCount == n * k, "frame count");

  std::size_t t = 0;
  auto next = [&](std::uint16_t code) -> const swfread::Tag& {
    FUZZ_CHECK(t < file.tags.size(), "missing tag " + std::to_string(code) + " at " + std::to_string(t));
    FUZZ_CHECK(file.tags[t].code == code, "tag " + std::to_string(t) + " is " + std::to_string(file.tags[t].code) +
                                              ", not " + std::to_string(code));
    return file.tags[t++];
  };
  FUZZ_CHECK(next(kSetBackgroundColor).body == (fuzz::Bytes{0, 0, 0}), "black background");

  for (std::size_t i = 0; i < n; ++i) {
    const Expected expected = ExpectBitmap(paths[i], call.outputPath);
    // Only peeks at the tag, so when there is no bitmap the cursor still stands at the shape.
    const bool hasBitmap = t < file.tags.size() && file.tags[t].code == kDefineBitsJPEG2;
    if (expected.bitmap != Expected::Either) {
      FUZZ_CHECK(hasBitmap == (expected.bitmap == Expected::Present), "bitmap of image " + std::to_string(i));
    }
    if (hasBitmap) {
      const swfread::Bitmap bitmap = swfread::ParseDefineBitsJPEG2(next(kDefineBitsJPEG2).body);
      // Ids follow the line's position, so an image that is absent leaves its id unused. With
      // three paths, bitmaps take 1 to 3, shapes 4 to 6, and depths run from 8 to 10.
      FUZZ_CHECK(bitmap.id == i + 1, "bitmap id");
      if (expected.content) FUZZ_CHECK(bitmap.jpeg == *expected.content, "bitmap bytes of image " + std::to_string(i));
    }

    const swfread::Shape shape = swfread::ParseDefineShape3(next(kDefineShape3).body);
    FUZZ_CHECK(shape.id == n + i + 1, "shape id");
    FUZZ_CHECK(shape.bounds.xmin == 0 && shape.bounds.ymin == 0 && shape.bounds.xmax == file.frame.xmax &&
                   shape.bounds.ymax == file.frame.ymax,
               "shape bounds");
    FUZZ_CHECK(shape.fills.size() == 1 && shape.fills[0].kind == 0x40 && shape.fills[0].bitmapId == i + 1,
               "bitmap fill");
    FUZZ_CHECK(shape.lines.size() == 1 && shape.lines[0].width == 60 && shape.lines[0].rgba[0] == 0 &&
                   shape.lines[0].rgba[3] == 255,
               "outline");
    // Summing the edges works however many records a long side was split into.
    FUZZ_CHECK(swfread::EdgeSum(shape) == (std::pair<std::int64_t, std::int64_t>(0, 0)), "outline closes");
    FUZZ_CHECK(!shape.records.empty() && shape.records[0].kind == swfread::ShapeRecord::StyleChange,
               "style change first");

    const swfread::Placement place = swfread::ParsePlaceObject2(next(kPlaceObject2).body);
    // In PlaceObject2, 0x06 is the character and matrix bits together; the dereference of the
    // matrix below relies on it.
    FUZZ_CHECK(place.flags == 0x06 && place.depth == 2 * n + 2 + i && place.characterId == n + i + 1, "placement");
    const swfread::Matrix& m = *place.matrix;
    FUZZ_CHECK(m.translateBits == 0, "no translation");
    // What counts is that a list was named, not that it can be read: for "f" or "d" there are no
    // lines, the angles are 0, and the matrix must still carry its scale and rotate terms.
    if (call.anglePath.empty()) {
      FUZZ_CHECK(!m.hasScale && !m.hasRotate, "no rotation without an angle list");
    } else {
      // A rotation: cosine twice, sine and its negative, within the nudge
      // given to whole multiples of 90 degrees (0.05 degrees, rounded to the
      // float's spacing: at most 1/16 degree).
      FUZZ_CHECK(m.hasScale && m.hasRotate && m.scaleX == m.scaleY && m.rotateSkew0 == -m.rotateSkew1,
                 "rotation matrix form");
      // Images past the end of the angle list are unrotated, and so are those whose angle is
      // infinite or not a number.
      float degrees = i < angleLines.size() ? Angle(angleLines[i]) : 0.0f;
      if (!std::isfinite(degrees)) degrees = 0.0f;
      // The factor is about 3e-10 below pi/180. At 1e10 degrees that is some 3 radians, so a more
      // exact constant would change the expected rotation of large angles.
      const double radians = static_cast<double>(degrees) * 0.017453292222222222;
      const double dx = m.scaleX / 65536.0 - std::cos(radians), dy = m.rotateSkew0 / 65536.0 - std::sin(radians);
      // The distance between two points on the unit circle is nearly the angle between them: 1/16
      // degree is 0.00109, and the rest of the bound leaves room for 16.16 rounding.
      FUZZ_CHECK(std::sqrt(dx * dx + dy * dy) < 0.00115, "rotation of image " + std::to_string(i));
    }
    for (std::size_t f = 0; f < k; ++f) FUZZ_CHECK(next(kShowFrame).body.empty(), "ShowFrame");
  }
  FUZZ_CHECK(t == file.tags.size(), "tags after the last slide");
}

}  // namespace

// Runs once, before the first input. The FIFO has no peer, so a plain blocking open of it would
// hang.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Relative list lines name files in the private folder.
  if (::chdir(fuzz::PrivateDir().c_str()) != 0) fuzz::Fail(__FILE__, __LINE__, "chdir");
  ::mkdir("d", 0755);
  ::mkfifo("f", 0644);
  fuzz::WriteFile("e", "");
  return 0;
}

// Decodes the input, lays out the files, makes the call, then checks the result. The order of the
// Consume calls is the input format: changing it gives saved inputs another meaning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Repeated entries raise the odds of a usable path; the same holds for the lists below.
  static const std::string kOutputs[] = {"out.swf", "out.swf", "out.swf", "d", "missing/out.swf", "f", "list.txt"};
  static const std::string kLists[] = {"list.txt", "list.txt", "list.txt", "f", "d", "missing.txt", "e"};
  static const std::string kAngles[] = {"", "", "angles.txt", "angles.txt", "list.txt", "f", "d"};
  // The large values lie around the limit in StageTwips. The small ones straddle 16-bit limits in
  // twips: 3276 and 3277 give 65520 and 65540, 1638 and 1639 give 32760 and 32780.
  static const int kSpecial[] = {0,         -1,        1,    INT_MAX, INT_MIN, 53687091, 53687092,
                                 -53687091, -53687092, 3276, 3277,    1638,    1639};
  auto number = [&](int smallMin, int smallMax) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0: return in.PickValueInArray(kSpecial);
      case 1: return in.ConsumeIntegral<int>();
      default: return in.ConsumeIntegralInRange(smallMin, smallMax);
    }
  };

  Call call;
  call.outputPath = in.PickValueInArray(kOutputs);
  call.listPath = in.PickValueInArray(kLists);
  call.anglePath = in.PickValueInArray(kAngles);
  call.width = number(-100, 2000);
  call.height = number(-100, 2000);
  call.rate = number(0, 300);
  call.framesPerImage = in.ConsumeIntegralInRange(-3, 6);
  const std::string imageA = in.ConsumeRandomLengthString(2048);
  const std::string imageB = in.ConsumeRandomLengthString(2048);
  const std::string angleText = in.ConsumeRandomLengthString(1024);
  // Takes all that is left, so it must come last.
  std::string listText = in.ConsumeRemainingBytesAsString();

  // Very large slides split every edge into many records: few images then.
  const bool largeStage =
      std::abs(static_cast<long long>(call.width)) > 100000 || std::abs(static_cast<long long>(call.height)) > 100000;
  std::vector<std::string> allLines = fuzz::TextModeLines(listText, kMaxLineBytes);
  // Returning -1 tells libFuzzer to keep the input out of the corpus.
  if (largeStage && allLines.size() > 2) return -1;

  fuzz::WriteFile("a", imageA);
  fuzz::WriteFile("b", imageB);
  fuzz::WriteFile("list.txt", listText);
  fuzz::WriteFile("angles.txt", angleText);
  // Without this, a file from an earlier input could pass for one this call wrote.
  fuzz::RemoveFile("out.swf");
  fuzz::RemoveFile("missing/out.swf");

  // A list that is missing, empty or no regular file counts as no paths, and a movie without
  // slides is still expected.
  const std::vector<std::string> paths = call.listPath == "list.txt" ? allLines : std::vector<std::string>{};
  std::vector<std::string> angleLines;
  if (call.anglePath == "angles.txt") angleLines = fuzz::TextModeLines(angleText, kMaxLineBytes);
  // Taken from the text as it was before the call, even when list.txt is also the output and has
  // been written over since.
  if (call.anglePath == "list.txt") angleLines = allLines;

  fuzz::SetContext("output " + call.outputPath + ", list " + call.listPath + " (" + std::to_string(allLines.size()) +
                   " lines), angles '" + call.anglePath + "', width " + std::to_string(call.width) + ", height " +
                   std::to_string(call.height) + ", rate " + std::to_string(call.rate) + ", frames per image " +
                   std::to_string(call.framesPerImage));
  const std::u16string out = fuzz::Wide(call.outputPath), list = fuzz::Wide(call.listPath),
                       angles = fuzz::Wide(call.anglePath);
  const int result =
      JPEGtoSWF(out.c_str(), list.c_str(), angles.c_str(), call.width, call.height, call.rate, call.framesPerImage);
  FUZZ_CHECK(result == 999, "result");

  struct stat info {};
  // The folder and the FIFO are made only once, so later inputs depend on their surviving this
  // one.
  FUZZ_CHECK(::stat("d", &info) == 0 && S_ISDIR(info.st_mode), "the folder d is untouched");
  FUZZ_CHECK(::stat("f", &info) == 0 && S_ISFIFO(info.st_mode), "the FIFO f is untouched");
  const bool writable = call.outputPath == "out.swf" || call.outputPath == "list.txt";
  // A show of more than 65,535 frames writes nothing: its frame count would wrap.
  const std::size_t frames = paths.size() * static_cast<std::size_t>(std::max(call.framesPerImage, 0));
  // At 6 frames per image, 10,922 lines give 65,532 frames and pass; 10,923 give 65,538 and do
  // not.
  const bool representable = StageTwips(call.width) && StageTwips(call.height) && frames <= 65535;
  // Reads only paths that can hold a movie; opening the FIFO here would block.
  std::optional<fuzz::Bytes> written = writable ? fuzz::ReadFile(call.outputPath) : std::nullopt;
  if (call.outputPath == "list.txt" && !representable) {
    // No movie, so the list stays as it was.
    FUZZ_CHECK(written && *written == fuzz::Bytes(listText.begin(), listText.end()), "list kept");
    // Keeps the untouched list from being taken for a movie by the checks that follow.
    written.reset();
  }
  FUZZ_CHECK(written.has_value() == (writable && representable), "a file exactly when one can be written");
  if (written) {
    // A parser's exception goes through Fail, so the report includes the context.
    try {
      CheckMovie(call, paths, angleLines, *written);
    } catch (const std::exception& e) {
      fuzz::Fail(__FILE__, __LINE__, std::string("the movie does not decode: ") + e.what());
    }
  }
  return 0;
}
