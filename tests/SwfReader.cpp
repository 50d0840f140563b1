/*
 * Decodes SWF bytes into plain structs in two layers: a byte cursor for whole numbers and a bit
 * cursor on top of it for packed records. ParseFile splits a movie into tags, and a tag's body
 * then goes to the parser for its kind. Each parser starts its own cursor at the front of the
 * bytes it is given and checks that nothing is left over. Every fault ends in Fail, so a returned
 * struct means that the whole input was read.
 */
#include "tests/SwfReader.h"

#include <iterator>
#include <stdexcept>

namespace swfread {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Little-endian cursor over bytes it does not own, which must outlive it. U8 holds the bounds
// check that U16 and U32 rely on. Seek checks nothing, and Left would wrap round for a position
// past the end, so callers compare a length with Left before they seek.
class ByteReader {
 public:
  ByteReader(const Bytes& bytes, std::size_t pos = 0) : bytes_(bytes), pos_(pos) {}
  std::uint8_t U8() {
    if (pos_ >= bytes_.size()) Fail("read past the end at byte " + std::to_string(pos_));
    return bytes_[pos_++];
  }
  std::uint16_t U16() {
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | U8() << 8);
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    return lo | static_cast<std::uint32_t>(U16()) << 16;
  }
  std::size_t Pos() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos; }
  std::size_t Left() const { return bytes_.size() - pos_; }

 private:
  const Bytes& bytes_;
  std::size_t pos_;
};

// MSB-first bit fields over a byte reader; Align drops the rest of a byte.
class BitReader {
 public:
  explicit BitReader(ByteReader& bytes) : bytes_(bytes) {}
  std::uint32_t U(unsigned n) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
      // A byte is fetched only when a bit of it is needed, so after Align the byte reader stands
      // right behind the packed record and can read on from there.
      if (left_ == 0) {
        current_ = bytes_.U8();
        left_ = 8;
      }
      --left_;
      v = v << 1 | ((current_ >> left_) & 1u);
    }
    return v;
  }
  std::int32_t S(unsigned n) {
    // A zero-width field takes no bits and has no sign bit to look at; the shift below needs n of
    // at least 1.
    if (n == 0) return 0;
    const std::uint32_t v = U(n);
    // Two's complement in n bits: with n = 5, 11101 is 29, its top bit is set, and 29 - 32 gives
    // -3.
    const std::int64_t value = (v >> (n - 1)) & 1u ? static_cast<std::int64_t>(v) - (std::int64_t{1} << n) : v;
    return static_cast<std::int32_t>(value);
  }
  // The padding bits must be zero.
  void Align() {
    // The unread bits are the low left_ bits of the byte: with 3 left the mask is 111.
    if (left_ != 0 && (current_ & ((1u << left_) - 1)) != 0) Fail("non-zero padding bits");
    left_ = 0;
  }

 private:
  ByteReader& bytes_;
  std::uint8_t current_ = 0;
  unsigned left_ = 0;
};

// One 5-bit width serves all four fields. With 15 bits each the record has 5 + 60 = 65 bits and so
// fills 9 bytes.
Rect ReadRect(ByteReader& bytes) {
  BitReader bits(bytes);
  const unsigned n = bits.U(5);
  Rect r;
  r.nbits = n;
  r.xmin = bits.S(n);
  r.xmax = bits.S(n);
  r.ymin = bits.S(n);
  r.ymax = bits.S(n);
  bits.Align();
  return r;
}

// Scale and rotation each have a flag bit, and their width and values are there only when it is
// set; the translation always follows, though its width may be 0.
Matrix ReadMatrix(ByteReader& bytes) {
  BitReader bits(bytes);
  Matrix m;
  if ((m.hasScale = bits.U(1) == 1)) {
    const unsigned n = m.scaleBits = bits.U(5);
    m.scaleX = bits.S(n);
    m.scaleY = bits.S(n);
  }
  if ((m.hasRotate = bits.U(1) == 1)) {
    const unsigned n = m.rotateBits = bits.U(5);
    m.rotateSkew0 = bits.S(n);
    m.rotateSkew1 = bits.S(n);
  }
  const unsigned n = m.translateBits = bits.U(5);
  m.translateX = bits.S(n);
  m.translateY = bits.S(n);
  bits.Align();
  return m;
}

