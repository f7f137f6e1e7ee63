/*
 * Stores the CAM extras record as a file object of the current hierarchy and computes where its
 * targets, coupons and holes lie around a given frame. The placing functions take the record and
 * the frame as arguments, but coupon AB's size also depends on the pad size in the shared state,
 * and coupon E's on the number of artwork layers. GetCamExtrasExtent and the drawing code use the
 * same placing functions, so a change of place reaches both. Sums are formed in 64 bits or as
 * doubles and brought back to 32 bits at the end.
 */
#include "post/drill/cam_extras.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "frame/design_attach.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/artworks.h"
#include "post/services/file_objects.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {
CamExtrasState g_cam;

// Nearest database unit, halves to even.
int32_t Nearest(double v) { return rt::ClampLng(v); }
int32_t Sum(int64_t v) { return rt::ClampLng(static_cast<double>(v)); }

// Two blocks of three pads lie along this side. With a pad size p of 600,000 it measures
// 5,716,000.
int32_t CouponABLong(int32_t p) { return Sum(6LL * p + 2116000); }
// Three pads with two spaces of 100,000 between them and a margin of 327,000 at either side: 3p +
// 200,000 + 654,000. For p = 600,000 that is 2,654,000.
int32_t CouponABShort(int32_t p) { return Sum(3LL * p + 854000); }

// Turns a lower left corner and a size into the two corners of an extent.
Extent Body(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {x, y, Sum(int64_t{x} + width), Sum(int64_t{y} + height)};
}

// The square of 900,000 that a target takes around its place.
Extent TargetSquare(CamPoint p) {
  return {Sum(int64_t{p.x} - 450000), Sum(int64_t{p.y} - 450000), Sum(int64_t{p.x} + 450000),
          Sum(int64_t{p.y} + 450000)};
}

// The record is named from the post-processor's current hierarchy: before
// the design context is read (0), or left from another design, that names
// another hierarchy's record.
bool ContextIsOpenDesigns() {
  const int32_t hierarchy = frame::Design().currentHierarchy;
  return hierarchy >= 1 && hierarchy == DB_CurHier();
}

int32_t CopperLayerCount() {
  int32_t n = 0;
  // No artwork on layer 0 is ever marked, so the ordinal is meaningless here and just the count is
  // used.
  GetArtworkLayerOrdinal(0, n);
  return n;
}
}  // namespace

CamExtrasState& CamExtras() { return g_cam; }

const char* CamExtrasObjectName() {
  // Static so that the returned pointer stays valid after the return; the next call rewrites the
  // text.
  static std::string name;
  // Padded to two digits: hierarchy 3 gives PLAYER@32CAM03.
  name = "PLAYER@32CAM" + rt::Right("00" + rt::CStr(frame::Design().currentHierarchy), 2);
  return name.c_str();
}

// The caller's record is set to its defaults first and replaced only by one read in full, so every
// early return leaves usable values.
void ReadCamExtrasRecord(CamExtrasRecord& record) {
  record = CamExtrasRecord{};
  if (!ContextIsOpenDesigns()) return;
  const int32_t map = DB_FileMap();
  const int32_t id = OM_FindName(map, CamExtrasObjectName());
  if (id < 1) return;
  CamExtrasRecord scratch;
  // An object whose length differs from the structure's, or that cannot be read whole, is deleted,
  // and later reads then find none and keep the defaults.
  if (F_GetLength(id) != static_cast<int32_t>(sizeof scratch) || F_Seek(id, 0, 0) == 0 ||
      F_Read(id, &scratch, sizeof scratch) != static_cast<int32_t>(sizeof scratch)) {
    OM_Delete(map, id);
    return;
  }
  // Just negative values are replaced in these three fields; a stored 0 is kept.
  if (scratch.AreaWidth < 0) scratch.AreaWidth = kSmallestAreaWidth;
  if (scratch.AreaGap < 0) scratch.AreaGap = kSmallestAreaGap;
  if (scratch.PunchHoleDiameter < 0) scratch.PunchHoleDiameter = kDefaultPunchHole;
  record = scratch;
}

