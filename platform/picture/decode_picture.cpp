/*
 * Chooses a reader by the file's leading bytes: the first signature, in table order, that the file
 * starts with gets the whole file, and a file matching none yields nothing.
 */
#include "platform/picture/decode_picture.h"

#include <algorithm>
#include <string_view>

#include "platform/picture/readers_p.h"

namespace vantrel::platform {
namespace {

struct Signature {
  std::string_view bytes;
  PictureReader read;
};

// The TIFF entries take an explicit length of 4, as their zero byte would otherwise end the string
// literal early.
const Signature kSignatures[] = {
    {"\x89PNG\r\n\x1a\n", ReadPng},
    {"\xFF\xD8\xFF", ReadJpeg},
    {"GIF87a", ReadGif},
    {"GIF89a", ReadGif},
    {std::string_view("II*\0", 4), ReadTiff},
    {std::string_view("MM\0*", 4), ReadTiff},
    {"BM", ReadBmp},
};

}  // namespace

std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> file) {
  for (const Signature& signature : kSignatures) {
    if (file.size() >= signature.bytes.size() &&
        std::equal(signature.bytes.begin(), signature.bytes.end(), file.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
      return signature.read(file);
  }
  return std::nullopt;
}

}  // namespace vantrel::platform
