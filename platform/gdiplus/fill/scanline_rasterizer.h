#pragma once
// The fill of flattened figures under the model of fill_model.h: every sample a figure covers
// (by the edge rule of edge_list.h, on the grid of snapped_figures.h) counts, winding or
// even-odd over all figures together, and each pixel is painted with the coverage of its
// samples through the same fill step as the rectangle fill. A rectangle given as the polygon
// (x, y), (x + w, y), (x + w, y + h), (x, y + h), its far corner x + w rounded to a float as a
// path stores it, paints the bytes the rectangle fill paints (which rounds that corner the
// same way), for any positive width and height.
//
// Each pixel row is scanned on its sample rows (four anti-aliased, the centre row otherwise):
// the edges that meet a row are kept sorted by their crossing, their covered spans of sample
// columns add up per pixel, and runs of pixels with equal coverage are painted together.
// Cost: the edges, plus per pixel row its active edges and the pixels painted.
#include <span>
#include <vector>

#include "platform/gdiplus/fill/colour_grid.h"
#include "platform/gdiplus/fill/figure.h"
#include "platform/gdiplus/fill/pixel_view.h"
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// Source-over with `colour`, clipped to the pixels. Throws std::bad_alloc with the pixels
// untouched.
void PaintFigures(const PixelView& pixels, std::span<const Figure> figures, GpFillMode fillMode,
                  Premultiplied colour, bool antiAlias);

// The same coverage, but each covered pixel takes its own colour from the grid (a drawn
// image's pixels). Pixels the grid does not hold are left alone.
void PaintFiguresFromGrid(const PixelView& pixels, std::span<const Figure> figures,
                          GpFillMode fillMode, const ColourGrid& colours, bool antiAlias);

// Pixels [left, right) of row y, all covered `coverage` (1 to 16).
struct CoverageRun {
  int y = 0;
  int left = 0;
  int right = 0;
  int coverage = 0;
};

// The runs PaintFigures would paint, row after row and left to right within a row, kept so
// that rows can be painted later, a few at a time. Throws std::bad_alloc.
std::vector<CoverageRun> CoverageRunsOf(const PixelView& pixels, std::span<const Figure> figures,
                                        GpFillMode fillMode, bool antiAlias);

}  // namespace vantrel::platform::gdiplus
