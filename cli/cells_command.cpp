// cells [-W WIDTH] [-H HEIGHT] TEXT: the encoder's cell list, as the window's Generate reads it.
#include "cli/commands.h"
#include "cli/content_input.h"
#include "cli/picture_size.h"
#include "cli/standard_output.h"
#include "encoder/entry.h"

namespace vantrel::cli {

int RunCells(std::span<const std::string> args) {
  ParsedOptions parsed;
  if (const auto exit = ParseCommandLine("cells", args, parsed)) return *exit;
  if (parsed.operands.size() != 1)
    return UsageError("cells", parsed.operands.empty() ? "missing TEXT" : "too many arguments");
  // The sizes generate would use, whole numbers as the window makes them.
  const PictureSize size = SizeFromOptions(parsed.Value("width"), parsed.Value("height"));
  const ContentText text = ReadContent(parsed.operands[0]);
  if (!text.error.empty()) return Failure("cannot read standard input: " + text.error);
  if (const std::string problem = ContentProblem(text.bytes, text.truncated); !problem.empty())
    return Failure(problem);

  std::string list;
  try {
    list = encoder::test(ToContent(text.bytes), size.width, size.height);
  } catch (const encoder::EncoderError& error) {
    return Failure(error.what());
  }
  list += '\n';
  const std::string error = WriteStandardOutput(list);
  return error.empty() ? kExitOk : Failure(error);
}

}  // namespace vantrel::cli
