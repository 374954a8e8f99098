/*
 * Rotates and mirrors packed pixel rows by walking the source in a straight line for each
 * destination row. WalkFor gives the walk's start and its step in source pixels. A copier chosen
 * by depth then moves whole-byte pixels with memcpy, or moves sub-byte pixels bit by bit. Each
 * destination row is computed on its own, from its own walk.
 */
#include "platform/gdiplus/pixels/rotate_flip.h"

#include <cstring>

namespace vantrel::platform::gdiplus {
namespace {

// Where the source pixel of destination pixel (0, y) lies, and how far it moves for each step
// right in the destination.
struct SourceWalk {
  int x, y;
  int dx, dy;
};

SourceWalk WalkFor(RotateFlipType kind, int width, int height, int toWidth, int y) {
  SourceWalk walk{};
  // `kind & 3` counts clockwise quarter turns. For one turn, destination (x, y) reads source (y,
  // height - 1 - x), walking up source column y.
  switch (kind & 3) {
    case 0:
      walk = {0, y, 1, 0};
      break;
    case 1:
      walk = {y, height - 1, 0, -1};
      break;
    case 2:
      walk = {width - 1, height - 1 - y, -1, 0};
      break;
    default:
      walk = {width - 1 - y, 0, 0, 1};
      break;
  }
  if (kind >= 4) {
    // Mirrored: destination x reads what x' = toWidth - 1 - x read before.
    walk.x += walk.dx * (toWidth - 1);
    walk.y += walk.dy * (toWidth - 1);
    walk.dx = -walk.dx;
    walk.dy = -walk.dy;
  }
  return walk;
}

template <int Bytes>
void CopyWholeBytes(const PackedRows& from, const SourceWalk& walk, std::uint8_t* out, int count) {
  // One destination step moves dx pixels and dy rows in the source. A rotated walk crosses rows,
  // so the stride enters the byte step.
  const std::ptrdiff_t step = walk.dx * Bytes + walk.dy * from.stride;
  const std::uint8_t* in = from.Row(walk.y) + std::ptrdiff_t{walk.x} * Bytes;
  for (int i = 0; i < count; ++i, in += step, out += Bytes) std::memcpy(out, in, Bytes);
}

void CopyPackedBits(const PackedRows& from, const SourceWalk& walk, std::uint8_t* out, int count) {
  const int bits = from.bitsPerPixel;
  const int perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  int x = walk.x, y = walk.y;
  for (int i = 0; i < count; ++i, x += walk.dx, y += walk.dy) {
    // Pixels sit most significant first within a byte. At 1 bpp, x = 2 is shifted down by 5.
    const int inShift = 8 - bits * (x % perByte + 1);
    const unsigned value = (from.Row(y)[x / perByte] >> inShift) & mask;
    const int outShift = 8 - bits * (i % perByte + 1);
    std::uint8_t& byte = out[i / perByte];
    // Only this pixel's bits are replaced, so the other pixels sharing the destination byte
    // survive.
    byte = static_cast<std::uint8_t>((byte & ~(mask << outShift)) | value << outShift);
  }
}

}  // namespace

void RotateFlipRows(const PackedRows& from, RotateFlipType kind, const PackedRows& to) {
  for (int y = 0; y < to.height; ++y) {
    const SourceWalk walk = WalkFor(kind, from.width, from.height, to.width, y);
    std::uint8_t* out = to.Row(y);
    switch (from.bitsPerPixel) {
      case 8:
        CopyWholeBytes<1>(from, walk, out, to.width);
        break;
      case 16:
        CopyWholeBytes<2>(from, walk, out, to.width);
        break;
      case 24:
        CopyWholeBytes<3>(from, walk, out, to.width);
        break;
      case 32:
        CopyWholeBytes<4>(from, walk, out, to.width);
        break;
      case 48:
        CopyWholeBytes<6>(from, walk, out, to.width);
        break;
      case 64:
        CopyWholeBytes<8>(from, walk, out, to.width);
        break;
      default:
        CopyPackedBits(from, walk, out, to.width);
        break;
    }
  }
}

}  // namespace vantrel::platform::gdiplus
