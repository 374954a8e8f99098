#include "platform/gdiplus/objects/bitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/gdiplus/codecs/multi_page_save.h"
#include "platform/gdiplus/fill/eager_fill.h"
#include "platform/gdiplus/fill/recorded_fill.h"
#include "platform/gdiplus/pixels/palettes.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"

namespace vantrel::platform::gdiplus {
namespace {

// Past this many recorded fills the record is painted, so its memory stays bounded.
constexpr std::size_t kMaxPending = std::size_t{1} << 20;

constexpr int kMaxSide = 65535;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

std::ptrdiff_t OwnStride(int width, StoredFormat format) {
  return (static_cast<std::ptrdiff_t>(width) * BytesPerPixel(format) + 3) & ~std::ptrdiff_t{3};
}

// Up to this size the pages of a new bitmap are mapped writable at once, in one call: a fill
// first reads rows (to find repeats) and then writes them, and fresh zero pages would fault
// twice each, once to read and once to copy on write. Larger bitmaps keep lazy pages, which
// they may never touch all of.
constexpr std::size_t kPrefaultedBytes = std::size_t{8} << 20;

std::uint8_t* ZeroedMemory(int height, std::ptrdiff_t stride) {
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  auto* memory = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
  if (memory == nullptr) throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
  if (bytes <= kPrefaultedBytes) {
    static const auto kPage = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(memory) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(kPage - 1);
    // Only a hint: where the kernel refuses, the pages come on first touch as before.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
#endif
  return memory;
}

void StartPalette(ImageInfo& info, PixelFormat format) {
  info.palette = DefaultPaletteOf(format);
  info.paletteFlags = DefaultPaletteFlagsOf(format);
}

}  // namespace

bool AllowedBitmapSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
         std::int64_t{width} * height <= kMaxPixels;
}

Bitmap::Bitmap(int width, int height, StoredFormat format) : pixelFormat_(PixelFormatOf(format)) {
  const std::ptrdiff_t stride = OwnStride(width, format);
  owned_.reset(ZeroedMemory(height, stride));
  view_ = {owned_.get(), width, height, stride, format};
}

Bitmap::Bitmap(int width, int height, PixelFormat format) : pixelFormat_(format) {
  const auto stored = StoredFormatOf(format);
  drawable_ = stored.has_value();
  const std::ptrdiff_t stride = OwnStrideOf(width, format);
  owned_.reset(ZeroedMemory(height, stride));
  view_ = {owned_.get(), width, height, stride, stored.value_or(StoredFormat::Argb32)};
  StartPalette(info_, format);
}

Bitmap::Bitmap(int width, int height, PixelFormat format, std::ptrdiff_t stride,
               std::uint8_t* scan0)
    : view_{scan0, width, height, stride, StoredFormatOf(format).value_or(StoredFormat::Argb32)},
      pixelFormat_(format),
      drawable_(StoredFormatOf(format).has_value()) {
  StartPalette(info_, format);
}

std::unique_ptr<Bitmap> Bitmap::Copy() {
  const HeldPixels from = Memory();
  auto copy = std::make_unique<Bitmap>(from.width, from.height, from.format);
  const HeldPixels to = copy->Memory();
  const auto rowBytes = static_cast<std::size_t>(
      (std::int64_t{from.width} * BitsPerPixelOf(from.format) + 7) / 8);
  for (int y = 0; y < from.height; ++y) std::memcpy(to.Row(y), from.Row(y), rowBytes);
  copy->info_ = info_;
  return copy;
}

HeldPixels Bitmap::ReplaceMemory(int width, int height) {
  const std::ptrdiff_t stride = OwnStrideOf(width, pixelFormat_);
  std::unique_ptr<std::uint8_t[], FreeMemory> memory(ZeroedMemory(height, stride));
  pending_.clear();
  owned_ = std::move(memory);
  view_ = {owned_.get(), width, height, stride, view_.format};
  return Memory();
}

void Bitmap::FreeMemory::operator()(std::uint8_t* memory) const { std::free(memory); }

Bitmap::Bitmap(int width, int height, StoredFormat format, std::ptrdiff_t stride,
               std::uint8_t* scan0)
    : view_{scan0, width, height, stride, format}, pixelFormat_(PixelFormatOf(format)) {}

Bitmap::~Bitmap() = default;

const PixelView& Bitmap::Pixels() {
  PaintPending();
  return view_;
}

HeldPixels Bitmap::Memory() {
  PaintPending();
  return {view_.scan0, view_.width, view_.height, view_.stride, pixelFormat_};
}

void Bitmap::TakeFrame(Bitmap& frame) {
  pending_.clear();
  owned_ = std::move(frame.owned_);
  view_ = frame.view_;
  frame.view_ = {};
  pixelFormat_ = frame.pixelFormat_;
  drawable_ = frame.drawable_;
  info_.palette = std::move(frame.info_.palette);
  info_.paletteFlags = frame.info_.paletteFlags;
  info_.dpiX = frame.info_.dpiX;
  info_.dpiY = frame.info_.dpiY;
  info_.fileFlags = frame.info_.fileFlags;
}

void Bitmap::Record(FillRequest request) {
  if (request.rectCount == 0) return;
  pending_.push_back(std::move(request));
  if (pending_.size() >= kMaxPending) PaintPending();
}

void Bitmap::PaintPending() {
  if (pending_.empty()) return;
  // Cleared whatever happens: a failed paint must not be retried on every later read.
  std::vector<FillRequest> fills = std::move(pending_);
  pending_.clear();
  PaintRecordedFills(view_, fills);
}

}  // namespace vantrel::platform::gdiplus
