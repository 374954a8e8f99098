// Matrices.
#include "platform/gdiplus/flat/flat_arguments_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// Only the two named orders pass. Combine turns any other value into InvalidParameter.
bool ValidOrder(GpMatrixOrder order) {
  return order == MatrixOrderPrepend || order == MatrixOrderAppend;
}

// Runs body inside Call with the matrix that handle names. A handle that Find does not resolve
// returns InvalidParameter before body runs, so body always gets a live matrix and the same table.
template <class Body>
GpStatus WithMatrix(const GpMatrix* handle, Body&& body) {
  return Call([&](HandleTable& objects) -> GpStatus {
    Matrix* matrix = objects.Find<Matrix>(HandleOf(handle));
    if (matrix == nullptr) return InvalidParameter;
    return body(*matrix, objects);
  });
}

// Prepend: the operation first, then the matrix; append: the other way round.
GpStatus Combine(GpMatrix* handle, const Affine& operation, GpMatrixOrder order) {
  // The handle is checked before the order, so a bad handle with a bad order still yields
  // InvalidParameter, and an invalid order leaves the matrix unchanged.
  return WithMatrix(handle, [&](Matrix& matrix, HandleTable&) {
    if (!ValidOrder(order)) return InvalidParameter;
    // Example: map translates by (10,0) and operation scales by 2. Prepend sends (1,0) through the
    // scale to (2,0), then the translation, giving (12,0). Append gives (11,0), then (22,0). The
    // composed value is built before it is stored, so an operation read from this same matrix is
    // used as it was.
    matrix.map = order == MatrixOrderPrepend ? Affine::Compose(operation, matrix.map)
                                             : Affine::Compose(matrix.map, operation);
    return Ok;
  });
}

// Inserts the matrix into the table and hands back the new entry's key as a handle. It always
// returns Ok.
GpStatus MakeMatrix(HandleTable& objects, const Affine& map, GpMatrix** matrix) {
  *matrix = AsHandle<GpMatrix>(objects.Insert(Matrix{map}));
  return Ok;
}

template <class PointT, class Map>
GpStatus TransformEach(GpMatrix* handle, PointT* points, INT count, Map&& map) {
  return WithMatrix(handle, [&](Matrix& matrix, HandleTable&) {
    // A count of zero is an error, not a no-op. Points are overwritten in place, in array order.
    if (count < 1 || points == nullptr) return InvalidParameter;
    for (INT i = 0; i < count; ++i) points[i] = map(matrix.map, points[i]);
    return Ok;
  });
}

}  // namespace

// The output is cleared before anything else can fail, so after the null check every error leaves
// null. The new matrix starts from a default-constructed Affine.
GpStatus GdipCreateMatrix(GpMatrix** matrix) {
  return Call([&](HandleTable& objects) {
    if (matrix == nullptr) return InvalidParameter;
    *matrix = nullptr;
    return MakeMatrix(objects, Affine{}, matrix);
  });
}

// The six values are stored as passed, in the same order GdipGetMatrixElements hands them back.
GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                           GpMatrix** matrix) {
  return Call([&](HandleTable& objects) {
    if (matrix == nullptr) return InvalidParameter;
    *matrix = nullptr;
    return MakeMatrix(objects, Affine{{m11, m12, m21, m22, dx, dy}}, matrix);
  });
}

GpStatus GdipCreateMatrix3(const GpRectF* rect, const GpPointF* dstplg, GpMatrix** matrix) {
  return Call([&](HandleTable& objects) {
    if (matrix == nullptr) return InvalidParameter;
    *matrix = nullptr;
    // A zero width or height would divide by zero below. Negative sizes pass and flip the sign of
    // the matching elements.
    if (rect == nullptr || dstplg == nullptr || rect->Width == 0 || rect->Height == 0) {
      return InvalidParameter;
    }
    // The rectangle's corners go to dstplg[0] (top-left), [1] (top-right), [2] (bottom-left).
    const double sx = double{dstplg[1].X} - dstplg[0].X, sy = double{dstplg[1].Y} - dstplg[0].Y;
    const double tx = double{dstplg[2].X} - dstplg[0].X, ty = double{dstplg[2].Y} - dstplg[0].Y;
    // Worked example: rect (0,0,10,20) to corners (5,5), (25,5), (5,45) gives sx 20, sy 0, tx 0,
    // ty 40. So m11 = 2, m12 = 0, m21 = 0 and m22 = 2. Differences are taken in double so float
    // subtraction loses nothing here.
    const double m11 = sx / rect->Width, m12 = sy / rect->Width;
    const double m21 = tx / rect->Height, m22 = ty / rect->Height;
    // The offset is chosen so the rectangle's own top-left (X, Y) lands exactly on dstplg[0]. In
    // the example above, dx = dy = 5, so (0,0) maps to (5,5).
    const double dx = dstplg[0].X - m11 * rect->X - m21 * rect->Y;
    const double dy = dstplg[0].Y - m12 * rect->X - m22 * rect->Y;
    return MakeMatrix(objects, Affine::Make(m11, m12, m21, m22, dx, dy), matrix);
  });
}

