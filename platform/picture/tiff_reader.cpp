// TIFF through libtiff over the bytes in memory, its messages silenced. libtiff, and the six
// libraries it brings, are opened on the first TIFF read rather than with the program.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <tiffio.h>

#include "platform/loader/system_library.h"
#include "platform/picture/readers_p.h"

namespace vantrel::platform {
namespace {

// Filled by BindTiff; decltype gives each pointer the exact type tiffio.h declares for that call.
struct TiffCalls {
  decltype(&TIFFOpenOptionsAlloc) optionsAlloc;
  decltype(&TIFFOpenOptionsFree) optionsFree;
  decltype(&TIFFOpenOptionsSetErrorHandlerExtR) setErrorHandler;
  decltype(&TIFFOpenOptionsSetWarningHandlerExtR) setWarningHandler;
  decltype(&TIFFClientOpenExt) clientOpen;
  decltype(&TIFFClose) close;
  decltype(&TIFFGetField) getField;
  decltype(&TIFFReadRGBAImageOriented) readRgba;
};

// Stops at the first missing symbol, and OpenCallTable then closes the library, so a libtiff
// lacking any one of these calls leaves TIFF unreadable.
bool BindTiff(void* library, TiffCalls& tiff) {
  return BindCall(library, "TIFFOpenOptionsAlloc", tiff.optionsAlloc) &&
         BindCall(library, "TIFFOpenOptionsFree", tiff.optionsFree) &&
         BindCall(library, "TIFFOpenOptionsSetErrorHandlerExtR", tiff.setErrorHandler) &&
         BindCall(library, "TIFFOpenOptionsSetWarningHandlerExtR", tiff.setWarningHandler) &&
         BindCall(library, "TIFFClientOpenExt", tiff.clientOpen) &&
         BindCall(library, "TIFFClose", tiff.close) &&
         BindCall(library, "TIFFGetField", tiff.getField) &&
         BindCall(library, "TIFFReadRGBAImageOriented", tiff.readRgba);
}

// The library the build was made against, by its run-time name; null when it is missing.
const TiffCalls* Tiff() {
  // A function-local static, so the library is opened and bound at most once, on the first call,
  // and a failure is remembered rather than retried.
  static const std::optional<TiffCalls> tiff =
      OpenCallTable<TiffCalls>(VANTREL_TIFF_LIBRARY, BindTiff);
  return tiff ? &*tiff : nullptr;
}

// Read cursor over the bytes that the callbacks below present to libtiff as a file.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  toff_t position = 0;
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t Read(thandle_t handle, void* out, tmsize_t size) {
  MemoryFile& file = FileOf(handle);
  // A position past the end, which Seek allows, reads as end of file.
  if (size <= 0 || file.position >= file.bytes.size()) return 0;
  const std::size_t count =
      std::min(static_cast<std::size_t>(size), static_cast<std::size_t>(file.bytes.size() - file.position));
  std::memcpy(out, file.bytes.data() + file.position, count);
  file.position += count;
  return static_cast<tmsize_t>(count);
}

// The file is opened read-only, so any write is refused.
tmsize_t Write(thandle_t, void*, tmsize_t) { return -1; }

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = FileOf(handle);
  // Any whence other than SEEK_CUR or SEEK_END counts from 0, as SEEK_SET does.
  const toff_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
  file.position = base + offset;
  return file.position;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return FileOf(handle).bytes.size(); }
// Returning 0 declines memory mapping, so libtiff reads through Read instead.
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

// Used for both errors and warnings; returning nonzero tells libtiff the message was handled, so
// its default handlers are not called.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  const TiffCalls* calls;
  void operator()(TIFF* tiff) const { calls->close(tiff); }
};

struct OptionsFreer {
  const TiffCalls* calls;
  void operator()(TIFFOpenOptions* options) const { calls->optionsFree(options); }
};

}  // namespace

std::optional<DecodedPicture> ReadTiff(std::span<const std::uint8_t> bytes) {
  const TiffCalls* calls = Tiff();
  if (calls == nullptr) return std::nullopt;
  MemoryFile file{bytes};
  const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(calls->optionsAlloc(),
                                                               OptionsFreer{calls});
  if (!options) return std::nullopt;
  calls->setErrorHandler(options.get(), Quiet, nullptr);
  calls->setWarningHandler(options.get(), Quiet, nullptr);
  // Mode "rm" is r for reading and m to turn off memory mapping; options must outlive the TIFF,
  // and being declared first it is destroyed after tiff.
  const std::unique_ptr<TIFF, TiffCloser> tiff(
      calls->clientOpen("memory", "rm", &file, Read, Write, Seek, Close, Size, Map, Unmap,
                        options.get()),
      TiffCloser{calls});
  if (!tiff) return std::nullopt;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  calls->getField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  calls->getField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  // Missing tags leave width or height 0, which AcceptableSize rejects.
  if (!AcceptableSize(width, height)) return std::nullopt;

  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  // Fills one packed uint32 per pixel, rows from the top, so raster index i is pixel i of the
  // picture.
  if (!calls->readRgba(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
    return std::nullopt;
  DecodedPicture picture =
      BlankPicture(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  // Unpacks each word with libtiff's TIFFGet macros into R, G, B and A bytes; pixel i lands at
  // rgba[4i] to rgba[4i+3], e.g. pixel 7 at 28 to 31.
  for (std::size_t i = 0; i < raster.size(); ++i) {
    picture.rgba[4 * i] = static_cast<std::uint8_t>(TIFFGetR(raster[i]));
    picture.rgba[4 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(raster[i]));
    picture.rgba[4 * i + 2] = static_cast<std::uint8_t>(TIFFGetB(raster[i]));
    picture.rgba[4 * i + 3] = static_cast<std::uint8_t>(TIFFGetA(raster[i]));
  }
  return picture;
}

}  // namespace vantrel::platform
