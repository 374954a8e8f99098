#pragma once
// Names for temporary files beside a target.
#include <string>

namespace vantrel::platform::files {

// A fresh hidden name of fixed, short length (".vantrel-" + 16 hex digits + ".tmp"), random
// enough that two processes or threads rarely pick the same one; callers still create with
// O_EXCL and try again on a clash. One generator serves the whole process.
std::string TemporaryName();

}  // namespace vantrel::platform::files
