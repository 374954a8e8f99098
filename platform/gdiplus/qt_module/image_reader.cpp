// BMP and ICO files through Qt's image readers. The picture's size is checked before Qt makes
// its pixels, so a header that claims a huge picture costs nothing.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/qt_module/module_functions_p.h"

namespace vantrel::platform::gdiplus::qt_module {
namespace {

bool SizeAllowed(const QSize& size, std::int64_t maxSide, std::int64_t maxPixels) {
  return size.width() >= 1 && size.height() >= 1 && size.width() <= maxSide &&
         size.height() <= maxSide && std::int64_t{size.width()} * size.height() <= maxPixels;
}

// Layouts the library takes; anything else Qt made is widened to 32 bits.
QImage Normalised(QImage image, bool icon) {
  if (icon) return image.convertToFormat(QImage::Format_ARGB32);
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      return image;
    case QImage::Format_MonoLSB:
      return image.convertToFormat(QImage::Format_Mono);
    default:
      return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                           : QImage::Format_RGB32);
  }
}

std::int32_t LayoutOf(QImage::Format format) {
  switch (format) {
    case QImage::Format_Mono: return VANTREL_QT_DECODED_MONO;
    case QImage::Format_Indexed8: return VANTREL_QT_DECODED_INDEXED8;
    case QImage::Format_RGB32: return VANTREL_QT_DECODED_RGB32;
    default: return VANTREL_QT_DECODED_ARGB32;
  }
}

}  // namespace

std::int32_t ReadImage(const std::uint8_t* file, std::size_t size, const char* format,
                       std::int32_t index, std::int64_t maxSide, std::int64_t maxPixels,
                       VantrelQtTakeDecoded take, void* context) {
  if (file == nullptr || format == nullptr || take == nullptr) return GenericError;
  if (size > static_cast<std::size_t>(INT32_MAX)) return OutOfMemory;
  return Guarded([&]() -> std::int32_t {
    const bool icon = std::strcmp(format, "ico") == 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(file), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, icon ? "ico" : "bmp");
    reader.setAutoTransform(false);
    if (icon && (index < 0 || index >= reader.imageCount() || !reader.jumpToImage(index))) {
      return InvalidParameter;
    }
    const QSize claimed = reader.size();
    if (claimed.isValid() && !SizeAllowed(claimed, maxSide, maxPixels)) return OutOfMemory;
    // Qt's readers refuse pictures above a process-wide allocation limit (256 MiB by
    // default); one within the library's limits raises it as far as it needs.
    if (const int limit = QImageReader::allocationLimit(); claimed.isValid() && limit > 0) {
      const std::int64_t mebibytes =
          std::int64_t{claimed.width()} * claimed.height() * 4 / (1 << 20) + 1;
      if (mebibytes > limit) {
        QImageReader::setAllocationLimit(static_cast<int>(mebibytes));
      }
    }
    // Filled first where the reader knows the picture's format, which it then reads into:
    // pixels a damaged file does not give stay zero, never stale memory.
    QImage image;
    if (claimed.isValid() && reader.imageFormat() != QImage::Format_Invalid) {
      image = QImage(claimed, reader.imageFormat());
      if (image.isNull()) return OutOfMemory;
      image.fill(0);
    }
    if (!reader.read(&image) || image.isNull()) {
      return reader.error() == QImageReader::InvalidDataError ||
                     reader.error() == QImageReader::UnsupportedFormatError ||
                     !claimed.isValid() || SizeAllowed(claimed, maxSide, maxPixels)
                 ? InvalidParameter
                 : OutOfMemory;
    }
    if (!SizeAllowed(image.size(), maxSide, maxPixels)) return OutOfMemory;
    image = Normalised(std::move(image), icon);
    if (image.isNull()) return OutOfMemory;
    const QList<QRgb> table = image.colorTable();
    const std::vector<std::uint32_t> palette(table.begin(), table.end());
    const VantrelQtDecoded decoded{image.constBits(),
                                   image.width(),
                                   image.height(),
                                   static_cast<std::ptrdiff_t>(image.bytesPerLine()),
                                   LayoutOf(image.format()),
                                   palette.data(),
                                   palette.size()};
    return take(context, &decoded);
  });
}

}  // namespace vantrel::platform::gdiplus::qt_module
