// Property items of images. A caller gets each item as a PropertyItem record whose `value`
// points at the item's bytes in the caller's own buffer: one item is its record then its
// value; all items are every record, then every value in the same order. A buffer must be
// exactly the size the size call gave.
//
// Set checks the record before copying anything: a type a property item cannot have, or a
// length that is not a whole number of the type's units (2 bytes for a short, 8 for a
// rational...), answers InvalidParameter; no byte past `length` is read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gdiplus/flat/call_boundary.h"
#include "platform/gdiplus/properties/file_properties.h"

namespace vantrel::platform::gdiplus {
namespace {

using Properties = std::vector<PropertyValue>;

Properties* PropertiesOf(HandleTable& objects, GpImage* image) {
  Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
  return bitmap != nullptr ? &bitmap->Info().properties : nullptr;
}

Properties::iterator FindProperty(Properties& properties, PROPID id) {
  return std::find_if(properties.begin(), properties.end(),
                      [id](const PropertyValue& property) { return property.id == id; });
}

// The bytes records and values take, or nothing when they do not fit a UINT.
std::uint64_t BufferSizeOf(std::size_t records, std::uint64_t valueBytes) {
  return records * std::uint64_t{sizeof(PropertyItem)} + valueBytes;
}

bool FitsUint(std::uint64_t size) { return size <= std::numeric_limits<UINT>::max(); }

// Writes the record at `record` and its value at `value`, which the record then points at.
void WriteItem(const PropertyValue& property, PropertyItem* record, std::uint8_t* value) {
  record->id = property.id;
  record->length = static_cast<UINT>(property.value.size());
  record->type = property.type;
  record->value = property.value.empty() ? nullptr : value;
  if (!property.value.empty()) std::memcpy(value, property.value.data(), property.value.size());
}

}  // namespace

GpStatus GdipGetPropertyCount(GpImage* image, UINT* numOfProperty) {
  return Call([&](HandleTable& objects) {
    const Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr || numOfProperty == nullptr) return InvalidParameter;
    *numOfProperty = static_cast<UINT>(properties->size());
    return Ok;
  });
}

GpStatus GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list) {
  return Call([&](HandleTable& objects) {
    const Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr || numOfProperty != properties->size()) return InvalidParameter;
    // An image without items fills an empty list, which may have no address.
    if (numOfProperty == 0) return Ok;
    if (list == nullptr) return InvalidParameter;
    for (UINT i = 0; i < numOfProperty; ++i) list[i] = (*properties)[i].id;
    return Ok;
  });
}

GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
  return Call([&](HandleTable& objects) {
    Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr || size == nullptr) return InvalidParameter;
    const auto found = FindProperty(*properties, propId);
    if (found == properties->end()) return PropertyNotFound;
    const std::uint64_t needed = BufferSizeOf(1, found->value.size());
    if (!FitsUint(needed)) return ValueOverflow;
    *size = static_cast<UINT>(needed);
    return Ok;
  });
}

GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer) {
  return Call([&](HandleTable& objects) {
    Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr || buffer == nullptr) return InvalidParameter;
    const auto found = FindProperty(*properties, propId);
    if (found == properties->end()) return PropertyNotFound;
    if (propSize != BufferSizeOf(1, found->value.size())) return InvalidParameter;
    WriteItem(*found, buffer, reinterpret_cast<std::uint8_t*>(buffer + 1));
    return Ok;
  });
}

GpStatus GdipGetPropertySize(GpImage* image, UINT* totalBufferSize, UINT* numProperties) {
  return Call([&](HandleTable& objects) {
    const Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr || totalBufferSize == nullptr || numProperties == nullptr) {
      return InvalidParameter;
    }
    std::uint64_t valueBytes = 0;
    for (const PropertyValue& property : *properties) valueBytes += property.value.size();
    const std::uint64_t needed = BufferSizeOf(properties->size(), valueBytes);
    if (!FitsUint(needed)) return ValueOverflow;
    *totalBufferSize = static_cast<UINT>(needed);
    *numProperties = static_cast<UINT>(properties->size());
    return Ok;
  });
}

GpStatus GdipGetAllPropertyItems(GpImage* image, UINT totalBufferSize, UINT numProperties,
                                 PropertyItem* allItems) {
  return Call([&](HandleTable& objects) {
    const Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr || numProperties != properties->size()) return InvalidParameter;
    std::uint64_t valueBytes = 0;
    for (const PropertyValue& property : *properties) valueBytes += property.value.size();
    if (totalBufferSize != BufferSizeOf(properties->size(), valueBytes)) return InvalidParameter;
    if (numProperties == 0) return Ok;
    if (allItems == nullptr) return InvalidParameter;
    auto* value = reinterpret_cast<std::uint8_t*>(allItems + numProperties);
    for (UINT i = 0; i < numProperties; ++i) {
      const PropertyValue& property = (*properties)[i];
      WriteItem(property, allItems + i, value);
      value += property.value.size();
    }
    return Ok;
  });
}

GpStatus GdipRemovePropertyItem(GpImage* image, PROPID propId) {
  return Call([&](HandleTable& objects) {
    Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr) return InvalidParameter;
    const auto found = FindProperty(*properties, propId);
    if (found == properties->end()) return PropertyNotFound;
    properties->erase(found);
    return Ok;
  });
}

GpStatus GdipSetPropertyItem(GpImage* image, const PropertyItem* item) {
  return Call([&](HandleTable& objects) {
    Properties* properties = PropertiesOf(objects, image);
    if (properties == nullptr || item == nullptr) return InvalidParameter;
    const UINT unit = PropertyTypeUnit(item->type);
    if (unit == 0 || item->length % unit != 0) return InvalidParameter;
    if (item->length != 0 && item->value == nullptr) return InvalidParameter;
    const auto* bytes = static_cast<const std::uint8_t*>(item->value);
    PropertyValue property{item->id, item->type, {}};
    if (item->length != 0) property.value.assign(bytes, bytes + item->length);
    // An item that is there keeps its place in the list.
    if (const auto found = FindProperty(*properties, item->id); found != properties->end()) {
      *found = std::move(property);
    } else {
      properties->push_back(std::move(property));
    }
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus
