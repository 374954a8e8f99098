/*
 * Turns a list of page plans into the bytes of one TIFF file: it writes the file with libtiff into
 * the temporary folder, reads it back and removes it. For each plan WriteTiff first sets the
 * page's tags. It then writes the pixels by one of three routes: 16 by 16 tiles, one scanline per
 * plane for separate planes, or contiguous scanlines in strips of two rows. TIFFWriteDirectory
 * then closes the page, so the next plan starts a new directory and the pages appear in list
 * order.
 */
#pragma once
// TIFF files for the tests, written with libtiff directly through a file in the temporary
// folder: pages of any depth, photometric, extra samples, colour map, tiling, planes and
// resolution a case needs.
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace vantrel::platform::gdiplus::testing {

// rows must hold height times RowBytes bytes, and resolutionY must be set whenever resolutionX is.
struct TiffPagePlan {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bits = 8;
  std::uint16_t samples = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::vector<std::uint16_t> extras;  // kinds of the extra samples
  // Rows as the file stores contiguous samples, each ceil(width*bits*samples/8) bytes.
  std::vector<std::uint8_t> rows;
  std::vector<std::uint16_t> red, green, blue;  // colour map
  bool tiled = false;                           // 16x16 tiles
  bool separatePlanes = false;                  // 8-bit samples only
  std::optional<float> resolutionX, resolutionY;
  std::uint16_t resolutionUnit = RESUNIT_INCH;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
};

// Bytes in one stored row, rounded up: 10 pixels of one 1-bit sample give (10 + 7) / 8 = 2.
inline std::size_t RowBytes(const TiffPagePlan& page) {
  return (static_cast<std::size_t>(page.width) * page.bits * page.samples + 7) / 8;
}

// Samples of more than 8 bits are given in the machine's order; libtiff stores them in the
// file's.
inline std::vector<std::uint8_t> WriteTiff(const std::vector<TiffPagePlan>& pages,
                                           bool bigEndian = false) {
  // The process id and the address of pages give calls from different processes, or with different
  // plan lists alive at once, different file names.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("vantrel-tiff-" + std::to_string(getpid()) + "-" +
       std::to_string(reinterpret_cast<std::uintptr_t>(&pages)) + ".tif");
  // The mode picks the file's byte order: b for big-endian, l for little-endian.
  TIFF* tiff = TIFFOpen(file.c_str(), bigEndian ? "wb" : "wl");
  for (const TiffPagePlan& page : pages) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 page.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (!page.extras.empty()) {
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(page.extras.size()),
                   page.extras.data());
    }
    if (!page.red.empty()) {
      TIFFSetField(tiff, TIFFTAG_COLORMAP, page.red.data(), page.green.data(), page.blue.data());
    }
    if (page.resolutionX) {
      TIFFSetField(tiff, TIFFTAG_XRESOLUTION, *page.resolutionX);
      TIFFSetField(tiff, TIFFTAG_YRESOLUTION, *page.resolutionY);
      TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, page.resolutionUnit);
    }
    // Pages are marked as pages of a multi-page document only when there is more than one.
    if (pages.size() > 1) TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // Top-left is the default, so the tag is written only for other orientations.
    if (page.orientation != ORIENTATION_TOPLEFT) {
      TIFFSetField(tiff, TIFFTAG_ORIENTATION, page.orientation);
    }
    const std::size_t rowBytes = RowBytes(page);
    if (page.tiled) {
      const std::uint32_t tile = 16;
      // Whole bytes per pixel, so tiling needs bits times samples to be a multiple of 8.
      const std::size_t pixelBytes = page.bits * page.samples / 8;
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
      std::vector<std::uint8_t> buffer(tile * tile * pixelBytes);
      for (std::uint32_t ty = 0; ty < page.height; ty += tile) {
        for (std::uint32_t tx = 0; tx < page.width; tx += tile) {
          // Zeroed for each tile, so the parts of edge tiles past the image stay 0. A 20-wide page
          // has tiles at x 0 and 16, and the second one holds only 4 columns of image.
          std::fill(buffer.begin(), buffer.end(), 0);
          for (std::uint32_t y = ty; y < std::min(ty + tile, page.height); ++y) {
            for (std::uint32_t x = tx; x < std::min(tx + tile, page.width); ++x) {
              std::copy_n(page.rows.begin() + y * rowBytes + x * pixelBytes, pixelBytes,
                          buffer.begin() + ((y - ty) * tile + (x - tx)) * pixelBytes);
            }
          }
          TIFFWriteTile(tiff, buffer.data(), tx, ty, 0, 0);
        }
      }
    } else if (page.separatePlanes) {
      // The whole page is one strip per plane, and each plane is written completely before the
      // next.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.height);
      std::vector<std::uint8_t> plane(page.width);
      for (std::uint16_t s = 0; s < page.samples; ++s) {
        for (std::uint32_t y = 0; y < page.height; ++y) {
          for (std::uint32_t x = 0; x < page.width; ++x) {
            // Picks sample s out of the interleaved row, which takes one byte per sample.
            plane[x] = page.rows[y * rowBytes + x * page.samples + s];
          }
          TIFFWriteScanline(tiff, plane.data(), y, s);
        }
      }
    } else {
      // Two rows per strip, so pages taller than two rows span several strips.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2u);
      std::vector<std::uint8_t> row(rowBytes);
      for (std::uint32_t y = 0; y < page.height; ++y) {
        std::copy_n(page.rows.begin() + y * rowBytes, rowBytes, row.begin());
        TIFFWriteScanline(tiff, row.data(), y, 0);
      }
    }
    // Ends this page's directory; the next TIFFSetField starts a new one.
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  std::vector<std::uint8_t> bytes = vantrel::testing::FileBytes(file);
  std::filesystem::remove(file);
  return bytes;
}

}  // namespace vantrel::platform::gdiplus::testing
