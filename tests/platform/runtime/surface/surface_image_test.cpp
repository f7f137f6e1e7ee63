// Images: PNG written and read back by an independent reader, the BMP
// variants decoded from small fixture files and re-encoded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/platform/runtime/surface_test_support.h"

namespace g = rt::gdi;
using surface_test::RunCommand;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A PNG reader written apart from libpng: prints "w h" and then every pixel
// as RRGGBB (8-bit RGB, the five row filters).
const char* kPythonPngReader = R"(
import sys, struct, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        assert depth == 8 and colour == 2 and interlace == 0
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw, stride, prev, out = zlib.decompress(idat), w * 3, bytearray(w * 3), []
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 3] if i >= 3 else 0
        b, c = prev[i], prev[i - 3] if i >= 3 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    out += ['%02X%02X%02X' % tuple(line[i:i + 3]) for i in range(0, stride, 3)]
    prev = line
print(w, h, ' '.join(out))
)";

std::string FixturePath(const std::string& name) {
  return std::string(QRT_SOURCE_DIR) + "/tests/fixtures/runtime/surfaces/" + name;
}

// The fixtures' pictures, top row first, as COLORREF 0x00BBGGRR.
const std::vector<g::COLORREF> kFull = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0x204080};
const std::vector<g::COLORREF> kPure = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0x00FFFF};
const std::vector<g::COLORREF> kMono = {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000};

}  // namespace

TEST(SurfaceImage, PngIsReadBackByAnIndependentReader) {
  rt::testing::Fixture fixture;
  g::HDC dc = g::CreateMemorySurface(5, 3, 0xFFFFFF);
  g::SetPixel(dc, 0, 0, 0x0000FF);  // pure red
  g::SetPixel(dc, 4, 0, 0x00FF00);
  g::SetPixel(dc, 2, 1, 0xFF0000);
  g::SetPixel(dc, 4, 2, 0x123456);
  const std::string path = rt::testing::Fixture::TempRoot() + "/view.png";
  ASSERT_EQ(g::WritePng(dc, path), 1);
  EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
  const std::string script = rt::testing::Fixture::TempRoot() + "/read_png.py";
  std::ofstream(script) << kPythonPngReader;
  EXPECT_EQ(RunCommand("python3 " + script + " " + path),
            "5 3 FF0000 FFFFFF FFFFFF FFFFFF 00FF00 "
            "FFFFFF FFFFFF 0000FF FFFFFF FFFFFF "
            "FFFFFF FFFFFF FFFFFF FFFFFF 563412\n");
  const std::optional<g::Image> back = g::ReadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, g::SurfaceImage(dc)->pixels);
  // A folder that does not exist: nothing written, nothing left behind.
  const std::string bad = rt::testing::Fixture::TempRoot() + "/missing/view.png";
  EXPECT_EQ(g::WritePng(dc, bad), 0);
  EXPECT_FALSE(std::filesystem::exists(bad + ".partial"));
  EXPECT_FALSE(g::ReadPng(rt::testing::Fixture::TempRoot() + "/read_png.py"));
  g::DeleteSurface(dc);
}

// A picture with more pixels than a surface may have (67,108,864) is
// refused with "Invalid picture" before anything is decoded, though each
// side is allowed: 32,767 x 2,049 one-bit pixels in a file of 8 MB.
TEST(SurfaceImage, PicturesLargerThanASurfaceAreRefused) {
  rt::testing::Fixture fixture;
  const uint32_t width = 32767, height = 2049, stride = 4096, bits = 14 + 40 + 8;
  std::vector<uint8_t> bmp(bits + size_t{stride} * height);
  const auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<uint32_t>(bmp.size()), 4);
  put(10, bits, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);               // planes
  put(28, 1, 2);               // bits per pixel
  put(bits - 4, 0xFFFFFF, 4);  // the palette's second colour
  EXPECT_FALSE(g::DecodeBmp(bmp));
  const std::string path = fixture.DriveC() + "/huge.bmp";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  int32_t error = 0;
  try {
    rt::LoadPicture("C:\\huge.bmp");
  } catch (const rt::BasicError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, 481);
}

TEST(SurfaceImage, EveryBmpVariantDecodesAndReEncodes) {
  rt::testing::Fixture fixture;
  struct Case {
    const char* file;
    const std::vector<g::COLORREF>* pixels;  // nullptr: refused
  };
  const Case cases[] = {
      {"bmp1.bmp", &kMono},
      {"bmp4.bmp", &kFull},
      {"bmp8.bmp", &kFull},
      {"bmp16_555.bmp", &kPure},
      {"bmp16_565.bmp", &kPure},
      {"bmp24.bmp", &kFull},
      {"bmp24_topdown.bmp", &kFull},
      {"bmp24_v5.bmp", &kFull},
      {"bmp32.bmp", &kFull},
      {"bmp32_bitfields.bmp", &kFull},
      {"core24.bmp", &kFull},
      {"core8.bmp", &kFull},
      {"refused_rle8.bmp", nullptr},
      {"refused_width0.bmp", nullptr},
      {"refused_truncated.bmp", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = ReadFile(FixturePath(c.file));
    ASSERT_FALSE(bytes.empty());
    const std::optional<g::Image> img = g::DecodeBmp(bytes);
    const auto size = g::MeasureBmp(bytes);
    // The same bits without the file header are a DIB (their bits follow the palette).
    const std::optional<g::Image> dib = g::DecodeDib(std::vector<uint8_t>(bytes.begin() + 14, bytes.end()));
    if (!c.pixels) {
      EXPECT_FALSE(img);
      EXPECT_FALSE(size);
      EXPECT_FALSE(dib);
      continue;
    }
    ASSERT_TRUE(img);
    ASSERT_TRUE(dib);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(size, (std::pair{3, 2}));
    EXPECT_EQ(img->pixels, *c.pixels);
    EXPECT_EQ(dib->pixels, *c.pixels);
    const std::vector<uint8_t> again = g::EncodeBmp24(*img);
    ASSERT_EQ(again.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
    EXPECT_EQ(again[28], 24);
    EXPECT_EQ(again[38] | (again[39] << 8), 3780);
    EXPECT_EQ(g::DecodeBmp(again)->pixels, *c.pixels);
  }
  EXPECT_FALSE(g::DecodeBmp({'B', 'M'}));
  EXPECT_FALSE(g::DecodeDib({}));
}
