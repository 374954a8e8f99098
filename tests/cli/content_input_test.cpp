// The bounded readers and the UTF-8 check, in-process.
#include "cli/content_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "cli/line_reader.h"

namespace vantrel::cli {
namespace {

TEST(ContentInput, FindsTheFirstByteThatIsNotUtf8) {
  struct Case {
    int line;
    std::string text;
    std::optional<std::size_t> bad;
    bool allowCutEnd = false;
  };
  const Case cases[] = {
      {__LINE__, "", std::nullopt},
      {__LINE__, std::string("a\0b", 3), std::nullopt},
      {__LINE__, "\xC2\x80\xDF\xBF", std::nullopt},                  // U+0080, U+07FF
      {__LINE__, "\xE0\xA0\x80\xEF\xBF\xBF", std::nullopt},          // U+0800, U+FFFF
      {__LINE__, "\xED\x9F\xBF\xEE\x80\x80", std::nullopt},          // around the surrogates
      {__LINE__, "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", std::nullopt},  // U+10000, U+10FFFF
      {__LINE__, "\x80", 0},
      {__LINE__, "ab\xC1\xBF", 2},        // overlong two bytes
      {__LINE__, "\xE0\x9F\xBF", 0},      // overlong three bytes
      {__LINE__, "\xF0\x8F\xBF\xBF", 0},  // overlong four bytes
      {__LINE__, "x\xED\xA0\x80", 1},     // a surrogate
      {__LINE__, "\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {__LINE__, "\xF5\x80\x80\x80", 0},
      {__LINE__, "\xFF", 0},
      {__LINE__, "\xE4\xB8", 0},  // cut short
      {__LINE__, "\xE4\xB8", std::nullopt, true},
      {__LINE__, "\xE4\x41\xAD", 0, true},  // a broken sequence is no cut end
      {__LINE__, "\xC3\xA9\xC3", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstInvalidUtf8(c.text, c.allowCutEnd), c.bad) << "line " << c.line;
}

TEST(ContentInput, TruncationKeepsWholeCharacters) {
  std::string text(3998, 'a');
  text += "\xE4\xB8\xAD";  // 4001 bytes: the character is cut at 4000
  const ContentText read = ReadContent(text);
  EXPECT_TRUE(read.truncated);
  EXPECT_EQ(read.bytes, std::string(3998, 'a'));
  EXPECT_EQ(ContentProblem(read.bytes, read.truncated), "");
}

// A pipe fed by a thread, read as a batch file.
std::vector<BatchLine> ReadLines(const std::string& input) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    std::size_t at = 0;
    while (at < input.size()) {
      const ssize_t count =
          write(fds[1], input.data() + at, std::min<std::size_t>(input.size() - at, 1000));
      if (count <= 0) break;
      at += static_cast<std::size_t>(count);
    }
    close(fds[1]);
  });
  LineReader reader(fds[0]);
  std::vector<BatchLine> lines;
  BatchLine line;
  while (reader.Next(line)) lines.push_back(line);
  close(fds[0]);  // an endless line stops reading early; the writer then fails and ends
  writer.join();
  return lines;
}

TEST(LineReader, SplitsLinesKeepingLongOnesBounded) {
  const std::string longLine(70000, 'x');
  const auto lines =
      ReadLines("one\r\n\n" + longLine + "\r\n" + std::string(4000, 'y') + "\r\nlast\r");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].bytes, "one");
  EXPECT_EQ(lines[1].bytes, "");
  EXPECT_EQ(lines[2].number, 3u);
  EXPECT_TRUE(lines[2].truncated);
  EXPECT_EQ(lines[2].bytes, std::string(kContentReadLimit, 'x'));
  EXPECT_FALSE(lines[3].truncated);  // exactly the limit once its CR is gone
  EXPECT_EQ(lines[3].bytes.size(), kContentReadLimit);
  EXPECT_EQ(lines[4].bytes, "last");
  EXPECT_FALSE(lines[4].endless);
}

TEST(LineReader, StopsAtALineWithoutEnd) {
  const auto lines = ReadLines("a\n" + std::string(kEndlessLine + 10, 'z') + "\nnever read\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].endless);
  EXPECT_TRUE(lines[1].truncated);
}

}  // namespace
}  // namespace vantrel::cli
