// Fonts found by fontconfig.
//
// What lives here across calls, for the life of the process, and its bounds:
// - Font resolutions (MatchFont): one entry, a file path, per face name,
//   weight and italic flag asked for. Not bounded by count: the requests are
//   few (Text2BMP asks for one font).
// - Fallback chains (FallbackChain::For), one per such request, built at its
//   first use: at most kMaxFaces faces with their character sets, and the
//   answers found so far, one byte per code point in blocks of 256, at most
//   about 1.1 MiB when every code point has been asked for.
#include "gfx/FontMatch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

#include <fontconfig/fontconfig.h>

namespace gfx {
namespace {

struct PatternDestroy {
  void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDestroy>;
struct FontSetDestroy {
  void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDestroy>;
struct CharSetDestroy {
  void operator()(FcCharSet* set) const noexcept { FcCharSetDestroy(set); }
};
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDestroy>;

// Families that fontconfig binds strongly to the request: the name asked for
// and its same-metric stand-ins. Weak bindings are mere fallbacks.
bool IsStronglyBound(FcPattern* request, const FcChar8* family) {
  FcPatternIter iter;
  FcPatternIterStart(request, &iter);
  if (!FcPatternFindIter(request, &iter, FC_FAMILY)) return false;
  const int count = FcPatternIterValueCount(request, &iter);
  for (int i = 0; i < count; ++i) {
    FcValue value;
    FcValueBinding binding;
    if (FcPatternIterGetValue(request, &iter, i, &value, &binding) != FcResultMatch) continue;
    if (binding == FcValueBindingWeak || value.type != FcTypeString) continue;
    if (FcStrCmpIgnoreCase(value.u.s, family) == 0) return true;
  }
  return false;
}

// The request with the configuration's and the default substitutions made.
PatternPtr Request(const LogFont& font) {
  PatternPtr request(FcPatternCreate());
  if (!request) return nullptr;
  if (!font.faceName.empty()) {
    FcPatternAddString(request.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(font.faceName.c_str()));
  }
  FcPatternAddInteger(request.get(), FC_WEIGHT, FcWeightFromOpenType(RequestedWeight(font)));
  FcPatternAddInteger(request.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, request.get(), FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(request.get());
  return request;
}

// The file of a matched face and how it is styled to look as asked.
std::optional<FontMatch> MatchOf(FcPattern* match, const LogFont& font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FontMatch found;
  found.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
  const int weight = FcWeightFromOpenType(RequestedWeight(font));
  int matchedWeight = weight;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
  FcBool embolden = FcFalse;
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  found.embolden = embolden || (weight >= FC_WEIGHT_DEMIBOLD && matchedWeight < FC_WEIGHT_DEMIBOLD);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  found.oblique = font.italic && slant == FC_SLANT_ROMAN;
  return found;
}

// A face found, with its character set.
struct Resolution {
  std::optional<FontMatch> match;
  std::shared_ptr<FcCharSet> charSet;
};

// The chain substitute, default substitute, match, then a check of what was
// matched, since fontconfig always matches something.
Resolution ResolveFont(const LogFont& font) {
  const PatternPtr request = Request(font);
  if (!request) return {};
  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(nullptr, request.get(), &result));
  if (!match || result != FcResultMatch) return {};

  if (!font.faceName.empty()) {
    bool related = false;
    FcChar8* family = nullptr;
    for (int i = 0;
         !related && FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      related = IsStronglyBound(request.get(), family);
    }
    if (!related) return {};
  }
  Resolution found{MatchOf(match.get(), font), nullptr};
  FcCharSet* charSet = nullptr;
  if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charSet) == FcResultMatch)
    found.charSet.reset(FcCharSetCopy(charSet), CharSetDestroy{});
  return found;
}

std::atomic<std::size_t> chainsBuilt{0};

// Resolutions for the life of the process: fontconfig's answer does not
// change while it runs, and asking costs far more than drawing a line.
const Resolution& Resolve(const LogFont& font) {
  static std::mutex mutex;
  static std::map<RequestKey, Resolution> cache;
  const RequestKey key = RequestKeyOf(font);
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // Entries of a map stay where they are.
  return cache.emplace(key, ResolveFont(font)).first->second;
}

}  // namespace

std::int32_t RequestedWeight(const LogFont& font) {
  return font.weight == 0 ? 400 : std::clamp(font.weight, 1, 1000);
}

RequestKey RequestKeyOf(const LogFont& font) {
  return {font.faceName, RequestedWeight(font), font.italic != 0};
}

std::optional<FontMatch> MatchFont(const LogFont& font) { return Resolve(font).match; }

std::optional<std::string> FindFontFile(const LogFont& font) {
  std::optional<FontMatch> match = MatchFont(font);
  if (!match) return std::nullopt;
  return std::move(match->file);
}

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsFormatCharacter(char32_t c) {
  // General category Cf, Unicode 15.
  static constexpr std::array<std::pair<char32_t, char32_t>, 21> kRanges = {{
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  }};
  const auto after =
      std::ranges::upper_bound(kRanges, c, {}, &std::pair<char32_t, char32_t>::first);
  return after != kRanges.begin() && c <= std::prev(after)->second;
}

// The character sets of the chain's faces, and the answers found so far:
// per block of 256 code points, 0 for not yet asked, k + 1 for face k, kNone.
struct FallbackChain::Sets {
  static constexpr std::uint8_t kNone = 0xFF;
  static constexpr std::size_t kBlock = 256;
  std::vector<CharSetPtr> faces;
  mutable std::mutex mutex;
  mutable std::vector<std::unique_ptr<std::array<std::uint8_t, kBlock>>> answers;
};
static_assert(FallbackChain::kMaxFaces < FallbackChain::Sets::kNone);

FallbackChain::FallbackChain(const LogFont& font) : sets_(std::make_unique<Sets>()) {
  chainsBuilt.fetch_add(1, std::memory_order_relaxed);
  const std::optional<FontMatch> primary = MatchFont(font);
  const PatternPtr request = Request(font);
  if (!primary || !request) return;
  FcResult result = FcResultNoMatch;
  // Trimmed: a face that adds no code point to those before it is left out.
  const FontSetPtr sorted(FcFontSort(nullptr, request.get(), FcTrue, nullptr, &result));
  if (!sorted) return;
  for (int i = 0; i < sorted->nfont && faces_.size() < kMaxFaces; ++i) {
    const PatternPtr prepared(FcFontRenderPrepare(nullptr, request.get(), sorted->fonts[i]));
    if (!prepared) continue;
    std::optional<FontMatch> match = MatchOf(prepared.get(), font);
    FcCharSet* charSet = nullptr;
    if (!match || FcPatternGetCharSet(prepared.get(), FC_CHARSET, 0, &charSet) != FcResultMatch)
      continue;
    if (match->file == primary->file && match->index == primary->index) continue;
    // Outlines only: they are drawn at any size, as coverage. Faces of
    // colour bitmaps alone (emoji) and bitmap fonts are not used.
    FcBool outline = FcFalse;
    FcPatternGetBool(prepared.get(), FC_OUTLINE, 0, &outline);
    if (!outline) continue;
    const bool seen = std::ranges::any_of(faces_, [&](const FontMatch& face) {
      return face.file == match->file && face.index == match->index;
    });
    if (seen) continue;
    faces_.push_back(std::move(*match));
    sets_->faces.emplace_back(FcCharSetCopy(charSet));
  }
}

FallbackChain::~FallbackChain() = default;

std::shared_ptr<const FallbackChain> FallbackChain::For(const LogFont& font) {
  static std::mutex mutex;
  static std::map<RequestKey, std::shared_ptr<const FallbackChain>> cache;
  const RequestKey key = RequestKeyOf(font);
  const std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<const FallbackChain>& chain = cache[key];
  if (!chain) chain = std::make_shared<const FallbackChain>(font);
  return chain;
}

std::size_t FallbackChain::Built() { return chainsBuilt.load(std::memory_order_relaxed); }

std::optional<std::size_t> FallbackChain::Find(char32_t c) const {
  if (c > 0x10FFFF || faces_.empty()) return std::nullopt;
  const std::lock_guard<std::mutex> lock(sets_->mutex);
  auto& answers = sets_->answers;
  if (answers.empty()) answers.resize((0x10FFFF / Sets::kBlock) + 1);
  auto& block = answers[c / Sets::kBlock];
  if (!block) block = std::make_unique<std::array<std::uint8_t, Sets::kBlock>>();
  std::uint8_t& answer = (*block)[c % Sets::kBlock];
  if (answer == 0) {
    answer = Sets::kNone;
    for (std::size_t k = 0; k < sets_->faces.size(); ++k) {
      if (FcCharSetHasChar(sets_->faces[k].get(), c)) {
        answer = static_cast<std::uint8_t>(k + 1);
        break;
      }
    }
  }
  if (answer == Sets::kNone) return std::nullopt;
  return answer - 1;
}

bool FallbackChain::Has(std::size_t k, char32_t codePoint) const {
  return k < sets_->faces.size() && FcCharSetHasChar(sets_->faces[k].get(), codePoint);
}

bool FontDraws(const LogFont& font, char32_t codePoint) {
  if (IsControlCharacter(codePoint) || IsFormatCharacter(codePoint)) return true;
  // The primary's own set first: a text it covers builds no chain.
  const Resolution& primary = Resolve(font);
  if (primary.charSet && FcCharSetHasChar(primary.charSet.get(), codePoint)) return true;
  return FallbackChain::For(font)->Find(codePoint).has_value();
}

}  // namespace gfx
