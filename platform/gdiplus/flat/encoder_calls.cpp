// Encoder lists, encoder parameters and saving images to streams and files.
#include <memory>
#include <string>

#include "platform/gdiplus/codecs/codec_catalogue.h"
#include "platform/gdiplus/codecs/multi_page_save.h"
#include "platform/gdiplus/codecs/pixel_rows.h"
#include "platform/gdiplus/flat/call_boundary.h"
#include "platform/gdiplus/properties/file_properties.h"
#include "platform/text/code_page.h"

namespace vantrel::platform::gdiplus {
namespace {

// Encodes the bitmap into the target, or starts a multi-page save there.
GpStatus SaveBitmap(Bitmap& bitmap, SaveTarget target, const CLSID* encoder,
                    const EncoderParameters* parameters) {
  // A missing CLSID answers InvalidParameter; a CLSID with no encoder answers UnknownImageFormat.
  if (encoder == nullptr) return InvalidParameter;
  const CodecEntry* codec = FindEncoder(*encoder);
  if (codec == nullptr) return UnknownImageFormat;
  EncoderOptions options;
  // Options are read for this codec's kind before the bitmap is checked or any pixel is converted.
  if (const GpStatus status = ReadEncoderOptions(codec->kind, parameters, options); status != Ok) {
    return status;
  }
  // A bitmap under a lock cannot be saved, and nothing is written.
  if (bitmap.Lock()) return WrongState;
  // This is storage handed to EncodablePixels. It stays alive in this scope for as long as pixels
  // is used.
  std::vector<std::uint8_t> converted;
  const PixelView pixels = EncodablePixels(bitmap, converted);
  // A multi-frame save of a multi-image kind encodes nothing yet. The first page is added with
  // default options, the target moves into the save, and GdipSaveAdd and GdipSaveAddImage continue
  // it.
  if (SavesManyImages(codec->kind) && options.saveFlag == EncoderValueMultiFrame) {
    auto save = std::make_unique<MultiPageSave>(codec->kind, std::move(target), options);
    const GpStatus status = save->AddPage(pixels, EncoderOptions{}, bitmap.Info());
    // The save is kept on the bitmap only when its first page succeeded.
    if (status == Ok) bitmap.PageSave() = std::move(save);
    return status;
  }
  // A single-image save encodes the pixels, adds the file properties, and only then delivers the
  // bytes, so a failure writes nothing.
  Bytes encoded;
  if (const GpStatus status = EncodeImage(codec->kind, pixels, options, encoded); status != Ok) {
    return status;
  }
  if (const GpStatus status = WriteFileProperties(codec->kind, bitmap.Info().properties, encoded);
      status != Ok) {
    return status;
  }
  return target.Deliver(encoded);
}

// The parameters of a GdipSaveAdd are read as the encoder of the save in progress reads them.
EncoderKind SaveKindOf(Bitmap& bitmap) {
  // With no save in progress, parameters are read as TIFF. The caller then still answers
  // WrongState, but only after the options have been checked.
  return bitmap.PageSave() ? bitmap.PageSave()->Kind() : EncoderKind::Tiff;
}

}  // namespace

GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
  return Call([&](HandleTable&) {
    // Both outputs are needed, and they are filled from the same encoder catalogue that
    // GdipGetImageEncoders writes.
    if (numEncoders == nullptr || size == nullptr) return InvalidParameter;
    *numEncoders = static_cast<UINT>(Encoders().size());
    *size = EncoderListSize();
    return Ok;
  });
}

GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  // WriteEncoderList checks numEncoders and size against the list before writing.
  return Call([&](HandleTable&) { return WriteEncoderList(numEncoders, size, encoders); });
}

GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                               const EncoderParameters* parameters) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || stream == nullptr) return InvalidParameter;
    return SaveBitmap(*bitmap, SaveTarget::ToStream(stream), encoder, parameters);
  });
}

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* fileName, const CLSID* encoder,
                             const EncoderParameters* parameters) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    // An empty file name is refused along with a null one.
    if (bitmap == nullptr || fileName == nullptr || *fileName == 0) return InvalidParameter;
    // The UTF-16 name is converted to a UTF-8 path for the file target.
    std::string path = Utf16ToUtf8(std::u16string_view(fileName));
    return SaveBitmap(*bitmap, SaveTarget::ToFile(std::move(path)), encoder, parameters);
  });
}

GpStatus GdipSaveAdd(GpImage* image, const EncoderParameters* parameters) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || parameters == nullptr) return InvalidParameter;
    EncoderOptions options;
    if (const GpStatus status = ReadEncoderOptions(SaveKindOf(*bitmap), parameters, options);
        status != Ok) {
      return status;
    }
    // Adding needs a save started by a multi-frame GdipSaveImageToFile or GdipSaveImageToStream.
    if (!bitmap->PageSave()) return WrongState;
    // A flush or last-frame flag drops the save in progress, and later adds answer WrongState.
    if (options.saveFlag == EncoderValueFlush || options.saveFlag == EncoderValueLastFrame) {
      bitmap->PageSave().reset();
      return Ok;
    }
    // Any other flag must equal the save's AddFlag(), or InvalidParameter is returned.
    if (options.saveFlag != bitmap->PageSave()->AddFlag()) return InvalidParameter;
    if (bitmap->Lock()) return WrongState;
    std::vector<std::uint8_t> converted;
    return bitmap->PageSave()->AddPage(EncodablePixels(*bitmap, converted), options, bitmap->Info());
  });
}

GpStatus GdipSaveAddImage(GpImage* image, GpImage* newImage, const EncoderParameters* parameters) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    Bitmap* page = objects.Find<Bitmap>(HandleOf(newImage));
    // Here the page comes from a second image, and the save in progress belongs to the first.
    if (bitmap == nullptr || page == nullptr || parameters == nullptr) return InvalidParameter;
    EncoderOptions options;
    if (const GpStatus status = ReadEncoderOptions(SaveKindOf(*bitmap), parameters, options);
        status != Ok) {
      return status;
    }
    if (!bitmap->PageSave()) return WrongState;
    // A flag of zero is accepted here, and a non-zero flag must match AddFlag(). Lock is checked
    // on the page being added, not on the image holding the save.
    if (options.saveFlag && options.saveFlag != bitmap->PageSave()->AddFlag()) {
      return InvalidParameter;
    }
    if (page->Lock()) return WrongState;
    std::vector<std::uint8_t> converted;
    return bitmap->PageSave()->AddPage(EncodablePixels(*page, converted), options, page->Info());
  });
}

GpStatus GdipGetEncoderParameterListSize(GpImage* image, const CLSID* encoder, UINT* size) {
  return Call([&](HandleTable& objects) {
    // The image handle is only validated here; the list depends on the encoder's kind alone.
    if (objects.Find<Bitmap>(HandleOf(image)) == nullptr || encoder == nullptr || size == nullptr) {
      return InvalidParameter;
    }
    const CodecEntry* codec = FindEncoder(*encoder);
    if (codec == nullptr) return UnknownImageFormat;
    *size = EncoderParameterListSize(codec->kind);
    return Ok;
  });
}

GpStatus GdipGetEncoderParameterList(GpImage* image, const CLSID* encoder, UINT size,
                                     EncoderParameters* buffer) {
  return Call([&](HandleTable& objects) {
    if (objects.Find<Bitmap>(HandleOf(image)) == nullptr || encoder == nullptr) {
      return InvalidParameter;
    }
    const CodecEntry* codec = FindEncoder(*encoder);
    if (codec == nullptr) return UnknownImageFormat;
    // WriteEncoderParameterList checks size against the buffer it fills.
    return WriteEncoderParameterList(codec->kind, size, buffer);
  });
}

}  // namespace vantrel::platform::gdiplus
