// Angles in 1/1000 degree.
#include "platform/kernel.h"

extern "C" {

int32_t G_AngleAdj(int32_t angle) {
  // The remainder keeps the sign of angle, so a negative one needs a turn added: -90000 becomes
  // 270000.
  int32_t a = angle % 360000;
  if (a < 0) a += 360000;
  return a;
}

int32_t G_ArcNormalize(int32_t& start, int32_t& sweep) {
  // 64 bits hold start plus sweep and the negated lowest sweep, which can overflow 32.
  int64_t s = start;
  int64_t w = sweep;
  if (w < 0) {
    s += w;
    w = -w;
  }
  if (w > 360000) w = 360000;
  int64_t a = s % 360000;
  if (a < 0) a += 360000;
  start = static_cast<int32_t>(a);
  sweep = static_cast<int32_t>(w);
  return 1;
}

}  // extern "C"
