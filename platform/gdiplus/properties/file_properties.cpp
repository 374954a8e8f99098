/*
 * Reads the EXIF and TIFF tags of a decoded file into a bitmap's property list, and writes a
 * bitmap's properties back into a freshly encoded JPEG or TIFF, both through the metadata module's
 * function table. Reading first screens the bytes cheaply, by the TIFF header or a walk over JPEG
 * segments looking for an APP1 "Exif" segment, so that other files never load the module. The
 * module then hands items one at a time to TakeItem, which copies them into a FoundItems. Writing
 * filters the properties with WrittenToFile, passes views of their values to the module, and
 * gathers the rewritten file through AppendBytes into an Output before replacing the caller's
 * bytes. Both callbacks turn std::bad_alloc into a flag and a zero return, and the caller rethrows
 * after the module call, so no exception crosses the module boundary.
 */
#include "platform/gdiplus/properties/file_properties.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/gdiplus/metadata_module/metadata_module_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tags that describe how the encoder laid out the pixels, or offsets into the file they came
// from: copied into a new file they would contradict it. Sorted.
constexpr std::array<std::uint16_t, 34> kEncoderTags{
    0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x010A, 0x0111,
    0x0115, 0x0116, 0x0117, 0x011C, 0x0120, 0x0121, 0x0124, 0x0125, 0x013D,
    0x0140, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A, 0x0152, 0x0153, 0x015B,
    0x0200, 0x0201, 0x0202, 0x0212, 0x8769, 0x8825, 0xA005,
};
// WrittenToFile looks tags up with std::binary_search, so an entry out of order would stop the
// build instead of letting a tag through.
static_assert(std::is_sorted(kEncoderTags.begin(), kEncoderTags.end()));

// GDI+'s own items, which no EXIF directory holds.
constexpr PROPID kFirstPrivateTag = 0x5000;
// Both bounds are inclusive: WrittenToFile drops every id from 0x5000 to 0x5FFF.
constexpr PROPID kLastPrivateTag = 0x5FFF;

// Eight bytes are needed, the header plus the first directory offset, but only the byte-order mark
// and the 42 in the matching byte order are compared.
bool IsTiff(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kIntel[] = {'I', 'I', 42, 0};
  static constexpr std::uint8_t kMotorola[] = {'M', 'M', 0, 42};
  return file.size() >= 8 &&
         (std::memcmp(file.data(), kIntel, 4) == 0 || std::memcmp(file.data(), kMotorola, 4) == 0);
}

// Whether a JPEG holds an EXIF segment before its image data: a walk over the segment
// headers, so that JPEGs without one never open the module.
bool JpegHasExif(std::span<const std::uint8_t> file) {
  // The file must open with FF D8, and the walk starts just after it at offset 2; each step needs
  // four bytes, the marker pair and a big-endian two-byte length.
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return false;
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    if (file[at] != 0xFF) return false;
    const std::uint8_t marker = file[at + 1];
    // The byte after this FF is itself FF, so moving one byte treats it as the prefix of the next
    // marker.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone, so the walk moves past the two marker bytes only.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
      at += 2;
      continue;
    }
    // The walk stops at the start of scan or the end of image, so an EXIF segment placed after
    // either is not found.
    if (marker == 0xDA || marker == 0xD9) return false;  // image data or the end
    // The length counts its own two bytes but not the marker: a length of 0x0010 moves `at` on by
    // 18 in all.
    const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
    // A length below 2 cannot even cover itself, so the file is treated as having no EXIF.
    if (length < 2) return false;
    static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    // An APP1 segment counts only when both its declared length and the buffer hold the six
    // identifier bytes after the length field.
    if (marker == 0xE1 && length >= 2 + sizeof kExif && at + 4 + sizeof kExif <= file.size() &&
        std::memcmp(file.data() + at + 4, kExif, sizeof kExif) == 0) {
      return true;
    }
    // A length that runs past the end makes `at + 4` exceed the size, which ends the loop with
    // false.
    at += 2 + length;
  }
  return false;
}

// Kept only when the id fits 16 bits, the type has a unit size, the id lies outside the private
// range, and the id is not in kEncoderTags.
bool WrittenToFile(const PropertyValue& property) {
  if (property.id > 0xFFFF || PropertyTypeUnit(property.type) == 0) return false;
  if (property.id >= kFirstPrivateTag && property.id <= kLastPrivateTag) return false;
  return !std::binary_search(kEncoderTags.begin(), kEncoderTags.end(),
                             static_cast<std::uint16_t>(property.id));
}

