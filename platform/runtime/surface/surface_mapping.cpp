// The Windows mapping of a surface: MM_TEXT (identity) or MM_ANISOTROPIC,
// computed exactly in 128-bit integers, halves rounded away from zero.
#include <cmath>
#include <limits>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

namespace {

using i128 = __int128;

// num / den rounded to the nearest integer, halves away from zero (den != 0).
int64_t RoundDiv(i128 num, i128 den) {
  // The signs are split off so that the truncating division below works on magnitudes alone; a
  // zero numerator gives 0 whichever sign is chosen.
  const bool negative = (num < 0) != (den < 0);
  const i128 n = num < 0 ? -num : num, d = den < 0 ? -den : den;
  // Adding half the divisor, with both sides doubled to stay in integers, turns truncation into
  // rounding. For -5 / 2: n = 5, d = 2, (10 + 2) / 4 = 3, and the sign makes it -3.
  const i128 q = (2 * n + d) / (2 * d);
  const i128 r = negative ? -q : q;
  // A small denominator can leave a quotient wider than 64 bits, so it is clamped before the
  // narrowing cast.
  if (r > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (r < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

// Mapped coordinates are 64-bit while a Point holds 32-bit ones, so LPtoDP and DPtoLP pin
// out-of-range results to the nearest limit instead of wrapping.
int32_t Saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

// MM_TEXT ignores the stored origins and extents. Otherwise the product is widened to 128 bits
// before the division. With wox 10, wex 3, vox 100, vex 2, x = 15 gives 100 + round(10 / 3) = 103.
// The division needs a non-zero wex, which SetPair ensures by refusing zero extents.
int64_t MapX(const Mapping& m, int64_t x) {
  return m.mode == MM_TEXT ? x : m.vox + RoundDiv(i128(x - m.wox) * m.vex, m.wex);
}
int64_t MapY(const Mapping& m, int64_t y) {
  return m.mode == MM_TEXT ? y : m.voy + RoundDiv(i128(y - m.woy) * m.vey, m.wey);
}
// The inverse swaps the roles of window and viewport, so here vex is the divisor. Rounding makes
// it inexact: with the numbers at MapX, 14 and 15 both map to 103, and 103 comes back as 10 +
// round(9 / 2) = 15.
int64_t UnmapX(const Mapping& m, int64_t x) {
  return m.mode == MM_TEXT ? x : m.wox + RoundDiv(i128(x - m.vox) * m.wex, m.vex);
}
int64_t UnmapY(const Mapping& m, int64_t y) {
  return m.mode == MM_TEXT ? y : m.woy + RoundDiv(i128(y - m.voy) * m.wey, m.vey);
}
// A radius is a length, so the origins play no part, and the sign that a mirrored axis brings is
// dropped: r = 10 with vex -1 and wex 2 gives -5, returned as 5.
int64_t MapRadius(const Mapping& m, int64_t r) {
  const int64_t d = m.mode == MM_TEXT ? r : RoundDiv(i128(r) * m.vex, m.wex);
  return d < 0 ? -d : d;
}

// The unrounded counterpart of MapX, used for shapes kept on the printer page: the example there
// gives 103.33 instead of 103.
double MapXExact(const Mapping& m, int64_t x) {
  return m.mode == MM_TEXT ? double(x) : double(m.vox) + double(x - m.wox) * double(m.vex) / double(m.wex);
}
double MapYExact(const Mapping& m, int64_t y) {
  return m.mode == MM_TEXT ? double(y) : double(m.voy) + double(y - m.woy) * double(m.vey) / double(m.wey);
}
double MapRadiusExact(const Mapping& m, int64_t r) {
  return std::abs(m.mode == MM_TEXT ? double(r) : double(r) * double(m.vex) / double(m.wex));
}

}  // namespace rt::gdi::detail

namespace rt::gdi {

using namespace detail;

// Returns the previous mode, or 0 for an unknown handle or mode. Origins and extents are left
// alone, so those set earlier apply again on return to MM_ANISOTROPIC.
int32_t SetMapMode(HDC hdc, int32_t mode) {
  Surface* s = Find(hdc);
  if (!s || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
  const int32_t prev = s->st.map.mode;
  s->st.map.mode = mode;
  return prev;
}

int32_t GetMapMode(HDC hdc) {
  Surface* s = Find(hdc);
  return s ? s->st.map.mode : 0;
}

namespace {

// Shared body of the four setters: pick yields pointers to the two fields of the live mapping, so
// writing through them changes the surface.
template <class Setter>
int32_t SetPair(HDC hdc, Point* prev, bool extent, int64_t x, int64_t y, Setter pick) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  // Extents serve as divisors in the mapping functions, so a zero in either one rejects the whole
  // call before prev or the mapping is touched.
  if (extent && (x == 0 || y == 0)) return 0;
  auto [px, py] = pick(s->st.map);
  // The old pair must be handed out before the fields are overwritten.
  if (prev) *prev = Point{static_cast<int32_t>(*px), static_cast<int32_t>(*py)};
  *px = x;
  *py = y;
  return 1;
}

template <class Picker>
int32_t GetPair(HDC hdc, Point* out, Picker pick) {
  Surface* s = Find(hdc);
  if (!s || !out) return 0;
  auto [px, py] = pick(s->st.map);
  *out = Point{static_cast<int32_t>(*px), static_cast<int32_t>(*py)};
  return 1;
}

// The pickers return addresses, not values, so that SetPair can write through them; GetPair just
// reads.
auto WindowOrg = [](Mapping& m) { return std::pair{&m.wox, &m.woy}; };
auto WindowExt = [](Mapping& m) { return std::pair{&m.wex, &m.wey}; };
auto ViewOrg = [](Mapping& m) { return std::pair{&m.vox, &m.voy}; };
auto ViewExt = [](Mapping& m) { return std::pair{&m.vex, &m.vey}; };

}  // namespace

int32_t SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, Point* prev) {
  return SetPair(hdc, prev, false, x, y, WindowOrg);
}
int32_t SetWindowExtEx(HDC hdc, int32_t x, int32_t y, Point* prev) {
  return SetPair(hdc, prev, true, x, y, WindowExt);
}
int32_t SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, Point* prev) {
  return SetPair(hdc, prev, false, x, y, ViewOrg);
}
int32_t SetViewportExtEx(HDC hdc, int32_t x, int32_t y, Point* prev) {
  return SetPair(hdc, prev, true, x, y, ViewExt);
}
int32_t GetWindowOrgEx(HDC hdc, Point* out) { return GetPair(hdc, out, WindowOrg); }
int32_t GetWindowExtEx(HDC hdc, Point* out) { return GetPair(hdc, out, WindowExt); }
int32_t GetViewportOrgEx(HDC hdc, Point* out) { return GetPair(hdc, out, ViewOrg); }
int32_t GetViewportExtEx(HDC hdc, Point* out) { return GetPair(hdc, out, ViewExt); }

namespace {

// Converts in place. A count of 0 succeeds without touching the array, but a null array fails even
// then.
template <class MapFn>
int32_t ConvertPoints(HDC hdc, Point* points, int32_t n, MapFn map) {
  Surface* s = Find(hdc);
  if (!s || !points || n < 0) return 0;
  for (int32_t i = 0; i < n; ++i) points[i] = map(s->st.map, points[i]);
  return 1;
}

}  // namespace

int32_t LPtoDP(HDC hdc, Point* points, int32_t n) {
  return ConvertPoints(hdc, points, n, [](const Mapping& m, Point p) {
    return Point{Saturate(MapX(m, p.x)), Saturate(MapY(m, p.y))};
  });
}

int32_t DPtoLP(HDC hdc, Point* points, int32_t n) {
  return ConvertPoints(hdc, points, n, [](const Mapping& m, Point p) {
    return Point{Saturate(UnmapX(m, p.x)), Saturate(UnmapY(m, p.y))};
  });
}

// Unlike LPtoDP this keeps the full 64-bit result, with no saturation; an unknown handle gives
// nullopt.
std::optional<DevicePoint> ToDevice(HDC hdc, int32_t x, int32_t y) {
  Surface* s = Find(hdc);
  if (!s) return std::nullopt;
  return DevicePoint{MapX(s->st.map, x), MapY(s->st.map, y)};
}

}  // namespace rt::gdi
