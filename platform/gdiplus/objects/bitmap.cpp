#include "platform/gdiplus/objects/bitmap.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "platform/gdiplus/codecs/multi_page_save.h"
#include "platform/gdiplus/fill/eager_fill.h"
#include "platform/gdiplus/fill/recorded_fill.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"

namespace vantrel::platform::gdiplus {
namespace {

// Past this many recorded fills the record is painted, so its memory stays bounded.
constexpr std::size_t kMaxPending = std::size_t{1} << 20;

std::ptrdiff_t OwnStride(int width, StoredFormat format) {
  return (static_cast<std::ptrdiff_t>(width) * BytesPerPixel(format) + 3) & ~std::ptrdiff_t{3};
}

}  // namespace

Bitmap::Bitmap(int width, int height, StoredFormat format) : pixelFormat_(PixelFormatOf(format)) {
  const std::ptrdiff_t stride = OwnStride(width, format);
  owned_.reset(static_cast<std::uint8_t*>(
      std::calloc(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 1)));
  if (owned_ == nullptr) throw std::bad_alloc();
  view_ = {owned_.get(), width, height, stride, format};
}

Bitmap::Bitmap(int width, int height, PixelFormat format) : pixelFormat_(format) {
  const auto stored = StoredFormatOf(format);
  drawable_ = stored.has_value();
  const std::ptrdiff_t stride = OwnStrideOf(width, format);
  owned_.reset(static_cast<std::uint8_t*>(
      std::calloc(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 1)));
  if (owned_ == nullptr) throw std::bad_alloc();
  view_ = {owned_.get(), width, height, stride, stored.value_or(StoredFormat::Argb32)};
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
