#pragma once
// A drawing context: the bitmap it draws on (by handle, so a disposed bitmap is noticed), the
// rendering settings and the world transform. Interpolation picks the resampler's kernel for
// drawn images; compositing quality is kept and reported only.
#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/geometry/transforms.h"

namespace vantrel::platform::gdiplus {

struct GraphicsContext {
  ULONG_PTR image = 0;
  SmoothingMode smoothing = SmoothingModeNone;
  InterpolationMode interpolation = InterpolationModeBilinear;
  CompositingQuality compositing = CompositingQualityDefault;
  // World to device; always invertible.
  Affine world;

  bool AntiAlias() const {
    return smoothing == SmoothingModeAntiAlias || smoothing == SmoothingModeHighQuality;
  }
};

struct SolidBrush {
  ARGB colour = 0;
};

}  // namespace vantrel::platform::gdiplus
