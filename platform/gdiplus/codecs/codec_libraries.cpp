/*
 * Opens libtiff, libjpeg and giflib only when Tiff, Jpeg or Gif is first called, and binds each
 * library's exported functions into a table of pointers. Each binder chains BindCall with &&, so
 * the first name that cannot be found stops the chain and the binder answers false. Each table
 * lives in a function-local static, so its library is opened at most once per process, and the
 * outcome is fixed from then on: a library that could not be opened is not tried again. Callers
 * get a pointer into that static, or null, and must check for null before making any call through
 * it.
 */
#include "platform/gdiplus/codecs/codec_libraries.h"

#include <optional>

#include "platform/loader/system_library.h"

namespace vantrel::platform::gdiplus {
namespace {

// Each by the run-time name of the library the build was made against.

bool BindTiff(void* library, TiffLibrary& tiff) {
  // The writing calls come first, then the reading calls, but a save needs all of them. A libtiff
  // that lacks any one name here, even a reading-only one, makes the whole table fail.
  return BindCall(library, "TIFFClientOpen", tiff.clientOpen) &&
         BindCall(library, "TIFFClose", tiff.close) &&
         BindCall(library, "TIFFSetField", tiff.setField) &&
         BindCall(library, "TIFFDefaultStripSize", tiff.defaultStripSize) &&
         BindCall(library, "TIFFScanlineSize", tiff.scanlineSize) &&
         BindCall(library, "TIFFWriteScanline", tiff.writeScanline) &&
         BindCall(library, "TIFFWriteDirectory", tiff.writeDirectory) &&
         BindCall(library, "TIFFClientOpenExt", tiff.clientOpenExt) &&
         BindCall(library, "TIFFOpenOptionsAlloc", tiff.optionsAlloc) &&
         BindCall(library, "TIFFOpenOptionsFree", tiff.optionsFree) &&
         BindCall(library, "TIFFOpenOptionsSetMaxSingleMemAlloc",
                  tiff.optionsSetMaxSingleMemAlloc) &&
         BindCall(library, "TIFFOpenOptionsSetErrorHandlerExtR", tiff.optionsSetErrorHandler) &&
         BindCall(library, "TIFFOpenOptionsSetWarningHandlerExtR",
                  tiff.optionsSetWarningHandler) &&
         BindCall(library, "TIFFGetField", tiff.getField) &&
         BindCall(library, "TIFFGetFieldDefaulted", tiff.getFieldDefaulted) &&
         BindCall(library, "TIFFNumberOfDirectories", tiff.numberOfDirectories) &&
         BindCall(library, "TIFFSetDirectory", tiff.setDirectory) &&
         BindCall(library, "TIFFIsTiled", tiff.isTiled) &&
         BindCall(library, "TIFFReadScanline", tiff.readScanline) &&
         BindCall(library, "TIFFRGBAImageOK", tiff.rgbaImageOk) &&
         BindCall(library, "TIFFReadRGBAImageOriented", tiff.readRgbaImageOriented);
}

bool BindJpeg(void* library, JpegLibrary& jpeg) {
  // jpeg_CreateCompress and jpeg_CreateDecompress are the exported names behind jpeglib.h's
  // jpeg_create_compress and jpeg_create_decompress macros. jpeg_read_icc_profile is needed too,
  // so a libjpeg without it fails the binding, and JPEG writing fails along with JPEG reading.
  return BindCall(library, "jpeg_std_error", jpeg.stdError) &&
         BindCall(library, "jpeg_CreateCompress", jpeg.createCompress) &&
         BindCall(library, "jpeg_mem_dest", jpeg.memoryDestination) &&
         BindCall(library, "jpeg_set_defaults", jpeg.setDefaults) &&
         BindCall(library, "jpeg_set_quality", jpeg.setQuality) &&
         BindCall(library, "jpeg_start_compress", jpeg.startCompress) &&
         BindCall(library, "jpeg_write_scanlines", jpeg.writeScanlines) &&
         BindCall(library, "jpeg_finish_compress", jpeg.finishCompress) &&
         BindCall(library, "jpeg_destroy_compress", jpeg.destroyCompress) &&
         BindCall(library, "jpeg_CreateDecompress", jpeg.createDecompress) &&
         BindCall(library, "jpeg_mem_src", jpeg.memorySource) &&
         BindCall(library, "jpeg_save_markers", jpeg.saveMarkers) &&
         BindCall(library, "jpeg_read_header", jpeg.readHeader) &&
         BindCall(library, "jpeg_start_decompress", jpeg.startDecompress) &&
         BindCall(library, "jpeg_read_scanlines", jpeg.readScanlines) &&
         BindCall(library, "jpeg_finish_decompress", jpeg.finishDecompress) &&
         BindCall(library, "jpeg_destroy_decompress", jpeg.destroyDecompress) &&
         BindCall(library, "jpeg_read_icc_profile", jpeg.readIccProfile);
}

bool BindGif(void* library, GifLibrary& gif) {
  // The EGif names are giflib's writing calls, including the leader, block and trailer calls for
  // animation extensions. The DGif names are its reading calls. All of them must be found for the
  // table to bind.
  return BindCall(library, "EGifOpen", gif.open) &&
         BindCall(library, "EGifSetGifVersion", gif.setVersion) &&
         BindCall(library, "GifMakeMapObject", gif.makeMap) &&
         BindCall(library, "GifFreeMapObject", gif.freeMap) &&
         BindCall(library, "EGifPutScreenDesc", gif.putScreen) &&
         BindCall(library, "EGifPutExtension", gif.putExtension) &&
         BindCall(library, "EGifPutImageDesc", gif.putImage) &&
         BindCall(library, "EGifPutLine", gif.putLine) &&
         BindCall(library, "EGifCloseFile", gif.close) &&
         BindCall(library, "EGifPutExtensionLeader", gif.putExtensionLeader) &&
         BindCall(library, "EGifPutExtensionBlock", gif.putExtensionBlock) &&
         BindCall(library, "EGifPutExtensionTrailer", gif.putExtensionTrailer) &&
         BindCall(library, "DGifOpen", gif.openRead) &&
         BindCall(library, "DGifGetRecordType", gif.getRecordType) &&
         BindCall(library, "DGifGetImageDesc", gif.getImageDesc) &&
         BindCall(library, "DGifGetLine", gif.getLine) &&
         BindCall(library, "DGifGetExtension", gif.getExtension) &&
         BindCall(library, "DGifGetExtensionNext", gif.getExtensionNext) &&
         BindCall(library, "DGifGetCode", gif.getCode) &&
         BindCall(library, "DGifGetCodeNext", gif.getCodeNext) &&
         BindCall(library, "DGifExtensionToGCB", gif.extensionToControl) &&
         BindCall(library, "DGifCloseFile", gif.closeRead);
}

// Turns the stored optional into a pointer to its table, or null when it is empty. The optional is
// a function-local static, so the pointer stays good for the life of the process.
template <typename Table>
const Table* Present(const std::optional<Table>& table) {
  return table ? &*table : nullptr;
}

}  // namespace

const TiffLibrary* Tiff() {
  // Initialised once even if several threads make their first save at the same moment, so the
  // library is opened only once.
  static const auto tiff = OpenCallTable<TiffLibrary>(VANTREL_TIFF_LIBRARY, BindTiff);
  return Present(tiff);
}

const JpegLibrary* Jpeg() {
  // Opened once, like the TIFF table; null for every later call if the first open failed.
  static const auto jpeg = OpenCallTable<JpegLibrary>(VANTREL_JPEG_LIBRARY, BindJpeg);
  return Present(jpeg);
}

const GifLibrary* Gif() {
  // The same rule holds for giflib: one attempt per process.
  static const auto gif = OpenCallTable<GifLibrary>(VANTREL_GIF_LIBRARY, BindGif);
  return Present(gif);
}

}  // namespace vantrel::platform::gdiplus
