#pragma once
// The call of the BMP module (libvantrel-picture-bmp.so, "picture-bmp.dll" to the loader).
#include <cstddef>
#include <cstdint>

// Receives 8-bit RGBA rows, `stride` bytes apart, valid only during the call.
using VantrelBmpPixels = void (*)(void* context, std::int32_t width, std::int32_t height,
                                  const std::uint8_t* rgba, std::ptrdiff_t stride);

// 1 when the file was read and its pixels delivered, else 0.
using VantrelReadBmpCall = int (*)(const std::uint8_t* file, std::size_t size, void* context,
                                   VantrelBmpPixels deliver);

inline constexpr char kBmpModuleName[] = "picture-bmp.dll";
inline constexpr char kReadBmpCallName[] = "VantrelReadBmp";