// Stores the structure's raw bytes, so its layout is the stored format: adding a field changes the
// size, and ReadCamExtrasRecord then deletes objects written before. A context that is not the
// open design's and a failed replacement both end in the same message.
void WriteCamExtrasRecord(const CamExtrasRecord& record) {
  if (!ContextIsOpenDesigns() ||
      !ReplaceFileObject(CamExtrasObjectName(),
                         std::string(reinterpret_cast<const char*>(&record), sizeof record)))
    ShowPostMessage(86, CamExtrasObjectName());
}

// Marks the layers in use, then counts the marks in ascending order. Several artworks on one layer
// count once: for layers 9, 2, 5 and 5 the count is 3 and layer 5 has ordinal 2. A layer without
// an artwork gets 0.
int32_t GetArtworkLayerOrdinal(int32_t layer, int32_t& count) {
  std::array<int32_t, 32> marks{};
  const std::vector<ArtworkRecord>& artworks = Artworks();
  for (size_t i = 1; i < artworks.size(); ++i) {
    const int32_t l = artworks[i].layer;
    // Layers outside 2..29 take no part, which also keeps the index within the array.
    if (l < 2 || l > 29) continue;
    marks[static_cast<size_t>(l)] = l == layer ? -1 : 1;
  }
  count = 0;
  int32_t ordinal = 0;
  for (int32_t l = 0; l < 32; ++l) {
    if (marks[static_cast<size_t>(l)] == 0) continue;
    ++count;
    if (marks[static_cast<size_t>(l)] == -1) ordinal = count;
  }
  return ordinal;
}

// Widens in place, so the extent must already hold valid corners.
void ExtendExtent(const Extent& r, Extent& extent) {
  extent.xmin = std::min(extent.xmin, r.xmin);
  extent.ymin = std::min(extent.ymin, r.ymin);
  extent.xmax = std::max(extent.xmax, r.xmax);
  extent.ymax = std::max(extent.ymax, r.ymax);
}

Extent CouponABLeft(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax) {
  (void)w, (void)xmax, (void)ymax;
  const double g = r.AreaGap, half = r.AreaWidth / 2.0;
  const int32_t l = CouponABLong(g_cam.CouponPadSize), s = CouponABShort(g_cam.CouponPadSize);
  // Centres the coupon on the middle of the band left of the frame, a quarter of the height up.
  // With xmin 0, gap 500,000, band 2,000,000 and short side 2,654,000, x is -500,000 - 1,000,000 -
  // 1,327,000 = -2,827,000 before the shift.
  return Body(Sum(int64_t{Nearest(xmin - g - half - s / 2.0)} + r.CouponABLeftShiftX),
              Sum(int64_t{Nearest(ymin + h / 4.0 - l / 2.0)} + r.CouponABLeftShiftY), s, l);
}

Extent CouponABTop(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                   int32_t ymax) {
  (void)h, (void)xmin, (void)ymin;
  const double g = r.AreaGap, half = r.AreaWidth / 2.0;
  const int32_t l = CouponABLong(g_cam.CouponPadSize), s = CouponABShort(g_cam.CouponPadSize);
  // The long side is horizontal here, so l and s change places. The coupon is centred on the band
  // above the frame, a quarter of the width in from the right.
  return Body(Sum(int64_t{Nearest(xmax - w / 4.0 - l / 2.0)} + r.CouponABTopShiftX),
              Sum(int64_t{Nearest(ymax + g + half - s / 2.0)} + r.CouponABTopShiftY), l, s);
}

