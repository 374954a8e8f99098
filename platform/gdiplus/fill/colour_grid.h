#pragma once
// A colour for each pixel of a box of the bitmap (a drawn image, resampled), and the painter
// that lays those colours over the pixels with the coverage the rasterizer found: the same
// fill step as every fill, only the colour changes from pixel to pixel.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/fill/pixel_view.h"

namespace vantrel::platform::gdiplus {

struct ColourGrid {
  const Premultiplied* colours = nullptr;  // the box's top-left pixel
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // in colours

  bool Holds(int x, int y) const {
    return x >= left && y >= top && x - left < width && y - top < height;
  }
  Premultiplied At(int x, int y) const { return colours[(y - top) * stride + (x - left)]; }
};

class GridPainter {
 public:
  GridPainter(const PixelView& pixels, const ColourGrid& colours)
      : pixels_(pixels), colours_(colours) {}

  // Pixels [left, right) of row y; coverage 1 to 16.
  void Paint(int y, int left, int right, int coverage) {
    if (y < colours_.top || y - colours_.top >= colours_.height) return;
    if (left < colours_.left) left = colours_.left;
    if (right > colours_.left + colours_.width) right = colours_.left + colours_.width;
    const Premultiplied* source = colours_.colours + (y - colours_.top) * colours_.stride;
    for (int x = left; x < right; ++x) {
      const Premultiplied colour = source[x - colours_.left];
      // An opaque colour fully covering a pixel is what it leaves there.
      if (coverage == kFullCoverage && (colour >> 24) == 0xFF) {
        pixels_.Write(x, y, PremultipliedToRaw(colour, pixels_.format));
      } else {
        pixels_.Write(x, y, FillStep(pixels_.Read(x, y), colour, coverage, pixels_.format));
      }
    }
  }

 private:
  PixelView pixels_;
  ColourGrid colours_;
};

}  // namespace vantrel::platform::gdiplus
