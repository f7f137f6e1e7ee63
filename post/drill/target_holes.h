// The drill holes of the CAM extras: a punch hole at each locating-pin
// target and the holes of coupons AB and E, added once per film to the
// NC-drill database.
#pragma once

#include <cstdint>

namespace layps {

// The board frame widened to all step copies: width (StepX - 1) x DistX +
// StepX x board width, height likewise, from the board's lower-left corner.
struct StepPanel {
  int32_t w = 0, h = 0, xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};
StepPanel StepCopyPanel();

// The panel rectangle: width, height and its corners.
void AddTargetHoles(int32_t pinTargetFlags, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax);
void AddCouponHoles(int32_t couponFlags, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax);

}  // namespace layps
