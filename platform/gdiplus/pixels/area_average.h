#pragma once
// Scaling by area averaging, for thumbnails: each destination pixel is the mean of the source
// area it covers, each source pixel weighted by the part of it covered, rounded to nearest.
// Premultiplied pixels average without dark fringes around transparent ones.
#include <cstddef>

#include "platform/gdiplus/fill/fill_model.h"

namespace vantrel::platform::gdiplus {

struct PremultipliedRows {
  Premultiplied* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // in pixels

  Premultiplied* Row(int y) const { return pixels + y * stride; }
};

// Throws std::bad_alloc.
void AreaAverage(const PremultipliedRows& from, const PremultipliedRows& to);

}  // namespace vantrel::platform::gdiplus
