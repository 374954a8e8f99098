// Property items written into a JPEG or TIFF file as its EXIF and TIFF tags, through exiv2.
#include <exiv2/exiv2.hpp>

#include <climits>

#include "platform/gdiplus/metadata_module/module_functions_p.h"

namespace vantrel::platform::gdiplus::metadata_module {
namespace {

// exiv2's type for a property type; invalidTypeId for none.
Exiv2::TypeId TypeIdOf(std::uint16_t type) {
  switch (type) {
    case PropertyTagTypeByte:
      return Exiv2::unsignedByte;
    case PropertyTagTypeASCII:
      return Exiv2::asciiString;
    case PropertyTagTypeShort:
      return Exiv2::unsignedShort;
    case PropertyTagTypeLong:
      return Exiv2::unsignedLong;
    case PropertyTagTypeRational:
      return Exiv2::unsignedRational;
    case PropertyTagTypeUndefined:
      return Exiv2::undefined;
    case PropertyTagTypeSLONG:
      return Exiv2::signedLong;
    case PropertyTagTypeSRational:
      return Exiv2::signedRational;
    default:
      return Exiv2::invalidTypeId;
  }
}

// Puts the item in place of any tag of its number; false for an item no tag can hold.
bool Replace(Exiv2::ExifData& exif, const VantrelMetadataItem& item) {
  const Exiv2::TypeId type = TypeIdOf(item.type);
  if (type == Exiv2::invalidTypeId || item.id > 0xFFFF) return false;
  if (item.value == nullptr && item.length != 0) return false;
  const Exiv2::ExifKey key(static_cast<std::uint16_t>(item.id), GroupOfItem(item.id));
  for (auto at = exif.findKey(key); at != exif.end(); at = exif.findKey(key)) exif.erase(at);
  auto value = Exiv2::Value::create(type);
  if (item.length != 0 &&
      value->read(item.value, static_cast<long>(item.length), Exiv2::littleEndian) != 0) {
    return false;
  }
  exif.add(key, value.get());
  return true;
}

}  // namespace

std::int32_t WriteItems(const std::uint8_t* file, std::size_t size,
                        const VantrelMetadataItem* items, std::size_t count,
                        VantrelMetadataWrite write, void* context) {
  if (file == nullptr || write == nullptr || (items == nullptr && count != 0) ||
      size > static_cast<std::size_t>(LONG_MAX)) {
    return GenericError;
  }
  return Guarded([&]() -> std::int32_t {
    auto image = Exiv2::ImageFactory::open(file, static_cast<long>(size));
    if (image.get() == nullptr) return GenericError;
    const int format = image->imageType();
    if (format != Exiv2::ImageType::jpeg && format != Exiv2::ImageType::tiff) return GenericError;
    // What the encoder wrote stays; for a TIFF exiv2 keeps the tags that lay out its pixels
    // from the file whatever the items hold.
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    for (std::size_t i = 0; i < count; ++i) {
      if (!Replace(exif, items[i])) return GenericError;
    }
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    if (io.open() != 0) return GenericError;
    const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
    io.close();
    if (written.size_ <= 0) return GenericError;
    if (write(context, written.pData_, static_cast<std::size_t>(written.size_)) == 0) {
      return GenericError;
    }
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus::metadata_module
