// Reading a 4096 x 4096 PNG and JPEG: GdipCreateBitmapFromStream against the plain library
// calls (libpng, libjpeg) on the same bytes, each making a picture in fresh memory. The goal is
// at most 1.3 times the plain calls' time. The files are made once, with the same libraries:
// a smooth picture with a little noise, 8-bit RGB (libpng's default compression; JPEG of
// quality 90). On a busy machine, compare with --benchmark_repetitions=6
// --benchmark_enable_random_interleaving=true, so both sides meet the same load.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/memory/global_memory.h"
#include "platform/memory/stream_on_hglobal.h"

namespace {

using namespace vantrel::platform;
using namespace vantrel::platform::gdiplus;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSide = 4096;

const Bytes& Picture() {
  // Built once on the first call and shared by both file makers. The fixed seed 7 gives the same
  // pixels in every run. The buffer holds 4096 × 4096 × 3 = 50,331,648 bytes.
  static const Bytes rgb = [] {
    Bytes pixels(static_cast<std::size_t>(kSide) * kSide * 3);
    std::mt19937 random(7);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * kSide + x) * 3;
        const unsigned noise = random() % 6;
        // x / 16 runs from 0 to 255 across a row. With noise up to 5 the sum can pass 255, and the
        // cast keeps only the low byte: 255 + 5 = 260 becomes 4.
        p[0] = static_cast<std::uint8_t>(x / 16 + noise);
        p[1] = static_cast<std::uint8_t>(y / 16);
        // Each 64 by 64 block gets one of 64 xor values, which times 4 gives 0 to 252, plus the
        // noise.
        p[2] = static_cast<std::uint8_t>(((x / 64) ^ (y / 64)) * 4 + noise);
      }
    }
    return pixels;
  }();
  return rgb;
}

// This is libpng's write callback. It appends each piece of the encoded stream to the Bytes given
// as the io pointer to png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

const Bytes& PngFile() {
  static const Bytes file = [] {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y) {
      // Each row is 4096 × 3 = 12,288 bytes of the shared picture.
      png_write_row(png, Picture().data() + static_cast<std::size_t>(y) * kSide * 3);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
  }();
  return file;
}

const Bytes& JpegFile() {
  static const Bytes file = [] {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so that field has to be set before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = const_cast<std::uint8_t*>(Picture().data()) +
                     static_cast<std::size_t>(info.next_scanline) * kSide * 3;
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied into the vector so that the buffer jpeg_mem_dest allocated can be freed
    // at once.
    Bytes out(data, data + size);
    std::free(data);
    return out;
  }();
  return file;
}

// A read cursor over the shared PNG file, where at is the offset of the next byte libpng will get.
struct PngSource {
  const Bytes* file;
  std::size_t at;
};

void ReadPng(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Copies the next length bytes and moves the cursor on, so successive calls walk through the
  // file in order.
  std::memcpy(data, source->file->data() + source->at, length);
  source->at += length;
}

void PlainPng(benchmark::State& state) {
  const Bytes& file = PngFile();
  for (auto _ : state) {
    // A fresh cursor each iteration makes every decode start at byte 0 of the same file.
    PngSource source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &source, ReadPng);
    png_read_info(png, info);
    const std::size_t stride = png_get_rowbytes(png, info);
    // The output memory is allocated inside the timed loop, so each decode writes into fresh
    // memory.
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[stride * kSide]);
    std::vector<png_bytep> rows(kSide);
    for (int y = 0; y < kSide; ++y) rows[y] = pixels.get() + stride * y;
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.get());
  }
}

void PlainJpeg(benchmark::State& state) {
  const Bytes& file = JpegFile();
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    // The request for RGB output has to come after jpeg_read_header, which fills in the default,
    // and before jpeg_start_decompress.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[stride * info.output_height]);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.get() + stride * info.output_scanline;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.get());
  }
}

// The file in a memory stream, read from its start every time, as the wrappers hand it over.
void ThroughLibrary(benchmark::State& state, const Bytes& file) {
  // Starting the library and copying the file into global memory happen before the loop, so only
  // the decode is timed.
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  GdiplusStartup(&token, &input, nullptr);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, file.size());
  std::memcpy(GlobalLock(memory), file.data(), file.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With the second argument 0, the stream does not free the memory when it is released, which is
  // why GlobalFree follows Release below.
  CreateStreamOnHGlobal(memory, 0, &stream);
  for (auto _ : state) {
    // Each decode moves the stream position, so the stream is rewound to its start before the next
    // one.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromStream(stream, &bitmap) != Ok) {
      state.SkipWithError("the library did not read the file");
      break;
    }
    // Disposing the bitmap inside the loop releases its pixels, so the next decode again builds a
    // picture in fresh memory.
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  }
  stream->Release();
  GlobalFree(memory);
  GdiplusShutdown(token);
}

void LibraryPng(benchmark::State& state) { ThroughLibrary(state, PngFile()); }
void LibraryJpeg(benchmark::State& state) { ThroughLibrary(state, JpegFile()); }

// Each pair side by side, so that both sides see the same load on the machine.
BENCHMARK(PlainPng)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryPng)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
