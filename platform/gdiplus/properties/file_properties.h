#pragma once
// The metadata of JPEG and TIFF files as property items (EXIF and TIFF tags), read when the
// file is decoded and written back into the file when such an image is saved. Both go through
// the metadata module (metadata_module/metadata_module_table.h), opened only for files that
// hold tags and for saves that write them.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/codecs/encoder_options.h"
#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

// Adds the file's EXIF and TIFF tags (IFD0, the Exif IFD and the GPS IFD of its first image)
// to `bitmap.Info().properties`, after the items it has; an item already there keeps its
// value. A JPEG without an EXIF segment does not open the module. A file whose metadata cannot
// be read, or a library without its metadata module, keeps its pixels: nothing is added.
// May throw std::bad_alloc.
void AttachFileProperties(std::span<const std::uint8_t> file, Bitmap& bitmap);

// Writes `properties` into `file`, a complete file just made by the `kind` encoder, as its EXIF
// (JPEG) or TIFF tags. Other kinds, and images without items a file can hold, leave the bytes
// as they are and open nothing. Not written: GDI+'s own items (0x5000-0x5FFF, such as frame
// delays), and the tags that lay out pixels or point at other data (size, samples,
// compression, strips, tiles, directory offsets), which stay the encoder's. Answers Ok, or
// GenericError when the module is missing or the file cannot be rewritten (`file` unchanged).
// May throw std::bad_alloc. Multi-page TIFF saves do not come through here: their pages carry
// no items.
GpStatus WriteFileProperties(EncoderKind kind, std::span<const PropertyValue> properties,
                             std::vector<std::uint8_t>& file);

// The byte size of one unit of a property type's values (an ASCII character, a short, a
// rational...), or 0 for a type a property item cannot have.
UINT PropertyTypeUnit(WORD type);

}  // namespace vantrel::platform::gdiplus
