// Drawing images, and the world transform of a context.
//
// World transforms are kept invertible: a call that would leave a matrix without an inverse
// answers InvalidParameter and changes nothing, as GDI+ does.
//
// An image drawn at a point keeps its physical size: it spans width * (the context bitmap's
// horizontal dpi / the image's) by the same for its height, so equal resolutions draw pixel
// for pixel. GdipDrawImagePoints takes exactly three points (top-left, top-right, bottom-left
// of the destination parallelogram); any other count answers InvalidParameter.
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "platform/gdiplus/flat/flat_arguments_p.h"
#include "platform/gdiplus/objects/bitmap_lock.h"
#include "platform/gdiplus/resample/image_drawing.h"

namespace vantrel::platform::gdiplus {
namespace {

bool ValidOrder(GpMatrixOrder order) {
  return order == MatrixOrderPrepend || order == MatrixOrderAppend;
}

template <class Body>
GpStatus WithContext(GpGraphics* handle, Body&& body) {
  return Call([&](HandleTable& objects) -> GpStatus {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(handle));
    if (context == nullptr) return InvalidParameter;
    return body(*context, objects);
  });
}

// Prepend: the operation first, then the world transform; append: the other way round.
GpStatus CombineInto(GraphicsContext& context, const Affine& operation, GpMatrixOrder order) {
  if (!ValidOrder(order)) return InvalidParameter;
  const Affine combined = order == MatrixOrderPrepend ? Affine::Compose(operation, context.world)
                                                      : Affine::Compose(context.world, operation);
  if (!combined.Invertible()) return InvalidParameter;
  context.world = combined;
  return Ok;
}

GpStatus CombineWorld(GpGraphics* graphics, const Affine& operation, GpMatrixOrder order) {
  return WithContext(graphics, [&](GraphicsContext& context, HandleTable&) {
    return CombineInto(context, operation, order);
  });
}

// The physical size's scale on one axis: the context bitmap's resolution over the image's.
double ResolutionScale(REAL targetDpi, REAL imageDpi) {
  if (!(targetDpi > 0) || !(imageDpi > 0) || !std::isfinite(targetDpi) ||
      !std::isfinite(imageDpi)) {
    return 1.0;
  }
  return double{targetDpi} / imageDpi;
}

// The image's pixels as ARGB for as long as the drawing takes: straight when the bitmap holds
// them so (the resampler premultiplies the rows it reads, with no converted copy of the whole
// image), premultiplied otherwise. A bitmap drawn onto itself is read from a copy.
class SourceLock {
 public:
  SourceLock(Bitmap& bitmap, bool copy) : bitmap_(bitmap) {
    const bool straight = bitmap.PixelFormatCode() == PixelFormat32bppARGB;
    status_ = LockBitmap(bitmap, nullptr, ImageLockModeRead,
                         straight ? PixelFormat32bppARGB : PixelFormat32bppPARGB, data_);
    if (status_ != Ok) return;
    locked_ = true;
    pixels_ = {static_cast<const std::uint8_t*>(data_.Scan0), static_cast<int>(data_.Width),
               static_cast<int>(data_.Height), data_.Stride, !straight};
    if (copy) {
      const std::size_t rowBytes = static_cast<std::size_t>(data_.Width) * 4;
      copy_.resize(rowBytes * data_.Height);
      for (UINT y = 0; y < data_.Height; ++y) {
        std::memcpy(copy_.data() + y * rowBytes, pixels_.scan0 + pixels_.stride * y, rowBytes);
      }
      pixels_.scan0 = copy_.data();
      pixels_.stride = static_cast<std::ptrdiff_t>(rowBytes);
      Release();
    }
  }
  ~SourceLock() { Release(); }
  SourceLock(const SourceLock&) = delete;
  SourceLock& operator=(const SourceLock&) = delete;

  GpStatus Status() const { return status_; }
  const SourcePixels& Pixels() const { return pixels_; }

 private:
  void Release() {
    if (locked_) UnlockBitmap(bitmap_, data_);
    locked_ = false;
  }

