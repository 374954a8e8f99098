#include "cli/batch_line.h"

#include <exception>
#include <new>

#include "cli/output_file.h"
#include "cli/render.h"

namespace vantrel::cli {
namespace {

std::string MakeLine(const BatchPlan& plan, const BatchItem& item) {
  RenderRequest request = plan.settings.request;
  request.content = item.content;
  const Rendered rendered = Render(request);
  if (!rendered.error.empty()) return rendered.error;
  std::string name = std::to_string(item.number);
  name += plan.extension;
  const std::string path = plan.folder + name;
  if (std::string error = WriteOutputFileIn(plan.folderHandle, name, path, rendered.bytes);
      !error.empty()) {
    return error;
  }
  if (plan.settings.verify) {
    const std::string problem = VerifyPicture(rendered.bytes, request);
    if (!problem.empty()) return "\"" + path + "\" does not read back as the content: " + problem;
  }
  return {};
}

}  // namespace

std::string MakeBatchLine(const BatchPlan& plan, const BatchItem& item) {
  // One line's failure, whatever it is, stays that line's: in a worker an exception would
  // otherwise climb back into the code that forked it.
  try {
    return MakeLine(plan, item);
  } catch (const std::bad_alloc&) {
    return "memory ran out";
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace vantrel::cli
