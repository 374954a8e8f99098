// Random figures for the scanline rasterizer, compared byte for byte with the per-sample
// reference; besides the sanitizers' findings it stops on any difference.
//
// Input: byte 0 settings (bit 0 winding, bit 1 anti-aliased, bits 2-3 the stored format,
// bits 4-6 the colour), bytes 1 and 2 the width and height (1 to 32). Then figures: a byte
// whose low 4 bits give the point count and whose top bit picks the coordinates' encoding:
// raw floats (8 bytes a point, so NaN, infinities, huge and tiny values occur), or signed
// 16-bit eighths of a pixel (4 bytes a point: sample rows and pixel edges).
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdiplus/fill/scanline_rasterizer.h"
#include "tests/platform/gdiplus/figure_reference.h"

using namespace vantrel::platform::gdiplus;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::size_t bytes) const { return size_ - at_ >= bytes; }
  std::uint8_t Byte() { return Has(1) ? data_[at_++] : 0; }
  template <class T>
  T Take() {
    T value{};
    if (Has(sizeof(T))) std::memcpy(&value, data_ + at_, sizeof(T));
    at_ += Has(sizeof(T)) ? sizeof(T) : size_ - at_;
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader input(data, size);
  const std::uint8_t settings = input.Byte();
  const int width = 1 + input.Byte() % 32;
  const int height = 1 + input.Byte() % 32;
  const GpFillMode mode = settings & 1 ? FillModeWinding : FillModeAlternate;
  const bool antiAlias = (settings & 2) != 0;
  constexpr StoredFormat kFormats[] = {StoredFormat::Argb32, StoredFormat::Pargb32,
                                       StoredFormat::Rgb32, StoredFormat::Rgb24};
  const StoredFormat format = kFormats[(settings >> 2) & 3];
  constexpr Premultiplied kColours[] = {0xFF000000, 0xFFFFFFFF, 0x80801008, 0x10101010,
                                        0x00000000, 0xC0183060, 0xFF102030, 0x01010000};
  const Premultiplied colour = kColours[(settings >> 4) & 7];

  std::vector<std::vector<FigurePoint>> points;
  while (input.Has(1) && points.size() < 16) {
    const std::uint8_t head = input.Byte();
    std::vector<FigurePoint>& figure = points.emplace_back(head & 15);
    for (FigurePoint& point : figure) {
      if (head & 0x80) {
        point = {input.Take<float>(), input.Take<float>()};
      } else {
        point = {input.Take<std::int16_t>() / 8.0f, input.Take<std::int16_t>() / 8.0f};
      }
    }
  }
  const std::vector<Figure> figures(points.begin(), points.end());

  const std::size_t stride = static_cast<std::size_t>(width) * BytesPerPixel(format);
  std::vector<std::uint8_t> fast(stride * height), slow;
  for (std::size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<std::uint8_t>(i * 37 % 251);
  slow = fast;
  PaintFigures({fast.data(), width, height, static_cast<std::ptrdiff_t>(stride), format}, figures,
               mode, colour, antiAlias);
  testing::PaintReference({slow.data(), width, height, static_cast<std::ptrdiff_t>(stride), format},
                          figures, mode, colour, antiAlias);
  Check(fast == slow);
  return 0;
}