GpStatus GdipCreateMatrix3I(const GpRect* rect, const GpPoint* dstplg, GpMatrix** matrix) {
  // Null inputs are forwarded so the float version clears matrix and returns the same
  // InvalidParameter.
  if (rect == nullptr || dstplg == nullptr) return GdipCreateMatrix3(nullptr, nullptr, matrix);
  const GpRectF converted{static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y),
                          static_cast<REAL>(rect->Width), static_cast<REAL>(rect->Height)};
  // Exactly three corners are read from dstplg, as the float version expects.
  const GpPointF corners[3] = {ToFloat(dstplg[0]), ToFloat(dstplg[1]), ToFloat(dstplg[2])};
  return GdipCreateMatrix3(&converted, corners, matrix);
}

GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone) {
  return Call([&](HandleTable& objects) {
    if (clone == nullptr) return InvalidParameter;
    *clone = nullptr;
    // The source keeps its map. The clone is a separate table entry that changes independently.
    const Matrix* source = objects.Find<Matrix>(HandleOf(matrix));
    if (source == nullptr) return InvalidParameter;
    return MakeMatrix(objects, source->map, clone);
  });
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) {
  return Call([&](HandleTable& objects) {
    // The status follows Erase alone, so a handle Erase does not find gives InvalidParameter.
    return objects.Erase<Matrix>(HandleOf(matrix)) ? Ok : InvalidParameter;
  });
}

GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22,
                               REAL dx, REAL dy) {
  return WithMatrix(matrix, [&](Matrix& target, HandleTable&) {
    target.map = Affine{{m11, m12, m21, m22, dx, dy}};
    return Ok;
  });
}

GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut) {
  return WithMatrix(matrix, [&](Matrix& source, HandleTable&) {
    if (matrixOut == nullptr) return InvalidParameter;
    // Copies every element of map.m, so matrixOut must have room for all of them. They come out in
    // the order GdipSetMatrixElements takes its arguments.
    std::copy(source.map.m.begin(), source.map.m.end(), matrixOut);
    return Ok;
  });
}

GpStatus GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order) {
  return Call([&](HandleTable& objects) {
    // The second matrix is looked up first, so a bad matrix2 returns InvalidParameter before the
    // first handle or the order is examined.
    const Matrix* other = objects.Find<Matrix>(HandleOf(matrix2));
    if (other == nullptr) return InvalidParameter;
    return Combine(matrix, other->map, order);
  });
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order) {
  return Combine(matrix, Affine::Translation(offsetX, offsetY), order);
}

GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order) {
  return Combine(matrix, Affine::Scaling(scaleX, scaleY), order);
}

GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order) {
  return Combine(matrix, Affine::Rotation(angle), order);
}

GpStatus GdipShearMatrix(GpMatrix* matrix, REAL shearX, REAL shearY, GpMatrixOrder order) {
  return Combine(matrix, Affine::Shearing(shearX, shearY), order);
}

GpStatus GdipInvertMatrix(GpMatrix* matrix) {
  return WithMatrix(matrix, [&](Matrix& target, HandleTable&) {
    const auto inverse = target.map.Inverse();
    // A map with no inverse leaves the matrix as it was and reports InvalidParameter.
    if (!inverse) return InvalidParameter;
    target.map = *inverse;
    return Ok;
  });
}

GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, INT count) {
  return TransformEach(matrix, points, count,
                       [](const Affine& map, GpPointF point) { return map.Apply(point); });
}

GpStatus GdipTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, INT count) {
  return TransformEach(matrix, points, count, [](const Affine& map, GpPoint point) {
    const GpPointF moved = map.Apply(ToFloat(point));
    // Mapping happens in float, and each coordinate is then rounded with RoundToInt.
    return GpPoint{RoundToInt(moved.X), RoundToInt(moved.Y)};
  });
}

GpStatus GdipVectorTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, INT count) {
  return TransformEach(matrix, points, count, [](const Affine& map, GpPointF point) {
    // Each point goes through ApplyToVector instead of Apply, with the same count and null checks.
    return map.ApplyToVector(point);
  });
}

GpStatus GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result) {
  return WithMatrix(matrix, [&](Matrix& source, HandleTable&) {
    if (result == nullptr) return InvalidParameter;
    *result = source.map.Invertible() ? 1 : 0;
    return Ok;
  });
}

GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result) {
  return WithMatrix(matrix, [&](Matrix& source, HandleTable&) {
    if (result == nullptr) return InvalidParameter;
    *result = source.map.Identity() ? 1 : 0;
    return Ok;
  });
}

GpStatus GdipIsMatrixEqual(const GpMatrix* matrix, const GpMatrix* matrix2, BOOL* result) {
  return WithMatrix(matrix, [&](Matrix& source, HandleTable& objects) {
    const Matrix* other = objects.Find<Matrix>(HandleOf(matrix2));
    // The result pointer is checked only after both lookups. Equality compares every stored
    // element exactly, so maps that differ only by rounding report 0.
    if (result == nullptr || other == nullptr) return InvalidParameter;
    *result = source.map.m == other->map.m ? 1 : 0;
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus
