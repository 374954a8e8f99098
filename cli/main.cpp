// vantrel-cli: the encoder and the pictures from the command line.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/picture_memory.h"
#include "cli/commands.h"

// Hands the arguments after the program name to Dispatch, and turns any standard exception that
// escapes into a message on standard error and the failure exit code.
int main(int argc, char** argv) {
  vantrel::app::KeepPictureBlocksOnHeap();
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vantrel::cli::Dispatch(args);
  } catch (const std::bad_alloc&) {
    std::cerr << "vantrel-cli: memory ran out\n";
    return vantrel::cli::kExitFailure;
  } catch (const std::exception& error) {
    std::cerr << "vantrel-cli: " << error.what() << "\n";
    return vantrel::cli::kExitFailure;
  }
}