Cxform ReadCxformWithAlpha(ByteReader& bytes) {
  BitReader bits(bytes);
  Cxform c;
  c.hasAdd = bits.U(1) == 1;
  c.hasMult = bits.U(1) == 1;
  c.nbits = bits.U(4);
  // The add flag comes before the multiply flag, but the multiply terms come before the add terms.
  // A missing group keeps its defaults, which change nothing: 256 to multiply by, 0 to add.
  if (c.hasMult)
    for (int i = 0; i < 4; ++i) c.terms[i] = bits.S(c.nbits);
  if (c.hasAdd)
    for (int i = 4; i < 8; ++i) c.terms[i] = bits.S(c.nbits);
  bits.Align();
  return c;
}

// Runs one of the record readers above over a complete byte string and refuses leftovers, which a
// reader alone would not notice since it stops at the end of its record.
template <typename Record>
Record ReadWhole(const Bytes& bytes, Record (*read)(ByteReader&), const char* what) {
  ByteReader in(bytes);
  Record record = read(in);
  if (in.Left() != 0) Fail(std::to_string(in.Left()) + " bytes after the " + what + " record");
  return record;
}

std::size_t ReadStyleCount(ByteReader& bytes) {
  const std::size_t count = bytes.U8();
  // 0xFF announces a 16-bit count: FF 2C 01 means 300 styles.
  return count == 0xFF ? bytes.U16() : count;
}

void ReadRgba(ByteReader& bytes, std::uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = bytes.U8();
}

}  // namespace

File ParseFile(const Bytes& bytes) {
  ByteReader in(bytes);
  // The size check comes first, as it makes the three signature bytes and the 8 bytes up to the
  // end of the length field readable.
  if (bytes.size() < 8 || bytes[0] != 'F' || bytes[1] != 'W' || bytes[2] != 'S') Fail("no FWS signature");
  in.Seek(3);
  File file;
  file.version = in.U8();
  file.fileLength = in.U32();
  if (file.fileLength != bytes.size()) {
    Fail("file length field " + std::to_string(file.fileLength) + " but " + std::to_string(bytes.size()) + " bytes");
  }
  file.frame = ReadRect(in);
  file.frameRate = in.U16();
  file.frameCount = in.U16();
  for (;;) {
    const std::uint16_t word = in.U16();
    Tag tag;
    // The code takes the upper 10 bits and the length the lower 6: bytes 43 02 give 0x0243, code 9
    // with 3 bytes. A length of 0x3F means that a 32-bit length follows.
    tag.code = word >> 6;
    std::size_t length = word & 0x3F;
    if (length == 0x3F) {
      tag.longForm = true;
      length = in.U32();
    }
    if (length > in.Left()) Fail("tag " + std::to_string(tag.code) + " runs past the end of the file");
    // The End tag is the only normal way out of the loop; without one, the next U16 runs past the
    // end and throws.
    if (tag.code == 0) {
      if (length != 0) Fail("End tag with a body");
      if (in.Left() != 0) Fail("bytes after the End tag");
      return file;
    }
    tag.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(in.Pos()),
                    bytes.begin() + static_cast<std::ptrdiff_t>(in.Pos() + length));
    in.Seek(in.Pos() + length);
    file.tags.push_back(std::move(tag));
  }
}

