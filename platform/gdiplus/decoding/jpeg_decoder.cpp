// JPEG through libjpeg(-turbo), opened on the first JPEG read or save. Grey files become 8bpp
// indexed with a grey palette, colour files 24bppRGB. CMYK and YCCK files become 24bppRGB by
// the plain formula R = (1 - C)(1 - K) (Adobe's files hold the samples inverted), without a
// colour profile; GDI+ gives them as 32bppCMYK, which the library does not have. A file that
// ends before its last scan is damaged; other warnings of libjpeg (stray bytes between
// markers) are not.
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdiplus/codecs/codec_libraries.h"
#include "platform/gdiplus/decoding/decoded_image_p.h"
#include "platform/gdiplus/decoding/image_decoders.h"
#include "platform/gdiplus/properties/file_properties.h"

namespace vantrel::platform::gdiplus {
namespace {

// Escape and Notice cast `info->err`, which points at `manager`, back to JpegErrors; this only
// works while `manager` stays the first member.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
  bool truncated = false;
};

// Installed as error_exit, it never returns and jumps to the setjmp of whichever phase armed
// `escape` last.
void Escape(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::longjmp(errors->escape, 1);
}

// Negative levels are warnings. Only the premature-end warning is recorded; every other warning
// and trace message is dropped without printing.
void Notice(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    reinterpret_cast<JpegErrors*>(info->err)->truncated = true;
  }
}

// `created` makes the destructor destroy only a struct that createDecompress set up. Copying is
// deleted so two readers never destroy or free the same struct or profile.
struct JpegReader {
  const JpegLibrary& jpeg;
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  bool created = false;
  JOCTET* profile = nullptr;
  unsigned int profileSize = 0;

  explicit JpegReader(const JpegLibrary& library) : jpeg(library) {}
  ~JpegReader() {
    if (created) jpeg.destroyDecompress(&info);
    std::free(profile);
  }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
};

// Plain data only in these frames: libjpeg's errors leave them by longjmp.
bool ReadHeader(JpegReader& reader, std::span<const std::uint8_t> file, bool wantProfile) {
  const JpegLibrary& jpeg = reader.jpeg;
  jpeg_decompress_struct& info = reader.info;
  info.err = jpeg.stdError(&reader.errors.manager);
  reader.errors.manager.error_exit = Escape;
  reader.errors.manager.emit_message = Notice;
  // A libjpeg error in createDecompress or readHeader lands here, so the header phase answers
  // false.
  if (setjmp(reader.errors.escape)) return false;
  jpeg.createDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
  reader.created = true;
  jpeg.memorySource(&info, file.data(), static_cast<unsigned long>(file.size()));
  // APP2 markers must be saved before readHeader, because markers are kept only while the header
  // is read.
  if (wantProfile) jpeg.saveMarkers(&info, JPEG_APP0 + 2, 0xFFFF);
  if (jpeg.readHeader(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (wantProfile) jpeg.readIccProfile(&info, &reader.profile, &reader.profileSize);
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      info.out_color_space = JCS_GRAYSCALE;
      return true;
    case JCS_RGB:
    case JCS_YCbCr:
      // BGR output gives the byte order of the 24bppRGB rows, so scanlines are read straight into
      // the bitmap.
      info.out_color_space = JCS_EXT_BGR;
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      info.out_color_space = JCS_CMYK;
      return true;
    // Any other colour space is refused, and the caller reports a damaged file.
    default:
      return false;
  }
}

// With `cmyk`, rows go through `cmykRow` and are converted into the bitmap's rows.
bool ReadPixels(JpegReader& reader, JSAMPROW* rows, JSAMPROW cmykRow) {
  const JpegLibrary& jpeg = reader.jpeg;
  jpeg_decompress_struct& info = reader.info;
  // ReadHeader's jump target is gone once it returns, so each phase arms `escape` in its own
  // frame.
  if (setjmp(reader.errors.escape)) return false;
  jpeg.startDecompress(&info);
  // The component count must match the bitmap's bytes per pixel (1 grey, 4 CMYK, 3 BGR); otherwise
  // scanlines would overrun the rows.
  if (info.output_components != (info.out_color_space == JCS_GRAYSCALE ? 1
                                 : info.out_color_space == JCS_CMYK   ? 4
                                                                      : 3)) {
    return false;
  }
  const bool inverted = info.saw_Adobe_marker != 0;
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    if (cmykRow == nullptr) {
      // A call may return fewer rows than asked, and the loop resumes at output_scanline; a call
      // that returns no rows ends the read as failed.
      if (jpeg.readScanlines(&info, rows + y, info.output_height - y) == 0) return false;
      continue;
    }
    if (jpeg.readScanlines(&info, &cmykRow, 1) != 1) return false;
    JSAMPROW out = rows[y];
    for (JDIMENSION x = 0; x < info.output_width; ++x) {
      const JSAMPLE* p = cmykRow + 4 * x;
      unsigned c = p[0], m = p[1], yellow = p[2], k = p[3];
      // Inverting the other files too means c, m, yellow and k always hold 255 minus the ink, as
      // the formula needs.
      if (!inverted) c = 255 - c, m = 255 - m, yellow = 255 - yellow, k = 255 - k;
      // Bytes go out as B, G, R, taken from yellow, magenta and cyan. For example, yellow 128 and
      // k 255 give (32640 + 127) / 255 = 128.
      out[3 * x + 0] = static_cast<JSAMPLE>((yellow * k + 127) / 255);
      out[3 * x + 1] = static_cast<JSAMPLE>((m * k + 127) / 255);
      out[3 * x + 2] = static_cast<JSAMPLE>((c * k + 127) / 255);
    }
  }
  // This stays inside the armed region, so an error while finishing also returns false.
  jpeg.finishDecompress(&info);
  return true;
}

