// matrix TEXT: the final symbol, one line of 0/1 per row, 1 for dark.
#include "cli/commands.h"
#include "cli/content_input.h"
#include "cli/standard_output.h"
#include "encoder/entry.h"
#include "encoder/qr_code.h"

namespace vantrel::cli {

// Prints only the n x n modules of the symbol, row by row, after the same content checks that
// generate makes.
int RunMatrix(std::span<const std::string> args) {
  ParsedOptions parsed;
  if (const auto exit = ParseCommandLine("matrix", args, parsed)) return *exit;
  if (parsed.operands.size() != 1)
    return UsageError("matrix", parsed.operands.empty() ? "missing TEXT" : "too many arguments");
  const ContentText text = ReadContent(parsed.operands[0]);
  if (!text.error.empty()) return Failure("cannot read standard input: " + text.error);
  if (const std::string problem = ContentProblem(text.bytes, text.truncated); !problem.empty())
    return Failure(problem);

  std::string rows;
  try {
    const encoder::SymbolModel model = encoder::makeSymbol(ToContent(text.bytes));
    const int n = model.getModuleCount();
    // Each row is n digits plus a newline, so a 21-module symbol needs 21 x 22 = 462 bytes.
    rows.reserve(static_cast<std::size_t>(n) * (n + 1));
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) rows += model.isDark(r, c) ? '1' : '0';
      rows += '\n';
    }
  } catch (const encoder::EncoderError& error) {
    return Failure(error.what());
  }
  const std::string error = WriteStandardOutput(rows);
  return error.empty() ? kExitOk : Failure(error);
}

}  // namespace vantrel::cli
