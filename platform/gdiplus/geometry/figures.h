#pragma once
// A path's figures as GDI+ keeps them: float points, each with a type byte (0 start, 1 line,
// 3 Bézier; flags 0x20 marker, 0x80 close on a figure's last point). Béziers come in threes
// after the point they start from. Lines, Béziers and open curves continue the open figure;
// closed shapes are figures of their own.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

inline constexpr BYTE kPointKind = PathPointTypePathTypeMask;

inline BYTE KindOf(BYTE type) { return type & kPointKind; }

// One figure: points [first, last] of its path.
struct FigureRange {
  std::size_t first = 0;
  std::size_t last = 0;
  bool closed = false;
};

class Figures {
 public:
  Figures() = default;
  // Whole figures, checked: false when the types do not make them (see ValidTypes).
  static bool ValidTypes(std::span<const BYTE> types);
  Figures(std::span<const GpPointF> points, std::span<const BYTE> types);

  const std::vector<GpPointF>& Points() const { return points_; }
  const std::vector<BYTE>& Types() const { return types_; }
  std::size_t Size() const { return points_.size(); }
  bool Empty() const { return points_.empty(); }
  std::vector<FigureRange> Ranges() const;

  // Continue the open figure (or start one): lines to each point, or Béziers from 1 + 3k
  // points. A first point equal to the figure's last point is not repeated; another one is
  // joined by a line.
  void AddLines(std::span<const GpPointF> points);
  void AddBeziers(std::span<const GpPointF> points);
  // A figure of its own, closed: the first point starts it, the others take `kind`.
  void AddClosedFigure(std::span<const GpPointF> points, BYTE kind);
  // A closed figure whose point i > 0 takes kinds[i] (a pie: a line, then Béziers).
  void AddClosedFigure(std::span<const GpPointF> points, std::span<const BYTE> kinds);

  void StartFigure() { startNew_ = true; }
  void CloseFigure();
  void CloseAllFigures();
  void SetMarker();
  void ClearMarkers();
  // The points in reverse order; each figure keeps its segments, closing and markers.
  void Reverse();
  // Another path's figures after these; with connect its first figure continues the open one.
  void Append(const Figures& other, bool connect);
  // Replaces every point through `map`.
  template <class Map>
  void MapPoints(Map&& map) {
    for (GpPointF& point : points_) point = map(point);
  }
  void Clear() { *this = Figures{}; }

 private:
  void Continue(GpPointF first);
  void Push(GpPointF point, BYTE type) {
    points_.push_back(point);
    types_.push_back(type);
  }

  std::vector<GpPointF> points_;
  std::vector<BYTE> types_;
  bool startNew_ = true;  // the next point added starts a figure
};

}  // namespace vantrel::platform::gdiplus
