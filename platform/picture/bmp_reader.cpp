// BMP through Qt's image reader, the library the graphics stand-in writes BMP with; no codec
// library of its own exists for the format.
#include <QByteArray>
#include <QImage>

#include <cstring>

#include "platform/picture/readers_p.h"

namespace vantrel::platform {

std::optional<DecodedPicture> ReadBmp(std::span<const std::uint8_t> file) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                                   static_cast<qsizetype>(file.size()));
  QImage image;
  if (!image.loadFromData(bytes, "BMP")) return std::nullopt;
  if (!AcceptableSize(image.width(), image.height())) return std::nullopt;
  image.convertTo(QImage::Format_RGBA8888);
  DecodedPicture picture = BlankPicture(image.width(), image.height());
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(picture.rgba.data() + y * rowBytes, image.constScanLine(y), rowBytes);
  return picture;
}

}  // namespace vantrel::platform
