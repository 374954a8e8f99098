// The PNG encoder when its output refuses bytes: a status, and no exception left behind.
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/gdiplus/codecs/image_encoders.h"

namespace vantrel::platform::gdiplus {
namespace {

// Takes bytes until `limit` is reached, then throws what it was made to.
class FailingSink final : public ByteSink {
 public:
  enum class Failure { OutOfMemory, WriteError };
  FailingSink(std::size_t limit, Failure failure) : limit_(limit), failure_(failure) {}

  void Append(std::span<const std::uint8_t> data) override {
    if (taken_ + data.size() > limit_) {
      if (failure_ == Failure::OutOfMemory) throw std::bad_alloc();
      throw std::runtime_error("disk full");
    }
    taken_ += data.size();
  }

 private:
  std::size_t taken_ = 0;
  std::size_t limit_;
  Failure failure_;
};

// A picture of many colours, or of at most 256 (written indexed), so that the file is large
// enough to fail at several points: the indexed one in several IDAT chunks.
std::vector<std::uint8_t> Pixels(int width, int height, bool indexed) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto mixed = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    pixels[i] = indexed ? static_cast<std::uint8_t>(i % 4 == 3 ? 0xFF : mixed % 16) : mixed;
  }
  return pixels;
}

class PngSink : public ::testing::TestWithParam<bool> {};

TEST_P(PngSink, ARefusedWriteAnswersAStatusAndLeavesNoExceptionBehind) {
  const bool indexed = GetParam();
  const int side = indexed ? 400 : 64;
  std::vector<std::uint8_t> memory = Pixels(side, side, indexed);
  const PixelView view{memory.data(), side, side, side * 4, StoredFormat::Argb32};
  Bytes whole;
  ASSERT_EQ(EncodePng(view, whole), Ok);
  ASSERT_EQ(whole[25] == 3, indexed);
  const struct {
    int line;
    std::size_t limit;
    FailingSink::Failure failure;
    GpStatus status;
  } cases[] = {
      {__LINE__, 0, FailingSink::Failure::OutOfMemory, OutOfMemory},
      {__LINE__, 0, FailingSink::Failure::WriteError, GenericError},
      {__LINE__, 100, FailingSink::Failure::OutOfMemory, OutOfMemory},
      {__LINE__, whole.size() / 2, FailingSink::Failure::WriteError, GenericError},
      {__LINE__, whole.size() / 2, FailingSink::Failure::OutOfMemory, OutOfMemory},
      {__LINE__, whole.size() - 1, FailingSink::Failure::WriteError, GenericError},
  };
  for (const auto& row : cases) {
    FailingSink sink(row.limit, row.failure);
    EXPECT_EQ(EncodePng(view, sink), row.status) << "line " << row.line;
    // A longjmp out of the handler would leave its exception current.
    EXPECT_EQ(std::current_exception(), nullptr) << "line " << row.line;
    EXPECT_EQ(std::uncaught_exceptions(), 0) << "line " << row.line;
  }
  // The encoder still works afterwards, and a sink that takes everything gets the same file.
  Bytes again;
  EXPECT_EQ(EncodePng(view, again), Ok);
  EXPECT_EQ(again, whole);
  FailingSink roomy(whole.size(), FailingSink::Failure::WriteError);
  EXPECT_EQ(EncodePng(view, roomy), Ok);
}

INSTANTIATE_TEST_SUITE_P(TrueColourAndIndexed, PngSink, ::testing::Bool());

}  // namespace
}  // namespace vantrel::platform::gdiplus
