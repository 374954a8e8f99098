/*
 * Pulls lines from a LineReader and yields each one that could make a picture. Every other line is
 * announced to the ledger and settled there on the way.
 */
#include "cli/batch_source.h"

#include "cli/content_input.h"

namespace vantrel::cli {

bool BatchSource::Next(BatchItem& item) {
  BatchLine line;
  while (!exhausted_) {
    if (!reader_.Next(line)) {
      exhausted_ = true;
      if (!reader_.error().empty())
        ledger_.Report("cannot read \"" + name_ + "\": " + reader_.error(), true);
      return false;
    }
    lastLine_ = line.number;
    // An endless line ends all reading. It is announced and settled at once, so its report keeps
    // its place in line order.
    if (line.endless) {
      exhausted_ = true;
      ledger_.Expect(line.number);
      ledger_.Done(line.number, "no line break within " + std::to_string(kEndlessLine) +
                                    " bytes: not a content; the rest of \"" + name_ +
                                    "\" is not read");
      return false;
    }
    // An empty line that was not truncated is skipped without being announced, so the ledger never
    // waits on it.
    if (line.bytes.empty() && !line.truncated) continue;
    ledger_.Expect(line.number);
    if (std::string problem = ContentProblem(line.bytes, line.truncated); !problem.empty()) {
      ledger_.Done(line.number, std::move(problem));
      continue;
    }
    item.number = line.number;
    item.content = std::move(line.bytes);
    return true;
  }
  return false;
}

}  // namespace vantrel::cli
