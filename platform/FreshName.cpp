// Random letters for fresh names, from the system's randomness.
#include "platform/FreshName.h"

#include <chrono>
#include <cstdint>
#include <random>

namespace platform {

std::string RandomLetters() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t kLetters = sizeof kAlphabet - 1;
  std::uint64_t bits = 0;
  try {
    std::random_device random;
    bits = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  } catch (...) {
    // Without the system's randomness a name is merely unlikely to clash;
    // exclusive creation still keeps other files safe.
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  std::string letters;
  for (int i = 0; i < 6; ++i, bits /= kLetters) letters += kAlphabet[bits % kLetters];
  return letters;
}

}  // namespace platform
