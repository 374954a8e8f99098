/*
 * An in-memory IStream over a byte vector: Read and Write copy through one shared cursor,
 * position_, and Write grows the vector to cover whatever it writes. Seek moves that cursor from
 * the start, the cursor or the end. SetSize and Stat work on the vector alone. The reference count
 * is kept but nothing is ever freed, and failWrites turns every Write into a failure.
 */
#pragma once
// A growable in-memory IStream for the tests, so they need no other stand-in.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/com/stream.h"

namespace vantrel::platform::gdiplus::testing {

class VectorStream final : public IStream {
 public:
  std::vector<std::uint8_t> bytes;
  ULONG references = 1;
  // When set, Write returns STG_E_MEDIUMFULL before copying anything, so bytes and the cursor stay
  // as they were.
  bool failWrites = false;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // All three interfaces answer with the same pointer, and AddRef keeps the caller's later
    // Release balanced.
    if (iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  // Lives on the test's stack; the count only shows that references are balanced.
  ULONG Release() override { return --references; }

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    // Seek may leave the cursor past the end, so available is then 0 and Read succeeds with *read
    // set to 0; with 10 bytes, cursor 7 and count 5, n is 3.
    const std::size_t available = position_ < bytes.size() ? bytes.size() - position_ : 0;
    const std::size_t n = std::min<std::size_t>(count, available);
    if (n > 0) std::memcpy(buffer, bytes.data() + position_, n);
    position_ += n;
    if (read) *read = static_cast<ULONG>(n);
    return S_OK;
  }
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    if (failWrites) return STG_E_MEDIUMFULL;
    // Writing past the end resizes the vector, which zero-fills any gap: with 4 bytes, cursor 6
    // and count 2, the size becomes 8 and bytes 4 and 5 are zero.
    if (position_ + count > bytes.size()) bytes.resize(position_ + count);
    std::memcpy(bytes.data() + position_, buffer, count);
    position_ += count;
    if (written) *written = count;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    // Any origin other than STREAM_SEEK_CUR or STREAM_SEEK_END counts from 0.
    std::int64_t base = origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(position_)
                        : origin == STREAM_SEEK_END ? static_cast<std::int64_t>(bytes.size())
                                                     : 0;
    // A target before the start is refused and the cursor is left alone, but a target past the end
    // is allowed.
    if (base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::size_t>(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    // The cursor is not moved, so shrinking can leave it past the end.
    bytes.resize(size.QuadPart);
    return S_OK;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Stat(STATSTG* statistics, DWORD) override {
    // Only cbSize is filled in, and every other field keeps what the caller passed.
    statistics->cbSize.QuadPart = bytes.size();
    return S_OK;
  }

 private:
  std::size_t position_ = 0;
};

}  // namespace vantrel::platform::gdiplus::testing
