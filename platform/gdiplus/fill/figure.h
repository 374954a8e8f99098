#pragma once
// A figure as the scanline rasterizer takes it: a flattened outline of float points, closed
// implicitly from its last point back to its first.
#include <span>

namespace vantrel::platform::gdiplus {

struct FigurePoint {
  float x = 0;
  float y = 0;
};

using Figure = std::span<const FigurePoint>;

}  // namespace vantrel::platform::gdiplus
