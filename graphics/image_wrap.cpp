/*
 * Wraps a library bitmap behind a native handle. Calls that make this wrapper's bitmap go through
 * the Create template: it disposes the held bitmap, runs one library call and records whatever
 * handle came back. Calls that make an image for another wrapper go through GiveTo instead. Saving
 * turns a format identifier into an encoder class through FindEncoder, falling back to the image's
 * raw format or to BMP. Readers answer what the library wrote and pass its status to Report. A
 * bitmap decoded from memory keeps its source bytes in backingStream_ until Dispose.
 */
#include "graphics/image_wrap.h"

#include <new>

#include "graphics/encoders.h"
#include "graphics/flat_functions.h"
#include "graphics/native_records.h"
#include "graphics/session.h"
#include "graphics/text_helpers.h"

namespace vantrel::graphics {
namespace {

// The encoder is looked up anew on every call; FindEncoder fetches the library's encoder list each
// time.
platform::CLSID EncoderFor(std::string_view format) { return TextToGuid(FindEncoder(format)); }

}  // namespace

// Operations shared by all images go through the family handle, while Bitmap uses the concrete
// handle this class stores.
gp::GpImage* ImageWrap::Image() const { return AsNative<gp::GpImage>(FamilyHandle()); }
gp::GpBitmap* ImageWrap::Bitmap() const { return AsNative<gp::GpBitmap>(bitmapHandle_); }

bool ImageWrap::GiveTo(ImageWrap& target, gp::GpStatus status, NativeHandle made) {
  // The target takes the handle even on failure, when it is 0 if the library wrote none. Its
  // previous object is not released here.
  target.SetHandle(made);
  return Report(status);
}

bool ImageWrap::Dispose() {
  // With nothing held, Dispose answers false without calling the library.
  if (bitmapHandle_ == 0) return false;
  const gp::GpStatus status = Flat().GdipDisposeImage(AsNative<gp::GpImage>(bitmapHandle_));
  SetHandle(0);
  // The stream is released only after the bitmap that reads from it is gone.
  backingStream_.Release();
  return Report(status);
}

bool ImageWrap::CreateFromName(const std::u16string& name, bool colourManaged) {
  return Create([&](gp::GpBitmap** made) {
    return colourManaged ? Flat().GdipCreateBitmapFromFileICM(name.c_str(), made)
                         : Flat().GdipCreateBitmapFromFile(name.c_str(), made);
  });
}

bool ImageWrap::CreateFromFile(std::string_view fileName, std::optional<bool> colourManaged) {
  // Narrow text is widened, then turned into the UTF-16 string the library takes.
  return CreateFromName(WideBlockToString(TextToWide(fileName)), colourManaged.value_or(false));
}

bool ImageWrap::CreateFromFileW(std::span<const std::uint8_t> fileName,
                                std::optional<bool> colourManaged) {
  return CreateFromName(WideBlockToString(fileName), colourManaged.value_or(false));
}

bool ImageWrap::CreateFromBytes(std::span<const std::uint8_t> bytes,
                                std::optional<bool> colourManaged) {
  const bool made = Create([&](gp::GpBitmap** bitmap) {
    // The stream is opened inside the creation call, after Create's Dispose has released the
    // previous stream, so the new bytes are not released along with the old bitmap.
    platform::IStream* stream = backingStream_.Open(bytes);
    return colourManaged.value_or(false) ? Flat().GdipCreateBitmapFromStreamICM(stream, bitmap)
                                         : Flat().GdipCreateBitmapFromStream(stream, bitmap);
  });
  // Without a bitmap nothing reads the bytes any more.
  if (bitmapHandle_ == 0) backingStream_.Release();
  return made;
}

bool ImageWrap::Clone(ImageWrap& target) {
  gp::GpImage* clone = nullptr;
  const gp::GpStatus status = Flat().GdipCloneImage(Image(), &clone);
  return GiveTo(target, status, AsHandle(clone));
}

bool ImageWrap::SaveToNamedFile(const std::u16string& name, std::string_view format,
                                const EncoderParamList* params) {
  const platform::CLSID encoder = EncoderFor(format);
  const OptionalParameterBlock block(params);
  return Report(Flat().GdipSaveImageToFile(Image(), name.c_str(),
                                           &encoder, block.get()));
}

bool ImageWrap::SaveToFile(std::string_view fileName, std::optional<std::string_view> format,
                           const EncoderParamList* params) {
  // The raw format is read only when no format is given, because GetRawFormat is a library call of
  // its own.
  const std::string raw = format.has_value() ? std::string() : GetRawFormat();
  return SaveToNamedFile(WideBlockToString(TextToWide(fileName)), format.value_or(raw), params);
}

bool ImageWrap::SaveToFileW(std::span<const std::uint8_t> fileName,
                            std::optional<std::string_view> format,
                            const EncoderParamList* params) {
  // Unlike SaveToFile, a missing format here means BMP, not the image's raw format.
  return SaveToNamedFile(WideBlockToString(fileName), format.value_or(kBmpFormat), params);
}

std::vector<std::uint8_t> ImageWrap::SaveToBytes(std::optional<std::string_view> format,
                                                 const EncoderParamList* params) {
  HGlobalStream stream;
  const std::string raw = format.has_value() ? std::string() : GetRawFormat();
  const platform::CLSID encoder = EncoderFor(format.value_or(raw));
  platform::IStream* target = stream.Open();
  const OptionalParameterBlock block(params);
  Report(Flat().GdipSaveImageToStream(Image(), target, &encoder,
                                      block.get()));
  return stream.ReadAll();
}

bool ImageWrap::SaveAdd(const EncoderParamList& params) {
  const NativeParameterBlock block(params);
  return Report(Flat().GdipSaveAdd(Image(), block.get()));
}

bool ImageWrap::SaveAddImage(const ImageWrap& image, const EncoderParamList& params) {
  const NativeParameterBlock block(params);
  return Report(Flat().GdipSaveAddImage(Image(),
                                        AsNative<gp::GpImage>(image.GetHandle()), block.get()));
}

bool ImageWrap::GetEncoderParams(std::string_view format, EncoderParamList& params) {
  const platform::CLSID encoder = EncoderFor(format);
  auto* image = Image();
  gp::UINT size = 0;
  // The list's byte size is asked first, and the buffer is made exactly that large for the second
  // call.
  if (!Report(Flat().GdipGetEncoderParameterListSize(image, &encoder, &size))) return false;
  try {
    RecordBuffer buffer(size);
    if (!Report(Flat().GdipGetEncoderParameterList(
            image, &encoder, size, static_cast<gp::EncoderParameters*>(buffer.data())))) {
      return false;
    }
    // `params` is assigned only after both calls succeed, which leaves it unchanged on every
    // failure.
    params = ReadParameterBlock(buffer);
  } catch (const std::bad_alloc&) {
    // A buffer that cannot be allocated is reported as the library's OutOfMemory status.
    return Report(gp::OutOfMemory);
  }
  return true;
}

std::string ImageWrap::GetRawFormat() {
  platform::GUID format;
  Report(Flat().GdipGetImageRawFormat(Image(), &format));
  return GuidToText(format);
}

RectRecord ImageWrap::GetBounds(std::int32_t& unit) {
  gp::GpRectF bounds{};
  // `unit` and the bounds start from defined values, so a failed call still writes something
  // defined into the out parameter.
  gp::GpUnit native = gp::UnitWorld;
  Report(Flat().GdipGetImageBounds(Image(), &bounds, &native));
  unit = native;
  return FromNative(bounds);
}

SizeRecord ImageWrap::GetDimension() {
  // Each reader starts its result at 0, so a failed call answers 0.
  gp::REAL width = 0;
  gp::REAL height = 0;
  Report(Flat().GdipGetImageDimension(Image(), &width, &height));
  return {width, height};
}

std::int32_t ImageWrap::GetImageType() {
  gp::ImageType type = gp::ImageTypeUnknown;
  Report(Flat().GdipGetImageType(Image(), &type));
  return type;
}

std::uint32_t ImageWrap::GetWidth() {
  gp::UINT width = 0;
  Report(Flat().GdipGetImageWidth(Image(), &width));
  return width;
}

std::uint32_t ImageWrap::GetHeight() {
  gp::UINT height = 0;
  Report(Flat().GdipGetImageHeight(Image(), &height));
  return height;
}

float ImageWrap::GetHorizontalResolution() {
  gp::REAL dpi = 0;
  Report(Flat().GdipGetImageHorizontalResolution(Image(), &dpi));
  return dpi;
}

float ImageWrap::GetVerticalResolution() {
  gp::REAL dpi = 0;
  Report(Flat().GdipGetImageVerticalResolution(Image(), &dpi));
  return dpi;
}

std::uint32_t ImageWrap::GetFlags() {
  gp::UINT flags = 0;
  Report(Flat().GdipGetImageFlags(Image(), &flags));
  return flags;
}

std::int32_t ImageWrap::GetPixelFormat() {
  gp::PixelFormat format = 0;
  Report(Flat().GdipGetImagePixelFormat(Image(), &format));
  return format;
}

bool ImageWrap::GetThumbnail(std::uint32_t width, std::uint32_t height, ImageWrap& target) {
  gp::GpImage* thumbnail = nullptr;
  const gp::GpStatus status =
      Flat().GdipGetImageThumbnail(Image(), width, height, &thumbnail, nullptr, nullptr);
  return GiveTo(target, status, AsHandle(thumbnail));
}

bool ImageWrap::RotateFlip(std::int32_t rotateFlipType) {
  // The integer is passed straight through; the library judges values outside 0 to 7.
  return Report(
      Flat().GdipImageRotateFlip(Image(), static_cast<gp::RotateFlipType>(rotateFlipType)));
}

bool ImageWrap::CreateBitmapEx(std::int32_t width, std::int32_t height, std::int32_t stride,
                               std::int32_t format, std::uint8_t* scan0) {
  // The caller's rows are not copied, so they must stay valid as long as the bitmap does.
  return Create([&](gp::GpBitmap** made) {
    return Flat().GdipCreateBitmapFromScan0(width, height, stride, format, scan0, made);
  });
}

bool ImageWrap::CreateBitmap(std::int32_t width, std::int32_t height,
                             std::optional<std::int32_t> format) {
  // A zero stride and a null scan0 leave the pixel memory to the library. Without a format given,
  // 32-bit ARGB is used.
  return CreateBitmapEx(width, height, 0, format.value_or(kPixelFormat32bppArgb), nullptr);
}

}  // namespace vantrel::graphics
