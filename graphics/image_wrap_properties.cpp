// ImageWrap: frames, property items and the palette.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include "graphics/flat_functions.h"
#include "graphics/image_wrap.h"
#include "graphics/native_records.h"
#include "graphics/session.h"
#include "graphics/text_helpers.h"

namespace vantrel::graphics {
namespace {

// The byte offset of the first entry, which is the size of the Flags and Count fields that head a
// palette block; entries are read and written from there.
constexpr std::size_t kPaletteHeader = offsetof(gp::ColorPalette, Entries);

// Turns signed sizes into unsigned ones, with negatives and zero both giving 0: -4 gives 0, and 12
// gives 12.
std::size_t NonNegative(std::int64_t value) {
  return value > 0 ? static_cast<std::size_t>(value) : 0;
}

}  // namespace

// Returns 0 when the count cannot be read, since count keeps its starting value.
std::uint32_t ImageWrap::GetFrameCount(std::string_view dimension) {
  const platform::GUID id = TextToGuid(dimension);
  gp::UINT count = 0;
  Report(Flat().GdipImageGetFrameCount(Image(), &id, &count));
  return count;
}

// Two calls: the count first, then the list into an array of that size. dimensions is resized and
// filled from ids even when the list call fails.
bool ImageWrap::GetFrameDimensions(std::vector<std::string>& dimensions) {
  gp::UINT count = 0;
  if (!Report(Flat().GdipImageGetFrameDimensionsCount(Image(), &count))) return false;
  std::vector<platform::GUID> ids;
  try {
    ids.resize(count);
  } catch (const std::bad_alloc&) {
    // An allocation failure becomes the library's out-of-memory status, so it takes the same
    // reporting path as a failed call.
    return Report(gp::OutOfMemory);
  }
  dimensions.assign(count, std::string());
  const gp::GpStatus status =
      Flat().GdipImageGetFrameDimensionsList(Image(), ids.empty() ? nullptr : ids.data(), count);
  for (std::size_t i = 0; i < ids.size(); ++i) dimensions[i] = GuidToText(ids[i]);
  return Report(status);
}

bool ImageWrap::SelectActiveFrame(std::string_view dimension, std::uint32_t index) {
  const platform::GUID id = TextToGuid(dimension);
  return Report(Flat().GdipImageSelectActiveFrame(Image(), &id, index));
}

bool ImageWrap::GetFrameDelays(std::vector<std::int32_t>& delays) {
  PropertyItemRecord item;
  if (!GetPropertyItem(kFrameDelayProperty, item)) return false;
  // length is in bytes, so only whole 32-bit delays count: a length of 10 gives 2 delays and drops
  // the last 2 bytes. Entries the value cannot fill stay 0.
  const std::size_t count = NonNegative(item.length) / sizeof(std::int32_t);
  delays.assign(count, 0);
  // Never more than the value holds, whatever its length claims.
  const std::size_t bytes = std::min(count * sizeof(std::int32_t), item.value.size());
  if (bytes > 0) std::memcpy(delays.data(), item.value.data(), bytes);
  return true;
}

bool ImageWrap::GetPropertyItem(std::int32_t id, PropertyItemRecord& item) {
  const auto propertyId = static_cast<gp::PROPID>(id);
  gp::UINT size = 0;
  if (!Report(Flat().GdipGetPropertyItemSize(Image(), propertyId, &size))) return false;
  try {
    // Room for the item itself even when the size is smaller, so a short answer reads zeros.
    RecordBuffer buffer(std::max<std::size_t>(size, sizeof(gp::PropertyItem)));
    auto* native = static_cast<gp::PropertyItem*>(buffer.data());
    // The fields are copied out before the status is reported, so item is refilled even when this
    // call fails. With a size of 0 they read as zero from the zero-filled buffer.
    const gp::GpStatus status = Flat().GdipGetPropertyItem(Image(), propertyId, size, native);
    item.id = static_cast<std::int32_t>(native->id);
    item.length = static_cast<std::int32_t>(native->length);
    item.type = native->type;
    // The value lives wherever the library put it in the buffer; outside it nothing is read.
    item.value.clear();
    if (native->value != nullptr && native->length > 0 &&
        buffer.Holds(native->value, native->length)) {
      const auto* value = static_cast<const std::uint8_t*>(native->value);
      item.value.assign(value, value + native->length);
    }
    return Report(status);
  } catch (const std::bad_alloc&) {
    return Report(gp::OutOfMemory);
  }
}

bool ImageWrap::SetPropertyItem(PropertyItemRecord& item) {
  // A length beyond the value would have the library read past it.
  const std::size_t length = std::min(NonNegative(item.length), item.value.size());
  // The value goes by pointer into item.value, which must stay unchanged during the call. A length
  // of 8 with a 4-byte value sends 4.
  gp::PropertyItem native{static_cast<gp::PROPID>(item.id), static_cast<gp::UINT>(length),
                          static_cast<gp::WORD>(item.type),
                          length > 0 ? item.value.data() : nullptr};
  const gp::GpStatus status = Flat().GdipSetPropertyItem(Image(), &native);
  // The record is read back after the call, so item.length ends up as the length actually sent.
  item.id = static_cast<std::int32_t>(native.id);
  item.length = static_cast<std::int32_t>(native.length);
  item.type = native.type;
  return Report(status);
}

bool ImageWrap::RemovePropertyItem(std::int32_t id) {
  return Report(Flat().GdipRemovePropertyItem(Image(), static_cast<gp::PROPID>(id)));
}

// Returns the count, capped at INT32_MAX, or 0 when the count or the memory cannot be had. A
// failed list call still returns the count, with ids copied from the zeroed list.
std::int32_t ImageWrap::GetPropertyIds(std::vector<std::int32_t>& ids) {
  gp::UINT count = 0;
  if (!Report(Flat().GdipGetPropertyCount(Image(), &count))) return 0;
  std::vector<gp::PROPID> list;
  try {
    list.resize(count);
    ids.assign(count, 0);
  } catch (const std::bad_alloc&) {
    Report(gp::OutOfMemory);
    return 0;
  }
  Report(Flat().GdipGetPropertyIdList(Image(), count, list.empty() ? nullptr : list.data()));
  std::transform(list.begin(), list.end(), ids.begin(),
                 [](gp::PROPID id) { return static_cast<std::int32_t>(id); });
  return static_cast<std::int32_t>(std::min<gp::UINT>(count, INT32_MAX));
}

bool ImageWrap::GetPalette(PaletteRecord& palette) {
  gp::INT size = 0;
  if (!Report(Flat().GdipGetImagePaletteSize(Image(), &size))) return false;
  try {
    // The buffer is never smaller than the struct, so Flags and Count can be read even when the
    // size is short.
    RecordBuffer buffer(std::max(NonNegative(size), sizeof(gp::ColorPalette)));
    auto* native = static_cast<gp::ColorPalette*>(buffer.data());
    // A failed fetch leaves palette as it was.
    if (!Report(Flat().GdipGetImagePalette(Image(), native, size))) return false;
    palette.flags = static_cast<std::int32_t>(native->Flags);
    palette.count = static_cast<std::int32_t>(native->Count);
    // The entries the count names, as far as the library's block holds them.
    const std::size_t held = (NonNegative(size) - std::min(NonNegative(size), kPaletteHeader)) /
                             sizeof(gp::ARGB);
    // held counts the whole ARGB values after the header. With an 8-byte header and 4-byte
    // entries, a size of 40 holds 8, and a size below the header holds none.
    const std::size_t count = std::min<std::size_t>(held, native->Count);
    const auto* entries = reinterpret_cast<const gp::ARGB*>(
        static_cast<const std::byte*>(buffer.data()) + kPaletteHeader);
    palette.entries.assign(entries, entries + count);
  } catch (const std::bad_alloc&) {
    return Report(gp::OutOfMemory);
  }
  return true;
}

bool ImageWrap::SetPalette(PaletteRecord& palette) {
  const std::size_t count = NonNegative(palette.count);
  try {
    // The block is sized from count, not from entries, and it is zero-filled. After the call,
    // flags, count and entries are read back from it. entries grows to count but never shrinks:
    // count 4 with 2 entries sends 2 zeros and leaves 4 entries.
    RecordBuffer buffer(std::max(kPaletteHeader + count * sizeof(gp::ARGB),
                                 sizeof(gp::ColorPalette)));
    auto* native = static_cast<gp::ColorPalette*>(buffer.data());
    native->Flags = static_cast<gp::UINT>(palette.flags);
    native->Count = static_cast<gp::UINT>(count);
    auto* entries =
        reinterpret_cast<gp::ARGB*>(static_cast<std::byte*>(buffer.data()) + kPaletteHeader);
    // Entries the record lacks go to the library as 0.
    std::copy_n(palette.entries.begin(), std::min(count, palette.entries.size()), entries);
    const gp::GpStatus status = Flat().GdipSetImagePalette(Image(), native);
    palette.flags = static_cast<std::int32_t>(native->Flags);
    palette.count = static_cast<std::int32_t>(native->Count);
    if (palette.entries.size() < count) palette.entries.resize(count);
    std::copy_n(entries, count, palette.entries.begin());
    return Report(status);
  } catch (const std::bad_alloc&) {
    return Report(gp::OutOfMemory);
  }
}

}  // namespace vantrel::graphics
