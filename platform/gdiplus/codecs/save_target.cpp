/*
 * Delivers a whole encoded file either to a path, through ReplaceFile, or to a caller's stream.
 * For a stream, the first Deliver records the stream's current position, and every later one seeks
 * back to it before writing. This way each page of a multi-page save rewrites the file from the
 * same start.
 */
#include "platform/gdiplus/codecs/save_target.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/files/replace_file.h"

namespace vantrel::platform::gdiplus {
namespace {

GpStatus WriteAll(IStream& stream, std::span<const std::uint8_t> bytes) {
  // Writes at most 1 GiB per call so the count fits in a ULONG; a short write counts as failure.
  constexpr std::size_t kChunk = 1u << 30;
  while (!bytes.empty()) {
    const auto chunk = static_cast<ULONG>(std::min(bytes.size(), kChunk));
    ULONG written = 0;
    if (FAILED(stream.Write(bytes.data(), chunk, &written)) || written != chunk) {
      return Win32Error;
    }
    bytes = bytes.subspan(chunk);
  }
  return Ok;
}

// The file's reason as a status: refusals are AccessDenied, any other failure Win32Error.
GpStatus StatusOf(std::error_code error) {
  if (!error) return Ok;
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return AccessDenied;
  }
  return Win32Error;
}

}  // namespace

SaveTarget SaveTarget::ToStream(IStream* stream) {
  SaveTarget target;
  target.stream_ = stream;
  stream->AddRef();
  return target;
}

SaveTarget SaveTarget::ToFile(std::string path) {
  SaveTarget target;
  target.path_ = std::move(path);
  return target;
}

SaveTarget::SaveTarget(SaveTarget&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      start_(other.start_),
      started_(other.started_),
      path_(std::move(other.path_)) {}

SaveTarget::~SaveTarget() {
  if (stream_ != nullptr) stream_->Release();
}

GpStatus SaveTarget::Deliver(std::span<const std::uint8_t> bytes) {
  if (stream_ == nullptr) {
    if (path_.empty()) return InvalidParameter;
    return StatusOf(files::ReplaceFile(path_, bytes));
  }
  ULARGE_INTEGER position;
  if (!started_) {
    // Seeking zero bytes from the current position only reads where the stream stands.
    if (FAILED(stream_->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position))) return Win32Error;
    start_ = position.QuadPart;
    started_ = true;
  } else {
    const LARGE_INTEGER start{static_cast<std::int64_t>(start_)};
    // Later deliveries seek back to where the first one began and write from there.
    if (FAILED(stream_->Seek(start, STREAM_SEEK_SET, &position))) return Win32Error;
  }
  return WriteAll(*stream_, bytes);
}

}  // namespace vantrel::platform::gdiplus
