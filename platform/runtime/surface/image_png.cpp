// PNG images with libpng: 8-bit RGB, no alpha, not interlaced, compression
// level 6, written under a temporary name and renamed so a failed write never
// leaves a file that looks complete.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/runtime/surface/surface.h"

namespace rt::gdi {

namespace {

// Lets unique_ptr close the stream on each early return of WritePngFile; only the successful path
// takes the stream back and closes it itself.
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

bool WritePngFile(const Image& image, const std::string& path) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Built before setjmp: a longjmp runs no destructors, so row and f must already exist for the
  // return in the error branch to release them.
  std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
  // With no error callbacks installed, libpng reports a failure in the calls below by jumping back
  // here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f.get());
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      // Red is the low byte of a COLORREF, so 0x00332211 is written as the bytes 11, 22, 33.
      const COLORREF c = image.At(x, y);  // 0x00BBGGRR
      row[size_t(x) * 3 + 0] = static_cast<png_byte>(c & 0xFF);
      row[size_t(x) * 3 + 1] = static_cast<png_byte>((c >> 8) & 0xFF);
      row[size_t(x) * 3 + 2] = static_cast<png_byte>((c >> 16) & 0xFF);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(f.get()) != 0) return false;
  // Buffered data can still fail to reach the disk at close, so the result counts. release() keeps
  // FileCloser from closing the stream a second time.
  return std::fclose(f.release()) == 0;
}

}  // namespace

int32_t WritePng(const Image& image, const std::string& path) {
  // Image::At does no bounds check, so the pixel count must match the sides before rows are read.
  if (image.Empty() || image.pixels.size() != size_t(image.width) * image.height) return 0;
  // The temporary file sits beside the target, which keeps the rename within one directory.
  const std::string temp = path + ".partial";
  if (!WritePngFile(image, temp)) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return 0;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return 0;
  }
  return 1;
}

int32_t WritePng(HDC hdc, const std::string& path) {
  std::optional<Image> img = SurfaceImage(hdc);
  return img ? WritePng(*img, path) : 0;
}

namespace {

// Finishes a read begun from a file or from memory, as 8-bit RGB.
std::optional<Image> FinishRead(png_image& img) {
  img.format = PNG_FORMAT_RGB;
  // Checked from the header alone, before memory for the pixels is allocated. An image left
  // unfinished must be released with png_image_free.
  if (int64_t(img.width) * img.height > kMaxSurfacePixels) {
    png_image_free(&img);
    return std::nullopt;
  }
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  Image out;
  out.width = static_cast<int32_t>(img.width);
  out.height = static_cast<int32_t>(img.height);
  out.pixels.resize(size_t(out.width) * out.height);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = COLORREF(buf[i * 3]) | (COLORREF(buf[i * 3 + 1]) << 8) | (COLORREF(buf[i * 3 + 2]) << 16);
  return out;
}

png_image NewPngImage() {
  png_image img;
  // libpng's simplified reader requires a zeroed structure with only the version set.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  return img;
}

}  // namespace

std::optional<Image> ReadPng(const std::string& path) {
  png_image img = NewPngImage();
  if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
  return FinishRead(img);
}

std::optional<Image> DecodePng(const uint8_t* bytes, size_t size) {
  png_image img = NewPngImage();
  if (!png_image_begin_read_from_memory(&img, bytes, size)) return std::nullopt;
  return FinishRead(img);
}

}  // namespace rt::gdi
