// What the number conversion asks of each system (CNumberPosix.cpp, or
// CNumberWin32.cpp on Windows): the "C" locale's numbers for one call.
#pragma once

#include <functional>

namespace platform::native {

// Calls convert with the "C" locale's numbers current on this thread only,
// and gives the thread its own locale back afterwards.
void WithCNumbers(const std::function<void()>& convert);

}  // namespace platform::native
