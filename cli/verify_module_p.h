#pragma once
// The C entry of the verifier module, libvantrel-verify.so ("verify.dll"): ZXing-C++ and the
// picture readers, which the CLI opens on the first --verify instead of loading them (and
// the dozen libraries they bring) into every process.
#include <cstddef>

extern "C" {

#define VANTREL_VERIFY_VERSION 1

// A picture to look for a QR code in: a picture file's bytes when `grey` is null, otherwise
// a grey raster of width x height bytes, row by row, 0 black and 255 white.
struct VantrelVerifyInput {
  const unsigned char* file;
  std::size_t fileSize;
  const unsigned char* grey;
  int width;
  int height;
};

// What was read: `size` bytes, of which the first `capacity` were copied out.
struct VantrelVerifyReading {
  std::size_t size;
  int hasEci;
  char level[8];  // the error correction level, NUL-terminated
};

enum {
  VANTREL_VERIFY_READ = 0,
  VANTREL_VERIFY_UNREADABLE_PICTURE = 1,
  VANTREL_VERIFY_NO_CODE = 2,
  VANTREL_VERIFY_FAILED = 3,  // a bad version or input, or out of memory
};

// Reads the QR code in `input` into `bytes` and `reading`; answers one of the values above.
typedef int (*VantrelVerifyReadCall)(int version, const VantrelVerifyInput* input,
                                     unsigned char* bytes, std::size_t capacity,
                                     VantrelVerifyReading* reading);

}  // extern "C"

namespace vantrel::cli {

inline constexpr char kVerifyModuleName[] = "verify.dll";
inline constexpr char kVerifyEntryName[] = "VantrelVerifyRead";

}  // namespace vantrel::cli
