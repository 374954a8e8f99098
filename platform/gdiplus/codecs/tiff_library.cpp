#include "platform/gdiplus/codecs/tiff_library.h"

#include <dlfcn.h>

#include <optional>

namespace vantrel::platform::gdiplus {
namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  // POSIX guarantees that a symbol's address converts to a function pointer.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<TiffLibrary> Open() {
  // The library the build was made against, by its run-time name; kept for the process.
  void* library = dlopen(VANTREL_TIFF_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return std::nullopt;
  TiffLibrary tiff{};
  if (Bind(library, "TIFFClientOpen", tiff.clientOpen) && Bind(library, "TIFFClose", tiff.close) &&
      Bind(library, "TIFFSetField", tiff.setField) &&
      Bind(library, "TIFFDefaultStripSize", tiff.defaultStripSize) &&
      Bind(library, "TIFFScanlineSize", tiff.scanlineSize) &&
      Bind(library, "TIFFWriteScanline", tiff.writeScanline) &&
      Bind(library, "TIFFWriteDirectory", tiff.writeDirectory)) {
    return tiff;
  }
  dlclose(library);
  return std::nullopt;
}

}  // namespace

const TiffLibrary* Tiff() {
  static const std::optional<TiffLibrary> tiff = Open();
  return tiff ? &*tiff : nullptr;
}

}  // namespace vantrel::platform::gdiplus
