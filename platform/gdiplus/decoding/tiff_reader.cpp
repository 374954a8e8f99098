#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "platform/gdiplus/decoding/tiff_reader_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// No strip or tile buffer a picture within the decoders' limits needs comes near this.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{1} << 30;

TiffReader::Input& InputOf(thandle_t handle) { return *static_cast<TiffReader::Input*>(handle); }

tmsize_t ReadInput(thandle_t handle, void* buffer, tmsize_t size) {
  TiffReader::Input& input = InputOf(handle);
  if (size <= 0 || input.at >= input.file.size()) return 0;
  const auto count =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(size), input.file.size() - input.at);
  std::memcpy(buffer, input.file.data() + input.at, count);
  input.at += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekInput(thandle_t handle, toff_t offset, int whence) {
  TiffReader::Input& input = InputOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = input.at;
  if (whence == SEEK_END) base = input.file.size();
  input.at = base + offset;
  return input.at;
}

int CloseNothing(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) { return InputOf(handle).file.size(); }
// libtiff reads a mapped file in place and never writes to it when reading.
int MapInput(thandle_t handle, void** base, toff_t* size) {
  TiffReader::Input& input = InputOf(handle);
  *base = const_cast<std::uint8_t*>(input.file.data());
  *size = input.file.size();
  return 1;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

// Handled: libtiff passes the message on to no one else.
int KeepQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool IsTiff(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kMagics[][4] = {
      {'I', 'I', 42, 0}, {'M', 'M', 0, 42}, {'I', 'I', 43, 0}, {'M', 'M', 0, 43}};
  if (file.size() < 8) return false;
  return std::any_of(std::begin(kMagics), std::end(kMagics), [&](const std::uint8_t* magic) {
    return std::memcmp(file.data(), magic, 4) == 0;
  });
}

}  // namespace

TiffReader::~TiffReader() {
  if (tiff_ != nullptr) library_->close(tiff_);
}

GpStatus TiffReader::Open(std::span<const std::uint8_t> file) {
  if (!IsTiff(file)) return UnknownImageFormat;
  library_ = Tiff();
  if (library_ == nullptr) return GenericError;
  input_ = {file, 0};
  const auto freeOptions = [this](TIFFOpenOptions* options) { library_->optionsFree(options); };
  std::unique_ptr<TIFFOpenOptions, decltype(freeOptions)> options(library_->optionsAlloc(),
                                                                  freeOptions);
  if (!options) return OutOfMemory;
  library_->optionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
  library_->optionsSetErrorHandler(options.get(), KeepQuiet, nullptr);
  library_->optionsSetWarningHandler(options.get(), KeepQuiet, nullptr);
  // Read from the bytes in place: libtiff 4.5's RGBA reader also fails on tiled pages that it
  // reads through the read callback.
  tiff_ = library_->clientOpenExt("memory", "r", &input_, ReadInput, RefuseWrite, SeekInput,
                                  CloseNothing, SizeOf, MapInput, UnmapNothing, options.get());
  return tiff_ != nullptr ? Ok : GenericError;
}

}  // namespace vantrel::platform::gdiplus
