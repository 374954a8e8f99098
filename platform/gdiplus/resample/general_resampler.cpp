/*
 * Resamples source pixels into a box of premultiplied colours with full two-dimensional filtering.
 * For each destination pixel, the sample map gives a source position on each axis, and the
 * per-axis weight tables chosen by its phase give the taps. The source is weighted along each row,
 * and then across the rows, with edge indices clamped. Resample sends axis-aligned maps to the
 * separable path and any other map here, and reports finished rows to `ready` in blocks.
 */
#include <cstring>
#include <vector>

#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/resample/resample_steps_p.h"

namespace vantrel::platform::gdiplus {

void ResampleGeneral(const SourcePixels& source, const SampleMap& map, InterpolationMode mode,
                     const ResampleBox& box, const RowsReady& ready) {
  const AxisFilters filters = FiltersFor(map, mode);
  const AxisWeights& across = filters.u;
  const AxisWeights& down = filters.v;
  // The clamped source columns depend only on u, so they are worked out once per pixel and reused
  // for every row tap.
  std::vector<int> columns(static_cast<std::size_t>(across.taps));
  for (int q = box.top; q < box.top + box.height; ++q) {
    Premultiplied* out = box.colours + static_cast<std::ptrdiff_t>(q - box.top) * box.stride;
    for (int p = box.left; p < box.left + box.width; ++p) {
      const SamplePosition u = Locate(map.xx * p + map.xy * q + map.x0);
      const SamplePosition v = Locate(map.yx * p + map.yy * q + map.y0);
      const std::int16_t* wx = across.At(u.phase);
      const std::int16_t* wy = down.At(v.phase);
      for (int i = 0; i < across.taps; ++i) {
        columns[i] = ClampIndex(u.base + across.firstOffset + i, source.width);
      }
      std::int32_t sums[4] = {0, 0, 0, 0};
      for (int k = 0; k < down.taps; ++k) {
        // A row tap of weight 0 would add nothing, so its row is not read at all.
        if (wy[k] == 0) continue;
        const int row = ClampIndex(v.base + down.firstOffset + k, source.height);
        const std::uint8_t* pixels = source.scan0 + row * source.stride;
        std::int32_t rowSums[4] = {0, 0, 0, 0};
        for (int i = 0; i < across.taps; ++i) {
          std::uint32_t pixel;
          std::memcpy(&pixel, pixels + static_cast<std::ptrdiff_t>(columns[i]) * 4, 4);
          // Colours are premultiplied before they are weighted, so a transparent pixel's colour
          // bytes cannot bleed into its neighbours.
          if (!source.premultiplied) pixel = Premultiply(pixel);
          // Channel c is byte c of the native 32-bit word.
          for (int c = 0; c < 4; ++c) rowSums[c] += wx[i] * static_cast<std::int32_t>((pixel >> (8 * c)) & 0xFF);
        }
        for (int c = 0; c < 4; ++c) sums[c] += wy[k] * KeepRowSum(rowSums[c]);
      }
      out[p - box.left] = PackPremultiplied(FinishChannel(sums[0]), FinishChannel(sums[1]),
                                            FinishChannel(sums[2]), FinishChannel(sums[3]));
    }
    // `done` counts finished rows from box.top, so the ranges handed to `ready` are box-relative.
    const int done = q - box.top + 1;
    // Blocks end at each multiple of kRowsPerReport, plus one short block at the bottom. If
    // kRowsPerReport were 8 and the height 20, `ready` would see [0,8), [8,16) and [16,20).
    if (ready && (done % kRowsPerReport == 0 || done == box.height)) {
      ready((done - 1) / kRowsPerReport * kRowsPerReport, done);
    }
  }
}

void Resample(const SourcePixels& source, const SampleMap& map, InterpolationMode mode,
              const ResampleBox& box, const RowsReady& ready) {
  // With an empty box or an empty source nothing is written and `ready` is never called.
  if (box.width < 1 || box.height < 1 || source.width < 1 || source.height < 1) return;
  if (map.AxisAligned()) {
    ResampleSeparable(source, map, mode, box, {}, ready);
  } else {
    ResampleGeneral(source, map, mode, box, ready);
  }
}

}  // namespace vantrel::platform::gdiplus
