// Pictures kept in the design: measured and shown only when the runtime's
// decoder takes them, placed at 25,000 units per pixel, framed by view kind.
#include <atomic>
#include <cstring>

#include "tests/platform/kernel/draw_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace {

// The largest block allocated while watched (the sanitizer's allocation hook).
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
[[maybe_unused]] void OnMalloc(const volatile void*, size_t size) {
  if (!g_watching) return;
  size_t seen = g_largest;
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {}
}
[[maybe_unused]] void OnFree(const volatile void*) {}

class Bitmaps : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_TRUE(NewDesign("Pictures"));
  }
  static int32_t Object(const char* name, const std::vector<uint8_t>& bytes) {
    const int32_t id = F_CreateFile(0, name);
    F_Write(id, bytes.data(), static_cast<int32_t>(bytes.size()));
    F_Seek(id, 0, 0);
    return id;
  }
  // A 3 x 2 picture: top row red, green, blue; bottom row white.
  static std::vector<uint8_t> Bmp() {
    rt::gdi::Image image;
    image.width = 3;
    image.height = 2;
    image.pixels = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    return rt::gdi::EncodeBmp24(image);
  }
};

TEST_F(Bitmaps, OnlyPicturesTheDecoderTakesAreMeasuredAndShown) {
  std::vector<uint8_t> compressed = Bmp();
  compressed[30] = 1;  // BI_RLE8
  std::vector<uint8_t> truncated = Bmp();
  truncated.resize(40);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool good;
  } cases[] = {{"24-bit", Bmp(), true},
               {"compressed", compressed, false},
               {"truncated", truncated, false},
               {"no picture", {'h', 'e', 'l', 'l', 'o'}, false}};
  const int32_t hdc = Surface(10, 10);
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rt::gdi::DecodeBmp(c.bytes).has_value(), c.good);
    const int32_t id = Object(("BM_" + std::to_string(++n)).c_str(), c.bytes);
    int32_t w = -1, h = -1;
    EXPECT_EQ(GetBmpDim(id, w, h), c.good ? 1 : 0);
    if (c.good) {
      EXPECT_EQ(w, 3);
      EXPECT_EQ(h, 2);
    } else {
      EXPECT_EQ(w, -1);
    }
    const int32_t entry[13] = {id, 2, 3, 0, 1, -1};
    EXPECT_EQ(ShowDib(0, hdc, entry), c.good ? 1 : 0);
  }
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 2, 3), 0x0000FFu);  // a preview: device pixels
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 4, 4), 0xFFFFFFu);
}

// Measuring and framing read a picture's headers only: the band of a
// picture being placed measures it at every mouse move.
TEST_F(Bitmaps, APictureIsMeasuredFromItsHeadersAlone) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the allocations are watched through the address sanitizer";
#else
  static const int hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  ASSERT_NE(hooked, 0);
  rt::gdi::Image image;
  image.width = 1000;
  image.height = 800;
  image.pixels.assign(800000, 0x00FF00);
  const int32_t id = Object("BM_BIG", rt::gdi::EncodeBmp24(image));
  const BitmapIndexEntry entry{id, 0, 0, -1, 1, 1, {}};
  const int32_t index = F_CreateFile(0, "@Bitmap@");
  F_Write(index, &entry, sizeof entry);
  int32_t w = 0, h = 0, frame[4] = {0, 0, 0, 0};
  g_largest = 0;
  g_watching = true;
  const int32_t measured = GetBmpDim(id, w, h), framed = FrameBitmaps(1, frame);
  g_watching = false;
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 800);
  EXPECT_EQ(framed, 1);
  EXPECT_EQ(frame[2], 25000000);
  EXPECT_LT(g_largest.load(), 100000u);  // the decoded pixels would take 3.2 MB
#endif
}

// A view shows its pictures at every paint: a picture is decoded at its
// first showing only, and shown anew when its bytes change.
TEST_F(Bitmaps, APictureIsDecodedOnceUntilItsBytesChange) {
  rt::gdi::Image image;
  image.width = 1000;
  image.height = 800;
  image.pixels.assign(800000, 0x00FF00);
  const int32_t id = Object("BM_BIG", rt::gdi::EncodeBmp24(image));
  const int32_t hdc = Surface(10, 10);
  const int32_t entry[13] = {id, 0, 0, 0, 1, -1};
  ASSERT_EQ(ShowDib(0, hdc, entry), 1);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 5, 5), 0x00FF00u);
