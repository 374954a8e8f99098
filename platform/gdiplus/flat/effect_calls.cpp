// Effects and their application to bitmaps.
// NOT YET BUILT: every call here answers NotImplemented until its owner builds it.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

template <class... T>
void Unused(const T&...) {}

}  // namespace

GpStatus GdipCreateEffect(const GUID guid, CGpEffect** effect) {
  Unused(guid, effect);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipDeleteEffect(CGpEffect* effect) {
  Unused(effect);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetEffectParameterSize(CGpEffect* effect, UINT* size) {
  Unused(effect, size);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipSetEffectParameters(CGpEffect* effect, const void* params, const UINT size) {
  Unused(effect, params, size);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetEffectParameters(CGpEffect* effect, UINT* size, void* params) {
  Unused(effect, size, params);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipBitmapApplyEffect(GpBitmap* bitmap, CGpEffect* effect, RECT* roi, BOOL useAuxData, void** auxData, INT* auxDataSize) {
  Unused(bitmap, effect, roi, useAuxData, auxData, auxDataSize);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipBitmapCreateApplyEffect(GpBitmap** inputBitmaps, INT numInputs, CGpEffect* effect, RECT* roi, RECT* outputRect, GpBitmap** outputBitmap, BOOL useAuxData, void** auxData, INT* auxDataSize) {
  Unused(inputBitmaps, numInputs, effect, roi, outputRect, outputBitmap, useAuxData, auxData, auxDataSize);
  return Call([](HandleTable&) { return NotImplemented; });
}

}  // namespace vantrel::platform::gdiplus
