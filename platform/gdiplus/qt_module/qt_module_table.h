#pragma once
// The graphics library's companion module, libvantrel-gdiplus-qt.so, holds everything the
// library does through QtGui: today writing BMP files and picking a GIF palette for pictures
// of more than 256 colours, stroking and simplifying outlines; later image readers. It is kept apart so
// that the library itself links no toolkit: loading it, painting and making a PNG map no Qt
// (nor ICU, fontconfig, X11, glib, dbus) into the process. The library opens the module on
// the first call that needs it (qt_module_loader.h) and answers GenericError for that call
// when it cannot.
//
// The module exports a single C function, kQtModuleEntryName, which hands out a table of
// plain C functions; no C++ type, exception or allocation crosses between the two.
// Versioning: the version changes when an entry changes meaning or signature. Entries are
// only ever added at the end; `size` says how much of the table the module fills, so a
// newer library can ask whether an older module has an entry (QtModuleHas).
#include <cstddef>
#include <cstdint>

extern "C" {

enum { VANTREL_QT_MODULE_VERSION = 1 };

// How pixel bytes are laid out: RGB and RGBA are bytes in that order; ARGB32 is one native
// 32-bit 0xAARRGGBB word a pixel.
enum VantrelQtLayout : std::int32_t {
  VANTREL_QT_RGB24 = 0,
  VANTREL_QT_RGBA32 = 1,
  VANTREL_QT_ARGB32 = 2,
};

// Pixel rows in memory, top row first, `stride` bytes apart (a multiple of 4).
struct VantrelQtPixels {
  const std::uint8_t* scan0;
  std::int32_t width;
  std::int32_t height;
  std::ptrdiff_t stride;
  std::int32_t layout;  // VantrelQtLayout
};

// Takes the next `size` bytes of a file being written; answers 0 when they could not be kept.
typedef std::int32_t (*VantrelQtWrite)(void* context, const std::uint8_t* data,
                                       std::size_t size);

// A polygon: `count` points as x, y float pairs; closed when `closed` is not 0.
struct VantrelQtPolygon {
  const float* xy;
  std::size_t count;
  std::int32_t closed;
};

// A pen as the geometry entries read it; the enum values are the flat interface's.
struct VantrelQtPen {
  float width;
  std::int32_t startCap;
  std::int32_t endCap;
  std::int32_t dashCap;
  std::int32_t join;
  float miterLimit;
  std::int32_t alignment;
  const float* dashPattern;  // dash and gap lengths in widths; none for a solid pen
  std::size_t dashCount;
  float dashOffset;
};

// Takes one closed output polygon (x, y float pairs); answers 0 when it could not be kept.
typedef std::int32_t (*VantrelQtTakePolygon)(void* context, const float* xy, std::size_t count);

// A picture an image reader made, lent to the library for the length of one call.
enum VantrelQtDecodedLayout : std::int32_t {
  VANTREL_QT_DECODED_MONO = 0,      // 1 bit a pixel, the first pixel in a byte's top bit
  VANTREL_QT_DECODED_INDEXED8 = 1,  // one palette index a byte
  VANTREL_QT_DECODED_RGB32 = 2,     // native 0xFFRRGGBB words
  VANTREL_QT_DECODED_ARGB32 = 3,    // native 0xAARRGGBB words, straight alpha
};

struct VantrelQtDecoded {
  const std::uint8_t* scan0;
  std::int32_t width;
  std::int32_t height;
  std::ptrdiff_t stride;
  std::int32_t layout;              // VantrelQtDecodedLayout
  const std::uint32_t* palette;     // 0xAARRGGBB; the indexed layouts only
  std::size_t paletteSize;
};

// Copies the picture; answers a GpStatus, which the reading entry passes on.
typedef std::int32_t (*VantrelQtTakeDecoded)(void* context, const VantrelQtDecoded* image);

// Pixels that a colour conversion changes in place. RGBA64 is four native 16-bit words a
// pixel in R, G, B, A order.
enum VantrelQtColourLayout : std::int32_t {
  VANTREL_QT_COLOUR_ARGB32 = 0,
  VANTREL_QT_COLOUR_BGR24 = 1,
  VANTREL_QT_COLOUR_RGBA64 = 2,
};

struct VantrelQtMutablePixels {
  std::uint8_t* scan0;
  std::int32_t width;
  std::int32_t height;
  std::ptrdiff_t stride;
  std::int32_t layout;  // VantrelQtColourLayout
};

// Every entry answers a GpStatus: Ok, OutOfMemory, or GenericError for anything else.
struct VantrelQtModuleTable {
  std::uint32_t version;  // VANTREL_QT_MODULE_VERSION
  std::uint32_t size;     // sizeof(VantrelQtModuleTable) as the module was built

  // A complete BMP file of RGB24 or RGBA32 pixels, handed to `write` in order.
  std::int32_t (*encodeBmp)(const VantrelQtPixels* pixels, VantrelQtWrite write,
                            void* context);

  // At most 256 colours chosen for ARGB32 pixels: `palette` gets them (0xAARRGGBB) and
  // `*paletteSize` their count; `indices` (width * height bytes, row after row) gets each
  // pixel's entry.
  std::int32_t (*quantizeColours)(const VantrelQtPixels* pixels, std::uint32_t* palette,
                                  std::uint32_t* paletteSize, std::uint8_t* indices);

  // The area `pen` paints along the polygons, curves flattened within `flatness`, as closed
  // polygons that do not cross, turned by nesting. GenericError when a dash pattern would
  // cut the lines into more than 100,000 dashes.
  std::int32_t (*strokePolygons)(const VantrelQtPolygon* polygons, std::size_t count,
                                 const VantrelQtPen* pen, double flatness,
                                 VantrelQtTakePolygon take, void* context);

  // The outline of the area the polygons (all closed) fill under `fillMode` (0 alternate,
  // 1 winding), as for strokePolygons.
  std::int32_t (*simplifyPolygons)(const VantrelQtPolygon* polygons, std::size_t count,
                                   std::int32_t fillMode, VantrelQtTakePolygon take,
                                   void* context);

  // Reads a BMP (`format` "bmp") or an ICO file (`format` "ico": its picture number `index`,
  // as ARGB32) and hands the picture to `take`. InvalidParameter for a file it cannot read,
  // OutOfMemory for a picture of more than `maxSide` pixels a side or `maxPixels` in all,
  // which is refused before its pixels are made.
  std::int32_t (*readImage)(const std::uint8_t* file, std::size_t size, const char* format,
                            std::int32_t index, std::int64_t maxSide, std::int64_t maxPixels,
                            VantrelQtTakeDecoded take, void* context);

  // Converts the pixels from the colours the ICC profile describes to sRGB. A profile that
  // cannot be used (damaged, or not RGB) leaves them as they are and answers Ok.
  std::int32_t (*convertToSrgb)(const std::uint8_t* profile, std::size_t size,
                                const VantrelQtMutablePixels* pixels);
};

// The exported entry: the table for `version`, or null when the module does not serve it.
typedef const VantrelQtModuleTable* (*VantrelQtModuleEntry)(std::uint32_t version);

}  // extern "C"

namespace vantrel::platform::gdiplus {

inline constexpr const char* kQtModuleEntryName = "VantrelGdiplusQtModule";

// Whether a table filled `size` bytes far enough to hold `entry`.
template <typename Entry>
bool QtModuleHas(const VantrelQtModuleTable& table, Entry VantrelQtModuleTable::*entry) {
  const auto* base = reinterpret_cast<const char*>(&table);
  const auto* at = reinterpret_cast<const char*>(&(table.*entry));
  return static_cast<std::size_t>(at - base) + sizeof(Entry) <= table.size &&
         table.*entry != nullptr;
}

}  // namespace vantrel::platform::gdiplus
