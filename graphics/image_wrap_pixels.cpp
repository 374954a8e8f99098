// ImageWrap: bitmaps from other sources, handles, areas, pixels and effects.
#include "graphics/effect_wrap.h"
#include "graphics/flat_functions.h"
#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/text_helpers.h"

namespace vantrel::graphics {

// Each Create* method hands Create a callback that makes the native bitmap through the out pointer
// it is given and returns the library's status. The callbacks capture by reference, so they are
// only good while that call lasts.
bool ImageWrap::CreateFromGraphics(std::int32_t width, std::int32_t height,
                                   const GraphicsWrap& graphics) {
  return Create([&](gp::GpBitmap** made) {
    return Flat().GdipCreateBitmapFromGraphics(
        width, height, AsNative<gp::GpGraphics>(graphics.GetHandle()), made);
  });
}

bool ImageWrap::CreateFromGdiDib(const platform::gdi::BITMAPINFO& info, void* bits) {
  // info is passed by address, so the library reads the header where the caller keeps it, and bits
  // goes through as given.
  return Create([&](gp::GpBitmap** made) {
    return Flat().GdipCreateBitmapFromGdiDib(&info, bits, made);
  });
}

bool ImageWrap::CreateFromHBITMAP(platform::gdi::HBITMAP bitmap, platform::gdi::HPALETTE palette) {
  return Create([&](gp::GpBitmap** made) {
    return Flat().GdipCreateBitmapFromHBITMAP(bitmap, palette, made);
  });
}

bool ImageWrap::CreateFromHICON(platform::gdi::HICON icon) {
  return Create([&](gp::GpBitmap** made) { return Flat().GdipCreateBitmapFromHICON(icon, made); });
}

bool ImageWrap::CreateFromResource(platform::gdi::HINSTANCE instance, std::string_view name) {
  // The UTF-16 name is held outside the callback so that the pointer from c_str() stays valid
  // while the library reads it.
  const std::u16string wide = WideBlockToString(TextToWide(name));
  return Create([&](gp::GpBitmap** made) {
    return Flat().GdipCreateBitmapFromResource(instance, wide.c_str(), made);
  });
}

// The status only goes to Report. On failure made stays null, so a null handle is the caller's
// only sign that the call failed.
platform::gdi::HBITMAP ImageWrap::GetHBITMAP(std::uint32_t background) {
  platform::gdi::HBITMAP made = nullptr;
  Report(Flat().GdipCreateHBITMAPFromBitmap(Bitmap(), &made, background));
  return made;
}

platform::gdi::HICON ImageWrap::GetHICON() {
  platform::gdi::HICON made = nullptr;
  Report(Flat().GdipCreateHICONFromBitmap(Bitmap(), &made));
  return made;
}

// The clone and the status go together to GiveTo with target. Here area is in floating-point
// units; CloneAreaI takes whole pixels.
bool ImageWrap::CloneArea(const RectRecord& area, std::int32_t format, ImageWrap& target) {
  gp::GpBitmap* clone = nullptr;
  const gp::GpStatus status = Flat().GdipCloneBitmapArea(area.x, area.y, area.width, area.height,
                                                         format, Bitmap(), &clone);
  return GiveTo(target, status, AsHandle(clone));
}

bool ImageWrap::CloneAreaI(const RectIRecord& area, std::int32_t format, ImageWrap& target) {
  gp::GpBitmap* clone = nullptr;
  const gp::GpStatus status = Flat().GdipCloneBitmapAreaI(area.x, area.y, area.width,
                                                          area.height, format, Bitmap(), &clone);
  return GiveTo(target, status, AsHandle(clone));
}

// data goes in as well as out, so fields the caller set reach the library, and the record comes
// back holding what the library wrote. That same record is what UnlockBits should then be given.
bool ImageWrap::LockBits(const RectIRecord& area, std::uint32_t flags, std::int32_t format,
                         LockedBitmapRecord& data) {
  const gp::GpRect rect = ToNative(area);
  gp::BitmapData native = ToNative(data);
  const gp::GpStatus status = Flat().GdipBitmapLockBits(Bitmap(), &rect, flags, format, &native);
  data = FromNative(native);
  return Report(status);
}

bool ImageWrap::UnlockBits(LockedBitmapRecord& data) {
  gp::BitmapData native = ToNative(data);
  const gp::GpStatus status = Flat().GdipBitmapUnlockBits(Bitmap(), &native);
  data = FromNative(native);
  return Report(status);
}

// A failed read leaves colour at 0, which looks the same as a pixel whose value is 0.
std::uint32_t ImageWrap::GetPixel(std::int32_t x, std::int32_t y) {
  gp::ARGB colour = 0;
  Report(Flat().GdipBitmapGetPixel(Bitmap(), x, y, &colour));
  return colour;
}

bool ImageWrap::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t argb) {
  return Report(Flat().GdipBitmapSetPixel(Bitmap(), x, y, argb));
}

bool ImageWrap::SetResolution(float dpiX, float dpiY) {
  return Report(Flat().GdipBitmapSetResolution(Bitmap(), dpiX, dpiY));
}

bool ImageWrap::ApplyEffect(EffectWrap& effect, std::optional<RectIRecord> area) {
  // Aux data held from an earlier call is released before the library may hand back new data.
  effect.ReleaseAuxData();
  // The library takes the area by its edges.
  platform::gdi::RECT edges{};
  if (area.has_value()) {
    // Right and bottom are summed in 64 bits so the addition itself cannot overflow: x 10 and
    // width 30 give a right edge of 40.
    edges = {area->x, area->y, static_cast<std::int32_t>(std::int64_t{area->x} + area->width),
             static_cast<std::int32_t>(std::int64_t{area->y} + area->height)};
  }
  void* auxData = nullptr;
  gp::INT auxDataSize = 0;
  // Without an area the library gets a null rectangle. The aux-data flag is 1 only when the effect
  // asks for it.
  const gp::GpStatus status = Flat().GdipBitmapApplyEffect(
      Bitmap(), AsNative<gp::CGpEffect>(effect.GetHandle()), area.has_value() ? &edges : nullptr,
      effect.UseAuxData() ? 1 : 0, &auxData, &auxDataSize);
  // Whatever the library left in the out values goes to the effect even when the call failed; if
  // left untouched, they are null and 0.
  effect.HoldAuxData(auxData, auxDataSize);
  return Report(status);
}

}  // namespace vantrel::graphics
