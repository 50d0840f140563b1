#include "gfx/ComplexText.h"

#include <algorithm>
#include <optional>

#include <fribidi.h>
#include <hb.h>

#include "gfx/FontFace.h"
#include "gfx/FontMatch.h"
#include "gfx/TextLayout.h"

namespace gfx {
namespace {

hb_unicode_funcs_t* Unicode() { return hb_unicode_funcs_get_default(); }

bool IsMark(std::uint32_t c) {
  switch (hb_unicode_general_category(Unicode(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
  }
}

// Characters that draw nothing in shaped text (joiners, variation
// selectors, other format characters): no face need hold them.
bool IsIgnorable(std::uint32_t c) {
  return IsFormatCharacter(c) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Scripts whose characters each stand in a cell of their own, in order.
bool IsSimpleScript(hb_script_t script, std::uint32_t c) {
  switch (script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_YI:
    case HB_SCRIPT_ETHIOPIC:
    case HB_SCRIPT_CHEROKEE:
    case HB_SCRIPT_CANADIAN_SYLLABICS:
    case HB_SCRIPT_OGHAM:
    case HB_SCRIPT_RUNIC:
    case HB_SCRIPT_BRAILLE: return true;
    case HB_SCRIPT_HANGUL:
      // Syllables and compatibility letters stand alone; conjoining jamo
      // combine into syllables.
      return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F) ||
             (c >= 0xFFA0 && c <= 0xFFDC);
    default: return false;
  }
}

bool IsSimpleCharacter(std::uint32_t c) {
  // CJK ideographs and Hangul syllables, the bulk of East Asian text.
  if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3)) return true;
  if (IsMark(c)) return false;
  const FriBidiCharType type = fribidi_get_bidi_type(c);
  if (FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type) ||
      type == FRIBIDI_TYPE_AN)
    return false;
  return IsSimpleScript(hb_unicode_script(Unicode(), c), c);
}

bool IsScriptless(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Whether the face at the slot draws the whole cluster: the character it
// composes to with its marks (as the shaper composes them where the face
// has the result: e and U+0301 are é), and every mark that composes with
// nothing.
bool Holds(FontFace& face, std::size_t slot, std::span<const std::uint32_t> cluster) {
  // Most often every mark is drawn from the base's own face anyway.
  if (std::all_of(cluster.begin(), cluster.end(),
                  [&](std::uint32_t c) { return IsIgnorable(c) || face.SlotOf(c) == slot; }))
    return true;
  hb_codepoint_t composed = cluster.front();
  for (const std::uint32_t c : cluster.subspan(1)) {
    hb_codepoint_t pair = 0;
    if (IsIgnorable(c)) continue;
    if (hb_unicode_compose(Unicode(), composed, c, &pair)) {
      composed = pair;
      continue;
    }
    if (!face.SlotHas(slot, c)) return false;
  }
  return face.SlotHas(slot, composed);
}

// The face slot of each code point: a cluster (a character and the marks
// and joiners after it) in the first face that holds all of it, else each
// character in the face that draws it alone; a format character no face
// draws goes with the character before it (or after it, at the start), so
// that it splits no run.
std::vector<std::size_t> Slots(FontFace& face, std::span<const std::uint32_t> text) {
  std::vector<std::optional<std::size_t>> found(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    while (end < text.size() && (IsMark(text[end]) || IsIgnorable(text[end]))) ++end;
    const std::optional<std::size_t> base = face.SlotOf(text[i]);
    std::optional<std::size_t> whole;
    if (end - i > 1 && base) {
      // The faces before the base's own lack the base.
      const std::span<const std::uint32_t> cluster = text.subspan(i, end - i);
      if (Holds(face, *base, cluster)) whole = base;
      for (std::size_t slot = *base + 1; !whole && slot < face.Slots(); ++slot) {
        if (Holds(face, slot, cluster)) whole = slot;
      }
    }
    found[i] = base;
    for (std::size_t k = i + 1; k < end; ++k) found[k] = whole ? whole : face.SlotOf(text[k]);
    if (whole) found[i] = whole;
    i = end;
  }
  std::vector<std::size_t> slots(text.size(), FontFace::kPrimary);
  const auto first =
      std::find_if(found.begin(), found.end(), [](const auto& slot) { return slot.has_value(); });
  std::size_t last = first != found.end() ? **first : FontFace::kPrimary;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (found[i]) last = *found[i];
    slots[i] = last;
  }
  return slots;
}

// A stretch of a run that is shaped as one item, with the line around it
// as context: a word, or a space between words. Nothing joins, reorders or
// kerns across a plain space, and words recur, so each (with its context
// up to the spaces around it) is shaped once and then found in the face's
// cache.
struct Piece {
  std::size_t start = 0;
  std::size_t end = 0;
};

// A space that a mark or joiner follows is that mark's base, and stays
// with the word after it.
bool SplitsAt(std::span<const std::uint32_t> text, std::size_t i, std::size_t end) {
  return text[i] == U' ' && !(i + 1 < end && (IsMark(text[i + 1]) || IsIgnorable(text[i + 1])));
}

void Pieces(std::span<const std::uint32_t> text, std::size_t start, std::size_t end,
            std::vector<Piece>& pieces) {
  pieces.clear();
  for (std::size_t i = start; i < end;) {
    std::size_t next = i + 1;
    if (!SplitsAt(text, i, end)) {
      while (next < end && !SplitsAt(text, next, end)) ++next;
    }
    pieces.push_back({i, next});
    i = next;
  }
}

}  // namespace

