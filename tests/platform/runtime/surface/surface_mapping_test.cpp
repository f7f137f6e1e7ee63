// The Windows mapping of a surface: exact rounding, mirrored extents, board
// coordinates of +-220,000,000, and the kernel's view mapping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"

namespace g = rt::gdi;

namespace {

struct Mapping {
  const char* name;
  g::Point wo, we, vo, ve;
};

void Apply(g::HDC dc, const Mapping& m) {
  g::SetMapMode(dc, g::MM_ANISOTROPIC);
  g::SetWindowOrgEx(dc, m.wo.x, m.wo.y);
  g::SetWindowExtEx(dc, m.we.x, m.we.y);
  g::SetViewportOrgEx(dc, m.vo.x, m.vo.y);
  g::SetViewportExtEx(dc, m.ve.x, m.ve.y);
}

g::Point ToDevice(g::HDC dc, g::Point p) {
  g::LPtoDP(dc, &p, 1);
  return p;
}

g::Point ToLogical(g::HDC dc, g::Point p) {
  g::DPtoLP(dc, &p, 1);
  return p;
}

}  // namespace

TEST(SurfaceMapping, RoundTripsWithMirroredExtentsAndWorldSizedCoordinates) {
  rt::testing::Fixture fixture;
  // The kernel's view mapping: window origin the view centre, extent (z, z),
  // viewport origin the picture's centre, extent (+-1, -1).
  const Mapping mappings[] = {
      {"zoom 1", {0, 0}, {1, 1}, {512, 384}, {1, -1}},
      {"zoom 1 mirrored", {-5000, 7000}, {1, 1}, {512, 384}, {-1, -1}},
      {"zoom 254 mirrored", {1000000, -3000000}, {254, 254}, {400, 300}, {-1, -1}},
      {"zoom 3 odd size", {17, 23}, {3, 3}, {101, 75}, {1, -1}},
  };
  const g::Point points[] = {
      {0, 0}, {220000000, -220000000}, {-220000000, 220000000}, {12345, -6789}, {-1, 1}};
  g::HDC dc = g::CreateMemorySurface(1024, 768);
  for (const Mapping& m : mappings) {
    SCOPED_TRACE(m.name);
    Apply(dc, m);
    const int32_t z = m.we.x;
    for (const g::Point& p : points) {
      const g::Point d = ToDevice(dc, p);
      const g::Point back = ToLogical(dc, d);
      EXPECT_LE(std::abs(int64_t(back.x) - p.x), z / 2) << p.x;
      EXPECT_LE(std::abs(int64_t(back.y) - p.y), z / 2) << p.y;
      if (z == 1) {
        EXPECT_EQ(back.x, p.x);
        EXPECT_EQ(back.y, p.y);
      }
    }
    for (const g::Point& d : {g::Point{0, 0}, g::Point{1023, 767}, g::Point{-70000, 90000}}) {
      const g::Point again = ToDevice(dc, ToLogical(dc, d));
      EXPECT_EQ(again.x, d.x);
      EXPECT_EQ(again.y, d.y);
    }
    // Pixel (W, 0) is half the view's extent from the centre (y up; x mirrored or not).
    const g::Point corner = ToLogical(dc, g::Point{2 * m.vo.x, 0});
    EXPECT_EQ(corner.x, m.wo.x + (m.ve.x < 0 ? -1 : 1) * m.vo.x * z);
    EXPECT_EQ(corner.y, m.wo.y + m.vo.y * z);
  }
  g::DeleteSurface(dc);
}

TEST(SurfaceMapping, HalvesRoundAwayFromZero) {
  rt::testing::Fixture fixture;
  g::HDC dc = g::CreateMemorySurface(10, 10);
  Apply(dc, Mapping{"", {0, 0}, {2, 2}, {0, 0}, {1, -1}});
  struct Case {
    int32_t logical, dx, dy;
  };
  const Case cases[] = {{1, 1, -1}, {-1, -1, 1}, {3, 2, -2}, {-3, -2, 2}, {2, 1, -1}, {0, 0, 0}};
  for (const Case& c : cases) {
    const g::Point d = ToDevice(dc, g::Point{c.logical, c.logical});
    EXPECT_EQ(d.x, c.dx) << c.logical;
    EXPECT_EQ(d.y, c.dy) << c.logical;
  }
  // The circle's radius follows the x axis, as a magnitude.
  Apply(dc, Mapping{"", {0, 0}, {4, 4}, {5, 5}, {-1, -1}});
  g::Circle(dc, 0, 0, 10);  // radius 2.5 rounds to 3
  EXPECT_EQ(g::DrawLog(dc).back().radius, 3);
  // Zero extents are refused and change nothing.
  g::Point prev;
  EXPECT_EQ(g::SetWindowExtEx(dc, 0, 5, &prev), 0);
  g::GetWindowExtEx(dc, &prev);
  EXPECT_EQ(prev.x, 4);
  // MM_TEXT is the identity whatever the extents and origins hold.
  EXPECT_EQ(g::SetMapMode(dc, g::MM_TEXT), g::MM_ANISOTROPIC);
  EXPECT_EQ(ToDevice(dc, g::Point{7, -3}).x, 7);
  g::DeleteSurface(dc);
}

TEST(SurfaceMapping, WindowsNamesTakeTheirOwnPointStructs) {
  rt::testing::Fixture fixture;
  struct WinPoint {
    int32_t x, y;
  };
  g::HDC dc = g::CreateMemorySurface(10, 10);
  win::SetMapMode(dc, g::MM_ANISOTROPIC);
  WinPoint old{};
  EXPECT_EQ(win::SetWindowExtEx(dc, 3, 3, &old), 1);
  EXPECT_EQ(old.x, 1);
  EXPECT_EQ(win::SetViewportExtEx(dc, -1, 1), 1);
  WinPoint p[2] = {{30, 6}, {-3, 0}};
  EXPECT_EQ(win::LPtoDP(dc, p, 2), 1);
  EXPECT_EQ(p[0].x, -10);
  EXPECT_EQ(p[0].y, 2);
  EXPECT_EQ(p[1].x, 1);
  EXPECT_EQ(win::DPtoLP(dc, p, 2), 1);
  EXPECT_EQ(p[0].x, 30);
  g::DeleteSurface(dc);
}
