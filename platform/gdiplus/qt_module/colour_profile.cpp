// Colour conversion to sRGB through QColorSpace, for files that carry an ICC profile.
#include <QByteArray>
#include <QColorSpace>
#include <QColorTransform>
#include <QImage>
#include <cstring>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/qt_module/module_functions_p.h"

namespace vantrel::platform::gdiplus::qt_module {
namespace {

// Only three layouts map to Qt formats; any other becomes Format_Invalid, which ConvertToSrgb
// turns away.
QImage::Format FormatOf(std::int32_t layout) {
  switch (layout) {
    case VANTREL_QT_COLOUR_ARGB32: return QImage::Format_ARGB32;
    case VANTREL_QT_COLOUR_BGR24: return QImage::Format_BGR888;
    case VANTREL_QT_COLOUR_RGBA64: return QImage::Format_RGBA64;
    default: return QImage::Format_Invalid;
  }
}

}  // namespace

std::int32_t ConvertToSrgb(const std::uint8_t* profile, std::size_t size,
                           const VantrelQtMutablePixels* pixels) {
  if (profile == nullptr || pixels == nullptr || pixels->scan0 == nullptr) return GenericError;
  const QImage::Format format = FormatOf(pixels->layout);
  // The profile size must fit the qsizetype given to QByteArray::fromRawData below.
  if (format == QImage::Format_Invalid || size > static_cast<std::size_t>(INT32_MAX)) {
    return GenericError;
  }
  return Guarded([&]() -> std::int32_t {
    // fromRawData does not copy, so `profile` has to stay valid until the colour space has been
    // built.
    const QColorSpace space = QColorSpace::fromIccProfile(QByteArray::fromRawData(
        reinterpret_cast<const char*>(profile), static_cast<qsizetype>(size)));
    // A profile Qt cannot parse leaves the pixels as they are and still answers Ok.
    if (!space.isValid()) return Ok;
    const QColorTransform transform = space.transformationToColorSpace(QColorSpace::SRgb);
    // Qt may convert through another format and leave the caller's rows behind; whatever it
    // ends with is copied back.
    QImage image(pixels->scan0, pixels->width, pixels->height,
                 static_cast<qsizetype>(pixels->stride), format);
    if (image.isNull()) return OutOfMemory;
    image.applyColorTransform(transform);
    // A format Qt changed during the transform is converted back so that rows keep the caller's
    // layout.
    if (image.format() != format) image = image.convertToFormat(format);
    if (image.isNull()) return OutOfMemory;
    // When Qt's result lives in other memory, each row is copied back; for BGR888 (depth 24) and a
    // width of 100 that is 300 bytes a row, and bytes past them in the caller's stride are left
    // alone.
    if (image.constBits() != pixels->scan0) {
      const auto rowBytes = static_cast<std::size_t>(image.width()) * (image.depth() / 8);
      for (int y = 0; y < pixels->height; ++y) {
        std::memcpy(pixels->scan0 + y * pixels->stride, image.constScanLine(y), rowBytes);
      }
    }
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus::qt_module
