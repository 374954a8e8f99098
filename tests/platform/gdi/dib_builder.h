#pragma once
// A BITMAPINFO built in memory: the header, then masks or a colour table.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace vantrel::platform::gdi::testing {

struct DibInfoBytes {
  std::vector<DWORD> words;  // DWORD-aligned storage
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(words.data()); }
};

// table entries are 0x00RRGGBB, which is an RGBQUAD's layout in memory.
inline DibInfoBytes MakeDibInfo(LONG width, LONG height, WORD bitsPerPixel,
                                DWORD compression = BI_RGB, std::vector<DWORD> masks = {},
                                std::vector<DWORD> table = {}, DWORD clrUsed = 0) {
  BITMAPINFOHEADER header;
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = bitsPerPixel;
  header.biCompression = compression;
  header.biClrUsed = clrUsed;
  DibInfoBytes info;
  info.words.resize(10);
  std::memcpy(info.words.data(), &header, sizeof header);
  info.words.insert(info.words.end(), masks.begin(), masks.end());
  info.words.insert(info.words.end(), table.begin(), table.end());
  if (info.words.size() < sizeof(BITMAPINFO) / 4) info.words.resize(sizeof(BITMAPINFO) / 4);
  return info;
}

}  // namespace vantrel::platform::gdi::testing
