// vantrel-cli: the encoder and the pictures from the command line.
#include <malloc.h>

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
  // A picture's larger blocks (cell list copies, the bitmap, the compressor's tables) come from
  // the heap and stay there for the next ones: mapped afresh and unmapped again, each of their
  // pages would fault anew (about 2 % of a small picture's whole run).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