bool IsSimpleText(std::u16string_view line) {
  // Latin-1 and the Latin letters up to the combining marks, at a glance:
  // sixteen units a step, without a branch each.
  constexpr std::size_t kStep = 16;
  std::size_t i = 0;
  for (; i + kStep <= line.size(); i += kStep) {
    bool beyond = false;
    for (std::size_t k = 0; k < kStep; ++k) beyond |= line[i + k] >= 0x0300;
    if (beyond) break;
  }
  while (i < line.size() && line[i] < 0x0300) ++i;
  while (i < line.size()) {
    if (!IsSimpleCharacter(NextCodePoint(line, i))) return false;
  }
  return true;
}

std::vector<std::uint32_t> CodePoints(std::u16string_view line) {
  std::vector<std::uint32_t> text;
  text.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) text.push_back(NextCodePoint(line, i));
  return text;
}

bool StartsRightToLeft(std::u16string_view line) {
  // Isolates open and not yet closed; what they hold does not count.
  std::size_t isolates = 0;
  for (std::size_t i = 0; i < line.size();) {
    const FriBidiCharType type = fribidi_get_bidi_type(NextCodePoint(line, i));
    if (type == FRIBIDI_TYPE_PDI) {
      if (isolates > 0) --isolates;
    } else if (FRIBIDI_IS_ISOLATE(type)) {
      ++isolates;
    } else if (isolates == 0 && type == FRIBIDI_TYPE_LTR) {
      return false;
    } else if (isolates == 0 && (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL)) {
      return true;
    }
  }
  return false;
}

std::vector<std::uint8_t> BidiLevels(std::span<const std::uint32_t> text, bool rightToLeft) {
  std::vector<std::uint8_t> result(text.size(), 0);
  const auto length = static_cast<FriBidiStrIndex>(text.size());
  std::vector<FriBidiCharType> types(text.size());
  fribidi_get_bidi_types(text.data(), length, types.data());
  // Without a right-to-left character, an Arabic number or an explicit
  // embedding, override or isolate, a left-to-right paragraph is level 0
  // throughout (its European digits follow the paragraph's own L).
  if (!rightToLeft && std::none_of(types.begin(), types.end(), [](FriBidiCharType type) {
        return FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type) ||
               type == FRIBIDI_TYPE_AN;
      }))
    return result;
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
  FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // 0 when FriBidi runs out of memory: the line then stays at level 0.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                          levels.data()) != 0)
    std::copy(levels.begin(), levels.end(), result.begin());
  return result;
}

