// vantrel-cli: the encoder and the pictures from the command line.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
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