Extent CouponG(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
               int32_t ymax) {
  (void)h, (void)ymin, (void)xmax;
  const double g = r.AreaGap, half = r.AreaWidth / 2.0;
  // The subtracted values are half of the fixed size 2,667,000 by 1,397,000, which centres the
  // coupon a quarter of the width in from the left.
  return Body(Sum(int64_t{Nearest(xmin + w / 4.0 - 1333500)} + r.CouponGShiftX),
              Sum(int64_t{Nearest(ymax + g + half - 698500)} + r.CouponGShiftY), 2667000, 1397000);
}

Extent CouponE(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
               int32_t ymax) {
  (void)h, (void)xmin, (void)ymax;
  const int32_t n = CopperLayerCount();
  // Grows by 250,000 per layer, the pad spacing in CouponEPads: four layers give 2,600,000.
  const int32_t width = n * 250000 + 600000 + 1000000;
  const double g = r.AreaGap, half = r.AreaWidth / 2.0;
  return Body(Sum(int64_t{Nearest(xmax - w / 4.0 - width / 2.0)} + r.CouponEShiftX),
              Sum(int64_t{Nearest(ymin - g - half - 565000)} + r.CouponEShiftY), width, 1130000);
}

// Targets 0 and 1 are top and bottom left, 2 and 3 top and bottom right. A positive AlignShiftX
// moves both sides inwards, whereas a positive AlignShiftY moves them away from the frame. With
// xmin 0, gap 500,000 and no shift, the left places have x = -50,000.
CamPoint AlignTargetPlace(const CamExtrasRecord& r, int32_t target, int32_t xmin, int32_t ymin, int32_t xmax,
                          int32_t ymax) {
  const int64_t g = r.AreaGap;
  const bool right = target == 2 || target == 3, top = target == 0 || target == 2;
  const int64_t x =
      right ? int64_t{xmax} - 450000 + g - r.AlignShiftX : int64_t{xmin} + 450000 - g + r.AlignShiftX;
  const int64_t y =
      top ? int64_t{ymax} + g + 450000 + r.AlignShiftY : int64_t{ymin} - g - 450000 - r.AlignShiftY;
  return {Sum(x), Sum(y)};
}

CamPoint PinTargetPlace(const CamExtrasRecord& r, int32_t target, int32_t w, int32_t h, int32_t xmin,
                        int32_t ymin, int32_t xmax, int32_t ymax) {
  // From the frame's edge to the middle of the band; a positive PinShiftXY pushes the places
  // further out.
  const int64_t reach = int64_t{Nearest(r.AreaWidth / 2.0 + r.AreaGap)} + r.PinShiftXY;
  const int32_t left = Sum(xmin - reach), right = Sum(xmax + reach);
  const int32_t bottom = Sum(ymin - reach), top = Sum(ymax + reach);
  const int32_t centreX = Nearest(xmin + w / 2.0), centreY = Nearest(ymin + h / 2.0);
  switch (target) {
    case 0: return {left, top};
    case 1: return {left, bottom};
    case 2: return {right, top};
    case 3: return {right, bottom};
    case 4: return {left, centreY};
    case 5: return {centreX, top};
    case 6: return {centreX, bottom};
    case 7: return {right, centreY};
    // Target 8 is a second one on the right side, a quarter of the height up.
    default: return {right, Nearest(ymin + h / 4.0)};
  }
}

std::vector<CamPoint> PunchHolePlaces(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin,
                                      int32_t ymin, int32_t xmax, int32_t ymax) {
  std::vector<CamPoint> places;
  for (int32_t t = 0; t < 9; ++t) {
    if ((r.PinTargetFlags >> t) & 1) places.push_back(PinTargetPlace(r, t, w, h, xmin, ymin, xmax, ymax));
  }
  return places;
}

