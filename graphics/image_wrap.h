#pragma once
// An image: a bitmap the library owns, with the operations that make, read, change, encode
// and release it, in the order of the class's table.
//
// Operations that make a native object for this wrapper release the held one first. Those
// that make one for another wrapper (Clone, GetThumbnail, CloneArea, Rotate) hand it over
// through the target's SetHandle without releasing what the target held. Readers answer the
// value (0 when the library wrote none) and leave success in LastGdipStatus.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/encoder_params.h"
#include "graphics/family_levels.h"
#include "graphics/hglobal_stream.h"
#include "graphics/image_records.h"
#include "platform/gdi/gdi_types.h"

namespace vantrel::graphics {

class EffectWrap;
class GraphicsWrap;

// Format identifiers of the library's image formats.
inline constexpr std::string_view kPngFormat = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kBmpFormat = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kJpegFormat = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kGifFormat = "{B96B3CB0-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kTiffFormat = "{B96B3CB1-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kMemoryBmpFormat = "{B96B3CAA-0728-11D3-9D7B-0000F81EF32E}";

// Frame dimensions: the frames of a GIF are in time, the pages of a TIFF are pages.
inline constexpr std::string_view kFrameDimensionTime = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";
inline constexpr std::string_view kFrameDimensionPage = "{7462DC86-6180-4C7E-8E3F-EE7333A7A483}";

// The property item that holds a GIF's frame delays (in hundredths of a second, one 32-bit
// value per frame).
inline constexpr std::int32_t kFrameDelayProperty = 0x5100;

// 32 bits per pixel, 8 each of alpha, red, green and blue.
inline constexpr std::int32_t kPixelFormat32bppArgb = 0x0026200A;

class ImageWrap final : public ImageFamily {
 public:
  ImageWrap() = default;
  ~ImageWrap() override { Dispose(); }

  void OnConcreteHandleSet(NativeHandle handle) override { bitmapHandle_ = handle; }

  // Releases the bitmap, then the bytes it was made from.
  bool Dispose();

  // Decoding; the format is found from the content. With colour management the file's colour
  // profile is applied.
  bool CreateFromFile(std::string_view fileName, std::optional<bool> colourManaged = {});
  // The name as a zero-terminated UTF-16 byte block.
  bool CreateFromFileW(std::span<const std::uint8_t> fileName,
                       std::optional<bool> colourManaged = {});
  // Over a copy of the bytes, which this wrapper keeps as long as the bitmap lives.
  bool CreateFromBytes(std::span<const std::uint8_t> bytes,
                       std::optional<bool> colourManaged = {});
  bool Clone(ImageWrap& target);

  // Images go to a file or to memory through the encoder of a format identifier; without
  // one, the image's own raw format is used (no encoder has the in-memory bitmap's).
  bool SaveToFile(std::string_view fileName, std::optional<std::string_view> format = {},
                  const EncoderParamList* params = nullptr);
  // The name as a zero-terminated UTF-16 byte block; the format defaults to BMP.
  bool SaveToFileW(std::span<const std::uint8_t> fileName,
                   std::optional<std::string_view> format = {},
                   const EncoderParamList* params = nullptr);
  // The encoded file, or what the encoder wrote before failing (usually nothing); the status
  // tells which.
  std::vector<std::uint8_t> SaveToBytes(std::optional<std::string_view> format = {},
                                        const EncoderParamList* params = nullptr);
  bool SaveAdd(const EncoderParamList& params);
  bool SaveAddImage(const ImageWrap& image, const EncoderParamList& params);
  // Fills `params` with the encoder's parameter list; leaves it alone on failure.
  bool GetEncoderParams(std::string_view format, EncoderParamList& params);
  std::string GetRawFormat();

  // The bounds in `unit` (2 = pixels).
  RectRecord GetBounds(std::int32_t& unit);
  SizeRecord GetDimension();
  // 1 bitmap, 2 metafile.
  std::int32_t GetImageType();
  std::uint32_t GetWidth();
  std::uint32_t GetHeight();
  float GetHorizontalResolution();
  float GetVerticalResolution();
  std::uint32_t GetFlags();
  std::int32_t GetPixelFormat();
  bool GetThumbnail(std::uint32_t width, std::uint32_t height, ImageWrap& target);

  // Frames along a dimension (a GUID text, kFrameDimensionTime or kFrameDimensionPage).
  std::uint32_t GetFrameCount(std::string_view dimension);
  // The dimensions' GUID texts; leaves `dimensions` alone when they cannot be counted.
  bool GetFrameDimensions(std::vector<std::string>& dimensions);
  bool SelectActiveFrame(std::string_view dimension, std::uint32_t index);
  // The delay of each frame; false when the image has no frame-delay property.
  bool GetFrameDelays(std::vector<std::int32_t>& delays);

  // Leaves `item` alone when the image has no such property.
  bool GetPropertyItem(std::int32_t id, PropertyItemRecord& item);
  // The library gets at most the value's bytes; id, length and type come back as it took them.
  bool SetPropertyItem(PropertyItemRecord& item);
  bool RemovePropertyItem(std::int32_t id);
  // The identifiers of every property; answers their number (0 with `ids` untouched when
  // they cannot be counted).
  std::int32_t GetPropertyIds(std::vector<std::int32_t>& ids);

  // A RotateFlipType: 0-3 turn by quarter turns clockwise, 4-7 the same then flip across.
  bool RotateFlip(std::int32_t rotateFlipType);
  // Leaves `palette` alone when the library cannot give it.
  bool GetPalette(PaletteRecord& palette);
  // Hands `count` entries to the library (missing ones as 0) and copies back what it kept.
  bool SetPalette(PaletteRecord& palette);

  bool IsCreated() const { return bitmapHandle_ != 0; }

  // Over the caller's pixel rows, which must outlive the bitmap.
  bool CreateBitmapEx(std::int32_t width, std::int32_t height, std::int32_t stride,
                      std::int32_t format, std::uint8_t* scan0);
  // 1 to 65,535 pixels a side, at most 2^28 pixels; every pixel starts as 0x00000000.
  bool CreateBitmap(std::int32_t width, std::int32_t height,
                    std::optional<std::int32_t> format = {});
  // A bitmap with the context's resolution.
  bool CreateFromGraphics(std::int32_t width, std::int32_t height, const GraphicsWrap& graphics);
  bool CreateFromGdiDib(const platform::gdi::BITMAPINFO& info, void* bits);
  bool CreateFromHBITMAP(platform::gdi::HBITMAP bitmap, platform::gdi::HPALETTE palette);
  bool CreateFromHICON(platform::gdi::HICON icon);
  // Our platform has no resources to read: the library answers a status.
  bool CreateFromResource(platform::gdi::HINSTANCE instance, std::string_view name);
  // A new bitmap handle, transparent pixels over `background`; null on failure. The caller
  // deletes it.
  platform::gdi::HBITMAP GetHBITMAP(std::uint32_t background);
  platform::gdi::HICON GetHICON();
  bool CloneArea(const RectRecord& area, std::int32_t format, ImageWrap& target);
  bool CloneAreaI(const RectIRecord& area, std::int32_t format, ImageWrap& target);
  // `flags`: 1 read, 2 write, 4 the caller's buffer (scan0 and stride in `data`).
  bool LockBits(const RectIRecord& area, std::uint32_t flags, std::int32_t format,
                LockedBitmapRecord& data);
  bool UnlockBits(LockedBitmapRecord& data);
  std::uint32_t GetPixel(std::int32_t x, std::int32_t y);
  bool SetPixel(std::int32_t x, std::int32_t y, std::uint32_t argb);
  bool SetResolution(float dpiX, float dpiY);
  // On `area` (x, y, width, height; the whole bitmap when not given). The effect gives back
  // its previous auxiliary data first and holds what this application hands out.
  bool ApplyEffect(EffectWrap& effect, std::optional<RectIRecord> area = {});
  // A new 32bppARGB bitmap for `target`: this image turned by `angle` degrees about the centre
  // of a canvas (`size`, else GetRotatedSize of the angle in whole degrees) on which it is
  // centred, drawn over `background` when given. On any failure the target keeps what it held
  // and nothing made here is left.
  bool Rotate(float angle, ImageWrap& target, std::optional<std::uint32_t> background = {},
              std::optional<std::int32_t> interpolation = {},
              std::optional<SizeRecord> size = {});
  // The extent of a width x height image turned by `angle` degrees, measured between the
  // centres of its corner pixels: (w-1)|cos| + (h-1)|sin| by (w-1)|sin| + (h-1)|cos|.
  static void GetRotatedSize(float width, float height, std::int32_t angle, float& rotatedWidth,
                             float& rotatedHeight);

 private:
  bool SaveToNamedFile(const std::u16string& name, std::string_view format,
                       const EncoderParamList* params);
  bool CreateFromName(const std::u16string& name, bool colourManaged);
  // The creation rule around one library call that writes the new bitmap.
  template <class Make>
  bool Create(Make&& make) {
    Dispose();
    gp::GpBitmap* made = nullptr;
    const gp::GpStatus status = make(&made);
    bitmapHandle_ = AsHandle(made);
    SetHandle(bitmapHandle_);
    return Report(status);
  }
  // Hands a new bitmap to `target` and answers the call's status.
  static bool GiveTo(ImageWrap& target, gp::GpStatus status, NativeHandle made);

  gp::GpImage* Image() const;
  gp::GpBitmap* Bitmap() const;

  NativeHandle bitmapHandle_ = 0;
  HGlobalStream backingStream_;
};

}  // namespace vantrel::graphics
