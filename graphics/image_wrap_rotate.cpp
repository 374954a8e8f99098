// ImageWrap: turning an image by any angle onto a new canvas.
#include <algorithm>
#include <cmath>

#include "graphics/flat_functions.h"
#include "graphics/image_wrap.h"

namespace vantrel::graphics {
namespace {

// Truncated toward zero, saturated at the 32-bit range; NaN gives 0.
std::int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  // Clamping before the cast keeps out-of-range values defined: 3e10 gives INT32_MAX, and -2.7
  // gives -2.
  return static_cast<std::int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// What Rotate has made so far, all of it released on a failure path.
struct Made {
  gp::GpBitmap* bitmap = nullptr;
  gp::GpGraphics* context = nullptr;

  // Always returns false, so each failure path can end with return made.Fail().
  bool Fail() {
    if (bitmap != nullptr) Flat().GdipDisposeImage(reinterpret_cast<gp::GpImage*>(bitmap));
    if (context != nullptr) Flat().GdipDeleteGraphics(context);
    return false;
  }
};

}  // namespace

// The angle is in whole degrees. Corners sit at pixel centres, width - 1 apart, and the result is
// the larger spread of the two diagonals: 100 by 50 gives 99 by 49 at 0 degrees and about 49 by 99
// at 90.
void ImageWrap::GetRotatedSize(float width, float height, std::int32_t angle,
                               float& rotatedWidth, float& rotatedHeight) {
  // The radians are cut to float before cos and sin, so 90 degrees gives a cosine near 0 but not
  // exactly 0.
  const auto radians = static_cast<float>(angle * 3.1415926535 / 180);
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double halfWidth = (double{width} - 1) / 2;
  const double halfHeight = (double{height} - 1) / 2;
  struct Corner {
    double x, y;
  };
  Corner corners[] = {{-halfWidth, halfHeight},
                      {halfWidth, halfHeight},
                      {-halfWidth, -halfHeight},
                      {halfWidth, -halfHeight}};
  for (Corner& corner : corners) {
    corner = {c * corner.x + s * corner.y, -s * corner.x + c * corner.y};
  }
  rotatedWidth = static_cast<float>(std::max(std::abs(corners[3].x - corners[0].x),
                                             std::abs(corners[2].x - corners[1].x)));
  rotatedHeight = static_cast<float>(std::max(std::abs(corners[3].y - corners[0].y),
                                              std::abs(corners[2].y - corners[1].y)));
}

bool ImageWrap::Rotate(float angle, ImageWrap& target, std::optional<std::uint32_t> background,
                       std::optional<std::int32_t> interpolation,
                       std::optional<SizeRecord> size) {
  gp::GpImage* source = AsNative<gp::GpImage>(bitmapHandle_);
  gp::UINT sourceWidth = 0;
  gp::UINT sourceHeight = 0;
  // The statuses of the size reads are not checked. An unspecified canvas takes its size from the
  // angle truncated to whole degrees, while the drawing below uses the full angle.
  Flat().GdipGetImageWidth(source, &sourceWidth);
  Flat().GdipGetImageHeight(source, &sourceHeight);

  SizeRecord canvas;
  if (size.has_value()) {
    canvas = *size;
  } else {
    GetRotatedSize(static_cast<float>(sourceWidth), static_cast<float>(sourceHeight),
                   TruncateToInt(angle), canvas.width, canvas.height);
  }

  Made made;
  // Stride 0 and a null scan0 let the library allocate the pixels of the 32-bit ARGB canvas.
  if (!Report(Flat().GdipCreateBitmapFromScan0(TruncateToInt(canvas.width),
                                               TruncateToInt(canvas.height), 0,
                                               kPixelFormat32bppArgb, nullptr, &made.bitmap))) {
    return made.Fail();
  }
  auto* canvasImage = reinterpret_cast<gp::GpImage*>(made.bitmap);
  gp::REAL dpiX = 0;
  gp::REAL dpiY = 0;
  // The canvas takes the source's resolution, so drawing at 0, 0 keeps the source at its own pixel
  // size rather than rescaling it by the ratio of resolutions.
  Flat().GdipGetImageHorizontalResolution(source, &dpiX);
  Flat().GdipGetImageVerticalResolution(source, &dpiY);
  Flat().GdipBitmapSetResolution(made.bitmap, dpiX, dpiY);

  if (!Report(Flat().GdipGetImageGraphicsContext(canvasImage, &made.context))) return made.Fail();

  if (background.has_value()) {
    gp::GpSolidFill* brush = nullptr;
    if (!Report(Flat().GdipCreateSolidFill(*background, &brush))) return made.Fail();
    auto* fill = reinterpret_cast<gp::GpBrush*>(brush);
    // The brush is freed at once, and the fill's own status is not checked.
    Flat().GdipFillRectangle(made.context, fill, 0, 0, canvas.width, canvas.height);
    Flat().GdipDeleteBrush(fill);
  }
  if (interpolation.has_value()) {
    Flat().GdipSetInterpolationMode(made.context,
                                    static_cast<gp::InterpolationMode>(*interpolation));
  }

  gp::GpMatrix* matrix = nullptr;
  if (!Report(Flat().GdipCreateMatrix(&matrix))) return made.Fail();
  // Centred on the canvas, turned about the canvas centre.
  const float halfWidth = canvas.width / 2;
  const float halfHeight = canvas.height / 2;
  // Prepended steps apply to points in reverse order: the source is first centred on the canvas,
  // then turned about the canvas centre. A 100 by 100 source on a 200 by 200 canvas is offset by
  // 50, 50 and turned about 100, 100.
  Flat().GdipTranslateMatrix(matrix, halfWidth, halfHeight, gp::MatrixOrderPrepend);
  Flat().GdipRotateMatrix(matrix, angle, gp::MatrixOrderPrepend);
  Flat().GdipTranslateMatrix(matrix, -halfWidth, -halfHeight, gp::MatrixOrderPrepend);
  Flat().GdipTranslateMatrix(matrix, (canvas.width - static_cast<float>(sourceWidth)) / 2,
                             (canvas.height - static_cast<float>(sourceHeight)) / 2,
                             gp::MatrixOrderPrepend);
  Flat().GdipSetWorldTransform(made.context, matrix);

  const gp::GpStatus drawn = Flat().GdipDrawImage(made.context, source, 0, 0);
  // The transform and the matrix are released before the draw status is checked, so either way
  // only the bitmap is left.
  Flat().GdipResetWorldTransform(made.context);
  Flat().GdipDeleteMatrix(matrix);
  Flat().GdipDeleteGraphics(made.context);
  // Nulling the pointer keeps Fail from deleting the context twice.
  made.context = nullptr;
  // A canvas the image was not drawn on is no result: the target keeps what it held.
  if (!Report(drawn)) return made.Fail();
  // The bitmap passes to target only here, after a successful draw.
  target.SetHandle(AsHandle(made.bitmap));
  return true;
}

}  // namespace vantrel::graphics
