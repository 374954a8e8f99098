/*
 * Computes the resampler's expected output one destination pixel at a time. ReferenceSample maps
 * the pixel through the SampleMap to a source position on each axis. ReferenceTapsAt turns each
 * position, using the kernel chosen by ReferenceKernelOf, into clamped source indices with integer
 * weights summing to 16384. The taps are applied across and then down on each byte channel, with
 * rounding and clamping between the two passes. ReferenceImage holds the premultiplied source and
 * gives the resampler a SourcePixels view of the same bytes.
 */
#pragma once
// The slow reference for the resampler: one destination pixel at a time, straight from the
// definition in resampler.h and resample_filter.h, in double arithmetic (every sum is of
// integers, so exact), with no tables, folding or vector code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/resample/resampler.h"

namespace vantrel::platform::gdiplus::testing {

// Premultiplied pixels, row-major.
struct ReferenceImage {
  int width = 0;
  int height = 0;
  std::vector<Premultiplied> pixels;

  // There is no bounds check; the callers pass indices already clamped to the image.
  Premultiplied At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  SourcePixels View() const {
    // The stride assumes 4 bytes per pixel with no padding between rows.
    return {reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height,
            static_cast<std::ptrdiff_t>(width) * 4};
  }
};

struct ReferenceKernel {
  int kind = 1;  // 0 nearest, 1 linear, 2 cubic
  // Whether the kernel is stretched by the footprint when the source is being shrunk.
  bool widens = false;
};

// Any mode not named here, including the default, falls back to plain linear.
inline ReferenceKernel ReferenceKernelOf(InterpolationMode mode) {
  switch (mode) {
    case InterpolationModeNearestNeighbor:
      return {0, false};
    case InterpolationModeBicubic:
      return {2, false};
    case InterpolationModeHighQualityBilinear:
      return {1, true};
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
      return {2, true};
    default:
      return {1, false};
  }
}

inline double ReferenceKernelValue(int kind, double x) {
  const double d = std::fabs(x);
  if (kind == 1) return d < 1.0 ? 1.0 - d : 0.0;
  const double a = -0.5;
  if (d < 1.0) return ((a + 2.0) * d - (a + 3.0)) * d * d + 1.0;
  if (d < 2.0) return ((a * d - 5.0 * a) * d + 8.0 * a) * d - 4.0 * a;
  return 0.0;
}

// One axis at one position: source indices (clamped) and integer weights.
struct ReferenceTaps {
  std::vector<int> index;
  std::vector<double> weight;
};

inline ReferenceTaps ReferenceTapsAt(const ReferenceKernel& kernel, double position,
                                     double footprint, int size) {
  const double kept = std::min(std::max(position, -1073741824.0), 1073741824.0);
  // The position is snapped to 1/256 steps; for example, 2.3 gives n = 589, base = 2 and t =
  // 77/256. Clamping to ±2^30 first keeps n finite and exact in a double.
  const double n = std::floor(kept * 256 + 0.5);
  const double base = std::floor(n / 256);
  const double t = (n - base * 256) / 256;
  ReferenceTaps taps;
  auto clampIndex = [&](double i) { return static_cast<int>(std::min(std::max(i, 0.0), size - 1.0)); };
  if (kernel.kind == 0) {
    // Nearest rounds up from t = 0.5 and gives its single tap the full weight of 16384.
    taps.index.push_back(clampIndex(t >= 0.5 ? base + 1 : base));
    taps.weight.push_back(16384);
    return taps;
  }
  double widening = 1.0;
  if (kernel.widens && footprint > 1.0) widening = std::min(footprint, 64.0);
  const double support = (kernel.kind == 1 ? 1.0 : 2.0) * widening;
  // Linear gives taps at offsets 0..1 and cubic at -1..2; a linear kernel widened by 1.5 spans
  // -1..2, which is four taps.
  const int first = static_cast<int>(std::floor(-support)) + 1;
  const int last = static_cast<int>(std::ceil(support));
  std::vector<double> raw;
  double sum = 0;
  for (int o = first; o <= last; ++o) {
    raw.push_back(ReferenceKernelValue(kernel.kind, (o - t) / widening));
    sum += raw.back();
  }
  double total = 0;
  std::size_t largest = 0;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    taps.index.push_back(clampIndex(base + first + static_cast<double>(k)));
    taps.weight.push_back(std::floor(raw[k] / sum * 16384 + 0.5));
    total += taps.weight.back();
    if (taps.weight[k] > taps.weight[largest]) largest = k;
  }
  // The rounding remainder goes to the first largest weight, so the weights always sum to exactly
  // 16384.
  taps.weight[largest] += 16384 - total;
  return taps;
}

inline Premultiplied ReferenceSample(const ReferenceImage& image, const SampleMap& map,
                                     InterpolationMode mode, int p, int q) {
  const ReferenceKernel kernel = ReferenceKernelOf(mode);
  const ReferenceTaps across = ReferenceTapsAt(kernel, map.xx * p + map.xy * q + map.x0,
                                               std::hypot(map.xx, map.xy), image.width);
  const ReferenceTaps down = ReferenceTapsAt(kernel, map.yx * p + map.yy * q + map.y0,
                                             std::hypot(map.yx, map.yy), image.height);
  double channels[4];
  for (int c = 0; c < 4; ++c) {
    double sum = 0;
    for (std::size_t k = 0; k < down.index.size(); ++k) {
      double row = 0;
      for (std::size_t i = 0; i < across.index.size(); ++i) {
        const double value = (image.At(across.index[i], down.index[k]) >> (8 * c)) & 0xFF;
        row += across.weight[i] * value;
      }
      // The weights are 2^14, so dividing the row by 2^8 with rounding leaves 2^6 of scale; the
      // result is clamped to the 16-bit signed range.
      const double kept = std::min(std::max(std::floor((row + 128) / 256), -32768.0), 32767.0);
      sum += down.weight[k] * kept;
    }
    // The vertical pass adds another 2^14, so dividing by 2^20 with rounding returns to 0..255
    // before clamping.
    channels[c] = std::min(std::max(std::floor((sum + 524288) / 1048576), 0.0), 255.0);
  }
  const double alpha = channels[3];
  Premultiplied out = static_cast<Premultiplied>(alpha) << 24;
  // Colour is capped at alpha because cubic overshoot can push a channel above it, which would not
  // be valid premultiplied colour.
  for (int c = 0; c < 3; ++c) out |= static_cast<Premultiplied>(std::min(channels[c], alpha)) << (8 * c);
  return out;
}

}  // namespace vantrel::platform::gdiplus::testing