// Filled by TakeItem during readItems; outOfMemory tells AttachFileProperties to rethrow once the
// module returns.
struct FoundItems {
  std::vector<PropertyValue> items;
  bool outOfMemory = false;
};

// Copies the id, the type and `length` value bytes into an owned PropertyValue; answers 1 to go
// on, or 0 with the flag set after a failed allocation.
std::int32_t TakeItem(void* context, const VantrelMetadataItem* item) {
  auto* found = static_cast<FoundItems*>(context);
  try {
    PropertyValue property{item->id, item->type, {}};
    property.value.assign(item->value, item->value + item->length);
    found->items.push_back(std::move(property));
    return 1;
  } catch (const std::bad_alloc&) {
    found->outOfMemory = true;
    return 0;
  }
}

// The file the module writes, gathered chunk by chunk by AppendBytes, with the same out-of-memory
// flag as FoundItems.
struct Output {
  Bytes bytes;
  bool outOfMemory = false;
};

// Appends each chunk in the order the module delivers it; answers 0 and sets the flag when the
// vector cannot grow.
std::int32_t AppendBytes(void* context, const std::uint8_t* data, std::size_t size) {
  auto* output = static_cast<Output*>(context);
  try {
    output->bytes.insert(output->bytes.end(), data, data + size);
    return 1;
  } catch (const std::bad_alloc&) {
    output->outOfMemory = true;
    return 0;
  }
}

}  // namespace

// A type this switch does not list answers 0, and WrittenToFile then leaves the item out of the
// file.
UINT PropertyTypeUnit(WORD type) {
  switch (type) {
    case PropertyTagTypeByte:
    case PropertyTagTypeASCII:
    case PropertyTagTypeUndefined:
      return 1;
    case PropertyTagTypeShort:
      return 2;
    case PropertyTagTypeLong:
    case PropertyTagTypeSLONG:
      return 4;
    case PropertyTagTypeRational:
    case PropertyTagTypeSRational:
      return 8;
    default:
      return 0;
  }
}

void AttachFileProperties(std::span<const std::uint8_t> file, Bitmap& bitmap) {
  if (!IsTiff(file) && !JpegHasExif(file)) return;
  const VantrelMetadataModuleTable* module = MetadataModule();
  // A missing module, or a table without readItems, leaves the bitmap as it is.
  if (module == nullptr || !MetadataModuleHas(*module, &VantrelMetadataModuleTable::readItems)) {
    return;
  }
  FoundItems found;
  const std::int32_t status = module->readItems(file.data(), file.size(), &TakeItem, &found);
  // The flag is checked before the status, so a failed allocation is never mistaken for unreadable
  // metadata.
  if (found.outOfMemory) throw std::bad_alloc();
  // Whatever else went wrong, damaged tags or exiv2 refusing the file, the pixels stand alone.
  if (status != Ok) return;
  auto& properties = bitmap.Info().properties;
  // Each found item is checked against the list as it grows, so an id the bitmap already had keeps
  // its value, and of two found items sharing an id the first wins.
  for (auto& property : found.items) {
    const bool known = std::any_of(properties.begin(), properties.end(),
                                   [&](const PropertyValue& held) { return held.id == property.id; });
    if (!known) properties.push_back(std::move(property));
  }
}

GpStatus WriteFileProperties(EncoderKind kind, std::span<const PropertyValue> properties,
                             Bytes& file) {
  // Other encoders return Ok with `file` untouched.
  if (kind != EncoderKind::Jpeg && kind != EncoderKind::Tiff) return Ok;
  std::vector<VantrelMetadataItem> items;
  for (const PropertyValue& property : properties) {
    if (!WrittenToFile(property)) continue;
    // The items point into `properties`' value buffers, which stay alive through the writeItems
    // call below.
    items.push_back({property.id, property.type, property.value.data(),
                     static_cast<std::uint32_t>(property.value.size())});
  }
  // When no property qualifies, the module is never opened.
  if (items.empty()) return Ok;
  const VantrelMetadataModuleTable* module = MetadataModule();
  if (module == nullptr || !MetadataModuleHas(*module, &VantrelMetadataModuleTable::writeItems)) {
    return GenericError;
  }
  Output written;
  const std::int32_t status = module->writeItems(file.data(), file.size(), items.data(),
                                                 items.size(), &AppendBytes, &written);
  // An allocation failure inside the module or in AppendBytes becomes std::bad_alloc, as it does
  // on reading.
  if (status == OutOfMemory || written.outOfMemory) throw std::bad_alloc();
  if (status != Ok) return GenericError;
  // `file` is replaced only on success; on any failure the partly written bytes are discarded.
  file = std::move(written.bytes);
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
