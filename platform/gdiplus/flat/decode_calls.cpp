// Images read from files and streams, and the list of decoders.
//
// The whole file is read first (a stream from its current position to its end) and decoded
// at once; the library keeps no reference on the caller's stream or file. Statuses: a name
// that does not exist FileNotFound, one the caller may not read AccessDenied, one that is not
// a regular file or fails to read (as a stream that fails) Win32Error; content no decoder
// takes UnknownImageFormat; a damaged file InvalidParameter; a picture beyond the bitmap
// limits OutOfMemory; BMP and ICO without the companion module GenericError.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/decoding/decoder_catalogue.h"
#include "platform/gdiplus/decoding/image_decoders.h"
#include "platform/gdiplus/flat/call_boundary.h"
#include "platform/text/code_page.h"

namespace vantrel::platform::gdiplus {
namespace {

using Bytes = std::vector<std::uint8_t>;

// More than any stream of ours can hold; a stream that never ends stops here.
constexpr std::uint64_t kMaxFileBytes = 0x7FFF'FFFF;

GpStatus StatusOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return FileNotFound;
    case EACCES:
    case EPERM:
      return AccessDenied;
    case ENOMEM:
      return OutOfMemory;
    default:
      return Win32Error;
  }
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

GpStatus ReadFile(const std::string& path, Bytes& bytes) {
  // Non-blocking, so that a named pipe cannot hold the call; regular files read as always.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) return StatusOfErrno(errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return StatusOfErrno(errno);
  if (!S_ISREG(status.st_mode)) return Win32Error;
  if (static_cast<std::uint64_t>(status.st_size) > kMaxFileBytes) return OutOfMemory;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t got = ::read(file.Get(), bytes.data() + at, bytes.size() - at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return StatusOfErrno(errno);
    if (got == 0) break;  // shrank meanwhile
    at += static_cast<std::size_t>(got);
  }
  bytes.resize(at);
  return Ok;
}

GpStatus ReadStream(IStream& stream, Bytes& bytes) {
  // The size is only a hint for the first allocation, and a stream's word is not taken for
  // more than kMaxHint; reading goes on to the stream's end.
  constexpr std::uint64_t kMaxHint = std::uint64_t{64} << 20;
  STATSTG statistics{};
  LARGE_INTEGER none{};
  ULARGE_INTEGER position{};
  if (SUCCEEDED(stream.Stat(&statistics, 0)) &&
      SUCCEEDED(stream.Seek(none, STREAM_SEEK_CUR, &position)) &&
      statistics.cbSize.QuadPart > position.QuadPart) {
    bytes.reserve(static_cast<std::size_t>(
        std::min(statistics.cbSize.QuadPart - position.QuadPart, kMaxHint)));
  }
  constexpr ULONG kChunk = 1 << 16;
  for (;;) {
    const std::size_t at = bytes.size();
    if (at + kChunk > kMaxFileBytes) return OutOfMemory;
    bytes.resize(at + kChunk);
    ULONG got = 0;
    const HRESULT result = stream.Read(bytes.data() + at, kChunk, &got);
    if (FAILED(result)) return Win32Error;
    bytes.resize(at + std::min<ULONG>(got, kChunk));
    if (got == 0) return Ok;
  }
}

GpStatus Decode(HandleTable& objects, const Bytes& file, bool colourManaged, GpBitmap** bitmap) {
  std::unique_ptr<Bitmap> decoded;
  const GpStatus status = DecodeImage({file, colourManaged}, decoded);
  if (status != Ok) return status;
  if (decoded == nullptr) return GenericError;
  *bitmap = AsHandle<GpBitmap>(objects.Insert(std::move(decoded)));
  return Ok;
}

GpStatus FromFile(const WCHAR* filename, GpBitmap** bitmap, bool colourManaged) {
  return Call([&](HandleTable& objects) {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    if (filename == nullptr || *filename == 0) return InvalidParameter;
    Bytes file;
    if (const GpStatus status = ReadFile(Utf16ToUtf8(std::u16string_view(filename)), file);
        status != Ok) {
      return status;
    }
    return Decode(objects, file, colourManaged, bitmap);
  });
}

GpStatus FromStream(IStream* stream, GpBitmap** bitmap, bool colourManaged) {
  return Call([&](HandleTable& objects) {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    if (stream == nullptr) return InvalidParameter;
    Bytes file;
    if (const GpStatus status = ReadStream(*stream, file); status != Ok) return status;
    return Decode(objects, file, colourManaged, bitmap);
  });
}

}  // namespace

GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  return FromFile(filename, bitmap, false);
}

GpStatus GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap) {
  return FromFile(filename, bitmap, true);
}

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  return FromStream(stream, bitmap, false);
}

GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return FromStream(stream, bitmap, true);
}

GpStatus GdipGetImageDecodersSize(UINT* numDecoders, UINT* size) {
  return Call([&](HandleTable&) {
    if (numDecoders == nullptr || size == nullptr) return InvalidParameter;
    *numDecoders = DecoderCount();
    *size = DecoderListSize();
    return Ok;
  });
}

GpStatus GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders) {
  return Call([&](HandleTable&) { return WriteDecoderList(numDecoders, size, decoders); });
}

}  // namespace vantrel::platform::gdiplus
