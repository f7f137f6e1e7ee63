/*
 * Works out the rectangle covered by all step copies and enters the holes of pin targets and
 * coupons in the drill database. The two adding functions take a panel rectangle and flags from
 * their caller, compute the places from the shared CAM extras record and add one hole per place.
 */
#include "post/drill/target_holes.h"

#include <algorithm>

#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/services/output_constants.h"

namespace layps {

StepPanel StepCopyPanel() {
  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  const StepAndRepeat& st = StepRepeat();
  // The board is there once even when no copies are set.
  const double across = std::max(1, st.copiesX), up = std::max(1, st.copiesY);
  StepPanel p;
  // The step is the gap between copies, not their pitch: three copies of a 5000 wide board with a
  // step of 1000 give 2 x 1000 + 3 x 5000 = 17000. The sum is formed in double and clamped
  // afterwards, so it cannot overflow 32 bits on the way.
  p.w = rt::ClampLng((across - 1) * st.stepXUnits + across * b.boardWidth);
  p.h = rt::ClampLng((up - 1) * st.stepYUnits + up * b.boardHeight);
  p.xmin = b.boardFrame[0];
  p.ymin = b.boardFrame[1];
  p.xmax = rt::ClampLng(static_cast<double>(p.xmin) + p.w);
  p.ymax = rt::ClampLng(static_cast<double>(p.ymin) + p.h);
  return p;
}

void AddTargetHoles(int32_t pinTargetFlags, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax) {
  // A copy, so that the caller's flags replace the stored ones for this call only.
  CamExtrasRecord r = CamExtras().record;
  r.PinTargetFlags = pinTargetFlags;
  for (const CamPoint& p : PunchHolePlaces(r, w, h, xmin, ymin, xmax, ymax))
    AddDrillHole(0, r.PunchHoleDiameter, 1, p.x, p.y, "PTARGET");
}

void AddCouponHoles(int32_t couponFlags, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax) {
  const CamExtrasRecord& r = CamExtras().record;
  if ((couponFlags & 1) != 0) {
    const Extent bodies[] = {CouponABLeft(r, w, h, xmin, ymin, xmax, ymax),
                             CouponABTop(r, w, h, xmin, ymin, xmax, ymax)};
    for (int32_t i = 0; i < 2; ++i) {
      for (const CamPoint& p : CouponABPads(bodies[i], i == 1))
        AddDrillHole(0, CamExtras().CouponDrillSize, 1, p.x, p.y, "COUPON 'AB'");
    }
  }
  if ((couponFlags & 4) != 0) {
    for (const CamPoint& p : CouponEPads(CouponE(r, w, h, xmin, ymin, xmax, ymax)))
      AddDrillHole(0, kCouponEHole, 1, p.x, p.y, "COUPON 'E'");
  }
}

}  // namespace layps
