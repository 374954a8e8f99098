#pragma once
// Affine maps of the plane with points as rows: x' = m11 x + m21 y + dx,
// y' = m12 x + m22 y + dy. Elements are kept as floats, as the library hands them out;
// products and inverses are worked out in double and rounded once.
#include <array>
#include <optional>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

struct Affine {
  // m11, m12, m21, m22, dx, dy
  std::array<REAL, 6> m{1, 0, 0, 1, 0, 0};

  static Affine Translation(double x, double y) { return Make(1, 0, 0, 1, x, y); }
  static Affine Scaling(double x, double y) { return Make(x, 0, 0, y, 0, 0); }
  static Affine Shearing(double x, double y) { return Make(1, y, x, 1, 0, 0); }
  // Degrees, clockwise on a y-down surface.
  static Affine Rotation(double degrees);
  static Affine Make(double m11, double m12, double m21, double m22, double dx, double dy);

  // The map that applies `first`, then `then`.
  static Affine Compose(const Affine& first, const Affine& then);

  GpPointF Apply(GpPointF point) const;
  GpPointF ApplyToVector(GpPointF vector) const;
  double Determinant() const { return double{m[0]} * m[3] - double{m[1]} * m[2]; }
  bool Invertible() const;
  std::optional<Affine> Inverse() const;
  bool Identity() const { return m == std::array<REAL, 6>{1, 0, 0, 1, 0, 0}; }
};

}  // namespace vantrel::platform::gdiplus