#if defined(__SANITIZE_ADDRESS__)
  static const int hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  ASSERT_NE(hooked, 0);
  g_largest = 0;
  g_watching = true;
  const int32_t shown = ShowDib(0, hdc, entry);
  g_watching = false;
  EXPECT_EQ(shown, 1);
  EXPECT_LT(g_largest.load(), 100000u);  // the decoded pixels would take 3.2 MB
#endif
  // Rewritten in place, then emptied.
  image.pixels.assign(800000, 0x0000FF);
  const std::vector<uint8_t> red = rt::gdi::EncodeBmp24(image);
  F_Seek(id, 0, 0);
  ASSERT_EQ(F_Write(id, red.data(), static_cast<int32_t>(red.size())), static_cast<int32_t>(red.size()));
  ASSERT_EQ(ShowDib(0, hdc, entry), 1);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 5, 5), 0x0000FFu);
  ASSERT_EQ(F_SetLength(id, 0), 1);
  EXPECT_EQ(ShowDib(0, hdc, entry), 0);
}

TEST_F(Bitmaps, APictureIsPlacedAtTwentyFiveThousandUnitsPerPixel) {
  const int32_t id = Object("BM_A", Bmp());
  for (int32_t mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    const int32_t hdc = Surface(20, 20);
    const int32_t entry[13] = {id, 0, 0, -1, 1, 1};
    EXPECT_EQ(ShowDib(0, hdc, entry), 0);  // no context on the surface
    ASSERT_EQ(G_OpenDC(hdc, View(12500, 20, 20, 0, 0, 4 | mirror)), 1);
    ASSERT_EQ(ShowDib(0, hdc, entry), 1);
    // Each picture pixel covers 2 x 2 view pixels; the top-left corner is at (0, 0).
    // A mirrored view shows the picture mirrored: each world point keeps its colour.
    EXPECT_EQ(rt::gdi::GetPixel(hdc, 6250, -6250), 0x0000FFu);
    EXPECT_EQ(rt::gdi::GetPixel(hdc, 31250, -6250), 0x00FF00u);
    EXPECT_EQ(rt::gdi::GetPixel(hdc, 56250, -6250), 0xFF0000u);
    EXPECT_EQ(rt::gdi::GetPixel(hdc, 56250, -31250), 0xFFFFFFu);
    EXPECT_EQ(rt::gdi::GetPixel(hdc, 6250, 6250), 0u);
    EXPECT_EQ(rt::gdi::GetPixel(hdc, -6250, -6250), 0u);
    G_CloseDC();
  }
}

TEST_F(Bitmaps, FrameBitmapsJoinsThePicturesOfAViewKind) {
  int32_t frame[4] = {7, 7, 7, 7};
  EXPECT_EQ(FrameBitmaps(1, frame), 0);
  const int32_t a = Object("BM_A", Bmp());
  const int32_t bad = Object("BM_BAD", {'x'});
  const BitmapIndexEntry entries[] = {
      {a, 100000, 200000, -1, 1, 1, {}},  // 75,000 x 50,000
      {a, -50000, 0, -1, 1, 1, {}},       // 75,000 x 50,000
      {a, 9000000, 0, -1, 1, 0, {}},      // another view kind
      {a, 9000000, 0, -1, 2, 1, {}},      // another hierarchy
      {bad, 9000000, 0, -1, 1, 1, {}},    // no picture
  };
  const int32_t index = F_CreateFile(0, "@Bitmap@");
  F_Write(index, entries, sizeof entries);
  EXPECT_EQ(FrameBitmaps(-1, frame), 0);
  EXPECT_EQ(frame[0], 7);
  ASSERT_EQ(FrameBitmaps(1, frame), 1);
  EXPECT_EQ(frame[0], -50000);
  EXPECT_EQ(frame[1], -50000);
  EXPECT_EQ(frame[2], 175000);
  EXPECT_EQ(frame[3], 200000);
}

}  // namespace
