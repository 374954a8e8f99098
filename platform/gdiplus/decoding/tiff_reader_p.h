#pragma once
// A TIFF file in memory opened for reading through libtiff, with libtiff's warnings and
// errors kept out of the process's stderr and its single allocations bounded.
#include <cstdint>
#include <span>

#include "platform/gdiplus/codecs/codec_libraries.h"
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

class TiffReader {
 public:
  TiffReader() = default;
  ~TiffReader();
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;

  // UnknownImageFormat when the bytes are no TIFF; GenericError when libtiff cannot read the
  // header or cannot be opened. `file` must outlive the reader.
  GpStatus Open(std::span<const std::uint8_t> file);
  TIFF* Handle() const { return tiff_; }
  const TiffLibrary& Library() const { return *library_; }

  struct Input {
    std::span<const std::uint8_t> file;
    std::uint64_t at = 0;
  };

 private:
  const TiffLibrary* library_ = nullptr;
  Input input_;
  TIFF* tiff_ = nullptr;
};

}  // namespace vantrel::platform::gdiplus
