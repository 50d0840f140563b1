// The slide composer: one slide per image (a bitmap, a rectangle filled with
// it, its placement and the frames that show it) in one of two layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <reelwright.h>

#include "jpeg/JpegHeader.h"
#include "slideshow/FileStore.h"
#include "swf/SwfMovie.h"

namespace slideshow {

enum class Layout {
  // The exported JPEGtoSWF's slides: every slide a rectangle of the stage's
  // size, the image at its top-left corner pixel for pixel (cut off where
  // larger, repeated where smaller), turned about the stage's top-left
  // corner.
  kExport,
  // Each photo upright by its Exif orientation, fitted whole inside the
  // stage with its aspect kept and centred on the black background, the
  // slide being the photo's own rectangle; an angle turns it about its own
  // centre, fitted by its turned bounds.
  kPhoto,
};

struct Slides {
  std::vector<std::string> paths;  // JPEG files, narrow, used byte for byte
  // The photo layout's sizes and orientations, one per image, as the
  // caller read them (jpeg::ReadHeader); where there are fewer, the image's
  // own file is read for it. The export layout never looks.
  std::vector<jpeg::Header> headers;
  // The images' files as the caller opened them to read those headers, so
  // that each is opened once; where there are fewer, or one is null, the
  // composer opens the path. Taken by the composer as it copies them.
  std::vector<std::unique_ptr<JpegFile>> files;
  std::vector<float> angles;  // degrees per image; missing ones are 0
  bool rotate = false;        // false: no angle list was given
  float width = 0;            // stage size, pixels
  float height = 0;
  int framesPerImage = 0;
  Layout layout = Layout::kExport;
};

// The most images a show can have: depths run up to 3n + 1 and are 16-bit.
inline constexpr std::size_t kMaxImages = REELWRIGHT_MAX_IMAGES;
static_assert(3 * kMaxImages + 1 <= 65535 && 3 * (kMaxImages + 1) + 1 > 65535);

// The most frames a show can have: the header's frame count is 16-bit, and
// players stop at it.
inline constexpr std::uint64_t kMaxFrames = REELWRIGHT_MAX_FRAMES;

// The images and angles of the two list files, as the export reads them:
// angles for as many images as a show may have, and images up to one more
// than that (already a show that cannot be written); an empty angle list
// path means no angles (rotate false). Size, frames and layout are left to
// the caller.
Slides ReadLists(const char16_t* imageList, const char16_t* angleList);

// What an opened JPEG file's header says (jpeg::ReadHeader over its bytes).
jpeg::Header ReadHeaderOf(JpegFile& file);

// The stage a show takes from its first image when none is given: the
// image's upright size in the photo layout, its stored size in the export
// layout; 320 x 240 where the frame header leaves a side to a later marker.
struct Stage {
  int width = 0;
  int height = 0;
};
Stage StageOf(const jpeg::Header& first, Layout layout);

// False when the movie could not hold the show: a stage whose twips the
// frame rectangle cannot express, or so many images (16-bit character ids and
// depths) or frames (images x frames per image) that their counts would wrap.
bool CanRepresent(const Slides& slides);

// Appends every slide to the movie, in list order; the files given in
// slides are taken.
void AddSlides(SwfMovie& movie, Slides& slides);

// Writes the whole show to the file at path (replaced only once it is
// whole), on a black background at the frame rate. False when the show
// cannot be represented or the file could not be started; a failure while
// writing leaves the path as it was.
bool WriteShow(const char16_t* path, Slides& slides, std::uint8_t frameRate);
// The same through a movie of the caller's, whose store makes the file (a
// swf::MemoryStore keeps it in memory): path is the store's to take.
bool WriteShow(SwfMovie& movie, const char16_t* path, Slides& slides, std::uint8_t frameRate);

}  // namespace slideshow