// Gives two blocks of 3 by 3 pad centres, k choosing the block along the long side. Pad (k, row,
// c) stands at index 9k + 3row + c, the same for both coupons, since `top` merely swaps the axes
// of the result.
std::array<CamPoint, 18> CouponABPads(const Extent& body, bool top) {
  const int32_t p = g_cam.CouponPadSize;
  const int64_t pitch = int64_t{p} + 100000;
  // The distance between the two blocks. For p = 600,000 it is (5,716,000 - 150,000) / 2 =
  // 2,783,000, while the pads within a block are 700,000 apart.
  const double halfStep = (CouponABLong(p) - 150000.0) / 2;
  // Across the coupon's short side (columns) and along its long side (rows).
  const double across0 = (top ? body.ymin : body.xmin) + 327000.0 + p / 2.0;
  const double along0 = (top ? body.xmin : body.ymin) + 454000.0 + p / 2.0;
  std::array<CamPoint, 18> pads;
  for (int32_t k = 0; k < 2; ++k) {
    for (int32_t row = 0; row < 3; ++row) {
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t across = Sum(Nearest(across0) + c * pitch);
        const int32_t along = Sum(Nearest(along0 + k * halfStep) + row * pitch);
        pads[static_cast<size_t>(9 * k + 3 * row + c)] =
            top ? CamPoint{along, across} : CamPoint{across, along};
      }
    }
  }
  return pads;
}

// Adds a pair of pads per artwork layer, the lower at index 2i and the upper at 2i + 1. In a body
// 1,130,000 high both keep 300,000 from the nearer edge.
std::vector<CamPoint> CouponEPads(const Extent& body) {
  std::vector<CamPoint> pads;
  const int32_t n = CopperLayerCount();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = Sum(int64_t{body.xmin} + 300000 + 250000LL * i);
    pads.push_back({x, Sum(int64_t{body.ymin} + 300000)});
    pads.push_back({x, Sum(int64_t{body.ymin} + 830000)});
  }
  return pads;
}

void GetCamExtrasExtent(Extent& extent, int32_t& leftMargin, int32_t& bottomMargin, const CamExtrasRecord& r,
                        int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  // Starting from the frame means the extent can only grow, so for xmin and ymin within it the two
  // margins are not negative.
  extent = {xmin, ymin, xmax, ymax};
  const int64_t g = r.AreaGap;
  if (r.AreaFlags != 0) {
    // The band counts with its full width here, while the coupons and pin targets are placed from
    // its middle.
    const int64_t out = g + r.AreaWidth;
    ExtendExtent({Sum(xmin - out), Sum(ymin - out), Sum(xmax + out), Sum(ymax + out)}, extent);
  }
  // The squares of every target place count, whichever targets are on.
  if (r.AlignTargetFlags != 0) {
    for (int32_t t = 0; t < 4; ++t)
      ExtendExtent(TargetSquare(AlignTargetPlace(r, t, xmin, ymin, xmax, ymax)), extent);
  }
  if (r.PinTargetFlags != 0) {
    for (int32_t t = 0; t < 9; ++t) {
      ExtendExtent(TargetSquare(PinTargetPlace(r, t, w, h, xmin, ymin, xmax, ymax)), extent);
    }
  }
  // The coupon bits are 1 for the two AB coupons, 2 for G and 4 for E.
  if ((r.CouponFlags & 1) != 0) {
    ExtendExtent(CouponABLeft(r, w, h, xmin, ymin, xmax, ymax), extent);
    ExtendExtent(CouponABTop(r, w, h, xmin, ymin, xmax, ymax), extent);
  }
  if ((r.CouponFlags & 2) != 0) ExtendExtent(CouponG(r, w, h, xmin, ymin, xmax, ymax), extent);
  if ((r.CouponFlags & 4) != 0) ExtendExtent(CouponE(r, w, h, xmin, ymin, xmax, ymax), extent);
  // The margins tell how far the extras reach beyond the frame's left and lower edges, 0 where
  // nothing sticks out.
  leftMargin = Sum(int64_t{xmin} - extent.xmin);
  bottomMargin = Sum(int64_t{ymin} - extent.ymin);
}

}  // namespace layps
