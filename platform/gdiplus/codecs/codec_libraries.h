#pragma once
// The codec libraries a PNG save does not need, opened on the first save that does instead of
// with the graphics library. libtiff brings six more libraries (WebP, Zstandard, LZMA, LERC,
// JBIG, libdeflate) whose loading cost about 1.3 ms of CPU in every process; libjpeg and
// giflib are smaller but just as idle for a PNG. Each call answers null when its library
// cannot be opened, and the save then answers GenericError.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <gif_lib.h>
#include <jpeglib.h>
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
  // Reading.
  decltype(&TIFFClientOpenExt) clientOpenExt;
  decltype(&TIFFOpenOptionsAlloc) optionsAlloc;
  decltype(&TIFFOpenOptionsFree) optionsFree;
  decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) optionsSetMaxSingleMemAlloc;
  decltype(&TIFFOpenOptionsSetErrorHandlerExtR) optionsSetErrorHandler;
  decltype(&TIFFOpenOptionsSetWarningHandlerExtR) optionsSetWarningHandler;
  decltype(&TIFFGetField) getField;
  decltype(&TIFFGetFieldDefaulted) getFieldDefaulted;
  decltype(&TIFFNumberOfDirectories) numberOfDirectories;
  decltype(&TIFFSetDirectory) setDirectory;
  decltype(&TIFFIsTiled) isTiled;
  decltype(&TIFFReadScanline) readScanline;
  decltype(&TIFFRGBAImageOK) rgbaImageOk;
  decltype(&TIFFReadRGBAImageOriented) readRgbaImageOriented;
};

struct JpegLibrary {
  decltype(&jpeg_std_error) stdError;
  decltype(&jpeg_CreateCompress) createCompress;
  decltype(&jpeg_mem_dest) memoryDestination;
  decltype(&jpeg_set_defaults) setDefaults;
  decltype(&jpeg_set_quality) setQuality;
  decltype(&jpeg_start_compress) startCompress;
  decltype(&jpeg_write_scanlines) writeScanlines;
  decltype(&jpeg_finish_compress) finishCompress;
  decltype(&jpeg_destroy_compress) destroyCompress;
  decltype(&jpeg_CreateDecompress) createDecompress;
  decltype(&jpeg_mem_src) memorySource;
  decltype(&jpeg_save_markers) saveMarkers;
  decltype(&jpeg_read_header) readHeader;
  decltype(&jpeg_start_decompress) startDecompress;
  decltype(&jpeg_read_scanlines) readScanlines;
  decltype(&jpeg_finish_decompress) finishDecompress;
  decltype(&jpeg_destroy_decompress) destroyDecompress;
  decltype(&jpeg_read_icc_profile) readIccProfile;
};

struct GifLibrary {
  decltype(&EGifOpen) open;
  decltype(&EGifSetGifVersion) setVersion;
  decltype(&GifMakeMapObject) makeMap;
  decltype(&GifFreeMapObject) freeMap;
  decltype(&EGifPutScreenDesc) putScreen;
  decltype(&EGifPutExtension) putExtension;
  decltype(&EGifPutImageDesc) putImage;
  decltype(&EGifPutLine) putLine;
  decltype(&EGifCloseFile) close;
  // Animations.
  decltype(&EGifPutExtensionLeader) putExtensionLeader;
  decltype(&EGifPutExtensionBlock) putExtensionBlock;
  decltype(&EGifPutExtensionTrailer) putExtensionTrailer;
  // Reading.
  decltype(&DGifOpen) openRead;
  decltype(&DGifGetRecordType) getRecordType;
  decltype(&DGifGetImageDesc) getImageDesc;
  decltype(&DGifGetLine) getLine;
  decltype(&DGifGetExtension) getExtension;
  decltype(&DGifGetExtensionNext) getExtensionNext;
  decltype(&DGifGetCode) getCode;
  decltype(&DGifGetCodeNext) getCodeNext;
  decltype(&DGifExtensionToGCB) extensionToControl;
  decltype(&DGifCloseFile) closeRead;
};

const TiffLibrary* Tiff();
const JpegLibrary* Jpeg();
const GifLibrary* Gif();

}  // namespace vantrel::platform::gdiplus
