/*
 * Gathers PNG scanlines, each prefixed with the filter byte None, into a 64 KB input buffer, and
 * deflates that buffer through igzip whenever it fills or the stream ends. The compressed bytes
 * pile up in ready_ until the caller takes them. AddRow may be called any number of times, then
 * Finish once; the zlib wrapper makes the output the stream that IDAT chunks carry.
 */
#include "platform/gdiplus/codecs/png_image_data.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <new>

namespace vantrel::platform::gdiplus {
namespace {

// Scanlines are deflated this many bytes at a time (igzip's window is 32 KB).
constexpr std::size_t kInputPiece = std::size_t{64} << 10;
constexpr std::uint32_t kOutputPiece = std::uint32_t{64} << 10;
constexpr std::uint32_t kLevelBufferBytes = ISAL_DEF_LVL1_DEFAULT;
constexpr std::uint8_t kFilterNone = 0;

}  // namespace

struct PngImageData::Stream {
  isal_zstream z;
};

PngImageData::PngImageData()
    : stream_(std::make_unique_for_overwrite<Stream>()),
      levelBuffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kLevelBufferBytes)),
      output_(std::make_unique_for_overwrite<std::uint8_t[]>(kOutputPiece)) {
  input_.reserve(kInputPiece);
  isal_zstream& z = stream_->z;
  isal_deflate_init(&z);
  z.level = 1;
  z.level_buf = levelBuffer_.get();
  z.level_buf_size = kLevelBufferBytes;
  z.gzip_flag = IGZIP_ZLIB;
  z.flush = NO_FLUSH;
}

PngImageData::~PngImageData() = default;

bool PngImageData::AddRow(std::span<const std::uint8_t> row) {
  // A full buffer is deflated before the filter byte goes in, so input_ never grows past
  // kInputPiece.
  if (input_.size() == kInputPiece && !Deflate(false)) return false;
  input_.push_back(kFilterNone);
  while (!row.empty()) {
    if (input_.size() == kInputPiece && !Deflate(false)) return false;
    const std::size_t take = std::min(row.size(), kInputPiece - input_.size());
    input_.insert(input_.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(take));
    row = row.subspan(take);
  }
  return true;
}

bool PngImageData::Finish() { return Deflate(true); }

// Deflates the gathered scanlines; with `last`, to the stream's end.
bool PngImageData::Deflate(bool last) {
  isal_zstream& z = stream_->z;
  z.next_in = input_.data();
  z.avail_in = static_cast<std::uint32_t>(input_.size());
  // end_of_stream is set only by Finish, so earlier calls keep the stream open across pieces.
  z.end_of_stream = last ? 1 : 0;
  try {
    for (;;) {
      const std::uint32_t unread = z.avail_in;
      z.next_out = output_.get();
      z.avail_out = kOutputPiece;
      if (isal_deflate(&z) != COMP_OK) return false;
      const std::uint32_t made = kOutputPiece - z.avail_out;
      ready_.insert(ready_.end(), output_.get(), output_.get() + made);
      // Mid-stream, a call is done once all input is consumed. At the end, it is done only when
      // igzip reports its end state, because the trailer may need further output rounds.
      if (last ? z.internal_state.state == ZSTATE_END : z.avail_in == 0) break;
      if (made == 0 && z.avail_in == unread) return false;  // no headway: never loop forever
    }
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return false;
  }
  // The input is dropped only after igzip has taken all of it; on failure it stays as it was.
  input_.clear();
  return true;
}

}  // namespace vantrel::platform::gdiplus
