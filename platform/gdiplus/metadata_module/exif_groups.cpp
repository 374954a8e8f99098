// Which directory a property item's tag belongs in, and exiv2's quiet setup.
#include <exiv2/exiv2.hpp>

#include <unordered_set>

#include "platform/gdiplus/metadata_module/module_functions_p.h"

namespace vantrel::platform::gdiplus::metadata_module {
namespace {

// GDI+ numbers the GPS tags from 0; every other tag keeps its own number.
constexpr std::uint32_t kLastGpsTag = 0x001F;

std::unordered_set<std::uint16_t> ExifIfdTags() {
  std::unordered_set<std::uint16_t> tags;
  for (const Exiv2::TagInfo* info = Exiv2::ExifTags::tagList(kPhotoGroup);
       info != nullptr && info->tag_ != 0xFFFF; ++info) {
    tags.insert(info->tag_);
  }
  return tags;
}

}  // namespace

std::string GroupOfItem(std::uint32_t id) {
  static const std::unordered_set<std::uint16_t> exifIfd = ExifIfdTags();
  if (id <= kLastGpsTag) return kGpsGroup;
  if (exifIfd.count(static_cast<std::uint16_t>(id)) != 0) return kPhotoGroup;
  return kImageGroup;
}

void QuietExiv2() noexcept {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  // Reading a JPEG reads its XMP packet too; the toolkit behind it wants setting up once,
  // before two threads could race to do it.
  try {
    Exiv2::XmpParser::initialize();
  } catch (...) {
    // Set up again on the first XMP packet.
  }
}

}  // namespace vantrel::platform::gdiplus::metadata_module
