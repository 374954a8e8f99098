#include "platform/gdiplus/fill/edge_list.h"

#include <algorithm>
#include <utility>

namespace vantrel::platform::gdiplus {
namespace {

using Wide = __int128;

template <class Int>
Int FloorDivide(Int numerator, Int denominator) {  // denominator > 0
  const Int quotient = numerator / denominator;
  return quotient - ((numerator % denominator) < 0 ? 1 : 0);
}

template <class Int>
Int CeilDivide(Int numerator, Int denominator) {  // denominator > 0
  return -FloorDivide<Int>(-numerator, denominator);
}

void AddEdge(SnappedPoint from, SnappedPoint to, const SampleLattice& lattice, std::int64_t rows,
             std::vector<Edge>& edges) {
  if (from.y == to.y) return;
  const std::int64_t direction = to.y > from.y ? 1 : -1;
  if (direction < 0) std::swap(from, to);
  // Rows whose sample y lies in [from.y, to.y), kept to the bitmap.
  const std::int64_t first =
      std::max<std::int64_t>(CeilDivide(from.y - lattice.origin, lattice.spacing), 0);
  const std::int64_t last =
      std::min<std::int64_t>(CeilDivide(to.y - lattice.origin, lattice.spacing) - 1, rows - 1);
  if (first > last) return;
  const std::int64_t dx = to.x - from.x;
  const std::int64_t dy = to.y - from.y;
  const std::int64_t rowY = lattice.origin + lattice.spacing * first;
  const Wide numerator =
      Wide{rowY - from.y} * dx + Wide{from.x - lattice.origin} * dy;
  Edge edge{};
  edge.denominator = lattice.spacing * dy;
  const Wide column = CeilDivide<Wide>(numerator, edge.denominator);
  edge.column = static_cast<std::int64_t>(column);
  edge.remainder = static_cast<std::int64_t>(column * edge.denominator - numerator);
  const std::int64_t step = lattice.spacing * dx;
  edge.stepColumns = FloorDivide(step, edge.denominator);
  edge.stepRemainder = step - edge.stepColumns * edge.denominator;
  edge.firstRow = first;
  edge.lastRow = last;
  edge.direction = direction;
  edges.push_back(edge);
}

}  // namespace

std::vector<Edge> EdgesOf(const SnappedFigures& figures, const SampleLattice& lattice,
                          std::int64_t rows) {
  std::vector<Edge> edges;
  edges.reserve(figures.points.size());
  std::size_t begin = 0;
  for (const std::size_t end : figures.ends) {
    for (std::size_t i = begin; i < end; ++i) {
      AddEdge(figures.points[i], figures.points[i + 1 == end ? begin : i + 1], lattice, rows,
              edges);
    }
    begin = end;
  }
  std::stable_sort(edges.begin(), edges.end(),
                   [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });
  return edges;
}

}  // namespace vantrel::platform::gdiplus
