/*
 * Fills figures by scanning each pixel row on its sample rows. Rasterize snaps the figures, builds
 * their edges and walks the rows downwards: edges join as their first row comes, their sorted
 * crossings become covered spans of sample columns, and each edge is then dropped or stepped on.
 * CoverageRow adds up the spans of all sample rows of one pixel row, and Flush hands runs of equal
 * coverage to a painter, left to right, before the next pixel row begins. The three entry points
 * differ only in the painter.
 */
#include "platform/gdiplus/fill/scanline_rasterizer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "platform/gdiplus/fill/colour_grid.h"
#include "platform/gdiplus/fill/edge_list.h"
#include "platform/gdiplus/fill/run_painter.h"

namespace vantrel::platform::gdiplus {
namespace {

// One pixel row's coverage, gathered from the covered spans of its sample rows. A span adds
// its partial end pixels to `partial` and its whole pixels as a step in `steps`; `touched`
// marks every pixel either holds, so the row is read back in runs between them.
class CoverageRow {
 public:
  // partial_ and steps_ hold width + 1 cells, and touched_ has a bit past the last pixel, because
  // a span reaching the right edge puts its closing step at index width; a sample count times
  // scale_ is the coverage given to the painter.
  CoverageRow(int width, const SampleLattice& lattice)
      : width_(width),
        shift_(lattice.shift),
        perPixel_(lattice.perPixel),
        columns_(std::int64_t{width} << lattice.shift),
        scale_(kFullCoverage / (lattice.perPixel * lattice.perPixel)),
        partial_(static_cast<std::size_t>(width) + 1, 0),
        steps_(static_cast<std::size_t>(width) + 1, 0),
        touched_((static_cast<std::size_t>(width) + 64) / 64, 0) {}

  // Sample columns [from, to) of one sample row, before clipping to the bitmap.
  void AddSpan(std::int64_t from, std::int64_t to) {
    const std::int64_t a = std::clamp<std::int64_t>(from, 0, columns_);
    const std::int64_t b = std::clamp<std::int64_t>(to, 0, columns_);
    if (a >= b) return;
    const int mask = perPixel_ - 1;
    const int first = static_cast<int>(a >> shift_);
    // b is exclusive, so last is the pixel holding sample b, or width at the bitmap's end; pixels
    // first + 1 .. last - 1 are covered whole.
    const int last = static_cast<int>(b >> shift_);
    if (first == last) {
      Add(partial_, first, static_cast<int>(b - a));
      return;
    }
    // E.g. four samples a pixel, a = 5, b = 14: pixel 1 gets 3 partial samples (5..7), +4 from
    // pixel 2 and -4 at pixel 3 cover pixel 2 whole, and pixel 3 gets rest 2 (12, 13): 9 in all,
    // as b - a.
    Add(partial_, first, perPixel_ - (static_cast<int>(a) & mask));
    Add(steps_, first + 1, perPixel_);
    Add(steps_, last, -perPixel_);
    if (const int rest = static_cast<int>(b) & mask; rest != 0) Add(partial_, last, rest);
  }

  // Paints row y and clears it for the next.
  template <class Painter>
  void Flush(int y, Painter& painter) {
    // running carries the whole-sample count from pixel to pixel; a row's steps balance, so it
    // ends at 0, and every cell is zeroed as it is read, leaving the row clear for the next.
    int running = 0;
    int previous = -1;
    for (std::size_t word = 0; word < touched_.size(); ++word) {
      std::uint64_t bits = touched_[word];
      touched_[word] = 0;
      while (bits != 0) {
        const int x = static_cast<int>(word * 64) + std::countr_zero(bits);
        bits &= bits - 1;
        if (running > 0 && x > previous + 1) painter.Paint(y, previous + 1, x, running * scale_);
        running += steps_[x];
        const int coverage = running + partial_[x];
        steps_[x] = 0;
        partial_[x] = 0;
        // Index width only carries closing steps and is never painted; untouched pixels between
        // touched ones share running and go out as one run.
        if (coverage > 0 && x < width_) painter.Paint(y, x, x + 1, coverage * scale_);
        previous = x;
      }
    }
  }

 private:
  void Add(std::vector<int>& cells, int x, int value) {
    cells[static_cast<std::size_t>(x)] += value;
    touched_[static_cast<std::size_t>(x) / 64] |= std::uint64_t{1} << (x % 64);
  }

