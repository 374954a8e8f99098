// generate [OPTIONS] TEXT: the picture of one content, by default exactly the PNG the window's
// Generate makes.
#include "cli/commands.h"
#include "cli/content_input.h"
#include "cli/output_file.h"
#include "cli/picture_options.h"
#include "cli/render.h"
#include "cli/standard_output.h"

namespace vantrel::cli {

// Checks the command line and where the picture goes before the content is read, so usage errors
// are reported before ReadContent runs.
int RunGenerate(std::span<const std::string> args) {
  ParsedOptions parsed;
  if (const auto exit = ParseCommandLine("generate", args, parsed)) return *exit;
  if (parsed.operands.size() != 1)
    return UsageError("generate", parsed.operands.empty() ? "missing TEXT" : "too many arguments");
  const std::optional<std::string> output = parsed.Value("output");
  if (output && output->empty()) return UsageError("generate", "empty output file name");
  PictureSettings settings;
  if (const std::string error = ReadPictureSettings(parsed, settings); !error.empty())
    return UsageError("generate", error);
  RenderRequest& request = settings.request;

  // With no -o, or with -o -, the picture goes to standard output, and only then does the terminal
  // check below apply.
  const bool toStandardOutput = !output || *output == "-";
  // SVG and terminal text are text; any other picture would only garble the terminal.
  if (toStandardOutput && !request.terminal && request.format != OutputFormat::Svg &&
      StandardOutputIsTerminal())
    return UsageError("generate",
                      "not writing a binary picture to a terminal: give -o FILE, send standard "
                      "output to a pipe or file, or see the symbol with -t utf8");

  // The content is read only now, and it is refused when ContentProblem names a problem with the
  // bytes, including the truncation it is told of.
  const ContentText text = ReadContent(parsed.operands[0]);
  if (!text.error.empty()) return Failure("cannot read standard input: " + text.error);
  if (const std::string problem = ContentProblem(text.bytes, text.truncated); !problem.empty())
    return Failure(problem);
  request.content = text.bytes;

  // Render yields either an error or the bytes, and an error ends the command before anything is
  // written.
  const Rendered rendered = Render(request);
  if (!rendered.error.empty()) return Failure(rendered.error);
  if (toStandardOutput) {
    // The picture's bytes are viewed as chars, without a copy, for the standard-output writer.
    const std::string_view bytes(reinterpret_cast<const char*>(rendered.bytes.data()),
                                 rendered.bytes.size());
    if (const std::string error = WriteStandardOutput(bytes); !error.empty()) return Failure(error);
  } else if (const std::string error = WriteOutputFile(*output, rendered.bytes); !error.empty()) {
    return Failure(error);
  }
  // Verification reads back bytes that have already been written, so a failed check leaves the
  // picture in place while the exit status reports failure.
  if (settings.verify) {
    const std::string problem = VerifyPicture(rendered.bytes, request);
    if (!problem.empty())
      return Failure("the picture written to " +
                     (toStandardOutput ? "standard output" : "\"" + *output + "\"") +
                     " does not read back as the content: " + problem);
  }
  return kExitOk;
}

}  // namespace vantrel::cli
