// Property items of images.
// NOT YET BUILT: every call here answers NotImplemented until its owner builds it.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

template <class... T>
void Unused(const T&...) {}

}  // namespace

GpStatus GdipGetPropertyCount(GpImage* image, UINT* numOfProperty) {
  Unused(image, numOfProperty);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list) {
  Unused(image, numOfProperty, list);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
  Unused(image, propId, size);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer) {
  Unused(image, propId, propSize, buffer);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetPropertySize(GpImage* image, UINT* totalBufferSize, UINT* numProperties) {
  Unused(image, totalBufferSize, numProperties);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetAllPropertyItems(GpImage* image, UINT totalBufferSize, UINT numProperties, PropertyItem* allItems) {
  Unused(image, totalBufferSize, numProperties, allItems);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipRemovePropertyItem(GpImage* image, PROPID propId) {
  Unused(image, propId);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipSetPropertyItem(GpImage* image, const PropertyItem* item) {
  Unused(image, item);
  return Call([](HandleTable&) { return NotImplemented; });
}

}  // namespace vantrel::platform::gdiplus
