// Drawing contexts: creation, settings and painting.
#include <cmath>
#include <memory>

#include "platform/gdiplus/fill/direct_fill.h"
#include "platform/gdiplus/fill/eager_fill.h"
#include "platform/gdiplus/flat/call_boundary.h"
#include "platform/gdiplus/geometry/flattening.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"

namespace vantrel::platform::gdiplus {
namespace {

// The context's bitmap, or null when it has been disposed since.
Bitmap* TargetOf(HandleTable& objects, const GraphicsContext& context) {
  // The context keeps only the bitmap's handle, so each call looks it up again here; a caller that
  // gets null must refuse or skip the work rather than reach for pixels that are gone.
  return objects.Find<Bitmap>(context.image);
}

// Why no context draws on a bitmap of this format. Indexed and grey-scale bitmaps answer
// OutOfMemory, as GDI+ does; the other formats the fills do not store (16-bit RGB, 48 and
// 64 bits), which GDI+ draws on, answer NotImplemented.
GpStatus CannotDrawOn(PixelFormat format) {
  // The || is evaluated before ?:, so either test picks OutOfMemory: a 16-bit grey bitmap gives
  // OutOfMemory, a 48-bit RGB one NotImplemented.
  return (format & PixelFormatIndexed) || format == PixelFormat16bppGrayScale ? OutOfMemory
                                                                               : NotImplemented;
}

}  // namespace

// The output is cleared as soon as it is known to be writable, so every later refusal leaves the
// caller with null. Checks run in a fixed order (unknown handle, a format the fills cannot draw
// on, then a held lock), so a locked indexed bitmap reports OutOfMemory rather than WrongState.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  return Call([&](HandleTable& objects) {
    if (graphics == nullptr) return InvalidParameter;
    *graphics = nullptr;
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr) return InvalidParameter;
    if (!bitmap->Drawable()) return CannotDrawOn(bitmap->PixelFormatCode());
    if (bitmap->Lock()) return WrongState;
    GraphicsContext context;
    // Only the handle is stored, not the Bitmap pointer, so disposing the image later leaves the
    // context naming nothing rather than freed memory; TargetOf detects that.
    context.image = HandleOf(image);
    *graphics = AsHandle<GpGraphics>(objects.Insert(context));
    return Ok;
  });
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    if (context == nullptr) return InvalidParameter;
    // Memory that a caller lent shows the drawing once its context is gone.
    Bitmap* bitmap = TargetOf(objects, *context);
    // A disposed bitmap has nothing to paint and counts as success. The context is erased even
    // when painting fails, so the handle is freed and the failing status still reaches the caller.
    const GpStatus status = bitmap ? PaintLentMemory(*bitmap) : Ok;
    objects.Erase<GraphicsContext>(HandleOf(graphics));
    return status;
  });
}

// The flush intention is ignored: recorded fills are painted at once either way, and a context
// whose bitmap is gone flushes nothing but still returns Ok.
GpStatus GdipFlush(GpGraphics* graphics, FlushIntention) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    if (context == nullptr) return InvalidParameter;
    if (Bitmap* bitmap = TargetOf(objects, *context)) bitmap->PaintPending();
    return Ok;
  });
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    // The range test relies on the enum's numeric order, so any value from Default up to AntiAlias
    // is stored as given and anything outside, such as a negative value, is refused without
    // touching the context.
    if (context == nullptr || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias) {
      return InvalidParameter;
    }
    context->smoothing = mode;
    return Ok;
  });
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    // A null output pointer fails in the same test as an unknown context, so neither case writes
    // through mode.
    if (context == nullptr || mode == nullptr) return InvalidParameter;
    *mode = context->smoothing;
    return Ok;
  });
}

// Nothing in this file reads the stored mode except the getter, so a later read returns exactly
// what was set.
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    if (context == nullptr || mode < InterpolationModeDefault ||
        mode > InterpolationModeHighQualityBicubic) {
      return InvalidParameter;
    }
    context->interpolation = mode;
    return Ok;
  });
}

GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    if (context == nullptr || mode == nullptr) return InvalidParameter;
    *mode = context->interpolation;
    return Ok;
  });
}

// Same order-based range check as the other setters; the value is stored untouched for
// GdipGetCompositingQuality.
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    if (context == nullptr || quality < CompositingQualityDefault ||
        quality > CompositingQualityAssumeLinear) {
      return InvalidParameter;
    }
    context->compositing = quality;
    return Ok;
  });
}

GpStatus GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    if (context == nullptr || quality == nullptr) return InvalidParameter;
    *quality = context->compositing;
    return Ok;
  });
}

