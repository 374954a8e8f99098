/*
 * Each overload makes a fresh QRCode for every call, so no state is carried between encodings.
 * EncoderError from makeCode passes straight through.
 */
#include "encoder/entry.h"

#include "encoder/qr_code.h"

namespace vantrel::encoder {

std::string test(std::u16string_view content, double width, double height) {
  QRCode qrcode;
  return qrcode.makeCode(content, width, height);
}

std::string test(std::u16string_view content, double width, double height, int correctLevel,
                 bool eci) {
  QRCode qrcode;
  return qrcode.makeCode(content, width, height, correctLevel, eci);
}

}  // namespace vantrel::encoder
