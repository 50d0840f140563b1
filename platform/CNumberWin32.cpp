// The "C" locale's numbers on Windows: the thread takes a locale of its own
// (_configthreadlocale), set to the "C" numbers, which leaves other threads theirs.
#include <clocale>
#include <locale.h>
#include <string>

#include "platform/CNumberNative.h"

namespace platform {
namespace {

// Makes the "C" locale's numbers current on this thread for its lifetime:
// the thread takes a locale of its own, so that others keep theirs.
class ScopedCLocale {
 public:
  ScopedCLocale() : mode_(::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    if (const char* current = std::setlocale(LC_NUMERIC, nullptr)) previous_ = current;
    std::setlocale(LC_NUMERIC, "C");
  }
  ~ScopedCLocale() {
    if (!previous_.empty()) std::setlocale(LC_NUMERIC, previous_.c_str());
    if (mode_ != -1) ::_configthreadlocale(mode_);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  int mode_;
  std::string previous_;
};

}  // namespace

void native::WithCNumbers(const std::function<void()>& convert) {
  const ScopedCLocale scope;
  convert();
}

}  // namespace platform
