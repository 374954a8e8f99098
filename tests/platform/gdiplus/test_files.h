/*
 * Builds PNG and JPEG files in memory from plain descriptions, so each decoder test states exactly
 * which samples and chunks its file holds. WritePng packs every row through PackRow at the file's
 * bit depth. It hands libpng the optional chunks the PngFile sets and collects the output through
 * a write callback that appends to a byte vector. A libpng error gives an empty vector. WriteJpeg
 * compresses into a libjpeg memory buffer, feeds the rows one at a time, and copies the result out
 * before freeing that buffer.
 */
#pragma once
// Image files that the decoder tests write themselves with the real libraries (libpng,
// libjpeg), so that each test states exactly what the file holds.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

namespace vantrel::platform::gdiplus::testing {

using FileData = std::vector<std::uint8_t>;

struct PngText {
  std::string keyword;
  std::string text;
  int compression = PNG_TEXT_COMPRESSION_NONE;  // tEXt; zTXt and iTXt by libpng's codes
};

// samples must hold width times height times ChannelsOf(colourType) values, each fitting in
// bitDepth bits.
struct PngFile {
  int width = 1;
  int height = 1;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  // Samples row after row, one value each, in the file's bit depth (palette indices for
  // palette files).
  std::vector<std::uint16_t> samples;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // tRNS for palette files
  std::optional<png_color_16> transparent;  // tRNS for grey and RGB files
  std::optional<png_uint_32> dotsPerMetre;
  std::optional<png_fixed_point> gamma;
  std::vector<PngText> texts;
  std::vector<std::uint8_t> iccProfile;
};

// Samples per pixel of a PNG colour type. RGB with alpha, and any other value, fall to 4.
inline int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
  }
}

namespace detail {

// The write callback: the io pointer is the FileData that WritePng registers, so every chunk
// libpng emits lands at its end.
inline void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<FileData*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng wants a flush callback, but there is nothing to flush in memory.
inline void NoFlush(png_structp) {}

// One row packed as the file stores it: samples of less than 8 bits from the top bit down,
// 16-bit ones big-endian.
inline std::vector<png_byte> PackRow(const PngFile& file, int y) {
  // The row is zero-filled and sized by rounding its bits up to whole bytes: 10 one-bit grey
  // samples take (10 + 7) / 8 = 2 bytes, with the last 6 bits left as padding.
  const int perRow = file.width * ChannelsOf(file.colourType);
  std::vector<png_byte> row((static_cast<std::size_t>(perRow) * file.bitDepth + 7) / 8);
  for (int i = 0; i < perRow; ++i) {
    const std::uint16_t sample = file.samples[static_cast<std::size_t>(y) * perRow + i];
    if (file.bitDepth == 16) {
      row[2 * i] = static_cast<png_byte>(sample >> 8);
      row[2 * i + 1] = static_cast<png_byte>(sample);
    } else if (file.bitDepth == 8) {
      row[i] = static_cast<png_byte>(sample);
    } else {
      // Sub-byte samples are ORed into place from the high bit down. At 2 bits, sample 1 starts at
      // bit 2 and shifts left by 8 - 2 - 2 = 4, while sample 3 starts at bit 6 and shifts by 0.
      const int bit = i * file.bitDepth;
      row[bit / 8] |= static_cast<png_byte>(sample << (8 - file.bitDepth - bit % 8));
    }
  }
  return row;
}

}  // namespace detail

