// The EXIF and TIFF tags of a file as property items, through exiv2.
#include <exiv2/exiv2.hpp>

#include <climits>
#include <string>
#include <vector>

#include "platform/gdiplus/metadata_module/module_functions_p.h"

namespace vantrel::platform::gdiplus::metadata_module {
namespace {

// The property type that holds the tag's bytes as they are; 0 for values no property item
// can carry. Types GDI+ has no name for are handed out as the type of their width.
std::uint16_t PropertyTypeOf(Exiv2::TypeId type) {
  switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::signedByte:
      return PropertyTagTypeByte;
    case Exiv2::asciiString:
      return PropertyTagTypeASCII;
    case Exiv2::unsignedShort:
    case Exiv2::signedShort:
      return PropertyTagTypeShort;
    case Exiv2::unsignedLong:
    case Exiv2::tiffIfd:
      return PropertyTagTypeLong;
    case Exiv2::unsignedRational:
      return PropertyTagTypeRational;
    case Exiv2::undefined:
    case Exiv2::comment:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
      return PropertyTagTypeUndefined;
    case Exiv2::signedLong:
      return PropertyTagTypeSLONG;
    case Exiv2::signedRational:
      return PropertyTagTypeSRational;
    default:
      return 0;
  }
}

bool IsItemGroup(const std::string& group) {
  return group == kImageGroup || group == kPhotoGroup || group == kGpsGroup;
}

}  // namespace

std::int32_t ReadItems(const std::uint8_t* file, std::size_t size, VantrelMetadataTakeItem take,
                       void* context) {
  if (file == nullptr || take == nullptr || size > static_cast<std::size_t>(LONG_MAX)) {
    return GenericError;
  }
  return Guarded([&]() -> std::int32_t {
    auto image = Exiv2::ImageFactory::open(file, static_cast<long>(size));
    if (image.get() == nullptr) return GenericError;
    const int format = image->imageType();
    if (format != Exiv2::ImageType::jpeg && format != Exiv2::ImageType::tiff) return GenericError;
    image->readMetadata();
    std::vector<bool> seen(0x10000);
    std::vector<std::uint8_t> bytes;
    for (const Exiv2::Exifdatum& datum : image->exifData()) {
      const std::string group = datum.groupName();
      if (!IsItemGroup(group)) continue;
      const std::uint16_t id = datum.tag();
      // A GPS tag past GDI+'s numbers would pass for an IFD0 tag.
      if (group == kGpsGroup && GroupOfItem(id) != kGpsGroup) continue;
      const std::uint16_t type = PropertyTypeOf(datum.typeId());
      if (type == 0 || seen[id]) continue;
      seen[id] = true;
      bytes.assign(static_cast<std::size_t>(datum.size()), 0);
      if (!bytes.empty()) datum.copy(bytes.data(), Exiv2::littleEndian);
      if (type == PropertyTagTypeASCII && (bytes.empty() || bytes.back() != 0)) {
        bytes.push_back(0);
      }
      const VantrelMetadataItem item{id, type, bytes.data(),
                                     static_cast<std::uint32_t>(bytes.size())};
      if (take(context, &item) == 0) return GenericError;
    }
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus::metadata_module