Shape ParseDefineShape3(const Bytes& body, std::size_t* trailingZeros) {
  ByteReader in(body);
  Shape shape;
  shape.id = in.U16();
  shape.bounds = ReadRect(in);
  const std::size_t fills = ReadStyleCount(in);
  for (std::size_t i = 0; i < fills; ++i) {
    FillStyle fill;
    fill.kind = in.U8();
    if (fill.kind == 0x00) {
      ReadRgba(in, fill.rgba);
    } else if (fill.kind == 0x10 || fill.kind == 0x12) {
      fill.matrix = ReadMatrix(in);
      const unsigned count = in.U8();
      for (unsigned g = 0; g < count; ++g) {
        fill.gradientRatios.push_back(in.U8());
        std::uint8_t rgba[4];
        ReadRgba(in, rgba);
        fill.gradientColours.push_back(rgba[0] | rgba[1] << 8 | rgba[2] << 16 |
                                       static_cast<std::uint32_t>(rgba[3]) << 24);
      }
    } else if (fill.kind >= 0x40 && fill.kind <= 0x43) {
      fill.bitmapId = in.U16();
      fill.matrix = ReadMatrix(in);
    } else {
      Fail("unknown fill style kind " + std::to_string(fill.kind));
    }
    shape.fills.push_back(fill);
  }
  const std::size_t lines = ReadStyleCount(in);
  for (std::size_t i = 0; i < lines; ++i) {
    LineStyle line;
    line.width = in.U16();
    ReadRgba(in, line.rgba);
    shape.lines.push_back(line);
  }
  // 0x21 means 2 bits for each fill index and 1 for each line index.
  const std::uint8_t styleBits = in.U8();
  shape.fillBits = styleBits >> 4;
  shape.lineBits = styleBits & 0x0F;
  const unsigned fillBits = shape.fillBits, lineBits = shape.lineBits;
  // One bit reader serves all the records, because they follow each other without padding; a new
  // one for each would drop the bits left in the current byte.
  BitReader bits(in);
  for (;;) {
    ShapeRecord r;
    if (bits.U(1) == 0) {
      const std::uint32_t flags = bits.U(5);
      if (flags == 0) break;  // end record
      if (flags & 0x10) Fail("new styles are never written");
      r.kind = ShapeRecord::StyleChange;
      r.hasLine = flags & 0x08;
      r.hasFill1 = flags & 0x04;
      r.hasFill0 = flags & 0x02;
      r.moves = flags & 0x01;
      if (r.moves) {
        const unsigned n = r.bits = bits.U(5);
        r.values[0] = bits.S(n);
        r.values[1] = bits.S(n);
      }
      // The indexes follow in the order fill0, fill1, line, the reverse of the order of their
      // flags from the top bit down.
      if (r.hasFill0) r.fill0 = bits.U(fillBits);
      if (r.hasFill1) r.fill1 = bits.U(fillBits);
      if (r.hasLine) r.line = bits.U(lineBits);
      // Indexes count from 1 and 0 stands for no style, so with 2 fills the values 0, 1 and 2 pass
      // and 3 fails.
      if ((r.hasFill0 && r.fill0 > fills) || (r.hasFill1 && r.fill1 > fills) || (r.hasLine && r.line > lines)) {
        Fail("style index beyond the style arrays");
      }
    } else if (bits.U(1) == 1) {
      r.kind = ShapeRecord::Straight;
      // The width is stored less 2, so the 4 bits cover 2 to 17.
      const unsigned n = r.bits = bits.U(4) + 2;
      r.generalLine = bits.U(1) == 1;
      if (r.generalLine) {
        r.values[0] = bits.S(n);
        r.values[1] = bits.S(n);
      } else {
        r.values[bits.U(1)] = bits.S(n);  // vertical flag picks the axis
      }
    } else {
      r.kind = ShapeRecord::Curved;
      const unsigned n = r.bits = bits.U(4) + 2;
      // Control point x and y, then anchor x and y, each pair relative to the point before it.
      for (std::int32_t& v : r.values) v = bits.S(n);
    }
    shape.records.push_back(r);
  }
  bits.Align();
  // This loop uses up the zeros, so the check after it can fail only when the caller did not ask
  // for them.
  if (trailingZeros != nullptr) {
    *trailingZeros = in.Left();
    while (in.Left() != 0) {
      if (in.U8() != 0) Fail("non-zero byte after the end record of shape " + std::to_string(shape.id));
    }
  }
  if (in.Left() != 0)
    Fail(std::to_string(in.Left()) + " bytes after the end record of shape " + std::to_string(shape.id));
  return shape;
}

