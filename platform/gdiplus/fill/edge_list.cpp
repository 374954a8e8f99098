#include "platform/gdiplus/fill/edge_list.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vantrel::platform::gdiplus {
namespace {

using Wide = __int128;

constexpr std::int64_t kHalfRange = std::int64_t{1} << 62;

template <class Int>
Int FloorDivide(Int numerator, Int denominator) {  // denominator > 0
  const Int quotient = numerator / denominator;
  return quotient - ((numerator % denominator) < 0 ? 1 : 0);
}

template <class Int>
Int CeilDivide(Int numerator, Int denominator) {  // denominator > 0
  return -FloorDivide<Int>(-numerator, denominator);
}

// An edge ordered downwards, with the sample rows it meets kept to the bitmap's.
struct Placed {
  SnappedPoint from;
  SnappedPoint to;
  std::int64_t direction;
  std::int64_t first;
  std::int64_t last;

  bool Empty() const { return first > last; }
};

Placed Place(SnappedPoint from, SnappedPoint to, const SampleLattice& lattice, std::int64_t rows) {
  if (from.y == to.y) return {from, to, 0, 0, -1};
  const std::int64_t direction = to.y > from.y ? 1 : -1;
  if (direction < 0) std::swap(from, to);
  // Rows whose sample y lies in [from.y, to.y).
  return {from, to, direction,
          std::max<std::int64_t>(CeilDivide(from.y - lattice.origin, lattice.spacing), 0),
          std::min<std::int64_t>(CeilDivide(to.y - lattice.origin, lattice.spacing) - 1, rows - 1)};
}

Edge MakeEdge(const Placed& placed, const SampleLattice& lattice) {
  const auto& [from, to, direction, first, last] = placed;
  const std::int64_t dx = to.x - from.x;
  const std::int64_t dy = to.y - from.y;
  const std::int64_t rowY = lattice.origin + lattice.spacing * first;
  Edge edge{};
  edge.denominator = lattice.spacing * dy;
  // column = ceil(numerator / denominator), remainder = column*denominator - numerator; in 64
  // bits where the numerator fits, as it does for figures near the bitmap.
  std::int64_t low, high, numerator;
  if (!__builtin_mul_overflow(rowY - from.y, dx, &low) &&
      !__builtin_mul_overflow(from.x - lattice.origin, dy, &high) &&
      !__builtin_add_overflow(low, high, &numerator) && numerator > -kHalfRange &&
      numerator < kHalfRange) {
    edge.column = CeilDivide(numerator, edge.denominator);
    edge.remainder = edge.column * edge.denominator - numerator;
  } else {
    const Wide wide = Wide{rowY - from.y} * dx + Wide{from.x - lattice.origin} * dy;
    const Wide column = CeilDivide<Wide>(wide, edge.denominator);
    edge.column = static_cast<std::int64_t>(column);
    edge.remainder = static_cast<std::int64_t>(column * edge.denominator - wide);
  }
  const std::int64_t step = lattice.spacing * dx;
  edge.stepColumns = FloorDivide(step, edge.denominator);
  edge.stepRemainder = step - edge.stepColumns * edge.denominator;
  edge.firstRow = first;
  edge.lastRow = last;
  edge.direction = direction;
  return edge;
}

// Calls visit(edge placed) for every edge of every figure that meets a row.
template <class Visit>
void ForEachEdge(const SnappedFigures& figures, const SampleLattice& lattice, std::int64_t rows,
                 const Visit& visit) {
  std::size_t begin = 0;
  for (const std::size_t end : figures.ends) {
    for (std::size_t i = begin; i < end; ++i) {
      const Placed placed =
          Place(figures.points[i], figures.points[i + 1 == end ? begin : i + 1], lattice, rows);
      if (!placed.Empty()) visit(placed);
    }
    begin = end;
  }
}

}  // namespace

std::vector<Edge> EdgesOf(const SnappedFigures& figures, const SampleLattice& lattice,
                          std::int64_t rows) {
  // Ordered by first row by counting: once to count each row's edges, once to place them.
  std::vector<std::size_t> starts(static_cast<std::size_t>(rows) + 1, 0);
  ForEachEdge(figures, lattice, rows,
              [&](const Placed& placed) { ++starts[static_cast<std::size_t>(placed.first) + 1]; });
  for (std::size_t row = 1; row < starts.size(); ++row) starts[row] += starts[row - 1];
  std::vector<Edge> edges(starts.back());
  ForEachEdge(figures, lattice, rows, [&](const Placed& placed) {
    edges[starts[static_cast<std::size_t>(placed.first)]++] = MakeEdge(placed, lattice);
  });
  return edges;
}

}  // namespace vantrel::platform::gdiplus
