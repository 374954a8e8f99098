/*
 * Builds affine maps, combines them, applies them and inverts them. Every result passes through
 * Make, which rounds each element to float once, so all arithmetic in between runs in double.
 * Rotation takes a separate exact path for whole quarter turns. Compose and Inverse follow the
 * row-vector convention, so the composed map applies `first` and then `then`.
 */
#include "platform/gdiplus/geometry/transforms.h"

#include <cmath>
#include <numbers>

namespace vantrel::platform::gdiplus {

Affine Affine::Make(double m11, double m12, double m21, double m22, double dx, double dy) {
  return {{static_cast<REAL>(m11), static_cast<REAL>(m12), static_cast<REAL>(m21),
           static_cast<REAL>(m22), static_cast<REAL>(dx), static_cast<REAL>(dy)}};
}

Affine Affine::Rotation(double degrees) {
  // Whole quarter turns exactly, without sine and cosine rounding.
  const double turns = degrees / 90.0;
  // Infinity equals its own rounding, so the isfinite test sends infinite and NaN angles to the
  // sine and cosine path.
  if (turns == std::round(turns) && std::isfinite(turns)) {
    static constexpr int kCos[4] = {1, 0, -1, 0};
    static constexpr int kSin[4] = {0, 1, 0, -1};
    // The double modulo keeps q in 0..3 for negative angles. For example, -90 degrees gives turns
    // -1, so -1 % 4 is -1, then (-1 + 4) % 4 is 3, which yields cos 0 and sin -1.
    const int q = static_cast<int>(((static_cast<long long>(turns) % 4) + 4) % 4);
    return Make(kCos[q], kSin[q], -kSin[q], kCos[q], 0, 0);
  }
  const double r = degrees * std::numbers::pi / 180.0;
  return Make(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
}

Affine Affine::Compose(const Affine& first, const Affine& then) {
  const auto& a = first.m;
  const auto& b = then.m;
  const auto d = [](REAL v) { return double{v}; };
  // This is the row-vector product first times then. For example, a translation by dx 2 followed
  // by a scaling of 3 gives dx = 2 * 3 + 0 + 0 = 6.
  return Make(d(a[0]) * b[0] + d(a[1]) * b[2], d(a[0]) * b[1] + d(a[1]) * b[3],
              d(a[2]) * b[0] + d(a[3]) * b[2], d(a[2]) * b[1] + d(a[3]) * b[3],
              d(a[4]) * b[0] + d(a[5]) * b[2] + b[4], d(a[4]) * b[1] + d(a[5]) * b[3] + b[5]);
}

GpPointF Affine::Apply(GpPointF p) const {
  return {static_cast<REAL>(double{m[0]} * p.X + double{m[2]} * p.Y + m[4]),
          static_cast<REAL>(double{m[1]} * p.X + double{m[3]} * p.Y + m[5])};
}

GpPointF Affine::ApplyToVector(GpPointF p) const {
  return {static_cast<REAL>(double{m[0]} * p.X + double{m[2]} * p.Y),
          static_cast<REAL>(double{m[1]} * p.X + double{m[3]} * p.Y)};
}

bool Affine::Invertible() const {
  const double det = Determinant();
  return det != 0 && std::isfinite(det);
}

std::optional<Affine> Affine::Inverse() const {
  if (!Invertible()) return std::nullopt;
  const double det = Determinant();
  // The adjugate over the determinant inverts the 2x2 part. The new offset is the old one carried
  // back through that inverse and negated: for x' = 2x + 4, i11 is 0.5 and dx becomes -2.
  const double i11 = m[3] / det, i12 = -m[1] / det, i21 = -m[2] / det, i22 = m[0] / det;
  return Make(i11, i12, i21, i22, -(m[4] * i11 + m[5] * i21), -(m[4] * i12 + m[5] * i22));
}

}  // namespace vantrel::platform::gdiplus
