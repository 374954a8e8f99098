#pragma once
// The picture an effect works on: straight ARGB pixels, row after row, no padding.
#include <cstddef>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<ARGB> pixels;

  ArgbImage() = default;
  ArgbImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}

  ARGB& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  ARGB At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace vantrel::platform::gdiplus
