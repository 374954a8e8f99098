// Loads the graphics library the way the programs do, paints a little and saves the picture
// in each format named on the command line ("png", "bmp"). Prints one line a save ("png ok"
// or "png failed STATUS"), then one line for each of our libraries and Qt's mapped into the
// process ("mapped PATH"). Exits 0 when every save worked.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/path_wrap.h"
#include "graphics/session.h"
#include "graphics/solid_brush_wrap.h"

using namespace vantrel::graphics;

int main(int argc, char** argv) {
  int failures = 0;
  StartGraphicsSession();
  {
    ImageWrap image;
    GraphicsWrap context;
    SolidBrushWrap brush;
    PathWrap path;
    image.CreateBitmap(32, 32);
    context.FromImage(image);
    brush.Create(0xFF000000);
    path.Create();
    path.AddRectangle(4, 4, 8, 8);
    context.FillPath(brush, path);
    for (int i = 1; i < argc; ++i) {
      const std::string_view name = argv[i];
      const std::string_view format = name == "bmp" ? kBmpFormat : kPngFormat;
      const auto bytes = image.SaveToBytes(format);
      if (LastGdipStatus == 0 && !bytes.empty()) {
        std::printf("%s ok\n", argv[i]);
      } else {
        std::printf("%s failed %d\n", argv[i], static_cast<int>(LastGdipStatus));
        ++failures;
      }
    }
    context.Delete();
    brush.Delete();
    path.Delete();
    image.Dispose();
  }
  StopGraphicsSession();
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> shown;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const bool ours = path.find("libvantrel-") != std::string::npos;
    const bool qt = path.find("libQt") != std::string::npos;
    if ((ours || qt) && shown.insert(path).second) {
      std::printf("mapped %s\n", path.c_str());
    }
  }
  return failures == 0 ? 0 : 1;
}