// This takes the file's colour space, not the output one; any other space, plain YCbCr included,
// gets the YCbCr flag.
UINT ColourSpaceFlag(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_GRAYSCALE: return ImageFlagsColorSpaceGRAY;
    case JCS_RGB: return ImageFlagsColorSpaceRGB;
    case JCS_CMYK: return ImageFlagsColorSpaceCMYK;
    case JCS_YCCK: return ImageFlagsColorSpaceYCCK;
    default: return ImageFlagsColorSpaceYCBCR;
  }
}

}  // namespace

GpStatus DecodeJpeg(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) {
  const JpegLibrary* jpeg = Jpeg();
  if (jpeg == nullptr) return GenericError;
  JpegReader reader(*jpeg);
  if (!ReadHeader(reader, request.file, request.colourManaged)) return kDamagedFile;
  const jpeg_decompress_struct& info = reader.info;
  // The size is checked before the bitmap is allocated.
  if (!DecodedSizeAllowed(info.image_width, info.image_height)) return kTooLarge;

  const bool grey = info.out_color_space == JCS_GRAYSCALE;
  const bool cmyk = info.out_color_space == JCS_CMYK;
  auto bitmap = std::make_unique<Bitmap>(static_cast<int>(info.image_width),
                                         static_cast<int>(info.image_height),
                                         grey ? PixelFormat8bppIndexed : PixelFormat24bppRGB);
  const HeldPixels memory = bitmap->Memory();
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(memory.height));
  for (int y = 0; y < memory.height; ++y) rows[y] = memory.scan0 + y * memory.stride;
  // Each CMYK pixel needs 4 bytes of scratch; for other files the buffer stays empty and
  // ReadPixels gets null.
  std::vector<JSAMPLE> cmykRow(cmyk ? std::size_t{info.image_width} * 4 : 0);
  if (!ReadPixels(reader, rows.data(), cmyk ? cmykRow.data() : nullptr) ||
      reader.errors.truncated) {
    return kDamagedFile;
  }

  ImageInfo& image = bitmap->Info();
  image.rawFormat = ImageFormatJPEG;
  image.fileFlags = kDecodedFlags | ImageFlagsPartiallyScalable | ColourSpaceFlag(info.jpeg_color_space);
  if (grey) {
    image.palette.resize(256);
    // Entry i is opaque grey i, so 128 gives 0xFF808080.
    for (ARGB i = 0; i < 256; ++i) image.palette[i] = 0xFF000000 | i << 16 | i << 8 | i;
    image.paletteFlags = PaletteFlagsGrayScale;
  }
  // Unit 1 is dots per inch. Unit 2 is dots per centimetre, so 118 becomes 299.72 dpi. Without
  // JFIF, or with unit 0, the resolution is left as it was.
  if (info.saw_JFIF_marker && info.density_unit == 1) {
    SetDotsPerInch(image, info.X_density, info.Y_density);
  } else if (info.saw_JFIF_marker && info.density_unit == 2) {
    SetDotsPerInch(image, info.X_density * 2.54, info.Y_density * 2.54);
  }
  AttachFileProperties(request.file, *bitmap);
  // The profile is applied only to grey or RGB output. A failed conversion's status is returned
  // with `decoded` left empty.
  if (request.colourManaged && reader.profile != nullptr && reader.profileSize > 0 && !cmyk) {
    if (const GpStatus status = ConvertToSrgb({reader.profile, reader.profileSize}, *bitmap);
        status != Ok) {
      return status;
    }
  }
  decoded = std::move(bitmap);
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
