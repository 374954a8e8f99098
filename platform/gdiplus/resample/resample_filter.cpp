/*
 * Maps an interpolation mode to a kernel shape and whether it widens, and tabulates that kernel's
 * fixed-point tap weights for every sub-pixel phase of one axis. A caller picks the shape with
 * FilterFor and the widening with WideningFor, builds the table once with MakeAxisWeights, then
 * uses Locate to split each sample position into a base pixel and a phase that indexes the table
 * through AxisWeights::At.
 */
#include "platform/gdiplus/resample/resample_filter.h"

#include <algorithm>
#include <cmath>

namespace vantrel::platform::gdiplus {

// Modes not matched here, Default and LowQuality among them, fall to the unwidened linear kernel.
ResampleFilter FilterFor(InterpolationMode mode) {
  switch (mode) {
    case InterpolationModeNearestNeighbor:
      return {KernelShape::Nearest, false};
    case InterpolationModeBicubic:
      return {KernelShape::Cubic, false};
    case InterpolationModeHighQualityBilinear:
      return {KernelShape::Linear, true};
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
      return {KernelShape::Cubic, true};
    default:
      return {KernelShape::Linear, false};
  }
}

double KernelValue(KernelShape shape, double x) {
  const double d = std::fabs(x);
  switch (shape) {
    case KernelShape::Nearest:
      return d < 0.5 ? 1.0 : 0.0;
    case KernelShape::Linear:
      return d < 1.0 ? 1.0 - d : 0.0;
    case KernelShape::Cubic: {
      constexpr double a = -0.5;
      // Keys' cubic in Horner form: (a+2)d³ − (a+3)d² + 1 within one pixel, a·d³ − 5a·d² + 8a·d −
      // 4a out to two; both give 0 at d = 1, and the outer one 0 at d = 2.
      if (d < 1.0) return ((a + 2.0) * d - (a + 3.0)) * d * d + 1.0;
      if (d < 2.0) return ((a * d - 5.0 * a) * d + 8.0 * a) * d - 4.0 * a;
      return 0.0;
    }
  }
  return 0.0;
}

double KernelRadius(KernelShape shape) {
  switch (shape) {
    case KernelShape::Nearest:
      return 0.5;
    case KernelShape::Linear:
      return 1.0;
    case KernelShape::Cubic:
      return 2.0;
  }
  return 1.0;
}

double WideningFor(const ResampleFilter& filter, double shrink) {
  if (!filter.widensWhenShrinking || filter.shape == KernelShape::Nearest) return 1.0;
  // Written as a negation so a NaN shrink, like any at or below one, leaves the kernel at its own
  // width.
  if (!(shrink > 1.0)) return 1.0;
  return std::min(shrink, kMaxWidening);
}

SamplePosition Locate(double position) {
  const double kept = std::clamp(position, -kPositionLimit, kPositionLimit);
  // Example: -0.3 gives n = floor(-76.8 + 0.5) = -77, base = -77 >> 8 = -1, phase = -77 & 255 =
  // 179, so -1 + 179/256; the shift and mask floor where division would truncate toward zero.
  const auto n = static_cast<std::int64_t>(std::floor(kept * kPhases + 0.5));
  return {n >> kPhaseBits, static_cast<int>(n & (kPhases - 1))};
}

AxisWeights MakeAxisWeights(KernelShape shape, double widening) {
  AxisWeights axis;
  constexpr int kOne = 1 << kWeightBits;
  if (shape == KernelShape::Nearest) {
    axis.firstOffset = 0;
    axis.taps = 2;
    axis.weights.resize(2 * kPhases);
    for (int phase = 0; phase < kPhases; ++phase) {
      // A phase of exactly half a pixel already selects the upper pixel.
      const bool upper = phase >= kPhases / 2;
      axis.weights[2 * phase] = static_cast<std::int16_t>(upper ? 0 : kOne);
      axis.weights[2 * phase + 1] = static_cast<std::int16_t>(upper ? kOne : 0);
    }
    return axis;
  }
  // Taps whose distance to some position in [base, base + 1) is within the support.
  const double support = KernelRadius(shape) * widening;
  // Example: Linear at widening 1.5 has support 1.5, firstOffset = floor(-1.5) + 1 = -1 and
  // lastOffset 2, so 4 taps; at widening 1 it is offsets 0 and 1 only.
  axis.firstOffset = static_cast<int>(std::floor(-support)) + 1;
  const int lastOffset = static_cast<int>(std::ceil(support));
  axis.taps = lastOffset - axis.firstOffset + 1;
  axis.weights.resize(static_cast<std::size_t>(axis.taps) * kPhases);
  std::vector<double> raw(static_cast<std::size_t>(axis.taps));
  for (int phase = 0; phase < kPhases; ++phase) {
    const double t = static_cast<double>(phase) / kPhases;
    double sum = 0;
    for (int k = 0; k < axis.taps; ++k) {
      raw[k] = KernelValue(shape, (axis.firstOffset + k - t) / widening);
      sum += raw[k];
    }
    std::int16_t* out = axis.weights.data() + static_cast<std::size_t>(phase) * axis.taps;
    int total = 0, largest = 0;
    for (int k = 0; k < axis.taps; ++k) {
      // Example: Linear at phase 64 (t = 0.25) has raws 0.75 and 0.25, giving 12288 and 4096.
      out[k] = static_cast<std::int16_t>(std::floor(raw[k] / sum * kOne + 0.5));
      total += out[k];
      if (out[k] > out[largest]) largest = k;
    }
    // The shortfall goes to the first of the largest taps, so every phase sums to exactly 2^14 and
    // a flat area keeps its value.
    out[largest] = static_cast<std::int16_t>(out[largest] + (kOne - total));
  }
  return axis;
}

}  // namespace vantrel::platform::gdiplus
