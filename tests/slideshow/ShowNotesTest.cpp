// What every front end says of a show's images, angles and frames.
#include "slideshow/ShowNotes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets three fields and leaves the rest of the header at its defaults, so no JPEG bytes are
// needed. An empty problem stands for a usable image.
jpeg::Header HeaderOf(std::string problem, int components, bool endsWithEoi) {
  jpeg::Header header;
  header.problem = std::move(problem);
  header.components = components;
  header.endsWithEoi = endsWithEoi;
  return header;
}

// Refusal and warnings are independent: the PNG row is refused and still gets the end-marker
// warning, while its 0 components bring no CMYK one. When both warnings apply, the CMYK one must
// come first, as the vectors are compared in order.
TEST(ShowNotes, ImagesRefusedAndWarnedOf) {
  const struct {
    jpeg::Header header;
    std::string refusal;
    std::vector<std::string> warnings;
  } cases[] = {
      {HeaderOf("", 3, true), "", {}},
      {HeaderOf("a PNG image", 0, false),
       "cannot use image x.jpg: it is a PNG image, not a baseline or progressive JPEG",
       {"x.jpg does not end with an end-of-image marker: it may be cut short, and then players "
        "show only part of it"}},
      {HeaderOf("", 4, true),
       "",
       {"x.jpg is a CMYK or YCCK JPEG (4 components): Ruffle and ffmpeg show it right, a player "
        "without CMYK JPEG support shows it in wrong colours"}},
      {HeaderOf("", 4, false),
       "",
       {"x.jpg is a CMYK or YCCK JPEG (4 components): Ruffle and ffmpeg show it right, a player "
        "without CMYK JPEG support shows it in wrong colours",
        "x.jpg does not end with an end-of-image marker: it may be cut short, and then players "
        "show only part of it"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slideshow::ImageRefusal(c.header, "x.jpg"), c.refusal);
    EXPECT_EQ(slideshow::ImageWarnings(c.header, "x.jpg"), c.warnings);
  }
}

// Lines past the last image still give angles, so two lines for one image return two. Unread text
// after a number is warned of, counting lines from 1, but a trailing blank as in " -5.5 " is not.
TEST(ShowNotes, AnglesReadAsTheLibraryReadsThem) {
  const struct {
    std::vector<std::string> lines;
    std::size_t images;
    std::vector<float> angles;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"10", " -5.5 "}, 2, {10.0f, -5.5f}, {}},
      {{"1,5", "45 deg"},
       2,
       {1.0f, 45.0f},
       {"L, line 1: \"1,5\" is read as 1 (the number ends before the line does)",
        "L, line 2: \"45 deg\" is read as 45 (the number ends before the line does)"}},
      {{"1"}, 3, {1.0f}, {"L has 1 line for 3 images: the images past its last line are not turned"}},
      // A cut line past the images is not the show's: only the count is said.
      {{"1", "2x"}, 1, {1.0f, 2.0f}, {"L has 2 lines for 1 image: the lines past the last image are not used"}},
  };
  // ReadAngleLines reports through the vector passed in, so a new one per row keeps warnings from
  // carrying over.
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    EXPECT_EQ(slideshow::ReadAngleLines(c.lines, c.images, "L", warnings), c.angles);
    EXPECT_EQ(warnings, c.warnings);
  }
  // The option text appears in the message exactly as passed.
  EXPECT_EQ(slideshow::NoFramesWarning("-k 0"),
            "with -k 0 no frame shows an image: the slideshow shows only its black background");
}

}  // namespace
