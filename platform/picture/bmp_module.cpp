// libvantrel-picture-bmp.so: BMP reading through Qt's image reader, in a module of its own so
// that only a program that reads a BMP file loads Qt. The one exported call hands the pixels
// to the caller's function while they live; nothing crosses that it must free, and no
// exception leaves it.
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "platform/picture/bmp_module.h"

extern "C" __attribute__((visibility("default"))) int VantrelReadBmp(
    const std::uint8_t* file, std::size_t size, void* context, VantrelBmpPixels deliver) {
  try {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file),
                                                     static_cast<qsizetype>(size));
    QImage image;
    if (!image.loadFromData(bytes, "BMP")) return 0;
    image.convertTo(QImage::Format_RGBA8888);
    if (image.isNull()) return 0;
    deliver(context, image.width(), image.height(), image.constBits(), image.bytesPerLine());
    return 1;
  } catch (...) {
    return 0;
  }
}
