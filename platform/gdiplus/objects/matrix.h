#pragma once
// A matrix object of the library: one affine map.
#include "platform/gdiplus/geometry/transforms.h"

namespace vantrel::platform::gdiplus {

struct Matrix {
  Affine map;
};

}  // namespace vantrel::platform::gdiplus
