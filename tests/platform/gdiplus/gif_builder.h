/*
 * Encodes a GifPlan into an in-memory GIF89a file through giflib's encoder, whose output callback
 * appends every written block to the returned vector. WriteGif writes the screen descriptor with
 * the file's colour map, then the NETSCAPE2.0 loop block when a loop count is set. For each frame
 * it writes an optional graphic control block, the image descriptor with the frame's own map, and
 * the frame's rows in interlace order when asked. MapOf turns a 0xRRGGBB list into a giflib map
 * padded to a power of two, and WriteGif frees each map as soon as the descriptor that uses it is
 * written.
 */
#pragma once
// GIF files for the tests, written with giflib directly: whatever screen, palettes, frames,
// control blocks and loop block a case needs.
#include <gif_lib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::platform::gdiplus::testing {

struct GifFramePlan {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // Must hold at least width*height indices; WriteGif slices each row out of it by these sizes.
  std::vector<std::uint8_t> indices;   // width*height, rows from the top
  std::vector<std::uint32_t> palette;  // 0xRRGGBB; empty: the file's table
  bool interlaced = false;
  bool control = true;  // a graphic control block before the frame
  // The GIF disposal method, written into bits 2 to 4 of the control block's packed byte.
  int disposal = 0;
  // In the GIF's hundredths of a second, split into a low and a high byte.
  int delay = 0;
  // A palette index to make transparent; any negative value clears the transparency flag.
  int transparent = -1;
};

struct GifPlan {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> palette;  // the file's table; may be empty
  int background = 0;
  // Left empty, the file has no loop block at all; 0 is written as-is and means loop for ever.
  std::optional<int> loopCount;
  std::vector<GifFramePlan> frames;
};

namespace gif_builder_detail {

inline int Append(GifFileType* gif, const GifByteType* data, int length) {
  // UserData is the vector EGifOpen was given; returning the full length tells giflib that every
  // byte was written.
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A map of a power of two entries; null for an empty palette.
inline ColorMapObject* MapOf(const std::vector<std::uint32_t>& palette) {
  if (palette.empty()) return nullptr;
  // Starts at 2 even for a single colour, then doubles: 3 entries give a map of 4 and 5 give 8,
  // with the extra slots black.
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(palette[i] >> 16),
                  static_cast<GifByteType>(palette[i] >> 8), static_cast<GifByteType>(palette[i])};
  }
  return GifMakeMapObject(size, colours.data());
}

}  // namespace gif_builder_detail

inline std::vector<std::uint8_t> WriteGif(const GifPlan& plan) {
  using namespace gif_builder_detail;
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, Append, &error);
  // Asks for a GIF89a header, which the loop and graphic control extensions need.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MapOf(plan.palette);
  EGifPutScreenDesc(gif, plan.width, plan.height, 8, plan.background, global);
  // EGifPutScreenDesc keeps its own copy of the map, so this one is freed right away; the same
  // holds for each local map below.
  if (global != nullptr) GifFreeMapObject(global);
  if (plan.loopCount) {
    // The loop sub-block: id 1, then the count low byte first, e.g. 300 gives {1, 0x2C, 0x01}.
    const GifByteType loop[3] = {1, static_cast<GifByteType>(*plan.loopCount & 0xFF),
                                 static_cast<GifByteType>(*plan.loopCount >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifFramePlan& frame : plan.frames) {
    if (frame.control) {
      const bool transparent = frame.transparent >= 0;
      // The packed byte puts the disposal method at bit 2 and the transparency flag at bit 0, so
      // disposal 2 with a transparent index gives 0x09.
      const GifByteType control[4] = {
          static_cast<GifByteType>(frame.disposal << 2 | (transparent ? 1 : 0)),
          static_cast<GifByteType>(frame.delay & 0xFF), static_cast<GifByteType>(frame.delay >> 8),
          static_cast<GifByteType>(transparent ? frame.transparent : 0)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    ColorMapObject* local = MapOf(frame.palette);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                     local);
    if (local != nullptr) GifFreeMapObject(local);
    std::vector<int> order;
    if (frame.interlaced) {
      // The four GIF interlace passes; for 10 rows the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < frame.height; y += step[pass]) order.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> row(frame.indices.begin() + y * frame.width,
                                    frame.indices.begin() + (y + 1) * frame.width);
      EGifPutLine(gif, row.data(), frame.width);
    }
  }
  // Writes the trailer and frees the giflib handle; the vector then holds the whole file.
  EGifCloseFile(gif, &error);
  return out;
}

}  // namespace vantrel::platform::gdiplus::testing
