/*
 * Makes the QR picture in one pass: a graphics session, bitmap, context, two brushes and two paths
 * are set up, the encoder script turns the content into a cell list, and each cell is added to the
 * dark or light path and filled with the matching brush. The bitmap is then saved to bytes in the
 * chosen format, the graphics objects are released and the session stopped. The three-argument
 * form only forwards default choices, and the matcher is the first thing made and the last
 * destroyed.
 */
#include "app/generate_picture.h"

#include <optional>
#include <string>

#include "app/argb_from_rgb.h"
#include "app/cell_list_reading.h"
#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/path_wrap.h"
#include "graphics/session.h"
#include "graphics/solid_brush_wrap.h"
#include "script/regex_matcher.h"
#include "script/run_encoder_script.h"

namespace vantrel::app {
namespace {

constexpr std::int32_t kSmoothingAntiAlias = 4;
constexpr std::int32_t kInterpolationHighQualityBicubic = 7;
constexpr std::int32_t kCompositingHighQuality = 2;

}  // namespace

// Every step runs whatever the previous ones answered: a failure shows only in the picture.
std::vector<std::uint8_t> GeneratePicture(std::string_view content, std::int32_t width,
                                          std::int32_t height) {
  // Default choices: PNG, level H, no ECI marking.
  return GeneratePicture(content, width, height, PictureChoices{});
}

std::vector<std::uint8_t> GeneratePicture(std::string_view content, std::int32_t width,
                                          std::int32_t height, const PictureChoices& choices) {
  // Declared first so that it goes last: the matcher brackets the run's COM initialisation.
  std::optional<script::RegexMatcher> matcher;
  // Declared outside the graphics block so that the picture can be returned and the cell list
  // cleared before the matcher goes.
  std::string cellList;
  std::vector<std::uint8_t> picture;
  {
    graphics::ImageWrap bitmap;
    graphics::GraphicsWrap context;
    graphics::SolidBrushWrap darkBrush;
    graphics::SolidBrushWrap lightBrush;
    graphics::PathWrap darkPath;
    graphics::PathWrap lightPath;
    // Emplaced inside the block but held outside it, so it outlives every graphics object and the
    // stopped session.
    matcher.emplace();

    graphics::StartGraphicsSession();
    bitmap.CreateBitmap(width, height);
    context.FromImage(bitmap);
    context.SetSmoothingMode(kSmoothingAntiAlias);
    context.SetInterpolationMode(kInterpolationHighQualityBicubic);
    context.SetCompositingQuality(kCompositingHighQuality);
    darkBrush.Create(ArgbFromRgb(0));
    lightBrush.Create(ArgbFromRgb(0xFFFFFF));
    darkPath.Create();
    lightPath.Create();

    // The cell coordinates are used as bitmap pixels as they stand, so the script is given the
    // picture size.
    cellList =
        script::RunEncoderScript(content, width, height, choices.correctLevel, choices.eci);
    ReadCellList(*matcher, cellList, [&](const CellArea& cell) {
      // The cell's rectangle goes into the path of its colour, and that path is filled with the
      // brush of the same colour.
      graphics::PathWrap& path = cell.dark ? darkPath : lightPath;
      path.AddRectangle(static_cast<float>(cell.x), static_cast<float>(cell.y),
                        static_cast<float>(cell.width), static_cast<float>(cell.height));
      context.FillPath(cell.dark ? darkBrush : lightBrush, path);
    });

    // Saved while the bitmap is still alive, since the bytes come from it.
    picture = bitmap.SaveToBytes(choices.format);

    // The drawing objects are released first; the session is stopped only after all of them.
    bitmap.Dispose();
    context.Delete();
    darkBrush.Delete();
    lightBrush.Delete();
    darkPath.Delete();
    lightPath.Delete();
    graphics::StopGraphicsSession();
  }
  // The cell list is dropped before the matcher, so that the matcher is the last to go.
  cellList = std::string();
  matcher.reset();
  return picture;
}

}  // namespace vantrel::app