inline FileData WritePng(const PngFile& file) {
  FileData out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The rows, and the pointer array into them, must stay alive until png_write_image. They are
  // built before setjmp, so the error path leaves them to their destructors.
  std::vector<std::vector<png_byte>> rows;
  for (int y = 0; y < file.height; ++y) rows.push_back(detail::PackRow(file, y));
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // The text entries point into file's own strings, so file must outlive png_set_text. The
  // const_cast only fits libpng's char* fields.
  std::vector<png_text> texts(file.texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i].compression = file.texts[i].compression;
    texts[i].key = const_cast<char*>(file.texts[i].keyword.c_str());
    texts[i].text = const_cast<char*>(file.texts[i].text.c_str());
    texts[i].text_length = file.texts[i].text.size();
  }
  // libpng jumps back here on any error during writing. The structs are then freed and an empty
  // vector is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, detail::Append, detail::NoFlush);
  png_set_IHDR(png, info, file.width, file.height, file.bitDepth, file.colourType,
               file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!file.palette.empty()) {
    png_set_PLTE(png, info, file.palette.data(), static_cast<int>(file.palette.size()));
  }
  // Palette alpha and a single transparent colour both go into tRNS. The first is meant for
  // palette files, the second for grey and RGB ones.
  if (!file.paletteAlpha.empty()) {
    png_set_tRNS(png, info, file.paletteAlpha.data(), static_cast<int>(file.paletteAlpha.size()),
                 nullptr);
  }
  if (file.transparent) {
    png_color_16 colour = *file.transparent;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  if (file.dotsPerMetre) {
    png_set_pHYs(png, info, *file.dotsPerMetre, *file.dotsPerMetre, PNG_RESOLUTION_METER);
  }
  if (file.gamma) png_set_gAMA_fixed(png, info, *file.gamma);
  if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  if (!file.iccProfile.empty()) {
    png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, file.iccProfile.data(),
                 static_cast<png_uint_32>(file.iccProfile.size()));
  }
  png_write_info(png, info);
  // Set after png_write_info, so that png_write_image, given full rows, writes all seven Adam7
  // passes itself.
  if (file.interlaced) png_set_interlace_handling(png);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// samples holds width times height times components bytes, with components being 1, 3 or 4 as
// chosen in WriteJpeg.
struct JpegFile {
  int width = 1;
  int height = 1;
  J_COLOR_SPACE space = JCS_RGB;  // JCS_GRAYSCALE, JCS_RGB (stored as YCbCr) or JCS_CMYK
  std::vector<std::uint8_t> samples;  // row after row, the space's components each
  int quality = 95;
  std::uint8_t densityUnit = 0;
  std::uint16_t density = 1;
  std::vector<std::uint8_t> iccProfile;
};

// Uses libjpeg's standard error manager, whose error handler ends the process rather than
// returning.
inline FileData WriteJpeg(const JpegFile& file) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets data and size when compression finishes. The
  // bytes are then copied out and the buffer is freed with std::free.
  jpeg_mem_dest(&info, &data, &size);
  const int components = file.space == JCS_GRAYSCALE ? 1 : file.space == JCS_CMYK ? 4 : 3;
  info.image_width = static_cast<JDIMENSION>(file.width);
  info.image_height = static_cast<JDIMENSION>(file.height);
  info.input_components = components;
  info.in_color_space = file.space;
  jpeg_set_defaults(&info);
  // TRUE limits the quantization tables to baseline values.
  jpeg_set_quality(&info, file.quality, TRUE);
  info.density_unit = file.densityUnit;
  info.X_density = file.density;
  info.Y_density = file.density;
  jpeg_start_compress(&info, TRUE);
  // libjpeg accepts the ICC markers only between jpeg_start_compress and the first scanline.
  if (!file.iccProfile.empty()) {
    jpeg_write_icc_profile(&info, file.iccProfile.data(),
                           static_cast<unsigned int>(file.iccProfile.size()));
  }
  // A copy, because JSAMPROW points to non-const samples.
  std::vector<std::uint8_t> samples = file.samples;
  while (info.next_scanline < info.image_height) {
    // next_scanline advances by one with each written row, so the offset walks through the samples
    // row by row.
    JSAMPROW row = samples.data() + static_cast<std::size_t>(info.next_scanline) * file.width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  FileData out(data, data + size);
  std::free(data);
  return out;
}

}  // namespace vantrel::platform::gdiplus::testing