  Bitmap& bitmap_;
  BitmapData data_{};
  GpStatus status_ = Ok;
  bool locked_ = false;
  SourcePixels pixels_;
  std::vector<std::uint8_t> copy_;
};

// `corners(source, target)` gives the destination's top-left, top-right and bottom-left corners
// in world coordinates.
template <class Corners>
GpStatus Draw(GpGraphics* graphics, GpImage* image, Corners&& corners) {
  return WithContext(graphics, [&](GraphicsContext& context, HandleTable& objects) -> GpStatus {
    Bitmap* source = objects.Find<Bitmap>(HandleOf(image));
    Bitmap* target = objects.Find<Bitmap>(context.image);
    if (source == nullptr || target == nullptr) return InvalidParameter;
    if (target->Lock()) return WrongState;
    const std::array<GpPointF, 3> points = corners(*source, *target);
    for (const GpPointF& point : points) {
      if (!std::isfinite(point.X) || !std::isfinite(point.Y)) return InvalidParameter;
    }
    SourceLock lock(*source, source == target);
    if (lock.Status() != Ok) return lock.Status();
    const ImagePlacement placement = PlacementOf(context.world, points, source->Width(),
                                                 source->Height());
    DrawImagePixels(*target, lock.Pixels(), placement, context.interpolation, context.AntiAlias());
    return Ok;
  });
}

std::array<GpPointF, 3> RectCorners(REAL x, REAL y, REAL width, REAL height) {
  return {GpPointF{x, y}, GpPointF{x + width, y}, GpPointF{x, y + height}};
}

}  // namespace

GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  return Draw(graphics, image, [&](Bitmap& source, Bitmap& target) {
    const double width = source.Width() * ResolutionScale(target.Info().dpiX, source.Info().dpiX);
    const double height = source.Height() * ResolutionScale(target.Info().dpiY, source.Info().dpiY);
    return RectCorners(x, y, static_cast<REAL>(width), static_cast<REAL>(height));
  });
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  return GdipDrawImage(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y));
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                           REAL height) {
  return Draw(graphics, image,
              [&](Bitmap&, Bitmap&) { return RectCorners(x, y, width, height); });
}

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                            INT height) {
  return GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* dstpoints,
                             INT count) {
  if (count != 3 || dstpoints == nullptr) {
    return Call([](HandleTable&) { return InvalidParameter; });
  }
  return Draw(graphics, image, [&](Bitmap&, Bitmap&) {
    return std::array<GpPointF, 3>{dstpoints[0], dstpoints[1], dstpoints[2]};
  });
}

GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* dstpoints,
                              INT count) {
  if (count != 3 || dstpoints == nullptr) {
    return Call([](HandleTable&) { return InvalidParameter; });
  }
  const GpPointF points[3] = {ToFloat(dstpoints[0]), ToFloat(dstpoints[1]), ToFloat(dstpoints[2])};
  return GdipDrawImagePoints(graphics, image, points, 3);
}

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  return WithContext(graphics, [&](GraphicsContext& context, HandleTable& objects) {
    const Matrix* source = objects.Find<Matrix>(HandleOf(matrix));
    if (source == nullptr || !source->map.Invertible()) return InvalidParameter;
    context.world = source->map;
    return Ok;
  });
}

GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
  return WithContext(graphics, [&](GraphicsContext& context, HandleTable&) {
    context.world = Affine{};
    return Ok;
  });
}

GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  return WithContext(graphics, [&](GraphicsContext& context, HandleTable& objects) {
    Matrix* target = objects.Find<Matrix>(HandleOf(matrix));
    if (target == nullptr) return InvalidParameter;
    target->map = context.world;
    return Ok;
  });
}

GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, GpMatrixOrder order) {
  return WithContext(graphics, [&](GraphicsContext& context, HandleTable& objects) {
    const Matrix* other = objects.Find<Matrix>(HandleOf(matrix));
    if (other == nullptr) return InvalidParameter;
    return CombineInto(context, other->map, order);
  });
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
  return CombineWorld(graphics, Affine::Translation(dx, dy), order);
}

GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
  return CombineWorld(graphics, Affine::Scaling(sx, sy), order);
}

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order) {
  return CombineWorld(graphics, Affine::Rotation(angle), order);
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                            INT height) {
  return GdipFillRectangle(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

}  // namespace vantrel::platform::gdiplus
