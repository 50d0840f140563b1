// Glyphs kept for reuse: by code point (the 256 Latin-1 ones in an array,
// the common case without hashing) and by face slot and glyph index (shaped
// text), within a byte budget. Knows nothing of fonts: a loader, handed
// each missing entry, fills it in. System-free.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gfx {

class GlyphCache {
 public:
  struct Entry {
    bool loaded = false;
    // No mask is kept: the glyph is drawn from its outline each time, only
    // where it shows; left, top, width and rows say where its whole mask
    // would lie, so that a glyph that shows nowhere is not loaded again.
    bool cut = false;
    std::uint8_t slot = 0;
    std::uint32_t index = 0;
    std::int32_t advance = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coverage;   // rows * width, top row first
    std::vector<std::uint8_t> overWhite;  // see CoverageMask
  };

  // Fills a missing entry: with its whole mask when that takes at most
  // maxBytes (with its look over white), else marked cut; returns the bytes
  // the whole mask takes. A plain reference to a callable, valid for the
  // call it is handed to.
  class Loader {
   public:
    template <class F>
    Loader(F& load)  // NOLINT: made from any callable in place
        : object_(&load), call_([](void* object, Entry& entry, std::size_t maxBytes) {
            return (*static_cast<F*>(object))(entry, maxBytes);
          }) {}
    std::size_t operator()(Entry& entry, std::size_t maxBytes) const {
      return call_(object_, entry, maxBytes);
    }

   private:
    void* object_;
    std::size_t (*call_)(void*, Entry&, std::size_t);
  };

  // Masks and entries kept at most, and a kept mask at most.
  static constexpr std::size_t kMaxCachedBytes = std::size_t{4} << 20;
  static constexpr std::size_t kMaxKeptMaskBytes = std::size_t{1} << 20;

  // The entry of a code point, kept or loaded. Once the budget is spent an
  // entry asked for without its mask is measured alone, and one with its
  // mask is loaded into scratch memory that the next call reuses.
  template <class Load>
  const Entry& ByCodePoint(char32_t codePoint, bool needMask, Load&& load) {
    // Kept small, as every character asks it: a Latin-1 glyph drawn before
    // is one look into the array.
    if (codePoint < latin1_.size() && latin1_[codePoint].loaded) return latin1_[codePoint];
    return FindCodePoint(codePoint, needMask, Loader(load));
  }
  // The entry of a glyph of the slot's face, kept or loaded, alike.
  template <class Load>
  const Entry& ByIndex(std::size_t slot, std::uint32_t index, bool needMask, Load&& load) {
    return FindIndex(slot, index, needMask, Loader(load));
  }

  // How many entries are kept, and in how many bytes.
  std::size_t Count() const;
  std::size_t Bytes() const { return bytes_; }

  // Fills entry.overWhite from entry.coverage.
  static void MakeOverWhite(Entry& entry);

 private:
  const Entry& FindCodePoint(char32_t codePoint, bool needMask, Loader load);
  const Entry& FindIndex(std::size_t slot, std::uint32_t index, bool needMask, Loader load);
  // Loads into scratch_; true when it is to be kept (its cost counted).
  bool LoadToKeep(bool needMask, std::size_t overhead, Loader load);

  std::array<Entry, 256> latin1_;
  std::unordered_map<char32_t, Entry> others_;
  std::unordered_map<std::uint64_t, Entry> indexed_;  // by (slot << 32) | index
  std::size_t bytes_ = 0;
  bool full_ = false;  // an entry did not fit the budget
  Entry scratch_;
};

}  // namespace gfx
