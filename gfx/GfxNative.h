// For the system's part of the graphics layer only: how its native parts are
// destroyed. Each system's file instantiates NativeDelete for each of its
// native parts, once they are defined.
#pragma once

#include <memory>

#include "gfx/Gfx.h"

namespace gfx {

template <class T>
void NativeDelete<T>::operator()(T* native) const noexcept {
  std::default_delete<T>()(native);
}

}  // namespace gfx
