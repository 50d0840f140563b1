// Files made under a name no other writer can foresee: the one loop that
// tries fresh random names, for every file the layer makes by such a name
// (new outputs beside their old file, Windows' temporary files).
#pragma once

#include <string>

namespace platform {

// What one try of a name came to.
enum class NameTry {
  Made,    // the file was made under it
  Taken,   // a file already has that name: try another
  Failed,  // anything else: another name would fail alike
};

// Six letters or digits that no other writer can foresee; lower case only,
// as Windows compares names without case.
std::string RandomLetters();

// Calls tryName with fresh RandomLetters() until it makes its file (true),
// fails otherwise, or finds 100 names taken in a row (false).
template <class TryName>
bool TryFreshNames(TryName&& tryName) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    switch (tryName(RandomLetters())) {
      case NameTry::Made: return true;
      case NameTry::Failed: return false;
      case NameTry::Taken: break;
    }
  }
  return false;
}

}  // namespace platform
