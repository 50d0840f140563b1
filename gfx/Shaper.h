// Text shaped by HarfBuzz in the faces of a font's slots (FaceSlots): one
// HarfBuzz font per slot, made at the slot's first run, one buffer, and the
// words shaped so far. Internal to the graphics layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gfx {

class FaceSlots;

struct ShapedGlyph {
  std::uint32_t index = 0;   // glyph of the slot's face
  std::size_t cluster = 0;   // the first code point of the item it stands for
  std::int64_t advance = 0;  // pen movement, 1/64 pixel
  std::int64_t offsetX = 0;  // from the pen, 1/64 pixel
  std::int64_t offsetY = 0;  // up from the baseline, 1/64 pixel
};

class Shaper {
 public:
  // The advance, in pixels, that glyph `index` of the slot's face is drawn
  // with, which shaping measures with too.
  using AdvanceOf = std::int32_t (*)(void* owner, std::size_t slot, std::uint32_t index);
  Shaper(FaceSlots& slots, AdvanceOf advance, void* owner);
  ~Shaper();
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // HarfBuzz sees at most this many code points of context on each side of
  // an item (its buffer's context length).
  static constexpr std::size_t kContext = 5;
  // Items shaped before are taken from a cache of up to this many bytes.
  static constexpr std::size_t kMaxShapedBytes = std::size_t{1} << 20;

  // Shapes line[start, start + length) as the item, with the line around
  // it as context (so that letters join across a change of face), in the
  // slot's face: the OpenType script given (an ISO 15924 tag), right to
  // left or left to right; beginning and end of text only at the line's
  // own ends. Appends the glyphs in visual order, left to right, their
  // clusters counted from the item's start, their advances those the glyph
  // cache draws with. Default-ignorable characters give no glyph.
  void Shape(std::size_t slot, std::span<const std::uint32_t> line, std::size_t start,
             std::size_t length, bool rightToLeft, std::uint32_t script,
             std::vector<ShapedGlyph>& out);

  // The context kept of the line for an item: from the item out to the
  // nearest plain space (which is kept: nothing joins across it, so what
  // lies beyond cannot change the item) or kContext code points, whichever
  // is nearer. [first, last) of the line.
  struct Context {
    std::size_t first = 0;
    std::size_t last = 0;
  };
  static Context ContextOf(std::span<const std::uint32_t> line, std::size_t start,
                           std::size_t length);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