// The optional fields follow in the order of their flag bits, lowest first, so the tests below
// must keep this order.
Placement ParsePlaceObject2(const Bytes& body) {
  ByteReader in(body);
  Placement p;
  p.flags = in.U8();
  p.depth = in.U16();
  if (p.flags & 0x02) p.characterId = in.U16();
  if (p.flags & 0x04) p.matrix = ReadMatrix(in);
  if (p.flags & 0x08) {
    const Cxform c = ReadCxformWithAlpha(in);
    p.colourTransform = std::vector<std::int32_t>(std::begin(c.terms), std::end(c.terms));
  }
  if (p.flags & 0x10) p.ratio = in.U16();
  if (p.flags & 0x20) {
    std::string name;
    for (char c; (c = static_cast<char>(in.U8())) != 0;) name += c;
    p.name = name;
  }
  if (p.flags & 0xC0) Fail("clip depth and clip actions are never written");
  if (in.Left() != 0) Fail("bytes left in PlaceObject2");
  return p;
}

Bitmap ParseDefineBitsJPEG2(const Bytes& body) {
  // 2 bytes of id, 4 of prefix and 2 of final marker make 8, so the range copied below is never
  // negative; at exactly 8 it is empty.
  if (body.size() < 8) Fail("DefineBitsJPEG2 too short");
  ByteReader in(body);
  Bitmap bitmap;
  bitmap.id = in.U16();
  if (body[2] != 0xFF || body[3] != 0xD9 || body[4] != 0xFF || body[5] != 0xD8) Fail("no EOI SOI prefix");
  if (body[body.size() - 2] != 0xFF || body.back() != 0xD9) Fail("no final EOI");
  bitmap.jpeg.assign(body.begin() + 6, body.end() - 2);
  return bitmap;
}

Rect ParseRect(const Bytes& bytes) { return ReadWhole(bytes, ReadRect, "RECT"); }
Matrix ParseMatrix(const Bytes& bytes) { return ReadWhole(bytes, ReadMatrix, "MATRIX"); }
Cxform ParseCxformWithAlpha(const Bytes& bytes) { return ReadWhole(bytes, ReadCxformWithAlpha, "CXFORMWITHALPHA"); }

std::vector<Action> ParseActionRecords(const Bytes& bytes) {
  ByteReader in(bytes);
  std::vector<Action> actions;
  for (;;) {
    Action action;
    action.code = in.U8();
    // The end flag is not added to the list.
    if (action.code == 0) break;
    if (action.code >= 0x80) {
      const std::size_t length = in.U16();
      if (length > in.Left()) Fail("action record runs past the end");
      for (std::size_t i = 0; i < length; ++i) action.data.push_back(in.U8());
    }
    actions.push_back(std::move(action));
  }
  if (in.Left() != 0) Fail(std::to_string(in.Left()) + " bytes after the action end flag");
  return actions;
}

// A curve counts with both its control and its anchor deltas, and moves are left out. A straight
// edge of 10, 0 and a curve of 0, 5, -10, -5 sum to 0, 0.
std::pair<std::int64_t, std::int64_t> EdgeSum(const Shape& shape) {
  std::int64_t x = 0, y = 0;
  for (const ShapeRecord& r : shape.records) {
    if (r.kind == ShapeRecord::Straight) {
      x += r.values[0];
      y += r.values[1];
    } else if (r.kind == ShapeRecord::Curved) {
      x += std::int64_t{r.values[0]} + r.values[2];
      y += std::int64_t{r.values[1]} + r.values[3];
    }
  }
  return {x, y};
}

}  // namespace swfread
