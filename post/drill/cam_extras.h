// The CAM extras of a hierarchy (thieving and venting frame, alignment and
// locating-pin targets, test coupons): the record kept in the design, the
// coupon sizes taken from the design, and where each extra lies around the
// board.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace layps {

// 18 words, stored and copied whole. Lengths and shifts in database units.
#pragma pack(push, 1)
struct CamExtrasRecord {
  int32_t AreaFlags = 0;         // 1 thieving (outer layers), 2 venting (inner layers)
  int32_t AlignTargetFlags = 0;  // 1 top left, 2 bottom left, 4 top right, 8 bottom right
  int32_t PinTargetFlags = 0;    // corners 1 2 4 8, centres 0x10..0x80, 0x100 right below centre
  int32_t CouponFlags = 0;       // 1 coupon AB, 2 coupon G, 4 coupon E
  int32_t AreaWidth = 0;
  int32_t AreaGap = 0;
  int32_t PinShiftXY = 0;
  int32_t AlignShiftX = 0, AlignShiftY = 0;
  int32_t CouponABLeftShiftX = 0, CouponABLeftShiftY = 0;
  int32_t CouponABTopShiftX = 0, CouponABTopShiftY = 0;
  int32_t CouponGShiftX = 0, CouponGShiftY = 0;
  int32_t CouponEShiftX = 0, CouponEShiftY = 0;
  int32_t PunchHoleDiameter = 0;
};
#pragma pack(pop)
static_assert(sizeof(CamExtrasRecord) == 72);

struct CamExtrasState {
  CamExtrasRecord record;
  int32_t CouponPadSize = 150000;
  int32_t CouponDrillSize = 90000;
};
CamExtrasState& CamExtras();

// "PLAYER@32CAM" and the last two digits of the hierarchy number.
const char* CamExtrasObjectName();

// The least frame width and gap the dialog keeps, and the punch hole it
// gives a record without one.
inline constexpr int32_t kSmallestAreaWidth = 2400000;
inline constexpr int32_t kSmallestAreaGap = 100000;
inline constexpr int32_t kDefaultPunchHole = 320000;

// The stored record of the current hierarchy; all zero when there is none.
// Only an object of exactly 72 bytes is taken; another one is deleted. A
// negative frame width or gap (the frame over the board) or punch hole
// (another program's record, or a damaged one) is read as the dialog shows
// it.
// Nothing is read while the post-processor's design context is not that of
// the open design's current hierarchy.
void ReadCamExtrasRecord(CamExtrasRecord& record);
// Replaces the stored record; the new object is written whole before the
// old one goes, so a failed write keeps the old record. A failed write, or
// one while the design context is not the open design's, says "Save of
// PLAYER@32CAMnn failed" and changes nothing.
void WriteCamExtrasRecord(const CamExtrasRecord& record);

// The smallest drilled pad of the placed components (size, hole); 150,000
// and 90,000 when there is none.
void FindSmallestDrilledPad(int32_t& padSize, int32_t& drillSize);

// The 1-based position of `layer` among the distinct copper layers of the
// artworks (0 when none uses it), and their count.
int32_t GetArtworkLayerOrdinal(int32_t layer, int32_t& count);

struct Extent {
  int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};
void ExtendExtent(const Extent& rectangle, Extent& extent);

// The bodies of the coupons as placed around the frame (xmin..ymax, w, h).
Extent CouponABLeft(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax);
Extent CouponABTop(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                   int32_t ymax);
Extent CouponG(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
               int32_t ymax);
Extent CouponE(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
               int32_t ymax);

struct CamPoint {
  int32_t x = 0, y = 0;
};

// Where the targets lie around the frame: alignment target 0..3 and
// locating-pin target 0..8, each the target of flag bit 1 << i.
CamPoint AlignTargetPlace(const CamExtrasRecord& r, int32_t target, int32_t xmin, int32_t ymin, int32_t xmax,
                          int32_t ymax);
CamPoint PinTargetPlace(const CamExtrasRecord& r, int32_t target, int32_t w, int32_t h, int32_t xmin,
                        int32_t ymin, int32_t xmax, int32_t ymax);
// One punch hole (`PunchHoleDiameter`) at each enabled locating-pin target,
// in the order of the flag bits.
std::vector<CamPoint> PunchHolePlaces(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t xmin,
                                      int32_t ymin, int32_t xmax, int32_t ymax);

// The 18 pads of a coupon AB whose body is given (the top coupon lies on its
// side), each with a hole of CouponDrillSize: element 9k + 3r + c is column
// c and row r of half k, 0 the half lettered "B" (lower, or left), 1 "A".
std::array<CamPoint, 18> CouponABPads(const Extent& body, bool top);
// The pads of coupon E: for copper layer i of the artworks the lower pad
// (element 2i) and the upper one (2i + 1), each with a hole of 90,000.
inline constexpr int32_t kCouponEHole = 90000;
std::vector<CamPoint> CouponEPads(const Extent& body);

// The film extent of the board with the extras the record switches on, and
// the room they take left of and below the board.
void GetCamExtrasExtent(Extent& extent, int32_t& leftMargin, int32_t& bottomMargin,
                        const CamExtrasRecord& record, int32_t w, int32_t h, int32_t xmin, int32_t ymin,
                        int32_t xmax, int32_t ymax);

}  // namespace layps
