#pragma once
// The image data (IDAT) of an indexed PNG, deflated by ISA-L's igzip at its fastest level:
// on a symbol's rows it takes about a quarter of zlib's instructions at level 2, for a file of
// about the same size. libpng still writes every chunk; this only makes the deflated bytes
// for its IDAT chunks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vantrel::platform::gdiplus {

class PngImageData {
 public:
  // Throws std::bad_alloc.
  PngImageData();
  ~PngImageData();
  PngImageData(const PngImageData&) = delete;
  PngImageData& operator=(const PngImageData&) = delete;

  // Adds one scanline: filter type None, then `row`. False when deflating fails, or memory
  // runs out (OutOfMemory()).
  bool AddRow(std::span<const std::uint8_t> row);
  // Ends the stream, zlib's trailer included. False as for AddRow.
  bool Finish();
  bool OutOfMemory() const { return outOfMemory_; }

  // The deflated bytes made so far and not yet taken; Taken() forgets them.
  std::span<const std::uint8_t> Ready() const { return ready_; }
  void Taken() { ready_.clear(); }

 private:
  bool Deflate(bool last);

  struct Stream;
  // Left unset for igzip to set up: hundreds of kilobytes, not worth zeroing first.
  std::unique_ptr<Stream> stream_;
  std::unique_ptr<std::uint8_t[]> levelBuffer_;
  std::unique_ptr<std::uint8_t[]> output_;  // what one call may write
  std::vector<std::uint8_t> input_;  // scanlines not yet deflated
  std::vector<std::uint8_t> ready_;
  bool outOfMemory_ = false;
};

}  // namespace vantrel::platform::gdiplus
