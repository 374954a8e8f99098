#pragma once
// The boundary every entry of a side module runs its body through: no exception leaves a module
// (exiv2 reports bad files by throwing, Qt and the standard library run out of memory).
#include <cstdint>
#include <new>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

template <class Body>
std::int32_t Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

}  // namespace vantrel::platform::gdiplus
