/*
 * Places an image on the device and draws it as the fill model's coverage of its parallelogram,
 * coloured by the resampler. PlacementOf takes three world corners through the world affine into
 * an origin and per-source-pixel across and down vectors. SampleMapOf inverts that 2x2 map into
 * the device-to-source sample map. DrawImagePixels first computes the coverage runs, then
 * resamples the covered box, and paints each block of rows as soon as the resampler reports it
 * finished.
 */
#include "platform/gdiplus/resample/image_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/gdiplus/fill/scanline_rasterizer.h"

namespace vantrel::platform::gdiplus {
namespace {

}  // namespace

// m holds the affine as x' = m[0]x + m[2]y + m[4] and y' = m[1]x + m[3]y + m[5]. With the
// identity, a 100x50 image and corners (0,0), (200,0), (0,100), across comes out as (2,0) and down
// as (0,2).
ImagePlacement PlacementOf(const Affine& world, std::span<const GpPointF, 3> corners, int width,
                           int height) {
  const auto& m = world.m;
  const double ax = (double{corners[1].X} - corners[0].X) / width;
  const double ay = (double{corners[1].Y} - corners[0].Y) / width;
  const double dx = (double{corners[2].X} - corners[0].X) / height;
  const double dy = (double{corners[2].Y} - corners[0].Y) / height;
  ImagePlacement placement;
  placement.originX = double{m[0]} * corners[0].X + double{m[2]} * corners[0].Y + m[4];
  placement.originY = double{m[1]} * corners[0].X + double{m[3]} * corners[0].Y + m[5];
  placement.acrossX = double{m[0]} * ax + double{m[2]} * ay;
  placement.acrossY = double{m[1]} * ax + double{m[3]} * ay;
  placement.downX = double{m[0]} * dx + double{m[2]} * dy;
  placement.downY = double{m[1]} * dx + double{m[3]} * dy;
  return placement;
}

// The inverse of the matrix with columns across and down. With across (2,0), down (0,2) and origin
// (10,10): det is 4, xx and yy are 0.5, and x0 is 0.5*(0.5-10)-0.5 = -5.25. Device pixel 10 then
// samples u = -0.25, a quarter pixel left of source pixel 0's centre.
std::optional<SampleMap> SampleMapOf(const ImagePlacement& at) {
  const double det = at.acrossX * at.downY - at.downX * at.acrossY;
  // A flat or overflowed placement yields no map, so nothing is drawn.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  // Pixel (p, q) centred at (p + 1/2, q + 1/2); source pixel centres at u - 1/2.
  SampleMap map;
  map.xx = at.downY / det;
  map.xy = -at.downX / det;
  map.yx = -at.acrossY / det;
  map.yy = at.acrossX / det;
  map.x0 = map.xx * (0.5 - at.originX) + map.xy * (0.5 - at.originY) - 0.5;
  map.y0 = map.yx * (0.5 - at.originX) + map.yy * (0.5 - at.originY) - 0.5;
  // A det that is finite but tiny can still blow the inverse entries up to infinity, so each entry
  // is checked as well.
  const double values[] = {map.xx, map.xy, map.x0, map.yx, map.yy, map.y0};
  for (const double value : values) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return map;
}

void DrawImagePixels(Bitmap& target, const SourcePixels& source, const ImagePlacement& at,
                     InterpolationMode mode, bool antiAlias) {
  const std::optional<SampleMap> map = SampleMapOf(at);
  if (!map || source.width < 1 || source.height < 1) return;
  // The corners run top-left, top-right, bottom-right, bottom-left around the parallelogram.
  const double w = source.width, h = source.height;
  const double xs[4] = {at.originX, at.originX + w * at.acrossX,
                        at.originX + w * at.acrossX + h * at.downX, at.originX + h * at.downX};
  const double ys[4] = {at.originY, at.originY + w * at.acrossY,
                        at.originY + w * at.acrossY + h * at.downY, at.originY + h * at.downY};
  FigurePoint corners[4];
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return;
    corners[i] = {static_cast<float>(xs[i] - 0.5), static_cast<float>(ys[i] - 0.5)};
  }
  // The pixels the figure may touch, with a pixel to spare, within the bitmap.
  const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
  // Clamping to [-1, size] before the cast keeps far-off coordinates from overflowing the int
  // conversion.
  const auto clampTo = [](double value, int size) {
    return static_cast<int>(std::clamp(value, -1.0, static_cast<double>(size)));
  };
  const int left = std::max(0, clampTo(std::floor(*minX) - 1, target.Width()));
  const int top = std::max(0, clampTo(std::floor(*minY) - 1, target.Height()));
  const int right = std::min(target.Width(), clampTo(std::ceil(*maxX) + 1, target.Width()));
  const int bottom = std::min(target.Height(), clampTo(std::ceil(*maxY) + 1, target.Height()));
  // A figure entirely off the bitmap leaves an empty box and draws nothing.
  if (left >= right || top >= bottom) return;

  // Every colour is written by the resampler before it is read.
  const auto colours = std::make_unique_for_overwrite<Premultiplied[]>(
      static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bottom - top));
  const ResampleBox box{colours.get(), left, top, right - left, bottom - top, right - left};
  const PixelView& pixels = target.Pixels();  // paints whatever is pending, once
  // The figure's coverage first; then each few rows are painted by the thread that resampled
  // them, as soon as they are made, while their colours are still in the cache.
  const Figure figure(corners);
  const std::vector<CoverageRun> runs =
      CoverageRunsOf(pixels, std::span(&figure, 1), FillModeAlternate, antiAlias);
  // firstRun[r] becomes the first run on row top + r, and firstRun[height] is runs.size(). For
  // runs in row order, a row with no runs takes the next row's value in the backward min pass, so
  // [firstRun[first], firstRun[end]) is exactly the runs on rows first to end-1. Rows 0, 0, 2 with
  // height 3 give [3,3,3,3], then [0,3,2,3], then [0,2,2,3].
  std::vector<std::size_t> firstRun(static_cast<std::size_t>(box.height) + 1, runs.size());
  for (std::size_t i = runs.size(); i-- > 0;) {
    if (runs[i].y >= top && runs[i].y < bottom) firstRun[runs[i].y - top] = i;
  }
  for (int r = box.height; r-- > 0;) {
    firstRun[r] = std::min(firstRun[r], firstRun[r + 1]);
  }
  const ColourGrid grid{colours.get(), left, top, box.width, box.height, box.stride};
  // `first` and `end` are box-relative rows, matching firstRun's indexing. Each report builds its
  // own GridPainter, so concurrent reports share no painter.
  Resample(source, *map, mode, box, [&](int first, int end) {
    GridPainter painter(pixels, grid);
    for (std::size_t i = firstRun[first]; i < firstRun[end]; ++i) {
      painter.Paint(runs[i].y, runs[i].left, runs[i].right, runs[i].coverage);
    }
  });
}

}  // namespace vantrel::platform::gdiplus
