// Effects and their application to bitmaps (rules in gdiplus_effects.h).
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gdiplus/effects/bitmap_region.h"
#include "platform/gdiplus/effects/effect.h"
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

// The largest width or height, margins included, that GdipBitmapCreateApplyEffect will make: 65535
// pixels on a side.
constexpr std::int64_t kMaxSide = 65535;
// The largest area of that output, 2^28 pixels. A 16384 by 16384 result is exactly 2^28 and
// passes, while 16385 by 16384 is refused even though both sides are under kMaxSide.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// The algorithm behind an effect handle. It is null when the handle names no Effect in the table.
EffectAlgorithm* FindEffect(HandleTable& objects, const CGpEffect* handle) {
  Effect* effect = objects.Find<Effect>(HandleOf(handle));
  return effect ? effect->algorithm.get() : nullptr;
}

// Starts the auxiliary outputs empty; false when data is wanted but there is nowhere to put it.
bool ClearAuxiliaryData(BOOL wanted, void** data, INT* size) {
  // Both outputs are cleared first, so any later failure leaves the caller holding null and 0.
  if (data) *data = nullptr;
  if (size) *size = 0;
  // When data is wanted, both pointers are needed. For example, a size pointer of null with
  // useAuxData set gives false, and the caller answers InvalidParameter.
  return !wanted || (data != nullptr && size != nullptr);
}

// A deleter so that tables from GdipAlloc go back through GdipFree when a later step fails before
// they are handed over.
struct FreeWithGdipFree {
  void operator()(void* memory) const { GdipFree(memory); }
};
using AuxiliaryMemory = std::unique_ptr<void, FreeWithGdipFree>;
// The size of the handed-out tables: 1024 bytes, as the static_assert pins down.
constexpr INT kAuxiliaryBytes = sizeof(ChannelTables::tables);
static_assert(kAuxiliaryBytes == 4 * 256);

// A point effect's tables in memory from GdipAlloc, made before the pixels change so that
// running out of memory changes nothing; null for the other effects.
GpStatus PrepareAuxiliaryData(BOOL wanted, const EffectAlgorithm& effect, AuxiliaryMemory& memory) {
  // When nothing is wanted, memory stays empty and GiveAuxiliaryData later does nothing.
  if (!wanted) return Ok;
  const auto tables = effect.Tables();
  // An effect with no tables answers Ok with empty memory, so the outputs stay null and 0 even
  // though they were asked for.
  if (!tables) return Ok;
  // This allocation happens before any pixel is read or written.
  memory.reset(GdipAlloc(kAuxiliaryBytes));
  if (!memory) return OutOfMemory;
  std::memcpy(memory.get(), tables->tables.data(), kAuxiliaryBytes);
  return Ok;
}

// This runs only after every other step has succeeded. Memory is non-empty only when data was
// wanted, and ClearAuxiliaryData has already made sure both pointers are non-null in that case.
// release() moves ownership to the caller.
void GiveAuxiliaryData(AuxiliaryMemory memory, void** data, INT* size) {
  if (!memory) return;
  *data = memory.release();
  *size = kAuxiliaryBytes;
}

}  // namespace

GpStatus GdipCreateEffect(const GUID guid, CGpEffect** effect) {
  return Call([&](HandleTable& objects) {
    // With no place for the handle there is nothing to report into. Otherwise *effect is nulled so
    // that an unknown GUID leaves it null.
    if (effect == nullptr) return InvalidParameter;
    *effect = nullptr;
    std::unique_ptr<EffectAlgorithm> made = MakeEffect(guid);
    if (!made) return InvalidParameter;
    *effect = AsHandle<CGpEffect>(objects.Insert(Effect{std::move(made)}));
    return Ok;
  });
}

// Erase fails for an unknown handle, so deleting the same effect twice answers InvalidParameter
// the second time.
GpStatus GdipDeleteEffect(CGpEffect* effect) {
  return Call([&](HandleTable& objects) {
    return objects.Erase<Effect>(HandleOf(effect)) ? Ok : InvalidParameter;
  });
}

GpStatus GdipGetEffectParameterSize(CGpEffect* effect, UINT* size) {
  return Call([&](HandleTable& objects) {
    const EffectAlgorithm* found = FindEffect(objects, effect);
    if (found == nullptr || size == nullptr) return InvalidParameter;
    *size = found->ParameterSize();
    return Ok;
  });
}

// Any checking of params and size is done by the algorithm, and its status is returned unchanged.
GpStatus GdipSetEffectParameters(CGpEffect* effect, const void* params, const UINT size) {
  return Call([&](HandleTable& objects) {
    EffectAlgorithm* found = FindEffect(objects, effect);
    if (found == nullptr) return InvalidParameter;
    return found->SetParameters(params, size);
  });
}

