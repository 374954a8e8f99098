#pragma once
// The lines a batch has to make, read one by one. Empty lines are skipped; lines that can
// never make a picture (not UTF-8, no end) and a failed read are reported on the way.
#include <string>

#include "cli/batch_ledger.h"
#include "cli/batch_line.h"
#include "cli/line_reader.h"

namespace vantrel::cli {

class BatchSource {
 public:
  // `name` is how messages call the input.
  BatchSource(LineReader& reader, BatchLedger& ledger, std::string name)
      : reader_(reader), ledger_(ledger), name_(std::move(name)) {}

  // The next line to make, already announced to the ledger; false when there is none.
  bool Next(BatchItem& item);
  bool exhausted() const { return exhausted_; }
  // The number of the last line read.
  std::size_t lastLine() const { return lastLine_; }

 private:
  LineReader& reader_;
  BatchLedger& ledger_;
  std::string name_;
  bool exhausted_ = false;
  std::size_t lastLine_ = 0;
};

}  // namespace vantrel::cli
