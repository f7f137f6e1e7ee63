// The drill holes of the CAM extras: a punch hole at each locating-pin
// target and the holes of coupons AB and E, added once per film to the
// NC-drill database.
#pragma once

#include <cstdint>

namespace layps {

// The panel rectangle: width, height and its corners.
void AddTargetHoles(int32_t pinTargetFlags, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax);
void AddCouponHoles(int32_t couponFlags, int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax);

}  // namespace layps
