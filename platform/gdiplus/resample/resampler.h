#pragma once
// The resampler: a colour for every pixel of a box of the destination, read from a source
// image in premultiplied ARGB through an affine sample map.
//
// For destination pixel (p, q) the sample position in the source is
//   fu = xx*p + xy*q + x0,  fv = yx*p + yy*q + y0
// (source pixel centres on whole numbers; evaluated in double in that order). Each position is
// located (resample_filter.h) and weighted per axis; the kernel widens by the source pixels a
// destination pixel spans along that axis, hypot(xx, xy) and hypot(yx, yy), when the filter
// asks for it. Taps outside the source read its nearest edge pixel. Per channel, in integers:
//   row sums   H_k = sum_i wx_i * src(column_i, row_k)
//   kept       R_k = floor((H_k + 128) / 256) held within -32768 .. 32767
//   result     V   = sum_k wy_k * R_k,   out = floor((V + 2^19) / 2^20) within 0 .. 255,
// then red, green and blue are held at or below alpha, so the colour stays premultiplied.
// Both paths below give exactly these values; only their speed differs.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/gdiplus/fill/fill_model.h"
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// 32-bit pixels (BGRA bytes), rows `stride` bytes apart: premultiplied, or straight, which
// the resampler premultiplies as it reads them (Premultiply of pixel_format.h, exactly).
struct SourcePixels {
  const std::uint8_t* scan0 = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  bool premultiplied = true;
};

struct SampleMap {
  double xx = 1, xy = 0, x0 = 0;
  double yx = 0, yy = 1, y0 = 0;

  bool AxisAligned() const { return xy == 0 && yx == 0; }
};

// Destination pixels [left, left + width) x [top, top + height); colours row after row,
// `stride` colours apart.
struct ResampleBox {
  Premultiplied* colours = nullptr;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
};

// Told that box rows [first, end) (counted from the box's top) hold their final colours, on
// the thread that made them, a few rows at a time while they are still in the cache; rows
// reported on different threads are distinct. Nothing is reported once a path has failed.
using RowsReady = std::function<void(int first, int end)>;

// Box rows are reported in groups of at most this many.
inline constexpr int kRowsPerReport = 8;

// Picks the separable path for axis-aligned maps, the general one otherwise. Throws
// std::bad_alloc, before any row is reported.
void Resample(const SourcePixels& source, const SampleMap& map, InterpolationMode mode,
              const ResampleBox& box, const RowsReady& ready = nullptr);

struct SeparableOptions {
  // AVX2 where the processor has it; without, SSE2 only (the tests run both).
  bool wideVectors = true;
};

// Axis-aligned maps only: each source row is filtered once per box, then the rows are combined.
void ResampleSeparable(const SourcePixels& source, const SampleMap& map, InterpolationMode mode,
                       const ResampleBox& box, const SeparableOptions& options = {},
                       const RowsReady& ready = nullptr);

// Any map: every destination pixel reads its own taps.
void ResampleGeneral(const SourcePixels& source, const SampleMap& map, InterpolationMode mode,
                     const ResampleBox& box, const RowsReady& ready = nullptr);

}  // namespace vantrel::platform::gdiplus
