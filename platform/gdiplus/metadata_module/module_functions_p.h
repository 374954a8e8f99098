#pragma once
// The metadata module's entries, one file each, and what they share.
#include <cstdint>
#include <string>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/metadata_module/metadata_module_table.h"
#include "platform/gdiplus/modules/module_guard_p.h"

namespace vantrel::platform::gdiplus::metadata_module {

// exiv2's names of the three directories whose tags are property items.
inline constexpr const char* kImageGroup = "Image";  // IFD0
inline constexpr const char* kPhotoGroup = "Photo";  // the Exif IFD
inline constexpr const char* kGpsGroup = "GPSInfo";

// Where a property item's tag goes back: GPS tags for 0x0000-0x001F, the Exif IFD for the tags
// exiv2 knows there, IFD0 for the rest.
std::string GroupOfItem(std::uint32_t id);

// Quiets exiv2's warnings on stderr about the files it reads: damage is reported by status.
void QuietExiv2() noexcept;

std::int32_t ReadItems(const std::uint8_t* file, std::size_t size, VantrelMetadataTakeItem take,
                       void* context);
std::int32_t WriteItems(const std::uint8_t* file, std::size_t size,
                        const VantrelMetadataItem* items, std::size_t count,
                        VantrelMetadataWrite write, void* context);

}  // namespace vantrel::platform::gdiplus::metadata_module
