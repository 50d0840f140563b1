// A C library's object owned by a std::unique_ptr that releases it with the
// library's own call: Owned<FcPattern, FcPatternDestroy>.
#pragma once

#include <memory>

namespace gfx {

template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* object) const noexcept {
    Release(object);
  }
};

template <class T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace gfx
