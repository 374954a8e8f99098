// JPEG through libjpeg, its errors turned into a jump back instead of an exit.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/picture/readers_p.h"

namespace vantrel::platform {
namespace {

// base must stay the first member: libjpeg hands back only its err pointer, which JumpOnError
// casts to the whole ErrorManager to reach jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Sends libjpeg's fatal errors back to whichever of ReadHeader or ReadRows last called setjmp,
// which then returns false.
[[noreturn]] void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

// Kept apart from the function that calls setjmp, so no object with a destructor lives
// across the jump.
bool ReadRows(jpeg_decompress_struct& info, ErrorManager& errors, DecodedPicture& picture,
              std::vector<std::uint8_t>& row) {
  // Armed again here because ReadHeader's jump buffer is dead once that function has returned.
  if (setjmp(errors.jump)) return false;
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[] = {row.data()};
    // Taken before the read, since jpeg_read_scanlines advances output_scanline.
    const JDIMENSION y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    std::uint8_t* out = picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
    // Expands each RGB triple from row into an opaque RGBA pixel.
    for (std::int32_t x = 0; x < picture.width; ++x) {
      out[4 * x] = row[3 * x];
      out[4 * x + 1] = row[3 * x + 1];
      out[4 * x + 2] = row[3 * x + 2];
      out[4 * x + 3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

bool ReadHeader(jpeg_decompress_struct& info, ErrorManager& errors,
                std::span<const std::uint8_t> file) {
  if (setjmp(errors.jump)) return false;
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // Asks libjpeg for RGB output, the 3 bytes a pixel that row is sized for and ReadRows unpacks.
  info.out_color_space = JCS_RGB;
  return true;
}

}  // namespace

std::optional<DecodedPicture> ReadJpeg(std::span<const std::uint8_t> file) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnError;
  errors.base.emit_message = IgnoreMessage;
  jpeg_create_decompress(&info);
  std::optional<DecodedPicture> result;
  if (ReadHeader(info, errors, file) && AcceptableSize(info.image_width, info.image_height)) {
    DecodedPicture picture = BlankPicture(static_cast<std::int32_t>(info.image_width),
                                          static_cast<std::int32_t>(info.image_height));
    // One scanline of RGB, e.g. 300 bytes for a 100-pixel-wide image.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(info.image_width) * 3);
    if (ReadRows(info, errors, picture, row)) result = std::move(picture);
  }
  // Reached on every path, failed or not, so libjpeg's decompressor memory is released each time.
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace vantrel::platform