  int width_;
  int shift_;
  int perPixel_;
  std::int64_t columns_;
  int scale_;
  std::vector<int> partial_;
  std::vector<int> steps_;
  std::vector<std::uint64_t> touched_;
};

// Keeps the active edges ordered by crossing; they move little from row to row.
void SortByColumn(std::vector<Edge>& active) {
  // Insertion sort: an edge that moved out of order is shifted back a few places, so a nearly
  // sorted list costs about one pass, and equal columns keep their order.
  for (std::size_t i = 1; i < active.size(); ++i) {
    if (active[i - 1].column <= active[i].column) continue;
    const Edge moving = active[i];
    std::size_t j = i;
    for (; j > 0 && active[j - 1].column > moving.column; --j) active[j] = active[j - 1];
    active[j] = moving;
  }
}

// Adds the edges that start on a row to the active ones, in order of crossing, without moving
// each past all the others.
void Join(std::vector<Edge>& active, std::span<const Edge> incoming, std::vector<Edge>& starting,
          std::vector<Edge>& merged) {
  // The scratch vectors have room for every edge, so the copy and the merge reuse storage;
  // std::merge puts active edges before new ones at equal columns.
  starting.assign(incoming.begin(), incoming.end());
  SortByColumn(starting);
  if (active.empty()) {
    active.swap(starting);
    return;
  }
  merged.clear();
  std::merge(active.begin(), active.end(), starting.begin(), starting.end(),
             std::back_inserter(merged),
             [](const Edge& a, const Edge& b) { return a.column < b.column; });
  active.swap(merged);
}

// A span opens at the edge that takes the count away from 0 and closes at the edge that brings it
// back, so overlapping or nested figures cover once; even-odd flips between 0 and 1. active must
// be sorted by column.
template <bool kWinding>
void AddCoveredSpans(const std::vector<Edge>& active, CoverageRow& row) {
  std::int64_t winding = 0;
  std::int64_t start = 0;
  for (const Edge& edge : active) {
    const std::int64_t before = winding;
    winding = kWinding ? winding + edge.direction : winding ^ 1;
    if (before == 0) {
      start = edge.column;
    } else if (winding == 0) {
      row.AddSpan(start, edge.column);
    }
  }
}

// Hands every covered run of pixels to the painter: Paint(y, left, right, coverage).
template <class Painter>
void Rasterize(const PixelView& pixels, std::span<const Figure> figures, GpFillMode fillMode,
               bool antiAlias, Painter& painter) {
  if (pixels.width < 1 || pixels.height < 1) return;
  const SampleLattice& lattice = antiAlias ? kGridLattice : kCentreLattice;
  const std::int64_t rows = std::int64_t{pixels.height} << lattice.shift;
  const std::vector<Edge> edges =
      EdgesOf(SnapFigures(figures, GuardBoxFor(pixels.width, pixels.height)), lattice, rows);
  if (edges.empty()) return;
  CoverageRow coverage(pixels.width, lattice);
  std::vector<Edge> active, starting, merged;
  // Every vector that grows in the loop gets room for all edges up front, so nothing is allocated
  // once painting starts and a std::bad_alloc leaves the pixels as they were.
  active.reserve(edges.size());
  starting.reserve(edges.size());
  merged.reserve(edges.size());
  const bool winding = fillMode == FillModeWinding;

  std::size_t next = 0;
  // next takes edges in order, so the scan relies on EdgesOf listing them by first row; it starts
  // at the first edge's pixel row.
  std::int64_t pixelRow = edges.front().firstRow >> lattice.shift;
  while (pixelRow < pixels.height) {
    for (int sub = 0; sub < lattice.perPixel; ++sub) {
      const std::int64_t row = (pixelRow << lattice.shift) + sub;
      if (next < edges.size() && edges[next].firstRow <= row) {
        const std::size_t from = next;
        while (next < edges.size() && edges[next].firstRow <= row) ++next;
        Join(active, std::span(edges).subspan(from, next - from), starting, merged);
      }
      if (active.empty()) continue;
      SortByColumn(active);
      if (winding) {
        AddCoveredSpans<true>(active, coverage);
      } else {
        AddCoveredSpans<false>(active, coverage);
      }
      std::size_t kept = 0;
      for (std::size_t i = 0; i < active.size(); ++i) {
        if (active[i].lastRow == row) continue;
        // Copied before stepping: a load of what was just stored stalls.
        if (kept != i) active[kept] = active[i];
        active[kept++].Step();
      }
      active.resize(kept);
    }
    coverage.Flush(static_cast<int>(pixelRow), painter);
    ++pixelRow;
    // With no active edge, the rows before the next edge's pixel row are empty and skipped; once
    // every edge is used the scan ends.
    if (active.empty()) {
      if (next == edges.size()) break;
      pixelRow = std::max(pixelRow, edges[next].firstRow >> lattice.shift);
    }
  }
}

}  // namespace

void PaintFigures(const PixelView& pixels, std::span<const Figure> figures, GpFillMode fillMode,
                  Premultiplied colour, bool antiAlias) {
  RunPainter painter(pixels, colour);
  Rasterize(pixels, figures, fillMode, antiAlias, painter);
}

void PaintFiguresFromGrid(const PixelView& pixels, std::span<const Figure> figures,
                          GpFillMode fillMode, const ColourGrid& colours, bool antiAlias) {
  GridPainter painter(pixels, colours);
  Rasterize(pixels, figures, fillMode, antiAlias, painter);
}

std::vector<CoverageRun> CoverageRunsOf(const PixelView& pixels, std::span<const Figure> figures,
                                        GpFillMode fillMode, bool antiAlias) {
  // Keeper's Paint only records, so no pixel changes here; unlike painting, its push_back may
  // allocate.
  struct Keeper {
    std::vector<CoverageRun> runs;
    void Paint(int y, int left, int right, int coverage) {
      runs.push_back({y, left, right, coverage});
    }
  } keeper;
  Rasterize(pixels, figures, fillMode, antiAlias, keeper);
  return std::move(keeper.runs);
}

}  // namespace vantrel::platform::gdiplus
