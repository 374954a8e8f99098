#pragma once
// Checked reading of the arrays and handles that path, matrix and pen calls take.
#include <cmath>
#include <climits>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {

// The caller's array, or nothing when it is null with a count, or the count is below
// `minimum`.
template <class Element>
std::optional<std::span<const Element>> ArrayArgument(const Element* array, INT count,
                                                      INT minimum = 0) {
  if (count < minimum || count < 0 || (count > 0 && array == nullptr)) return std::nullopt;
  return std::span<const Element>(array, static_cast<std::size_t>(count));
}

inline GpPointF ToFloat(const GpPoint& point) {
  return {static_cast<REAL>(point.X), static_cast<REAL>(point.Y)};
}

inline std::vector<GpPointF> ToFloat(std::span<const GpPoint> points) {
  std::vector<GpPointF> converted;
  converted.reserve(points.size());
  for (const GpPoint& point : points) converted.push_back(ToFloat(point));
  return converted;
}

// The nearest integer, saturated; NaN gives 0.
inline INT RoundToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<INT>(std::lround(value));
}

// Runs body(path, objects) on the path under the handle; InvalidParameter without one.
template <class Body>
GpStatus WithPath(GpPath* handle, Body&& body) {
  return Call([&](HandleTable& objects) -> GpStatus {
    Path* path = objects.Find<Path>(HandleOf(handle));
    if (path == nullptr) return InvalidParameter;
    return body(*path, objects);
  });
}

// The matrix an optional handle names: identity for 0, nothing for a bad handle.
inline std::optional<Affine> OptionalMatrix(HandleTable& objects, const GpMatrix* handle) {
  if (handle == nullptr) return Affine{};
  const Matrix* matrix = objects.Find<Matrix>(HandleOf(handle));
  if (matrix == nullptr) return std::nullopt;
  return matrix->map;
}

inline bool ValidFlatness(REAL flatness) { return flatness > 0 && std::isfinite(flatness); }

}  // namespace vantrel::platform::gdiplus
