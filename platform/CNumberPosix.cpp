// The "C" locale's numbers on POSIX systems: the thread takes the "C" locale
// object (uselocale), which leaves other threads theirs.
#include "platform/CNumberNative.h"

#include <clocale>
#include <locale.h>

namespace platform {
namespace {

// The "C" locale object, made once and kept for the life of the process.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// Makes the "C" locale current on this thread for its lifetime.
class ScopedCLocale {
 public:
  ScopedCLocale() : previous_(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(0)) {}
  ~ScopedCLocale() {
    if (previous_) uselocale(previous_);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

void native::WithCNumbers(const std::function<void()>& convert) {
  const ScopedCLocale scope;
  convert();
}

}  // namespace platform
