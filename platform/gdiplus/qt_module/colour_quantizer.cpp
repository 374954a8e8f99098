// A palette for pictures of many colours, by Qt's colour quantizer.
#include <QImage>
#include <algorithm>
#include <new>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/qt_module/module_functions_p.h"

namespace vantrel::platform::gdiplus::qt_module {

// Qt's conversion to Format_Indexed8 picks the palette and the index of each pixel; the palette
// goes to `palette`, its length to `paletteSize`, and the indices to `indices` packed at `width`
// bytes a row, so `indices` needs width times height bytes.
std::int32_t QuantizeColours(const VantrelQtPixels* pixels, std::uint32_t* palette,
                             std::uint32_t* paletteSize, std::uint8_t* indices) {
  if (pixels == nullptr || palette == nullptr || paletteSize == nullptr || indices == nullptr ||
      pixels->layout != VANTREL_QT_ARGB32) {
    return GenericError;
  }
  return Guarded([&]() -> std::int32_t {
    const QImage source(pixels->scan0, pixels->width, pixels->height,
                        static_cast<qsizetype>(pixels->stride), QImage::Format_ARGB32);
    if (source.isNull()) return OutOfMemory;
    const QImage indexed = source.convertToFormat(QImage::Format_Indexed8);
    if (indexed.isNull()) return OutOfMemory;
    const QList<QRgb> colours = indexed.colorTable();
    // Keeps the palette copy to at most 256 entries.
    if (colours.size() > 256) return GenericError;
    std::copy(colours.begin(), colours.end(), palette);
    *paletteSize = static_cast<std::uint32_t>(colours.size());
    for (int y = 0; y < pixels->height; ++y) {
      const std::uint8_t* row = indexed.constScanLine(y);
      // Qt pads its rows to bytesPerLine; only the first `width` bytes of each row are copied.
      std::copy(row, row + pixels->width,
                indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels->width));
    }
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus::qt_module
