// Fonts as the system's font finder (FontFinder.h) finds them, with what
// is kept of its answers.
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

#include <hb.h>

#include "gfx/CodePointMemo.h"
#include "gfx/FontFinder.h"

namespace gfx {
namespace {

std::atomic<std::size_t> chainsBuilt{0};

// Resolutions for the life of the process: the finder's answer does not
// change while it runs, and asking costs far more than drawing a line.
const std::optional<FoundFace>& Resolve(const LogFont& font) {
  static std::mutex mutex;
  static std::map<RequestKey, std::optional<FoundFace>> cache;
  const RequestKey key = RequestKeyOf(font);
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // Entries of a map stay where they are.
  return cache.emplace(key, FindPrimaryFace(font)).first->second;
}

}  // namespace

std::int32_t RequestedWeight(const LogFont& font) {
  return font.weight == 0 ? 400 : std::clamp(font.weight, 1, 1000);
}

RequestKey RequestKeyOf(const LogFont& font) {
  return {font.faceName, RequestedWeight(font), font.italic != 0};
}

std::optional<FontMatch> MatchFont(const LogFont& font) {
  const std::optional<FoundFace>& found = Resolve(font);
  if (!found) return std::nullopt;
  return found->match;
}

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
      std::upper_bound(kRanges.begin(), kRanges.end(), c,
                       [](char32_t value, const auto& range) { return value < range.first; });
  return after != kRanges.begin() && c <= std::prev(after)->second;
}

// The character sets of the chain's faces, and the first face that holds
// each code point asked for.
struct FallbackChain::Sets {
  std::vector<std::shared_ptr<const CharacterSet>> faces;
  mutable std::mutex mutex;
  mutable CodePointMemo answers;
};
static_assert(FallbackChain::kMaxFaces <= CodePointMemo::kMaxAnswer);

FallbackChain::FallbackChain(const LogFont& font) : sets_(std::make_unique<Sets>()) {
  chainsBuilt.fetch_add(1, std::memory_order_relaxed);
  const std::optional<FontMatch> primary = MatchFont(font);
  if (!primary) return;
  for (FoundFace& face : FindFallbackFaces(font, *primary, kMaxFaces)) {
    faces_.push_back(std::move(face.match));
    sets_->faces.push_back(std::move(face.characters));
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
  if (c > CodePointMemo::kLast || faces_.empty()) return std::nullopt;
  const std::lock_guard<std::mutex> lock(sets_->mutex);
  return sets_->answers.Get(c, [&](char32_t codePoint) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < sets_->faces.size(); ++k) {
      if (sets_->faces[k]->Has(codePoint)) return k;
    }
    return std::nullopt;
  });
}

bool FallbackChain::Has(std::size_t k, char32_t codePoint) const {
  return k < sets_->faces.size() && sets_->faces[k]->Has(codePoint);
}

bool FontDraws(const LogFont& font, char32_t codePoint) {
  if (IsControlCharacter(codePoint) || IsFormatCharacter(codePoint)) return true;
  // The primary's own set first: a text it covers builds no chain.
  const std::optional<FoundFace>& primary = Resolve(font);
  if (primary && primary->characters->Has(codePoint)) return true;
  return FallbackChain::For(font)->Find(codePoint).has_value();
}

std::optional<std::string> UndrawnScript(const LogFont& font, char32_t codePoint) {
  if (FontDraws(font, codePoint)) return std::nullopt;
  const hb_tag_t tag =
      hb_script_to_iso15924_tag(hb_unicode_script(hb_unicode_funcs_get_default(), codePoint));
  return std::string{static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                     static_cast<char>(tag >> 8), static_cast<char>(tag)};
}

std::optional<std::string> FallbackFontFile(const LogFont& font, char32_t codePoint) {
  if (IsControlCharacter(codePoint) || IsFormatCharacter(codePoint)) return std::nullopt;
  const std::optional<FoundFace>& primary = Resolve(font);
  if (!primary || primary->characters->Has(codePoint)) return std::nullopt;
  const std::shared_ptr<const FallbackChain> chain = FallbackChain::For(font);
  const std::optional<std::size_t> k = chain->Find(codePoint);
  if (!k) return std::nullopt;
  return chain->Faces()[*k].file;
}

}  // namespace gfx
