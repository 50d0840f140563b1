// The number conversion that every system shares; the locale it needs is
// each system's (CNumberNative.h).
#include "platform/CNumber.h"

#include <cstdlib>

#include "platform/CNumberNative.h"

namespace platform {

double StrToDoubleC(const char* text, const char** end) {
  char* stop = nullptr;
  double value = 0;
  native::WithCNumbers([&] { value = std::strtod(text, &stop); });
  if (end) *end = stop;
  return value;
}

}  // namespace platform
