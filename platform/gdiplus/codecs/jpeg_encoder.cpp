// JPEG through libjpeg(-turbo), opened on the first JPEG save; the quality parameter goes
// to jpeg_set_quality as it is.
#include <csetjmp>
#include <cstdlib>
#include <memory>

#include "platform/gdiplus/codecs/codec_libraries.h"
#include "platform/gdiplus/codecs/image_encoders.h"
#include "platform/gdiplus/codecs/pixel_rows.h"

namespace vantrel::platform::gdiplus {
namespace {

// Keeps the jump buffer beside libjpeg's error manager. Escape reaches it through info->err, which
// points at the manager as the struct's first member.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to WriteJpeg's
// setjmp.
void Escape(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::longjmp(errors->escape, 1);
}

// Drops warnings and trace messages instead of printing them.
void Quiet(j_common_ptr, int) {}

// Plain data only in this frame: libjpeg's errors leave it by longjmp.
bool WriteJpeg(const JpegLibrary& jpeg, const PixelView& pixels, int quality, std::uint8_t* row, unsigned char** data,
               unsigned long* size) {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  info.err = jpeg.stdError(&errors.manager);
  errors.manager.error_exit = Escape;
  errors.manager.emit_message = Quiet;
  // Every libjpeg error lands here. The compressor is destroyed and the caller gets false, while
  // any buffer already placed in `data` is still the caller's to free.
  if (setjmp(errors.escape)) {
    jpeg.destroyCompress(&info);
    return false;
  }
  jpeg.createCompress(&info, JPEG_LIB_VERSION, sizeof(info));
  jpeg.memoryDestination(&info, data, size);
  info.image_width = static_cast<JDIMENSION>(pixels.width);
  info.image_height = static_cast<JDIMENSION>(pixels.height);
  // Three bytes per pixel, matching the width * 3 row that EncodeJpeg allocates.
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg.setDefaults(&info);
  jpeg.setQuality(&info, quality, TRUE);
  jpeg.startCompress(&info, TRUE);
  // One scanline per pass; ReadRgbRow refills the one shared row buffer each time.
  while (info.next_scanline < info.image_height) {
    ReadRgbRow(pixels, static_cast<int>(info.next_scanline), row);
    JSAMPROW rows[1] = {row};
    jpeg.writeScanlines(&info, rows, 1);
  }
  jpeg.finishCompress(&info);
  jpeg.destroyCompress(&info);
  return true;
}

}  // namespace

GpStatus EncodeJpeg(const PixelView& pixels, const EncoderOptions& options, Bytes& out) {
  const JpegLibrary* jpeg = Jpeg();
  if (jpeg == nullptr) return GenericError;
  Bytes row(static_cast<std::size_t>(pixels.width) * 3);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const bool written = WriteJpeg(*jpeg, pixels, options.quality, row.data(), &data, &size);
  // Takes ownership of libjpeg's buffer before the result is checked, so it is freed on failure
  // too.
  const std::unique_ptr<unsigned char, void (*)(void*)> owner(data, &std::free);
  if (!written) return GenericError;
  out.assign(data, data + size);
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
