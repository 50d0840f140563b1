// Text-to-number conversion that behaves as in the "C" locale whatever locale
// the host process has set.
#pragma once

namespace platform {

// strtod of the "C" locale: leading white space skipped, stops at the first
// character that cannot belong to the number, 0 when there is none. When end
// is given, it is set to where the number stopped (text itself when there
// was none).
double StrToDoubleC(const char* text, const char** end = nullptr);

}  // namespace platform
