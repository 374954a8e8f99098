#pragma once
// One line of a batch: its picture made, written as DIR/N.EXT and, when asked, read back.
// Run alike in the batch process itself (-j 1) and in its worker processes.
#include <cstddef>
#include <string>
#include <string_view>

#include "cli/picture_options.h"
#include "platform/files/folder.h"

namespace vantrel::cli {

struct BatchPlan {
  PictureSettings settings;  // the request without content
  std::string folder;        // where the pictures go, ending in '/'
  platform::files::Folder folderHandle;  // that folder, held open for the whole batch
  std::string_view extension;
};

struct BatchItem {
  std::size_t number = 0;  // the line number, from 1
  std::string content;
};

// Empty when the line's picture was made, written (and read back); otherwise why not, as
// the message "line N: ..." continues.
std::string MakeBatchLine(const BatchPlan& plan, const BatchItem& item);

}  // namespace vantrel::cli