std::vector<std::uint32_t> Scripts(std::span<const std::uint32_t> text) {
  std::vector<std::uint32_t> scripts(text.size(), HB_SCRIPT_COMMON);
  // The opening brackets met and not yet closed, by bracket and place: a
  // closing bracket takes the script of its pair (the innermost open one of
  // its kind, those opened after it dropped), as the pair reads as one. As
  // deep as the bidirectional algorithm pairs them (63).
  struct Open {
    FriBidiChar bracket;
    std::size_t at;
  };
  std::vector<Open> open;
  constexpr std::size_t kMaxOpen = 63;
  bool seenReal = false;
  hb_script_t current = HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const hb_script_t script = hb_unicode_script(Unicode(), text[i]);
    if (!IsScriptless(script)) {
      // What stands before the first character of a script takes that script.
      if (!seenReal) std::fill_n(scripts.begin(), i, script);
      seenReal = true;
      current = script;
      scripts[i] = current;
      continue;
    }
    scripts[i] = current;
    const FriBidiBracketType bracket = fribidi_get_bracket(text[i]);
    if (script != HB_SCRIPT_COMMON || bracket == FRIBIDI_NO_BRACKET) continue;
    if (FRIBIDI_IS_BRACKET_OPEN(bracket)) {
      if (open.size() < kMaxOpen) open.push_back({FRIBIDI_BRACKET_ID(bracket), i});
      continue;
    }
    const auto pair = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) {
      return o.bracket == FRIBIDI_BRACKET_ID(bracket);
    });
    if (pair == open.rend()) continue;
    scripts[i] = scripts[pair->at];
    open.erase(std::prev(pair.base()), open.end());
  }
  return scripts;
}

std::vector<TextRun> VisualRuns(std::span<const std::uint8_t> levels,
                                std::span<const std::uint32_t> scripts,
                                std::span<const std::size_t> slots) {
  std::vector<TextRun> runs;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (runs.empty() || levels[i] != runs.back().level || scripts[i] != runs.back().script ||
        slots[i] != runs.back().slot) {
      runs.push_back({i, 0, levels[i], scripts[i], slots[i]});
    }
    ++runs.back().length;
  }
  if (runs.empty()) return runs;
  // From the highest level down to the lowest odd one, every stretch of
  // runs at that level or above is reversed.
  const auto [lowest, highest] =
      std::minmax_element(runs.begin(), runs.end(),
                          [](const TextRun& a, const TextRun& b) { return a.level < b.level; });
  const std::uint8_t lowestOdd = static_cast<std::uint8_t>(lowest->level | 1);
  for (unsigned level = highest->level; level >= lowestOdd; --level) {
    for (auto from = runs.begin(); from != runs.end();) {
      if (from->level < level) {
        ++from;
        continue;
      }
      const auto to =
          std::find_if(from, runs.end(), [&](const TextRun& run) { return run.level < level; });
      std::reverse(from, to);
      from = to;
    }
  }
  return runs;
}

ShapedLine ShapeLine(FontFace& face, std::u16string_view line, bool paragraphRightToLeft) {
  const std::vector<std::uint32_t> text = CodePoints(line);
  const std::vector<std::uint8_t> levels = BidiLevels(text, paragraphRightToLeft);
  const std::vector<std::uint32_t> scripts = Scripts(text);
  const std::vector<std::size_t> slots = Slots(face, text);
  ShapedLine shaped;
  std::vector<Piece> pieces;
  std::vector<FontFace::ShapedGlyph> glyphs;
  std::size_t stacked = 0;  // glyphs of the current cluster so far
  const std::span<const std::uint32_t> all(text);
  for (const TextRun& visual : VisualRuns(levels, scripts, slots)) {
    const bool rightToLeft = (visual.level & 1) != 0;
    Pieces(all, visual.start, visual.start + visual.length, pieces);
    // A right-to-left run's last word stands leftmost.
    if (rightToLeft) std::reverse(pieces.begin(), pieces.end());
    for (const Piece& piece : pieces) {
      glyphs.clear();
      face.Shape(visual.slot, all, piece.start, piece.end - piece.start, rightToLeft, visual.script,
                 glyphs);
      for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const FontFace::ShapedGlyph& glyph = glyphs[i];
        // The glyphs of a cluster stand together; past kMaxClusterGlyphs
        // they are not drawn, though they advance as shaped.
        stacked = i > 0 && glyph.cluster == glyphs[i - 1].cluster ? stacked + 1 : 1;
        if (stacked <= kMaxClusterGlyphs) {
          shaped.glyphs.push_back({visual.slot, glyph.index, piece.start + glyph.cluster,
                                   shaped.width + glyph.offsetX, glyph.offsetY, shaped.width,
                                   glyph.advance});
        }
        shaped.width += glyph.advance;
      }
    }
  }
  return shaped;
}

}  // namespace gfx