GpStatus GdipGetEffectParameters(CGpEffect* effect, UINT* size, void* params) {
  return Call([&](HandleTable& objects) {
    const EffectAlgorithm* found = FindEffect(objects, effect);
    if (found == nullptr || size == nullptr || params == nullptr) return InvalidParameter;
    // The size must match exactly. A buffer larger than ParameterSize() is refused as well.
    if (*size != found->ParameterSize()) return InvalidParameter;
    found->GetParameters(params);
    return Ok;
  });
}

GpStatus GdipBitmapApplyEffect(GpBitmap* bitmap, CGpEffect* effect, RECT* roi, BOOL useAuxData,
                               void** auxData, INT* auxDataSize) {
  return Call([&](HandleTable& objects) {
    if (!ClearAuxiliaryData(useAuxData, auxData, auxDataSize)) return InvalidParameter;
    Bitmap* target = objects.Find<Bitmap>(HandleOf(bitmap));
    const EffectAlgorithm* found = FindEffect(objects, effect);
    if (target == nullptr || found == nullptr) return InvalidParameter;
    // Without a usable region the call fails before any memory is allocated or any pixel is
    // touched.
    const auto region = RegionOfInterest(roi, target->Width(), target->Height());
    if (!region) return InvalidParameter;
    AuxiliaryMemory auxiliary;
    // Each step runs only if all the earlier ones answered Ok. The tables are given out only after
    // the region has been written back.
    GpStatus status = PrepareAuxiliaryData(useAuxData, *found, auxiliary);
    ArgbImage image;
    if (status == Ok) status = ReadRegion(*target, *region, image);
    // A margin of 0 keeps the image at the region's size, so it fits back in place.
    if (status == Ok) status = found->Apply(image, 0);
    if (status == Ok) status = WriteRegion(*target, *region, image);
    if (status == Ok) GiveAuxiliaryData(std::move(auxiliary), auxData, auxDataSize);
    return status;
  });
}

GpStatus GdipBitmapCreateApplyEffect(GpBitmap** inputBitmaps, INT numInputs, CGpEffect* effect,
                                     RECT* roi, RECT* outputRect, GpBitmap** outputBitmap,
                                     BOOL useAuxData, void** auxData, INT* auxDataSize) {
  return Call([&](HandleTable& objects) {
    if (!ClearAuxiliaryData(useAuxData, auxData, auxDataSize)) return InvalidParameter;
    if (outputBitmap == nullptr) return InvalidParameter;
    *outputBitmap = nullptr;
    // Only a single input bitmap is supported. Any other count is refused after *outputBitmap has
    // been nulled.
    if (inputBitmaps == nullptr || numInputs != 1) return InvalidParameter;
    Bitmap* input = objects.Find<Bitmap>(HandleOf(inputBitmaps[0]));
    const EffectAlgorithm* found = FindEffect(objects, effect);
    if (input == nullptr || found == nullptr) return InvalidParameter;
    const auto region = RegionOfInterest(roi, input->Width(), input->Height());
    if (!region) return InvalidParameter;
    // The output grows by Reach() on each side. For example, a 100 by 50 region with a reach of 3
    // becomes 106 by 56.
    const int margin = found->Reach();
    // The arithmetic is 64-bit so that adding margins or multiplying the sides cannot overflow
    // before the limits are checked.
    const std::int64_t width = std::int64_t{region->Width} + 2 * margin;
    const std::int64_t height = std::int64_t{region->Height} + 2 * margin;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
      return InvalidParameter;
    }
    AuxiliaryMemory auxiliary;
    GpStatus status = PrepareAuxiliaryData(useAuxData, *found, auxiliary);
    ArgbImage image;
    if (status == Ok) status = ReadRegion(*input, *region, image);
    if (status == Ok) status = found->Apply(image, margin);
    if (status != Ok) return status;
    // The result is always a new 32bpp ARGB bitmap that takes its resolution from the input.
    auto made = std::make_unique<Bitmap>(image.width, image.height, PixelFormat32bppARGB);
    made->Info().dpiX = input->Info().dpiX;
    made->Info().dpiY = input->Info().dpiY;
    status = WriteRegion(*made, GpRect{0, 0, image.width, image.height}, image);
    if (status != Ok) return status;
    // The rectangle is optional; its right and bottom edges lie one past the output. For example,
    // region X=10, Y=20, W=100, H=50 with a margin of 3 gives {7, 17, 113, 73}.
    if (outputRect) {
      *outputRect = RECT{region->X - margin, region->Y - margin,
                         region->X + region->Width + margin, region->Y + region->Height + margin};
    }
    *outputBitmap = AsHandle<GpBitmap>(objects.Insert(std::move(made)));
    // The bitmap is published before the tables are handed over, so a return of Ok gives the
    // caller both.
    GiveAuxiliaryData(std::move(auxiliary), auxData, auxDataSize);
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus
