#pragma once
// Slow, plain references for the effects, written from their formulas: one pixel at a time,
// in doubles, with nothing shared with the library's code.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/platform/gdiplus/effect_fixture.h"

namespace vantrel::platform::gdiplus::testing {

inline int Round255(double value) {
  if (!(value > 0)) return 0;
  return value >= 255 ? 255 : static_cast<int>(std::floor(value + 0.5));
}

// Every colour channel (red, green, blue) through `curve`, alpha kept.
inline Picture MapColour(const Picture& picture, const std::function<double(int)>& curve) {
  Picture out = picture;
  for (ARGB& p : out.pixels) {
    p = ArgbOf(AlphaOf(p), Round255(curve(RedOf(p))), Round255(curve(GreenOf(p))),
               Round255(curve(BlueOf(p))));
  }
  return out;
}

// A pixel function on (r, g, b) in 0-255 giving (r, g, b), alpha kept.
struct Colour {
  double r, g, b;
};
inline Picture MapPixels(const Picture& picture, const std::function<Colour(Colour)>& map) {
  Picture out = picture;
  for (ARGB& p : out.pixels) {
    const Colour c = map({double(RedOf(p)), double(GreenOf(p)), double(BlueOf(p))});
    p = ArgbOf(AlphaOf(p), Round255(c.r), Round255(c.g), Round255(c.b));
  }
  return out;
}

// Premultiplied channels (b, g, r, a) in doubles.
struct Premultiplied {
  double c[4] = {0, 0, 0, 0};
};

inline Premultiplied PremultipliedOf(ARGB p) {
  const double a = AlphaOf(p);
  return {{BlueOf(p) * a / 255, GreenOf(p) * a / 255, RedOf(p) * a / 255, a}};
}

inline ARGB StraightOf(const Premultiplied& p) {
  const int a = Round255(p.c[3]);
  if (a == 0) return 0;
  return ArgbOf(a, Round255(p.c[2] * 255 / p.c[3]), Round255(p.c[1] * 255 / p.c[3]),
                Round255(p.c[0] * 255 / p.c[3]));
}

// The two-dimensional Gaussian sum at (x, y) of the input plane (which may lie outside it):
// standard deviation radius / 2, reaching ceil(radius) pixels, weights summing to 1; beyond the
// edge transparent or the nearest edge pixel.
inline Premultiplied GaussianAt(const Picture& in, double radius, bool transparentBeyond, int x,
                                int y) {
  const int reach = static_cast<int>(std::ceil(radius));
  const double sigma = radius / 2;
  double total = 0;
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      total += std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
    }
  }
  Premultiplied sum;
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      int sx = x + dx, sy = y + dy;
      const bool outside = sx < 0 || sy < 0 || sx >= in.width || sy >= in.height;
      if (outside && transparentBeyond) continue;
      sx = std::clamp(sx, 0, in.width - 1);
      sy = std::clamp(sy, 0, in.height - 1);
      const double weight = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)) / total;
      const Premultiplied p = PremultipliedOf(in.At(sx, sy));
      for (int c = 0; c < 4; ++c) sum.c[c] += weight * p.c[c];
    }
  }
  return sum;
}

inline Picture ReferenceBlur(const Picture& in, double radius, bool expandEdge, int margin) {
  Picture out{in.width + 2 * margin, in.height + 2 * margin, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.At(x, y) = StraightOf(GaussianAt(in, radius, expandEdge, x - margin, y - margin));
    }
  }
  return out;
}

inline Picture ReferenceSharpen(const Picture& in, double radius, double amount) {
  Picture out = in;
  const double k = amount / 100;
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const Premultiplied p = PremultipliedOf(in.At(x, y));
      const Premultiplied blurred = GaussianAt(in, radius, false, x, y);
      Premultiplied sharp;
      sharp.c[3] = std::clamp(p.c[3] + k * (p.c[3] - blurred.c[3]), 0.0, 255.0);
      for (int c = 0; c < 3; ++c) {
        sharp.c[c] = std::clamp(p.c[c] + k * (p.c[c] - blurred.c[c]), 0.0, sharp.c[3]);
      }
      out.At(x, y) = StraightOf(sharp);
    }
  }
  return out;
}

}  // namespace vantrel::platform::gdiplus::testing
