#pragma once
// A GIF file's records through giflib, one frame after another: the logical screen, then each
// frame's place, palette and graphic control block, then its rows or a skip past them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

struct GifFileType;

namespace vantrel::platform::gdiplus {

struct GifLibrary;

// Disposal methods of the graphic control block.
inline constexpr int kGifDisposeBackground = 2;
inline constexpr int kGifDisposePrevious = 3;

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::vector<ARGB> palette;  // opaque; the frame's own table, else the file's
  int transparentIndex = -1;
  int disposal = 0;  // 0 none given, 1 keep, 2 background, 3 previous
  int delay = 0;     // hundredths of a second
};

class GifRecords {
 public:
  GifRecords() = default;
  ~GifRecords();
  GifRecords(const GifRecords&) = delete;
  GifRecords& operator=(const GifRecords&) = delete;

  // UnknownImageFormat when the bytes are no GIF; GenericError when the header is damaged or
  // giflib cannot be opened. `file` must outlive this reader. With `resumeAt` (a Position()
  // of an earlier reader) the records are read from there on, after the screen.
  GpStatus Open(std::span<const std::uint8_t> file, std::size_t resumeAt = 0);
  int ScreenWidth() const;
  int ScreenHeight() const;
  int BackgroundIndex() const;

  // The next frame; false at the file's end or where it is damaged (Damaged() tells which).
  // ReadRows or SkipRows must follow each frame.
  bool NextFrame(GifFrame& frame);
  bool Damaged() const { return damaged_; }

  // Each row of the frame, interlaced or not, with its place counted from the frame's top.
  bool ReadRows(const GifFrame& frame, const std::function<void(int, const std::uint8_t*)>& row);
  bool SkipRows();
  // Where the records after the last frame read or skipped begin.
  std::size_t Position() const { return input_.at; }

  // From the NETSCAPE2.0 block seen so far; 0 repeats for ever.
  std::optional<int> LoopCount() const { return loopCount_; }

 private:
  bool ReadExtension();
  bool Fail() {
    damaged_ = true;
    return false;
  }
  static int Read(GifFileType* gif, unsigned char* buffer, int size);

  struct Input {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
  };
  const GifLibrary* library_ = nullptr;
  Input input_;
  GifFileType* gif_ = nullptr;
  bool damaged_ = false;
  std::optional<int> loopCount_;
  // The control block waiting for the next frame.
  int disposal_ = 0;
  int delay_ = 0;
  int transparentIndex_ = -1;
};

}  // namespace vantrel::platform::gdiplus