namespace {

// Polygons painted by the scanline rasterizer after whatever the bitmap has recorded.
void FillPolygons(Bitmap& bitmap, const std::vector<std::vector<GpPointF>>& polygons,
                  GpFillMode fillMode, Premultiplied colour, bool antiAlias) {
  // points is sized once and only its inner vectors grow, so points[i] keeps its address after
  // figures.emplace_back(points[i]) has taken it, for as long as FillFiguresDirectly runs.
  std::vector<std::vector<FigurePoint>> points(polygons.size());
  std::vector<Figure> figures;
  figures.reserve(polygons.size());
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    points[i].reserve(polygons[i].size());
    for (const GpPointF& point : polygons[i]) points[i].push_back({point.X, point.Y});
    figures.emplace_back(points[i]);
  }
  FillFiguresDirectly(bitmap, figures, fillMode, colour, antiAlias);
}

// A path's figures moved to the device before flattening, so the flatness holds on the pixels.
std::vector<std::vector<GpPointF>> DevicePolygons(const Path& path, const Affine& world) {
  Figures figures = path.Read();
  // Mapping before flattening keeps the curve error in device pixels: under a 10x scale,
  // flattening in world units and mapping afterwards would let the error grow tenfold. The
  // identity check skips a pass that would change nothing.
  if (!world.Identity()) figures.MapPoints([&](GpPointF point) { return world.Apply(point); });
  std::vector<std::vector<GpPointF>> polygons;
  for (Polygon& polygon : FlattenToPolygons(figures, kDefaultFlatness)) {
    polygons.push_back(std::move(polygon.points));
  }
  return polygons;
}

}  // namespace

GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    // The brush is looked up as a SolidBrush, and only its colour is used below.
    SolidBrush* fill = objects.Find<SolidBrush>(HandleOf(brush));
    Path* figures = objects.Find<Path>(HandleOf(path));
    if (context == nullptr || fill == nullptr || figures == nullptr) return InvalidParameter;
    Bitmap* bitmap = TargetOf(objects, *context);
    if (bitmap == nullptr) return InvalidParameter;
    if (bitmap->Lock()) return WrongState;
    // Only rectangles on the identity are recorded; anything else is painted now.
    if (!figures->RectanglesOnly() || !context->world.Identity()) {
      FillPolygons(*bitmap, DevicePolygons(*figures, context->world), figures->fillMode,
                   Premultiply(fill->colour), context->AntiAlias());
      return Ok;
    }
    // The colour is premultiplied now, so the record holds its own value and a brush changed
    // afterwards does not alter fills already recorded.
    bitmap->Record({figures->Rectangles(), figures->Rectangles()->size(), figures->fillMode,
                    Premultiply(fill->colour), context->AntiAlias()});
    return Ok;
  });
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                           REAL height) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    SolidBrush* fill = objects.Find<SolidBrush>(HandleOf(brush));
    if (context == nullptr || fill == nullptr) return InvalidParameter;
    Bitmap* bitmap = TargetOf(objects, *context);
    if (bitmap == nullptr) return InvalidParameter;
    if (bitmap->Lock()) return WrongState;
    const RectF rect{x, y, width, height};
    if (context->world.Identity()) {
      // On the identity the rectangle goes straight into the pixels with no recording and no size
      // check here; degenerate sizes are left to FillEagerly.
      FillEagerly(bitmap->Pixels(), std::span(&rect, 1), FillModeAlternate,
                  Premultiply(fill->colour), context->AntiAlias());
      return Ok;
    }
    // A rectangle that covers nothing without a transform covers nothing with one.
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) return Ok;
    // The rectangle's corners through the world transform, as a path holding it would give.
    Path path;
    path.AddRectangle(rect);
    // A single transformed rectangle is still one simple polygon, so Alternate covers the same
    // pixels as Winding would.
    FillPolygons(*bitmap, DevicePolygons(path, context->world), FillModeAlternate,
                 Premultiply(fill->colour), context->AntiAlias());
    return Ok;
  });
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  return Call([&](HandleTable& objects) {
    GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(graphics));
    if (context == nullptr) return InvalidParameter;
    Bitmap* bitmap = TargetOf(objects, *context);
    if (bitmap == nullptr) return InvalidParameter;
    if (bitmap->Lock()) return WrongState;
    // Clearing overwrites every pixel, so whatever is recorded need not be painted.
    bitmap->DropPending();
    const PixelView& pixels = bitmap->Pixels();
    // The colour is converted once for the bitmap's format and that raw value written to every
    // pixel; for example 0x80FF0000, half-transparent red, is premultiplied to about 0x80800000
    // before conversion.
    const std::uint32_t raw = PremultipliedToRaw(Premultiply(color), pixels.format);
    for (int y = 0; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) pixels.Write(x, y, raw);
    }
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus
