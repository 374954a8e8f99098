#pragma once
// libtiff, opened on the first TIFF save instead of with the graphics library: it brings six
// more libraries (WebP, Zstandard, LZMA, LERC, JBIG, libdeflate) whose loading cost about
// 1.3 ms of CPU in every process, most of what loading the graphics library costs, while a
// picture saved as PNG needs none of them.
#include <tiffio.h>

namespace vantrel::platform::gdiplus {

struct TiffLibrary {
  decltype(&TIFFClientOpen) clientOpen;
  decltype(&TIFFClose) close;
  decltype(&TIFFSetField) setField;
  decltype(&TIFFDefaultStripSize) defaultStripSize;
  decltype(&TIFFScanlineSize) scanlineSize;
  decltype(&TIFFWriteScanline) writeScanline;
  decltype(&TIFFWriteDirectory) writeDirectory;
};

// The library's calls, or null when it cannot be opened (a TIFF save answers GenericError).
const TiffLibrary* Tiff();

}  // namespace vantrel::platform::gdiplus
