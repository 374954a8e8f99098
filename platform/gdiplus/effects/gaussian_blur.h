#pragma once
// Gaussian blur of premultiplied colour, the base of the blur and sharpen effects.
#include <vector>

#include "platform/gdiplus/effects/argb_image.h"

namespace vantrel::platform::gdiplus {

// Premultiplied channels as reals, four per pixel in the order blue, green, red, alpha.
struct PremultipliedPlane {
  int width = 0;
  int height = 0;
  std::vector<float> values;
};

PremultipliedPlane ToPremultiplied(const ArgbImage& image);
// Alpha rounds to 0-255; colours are divided by the unrounded alpha and kept within 0-255.
ArgbImage ToStraight(const PremultipliedPlane& plane);

// What a kernel that reaches past the picture's edge finds there.
enum class BeyondEdge { Transparent, NearestPixel };

// Pixels the kernel of a radius reaches on each side: the radius rounded up.
int KernelReach(float radius);
// The 2 * reach + 1 weights: a Gaussian of standard deviation radius / 2, summing to 1.
std::vector<float> GaussianKernel(float radius);

// The blurred plane, grown by `margin` on each side (a grown pixel is the kernel over what
// lies beyond the edge).
PremultipliedPlane GaussianBlur(const PremultipliedPlane& input, float radius, BeyondEdge beyond,
                                int margin);

}  // namespace vantrel::platform::gdiplus
