#include "cli/crisp_picture_p.h"

#include "cli/request_symbol_p.h"
#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/path_wrap.h"
#include "graphics/session.h"
#include "graphics/solid_brush_wrap.h"

namespace vantrel::cli {
namespace {

// Without anti-aliasing a fill paints exactly the pixels whose centres it covers, so whole-
// pixel rectangles paint whole pixels and nothing else.
constexpr std::int32_t kSmoothingNone = 3;

// Each row's runs of light and of dark modules, as rectangles on the two paths. Every pixel
// lies in exactly one rectangle, so each is painted once, in its colour as given.
void AddRuns(const encoder::SymbolModel& model, const CrispLayout& layout,
             graphics::PathWrap& dark, graphics::PathWrap& light) {
  const int modules = model.getModuleCount() + 2 * layout.margin;
  const float size = static_cast<float>(layout.modulePixels);
  for (int row = 0; row < modules; ++row) {
    int start = 0;
    for (int col = 1; col <= modules; ++col) {
      const bool isDark = DarkWithin(model, layout.margin, row, start);
      if (col < modules && DarkWithin(model, layout.margin, row, col) == isDark) continue;
      (isDark ? dark : light)
          .AddRectangle(static_cast<float>(start) * size, static_cast<float>(row) * size,
                        static_cast<float>(col - start) * size, size);
      start = col;
    }
  }
}

}  // namespace

std::int64_t CrispSide(const encoder::SymbolModel& model, const CrispLayout& layout) {
  return (std::int64_t{model.getModuleCount()} + 2 * std::int64_t{layout.margin}) *
         layout.modulePixels;
}

std::vector<std::uint8_t> CrispPicture(const encoder::SymbolModel& model, const CrispLayout& layout,
                                       std::string_view formatId) {
  const std::int64_t side = CrispSide(model, layout);
  if (side <= 0 || side > 65535) return {};
  std::vector<std::uint8_t> picture;
  {
    graphics::ImageWrap bitmap;
    graphics::GraphicsWrap context;
    graphics::SolidBrushWrap darkBrush;
    graphics::SolidBrushWrap lightBrush;
    graphics::PathWrap darkPath;
    graphics::PathWrap lightPath;
    const bool started = graphics::StartGraphicsSession();
    if (started && bitmap.CreateBitmap(static_cast<std::int32_t>(side),
                                       static_cast<std::int32_t>(side))) {
      context.FromImage(bitmap);
      context.SetSmoothingMode(kSmoothingNone);
      darkBrush.Create(layout.foreground);
      lightBrush.Create(layout.background);
      darkPath.Create();
      lightPath.Create();
      AddRuns(model, layout, darkPath, lightPath);
      context.FillPath(lightBrush, lightPath);
      context.FillPath(darkBrush, darkPath);
      picture = bitmap.SaveToBytes(formatId);
      if (graphics::LastGdipStatus != 0) picture.clear();
    }
    bitmap.Dispose();
    context.Delete();
    darkBrush.Delete();
    lightBrush.Delete();
    darkPath.Delete();
    lightPath.Delete();
    if (started) graphics::StopGraphicsSession();
  }
  return picture;
}

}  // namespace vantrel::cli
