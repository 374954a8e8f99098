#pragma once
// An image drawn onto a bitmap: where it lands, which pixels it covers, and their colours.
//
// Image point (u, v), in source pixels from the image's top-left corner (pixel (i, j) is the
// square [i, i+1) x [j, j+1)), goes to origin + u*across + v*down on the device. Drawn images
// meet the device the same way: device pixel (p, q) is the square [p, p+1) x [q, q+1), so an
// image drawn at whole coordinates lays its pixels exactly on the device's. In the fill
// model's coordinates (pixel centres on whole numbers) that square is half a pixel up and
// left, so the image covers the parallelogram of its corners moved by (-1/2, -1/2): its
// coverage is the fill model's for that figure (anti-aliased per the smoothing), its colour
// at each pixel the resampler's at the pixel's centre.
#include <optional>
#include <span>

#include "platform/gdiplus/geometry/transforms.h"
#include "platform/gdiplus/objects/bitmap.h"
#include "platform/gdiplus/resample/resampler.h"

namespace vantrel::platform::gdiplus {

struct ImagePlacement {
  double originX = 0, originY = 0;
  double acrossX = 1, acrossY = 0;
  double downX = 0, downY = 1;
};

// The image of width x height pixels stretched over the world parallelogram whose top-left,
// top-right and bottom-left corners are given, then taken through the world transform.
ImagePlacement PlacementOf(const Affine& world, std::span<const GpPointF, 3> corners, int width,
                           int height);

// Where device pixel (p, q) samples the source; nothing when the placement is flat.
std::optional<SampleMap> SampleMapOf(const ImagePlacement& placement);

// Source-over onto the target. Throws std::bad_alloc.
void DrawImagePixels(Bitmap& target, const SourcePixels& source, const ImagePlacement& placement,
                     InterpolationMode mode, bool antiAlias);

}  // namespace vantrel::platform::gdiplus
