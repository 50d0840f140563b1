#include "gfx/Shaper.h"

#include <string>
#include <unordered_map>
#include <utility>

#include <hb.h>

#include "gfx/FaceSlots.h"
#include "gfx/Owned.h"

namespace gfx {
namespace {

using HbFontPtr = Owned<hb_font_t, hb_font_destroy>;
using HbBufferPtr = Owned<hb_buffer_t, hb_buffer_destroy>;
using HbFacePtr = Owned<hb_face_t, hb_face_destroy>;
using HbBlobPtr = Owned<hb_blob_t, hb_blob_destroy>;

}  // namespace

struct Shaper::Impl {
  // A slot's HarfBuzz font, with what its measuring call is handed.
  struct SlotFont {
    const Impl* shaper = nullptr;
    std::size_t slot = 0;
    HbFontPtr font;
  };

  FaceSlots& slots;
  AdvanceOf advance;
  void* owner;
  std::vector<std::unique_ptr<SlotFont>> fonts;  // by slot, made when first asked
  // The buffer that items are shaped in, kept for the next one.
  HbBufferPtr buffer{hb_buffer_create()};
  // Items shaped so far: by slot, direction, script, ends of text, and the
  // item with its context; up to kMaxShapedBytes.
  std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shaped;
  std::size_t shapedBytes = 0;
  std::u32string key;  // the key being looked up, kept for its memory

  Impl(FaceSlots& s, AdvanceOf a, void* o) : slots(s), advance(a), owner(o) {}

  // The slot's HarfBuzz font: the face's own tables and outlines at the
  // face's size, measured with the advances its glyphs are drawn with
  // (hinted, and emboldened where the face is), so that shaped text and its
  // glyphs agree. The font file is HarfBuzz's own (mapped, read by its
  // OpenType functions, which look characters up faster than FreeType's and
  // share nothing with the FreeType face), scaled to the face's size in
  // 1/64 pixel.
  hb_font_t* Font(std::size_t slot) {
    if (slot >= fonts.size()) fonts.resize(slot + 1);
    if (fonts[slot]) return fonts[slot]->font.get();
    SizedFace* sized = slots.Sized(slot);
    if (sized == nullptr) return nullptr;
    const FT_Face ft = sized->face.get();
    const HbBlobPtr file(hb_blob_create_from_file(sized->match.file.c_str()));
    const HbFacePtr face(hb_face_create(file.get(), static_cast<unsigned>(sized->match.index)));
    const HbFontPtr parent(hb_font_create(face.get()));
    const auto scale = [&](FT_Fixed factor) {
      return static_cast<int>((static_cast<std::int64_t>(factor) * ft->units_per_EM + 0x8000) >>
                              16);
    };
    hb_font_set_scale(parent.get(), scale(ft->size->metrics.x_scale),
                      scale(ft->size->metrics.y_scale));
    hb_font_set_ppem(parent.get(), ft->size->metrics.x_ppem, ft->size->metrics.y_ppem);
    auto made = std::make_unique<SlotFont>(SlotFont{this, slot, HbFontPtr(nullptr)});
    made->font.reset(hb_font_create_sub_font(parent.get()));
    // The face, and so its data, lives as long as the font.
    hb_font_set_funcs(made->font.get(), AdvanceFuncs(), made.get(), nullptr);
    fonts[slot] = std::move(made);
    return fonts[slot]->font.get();
  }

  // A HarfBuzz font's own functions, but for its advances: the drawn ones.
  static hb_font_funcs_t* AdvanceFuncs() {
    static hb_font_funcs_t* const funcs = [] {
      hb_font_funcs_t* made = hb_font_funcs_create();
      hb_font_funcs_set_glyph_h_advance_func(
          made,
          [](hb_font_t*, void* data, hb_codepoint_t glyph, void*) -> hb_position_t {
            const auto* font = static_cast<const SlotFont*>(data);
            return font->shaper->advance(font->shaper->owner, font->slot, glyph) * 64;
          },
          nullptr, nullptr);
      hb_font_funcs_make_immutable(made);
      return made;
    }();
    return funcs;
  }
};

Shaper::Shaper(FaceSlots& slots, AdvanceOf advance, void* owner)
    : impl_(std::make_unique<Impl>(slots, advance, owner)) {}
Shaper::~Shaper() = default;

Shaper::Context Shaper::ContextOf(std::span<const std::uint32_t> line, std::size_t start,
                                  std::size_t length) {
  Context context{start, start + length};
  for (std::size_t n = 0; n < kContext && context.first > 0; ++n) {
    if (line[--context.first] == U' ') break;
  }
  for (std::size_t n = 0; n < kContext && context.last < line.size(); ++n) {
    if (line[context.last++] == U' ') break;
  }
  return context;
}

void Shaper::Shape(std::size_t slot, std::span<const std::uint32_t> line, std::size_t start,
                   std::size_t length, bool rightToLeft, std::uint32_t script,
                   std::vector<ShapedGlyph>& out) {
  if (length == 0) return;
  const Context context = ContextOf(line, start, length);
  const bool beginning = start == 0, end = start + length == line.size();
  std::u32string& key = impl_->key;
  key.assign({static_cast<char32_t>(slot), rightToLeft ? U'r' : U'l', static_cast<char32_t>(script),
              static_cast<char32_t>((beginning ? 1 : 0) | (end ? 2 : 0)),
              static_cast<char32_t>(start - context.first), static_cast<char32_t>(length)});
  for (std::size_t i = context.first; i < context.last; ++i) key += static_cast<char32_t>(line[i]);
  if (const auto found = impl_->shaped.find(key); found != impl_->shaped.end()) {
    out.insert(out.end(), found->second.begin(), found->second.end());
    return;
  }
  hb_font_t* const font = impl_->Font(slot);
  if (font == nullptr) return;
  hb_buffer_t* const buffer = impl_->buffer.get();
  hb_buffer_clear_contents(buffer);
  // Lines are far shorter than HarfBuzz's int offsets (999 characters).
  const auto offset = static_cast<unsigned>(start - context.first);
  hb_buffer_add_utf32(buffer, line.data() + context.first,
                      static_cast<int>(context.last - context.first), offset,
                      static_cast<int>(length));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
  // No language: the text is shaped alike whatever the process's locale.
  hb_buffer_set_flags(buffer,
                      static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES |
                                                     (beginning ? HB_BUFFER_FLAG_BOT : 0) |
                                                     (end ? HB_BUFFER_FLAG_EOT : 0)));
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
  const std::size_t first = out.size();
  for (unsigned i = 0; i < count; ++i) {
    out.push_back({info[i].codepoint, info[i].cluster - offset, position[i].x_advance,
                   position[i].x_offset, position[i].y_offset});
  }
  // Kept while the budget lasts: the key, the glyphs, and a node's share.
  const std::size_t cost = (key.size() + 1) * sizeof(char32_t) + count * sizeof(ShapedGlyph) +
                           sizeof(decltype(impl_->shaped)::value_type) + 4 * sizeof(void*);
  if (impl_->shapedBytes + cost <= kMaxShapedBytes) {
    impl_->shapedBytes += cost;
    impl_->shaped.emplace(
        key, std::vector<ShapedGlyph>(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()));
  }
}

}  // namespace gfx
