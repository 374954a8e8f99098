// BMP through Qt's image writer.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <new>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/qt_module/module_functions_p.h"

namespace vantrel::platform::gdiplus::qt_module {

// Only RGB24 and RGBA32 layouts are taken; the whole BMP is built in memory and given to `write`
// in a single call, run inside Guarded.
std::int32_t EncodeBmp(const VantrelQtPixels* pixels, VantrelQtWrite write, void* context) {
  if (pixels == nullptr || write == nullptr) return GenericError;
  if (pixels->layout != VANTREL_QT_RGB24 && pixels->layout != VANTREL_QT_RGBA32) {
    return GenericError;
  }
  return Guarded([&]() -> std::int32_t {
    // Qt reads the caller's rows in place.
    const QImage image(pixels->scan0, pixels->width, pixels->height,
                       static_cast<qsizetype>(pixels->stride),
                       pixels->layout == VANTREL_QT_RGBA32 ? QImage::Format_RGBA8888
                                                           : QImage::Format_RGB888);
    // The image wraps the caller's rows, so a null result means Qt would not accept these
    // dimensions or this stride.
    if (image.isNull()) return OutOfMemory;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // Any failure of Qt's BMP writer comes back as GenericError.
    if (!writer.write(image)) return GenericError;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(encoded.constData());
    // A `write` that answers 0 is a failure.
    if (write(context, bytes, static_cast<std::size_t>(encoded.size())) == 0) return GenericError;
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus::qt_module
