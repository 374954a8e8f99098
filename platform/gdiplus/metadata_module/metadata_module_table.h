#pragma once
// The graphics library's metadata module, libvantrel-gdiplus-metadata.so, reads and writes the
// EXIF and TIFF tags of JPEG and TIFF files through exiv2. exiv2 is a large C++ library that
// most processes never need: making a PNG, or reading a JPEG without EXIF, must not map it. The
// library opens the module on the first call that needs it (metadata_module_loader.h); without
// it, files still decode (without their property items) and a save that must write property
// items answers GenericError.
//
// The module exports a single C function, kMetadataModuleEntryName, which hands out a table of
// plain C functions; no C++ type, exception or allocation crosses between the two.
// Versioning: the version changes when an entry changes meaning or signature. Entries are
// only ever added at the end; `size` says how much of the table the module fills, so a
// newer library can ask whether an older module has an entry (MetadataModuleHas).
#include <cstddef>
#include <cstdint>

extern "C" {

enum { VANTREL_METADATA_MODULE_VERSION = 1 };

// One tag as a property item: `id` is the tag number (GPS tags 0x0000-0x001F as GDI+ numbers
// them), `type` a PropertyTagType, `value` the `length` bytes of the value, little-endian
// whatever the file's byte order.
struct VantrelMetadataItem {
  std::uint32_t id;
  std::uint16_t type;
  const std::uint8_t* value;
  std::uint32_t length;
};

// Takes one item (the bytes are only valid during the call); answers 0 when it could not be
// kept.
typedef std::int32_t (*VantrelMetadataTakeItem)(void* context, const VantrelMetadataItem* item);

// Takes the next `size` bytes of a file being written; answers 0 when they could not be kept.
typedef std::int32_t (*VantrelMetadataWrite)(void* context, const std::uint8_t* data,
                                             std::size_t size);

// Every entry answers a GpStatus: Ok, OutOfMemory, or GenericError for anything else.
struct VantrelMetadataModuleTable {
  std::uint32_t version;  // VANTREL_METADATA_MODULE_VERSION
  std::uint32_t size;     // sizeof(VantrelMetadataModuleTable) as the module was built

  // The tags of the first image of a JPEG or TIFF file (IFD0, the Exif IFD, the GPS IFD),
  // handed to `take` one by one in the file's order, each tag number once. GenericError for
  // other content or a file whose metadata cannot be read; `take` may have been called before.
  std::int32_t (*readItems)(const std::uint8_t* file, std::size_t size,
                            VantrelMetadataTakeItem take, void* context);

  // The JPEG or TIFF `file` again with `items` among its tags (an item replaces a tag of its
  // number), handed whole to `write`. Tags that describe a TIFF's pixels (size, layout,
  // compression, strips) stay the file's whatever the items say.
  std::int32_t (*writeItems)(const std::uint8_t* file, std::size_t size,
                             const VantrelMetadataItem* items, std::size_t count,
                             VantrelMetadataWrite write, void* context);
};

// The exported entry: the table for `version`, or null when the module does not serve it.
typedef const VantrelMetadataModuleTable* (*VantrelMetadataModuleEntry)(std::uint32_t version);

}  // extern "C"

namespace vantrel::platform::gdiplus {

inline constexpr const char* kMetadataModuleEntryName = "VantrelGdiplusMetadataModule";

// Whether a table filled `size` bytes far enough to hold `entry`.
template <typename Entry>
bool MetadataModuleHas(const VantrelMetadataModuleTable& table,
                       Entry VantrelMetadataModuleTable::*entry) {
  const auto* base = reinterpret_cast<const char*>(&table);
  const auto* at = reinterpret_cast<const char*>(&(table.*entry));
  return static_cast<std::size_t>(at - base) + sizeof(Entry) <= table.size &&
         table.*entry != nullptr;
}

}  // namespace vantrel::platform::gdiplus
