#pragma once
// What an interpolation mode means for the resampler: a kernel, and whether it widens when the
// image shrinks; then, per image axis, the kernel's weights at every phase, in fixed point.
//
// Positions. A sample position f is in source pixel units with pixel centres on whole numbers.
// It is quantized to 1/kPhases of a pixel: n = floor(f * kPhases + 0.5) (f first kept within
// +-kPositionLimit), base = floor(n / kPhases), phase = n mod kPhases.
//
// Weights. Tap k of a phase sits at source pixel base + firstOffset + k. Its raw weight is
// K((firstOffset + k - phase / kPhases) / widening) for the kernel K; the raws are divided by
// their sum, scaled by 2^kWeightBits and rounded (floor(x + 0.5)); what the rounded weights
// miss of 2^kWeightBits in total goes to the first tap of the largest weight. Nearest is the
// two taps (1, 0) below half a pixel and (0, 1) from half a pixel on.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

inline constexpr int kPhaseBits = 8;
inline constexpr int kPhases = 1 << kPhaseBits;
inline constexpr int kWeightBits = 14;
inline constexpr double kPositionLimit = 1 << 30;
// Shrinking further than this widens the kernel no further (bounds the taps).
inline constexpr double kMaxWidening = 64;

enum class KernelShape : std::uint8_t { Nearest, Linear, Cubic };

struct ResampleFilter {
  KernelShape shape = KernelShape::Linear;
  bool widensWhenShrinking = false;
};

// Default and LowQuality are bilinear, HighQuality is high-quality bicubic; modes outside the
// enumeration (never stored by a context) read as bilinear.
ResampleFilter FilterFor(InterpolationMode mode);

// The kernels: Linear 1 - |x| within 1; Cubic is Keys' with a = -0.5 within 2.
double KernelValue(KernelShape shape, double x);
double KernelRadius(KernelShape shape);

// How far the kernel widens for a source footprint of `shrink` pixels per output pixel.
double WideningFor(const ResampleFilter& filter, double shrink);

struct SamplePosition {
  std::int64_t base = 0;
  int phase = 0;
};

SamplePosition Locate(double position);

// One axis's weights: `taps` per phase, phase after phase.
struct AxisWeights {
  int firstOffset = 0;
  int taps = 0;
  std::vector<std::int16_t> weights;

  const std::int16_t* At(int phase) const {
    return weights.data() + static_cast<std::size_t>(phase) * static_cast<std::size_t>(taps);
  }
};

// Throws std::bad_alloc.
AxisWeights MakeAxisWeights(KernelShape shape, double widening);

}  // namespace vantrel::platform::gdiplus
