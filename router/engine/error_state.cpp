#include "router/engine/engine.h"

namespace lrt {

int32_t Fail(int32_t location, uint32_t reason) {
  Ctx().error = ErrorState{location, reason};
  return 0;
}

int32_t FailReason(uint32_t reason) {
  Ctx().error.reason = reason;
  return 0;
}

int32_t IsFatalReason() {
  const uint32_t r = Ctx().error.reason;
  if (r == kReasonCrossesSegment || (r >= kReasonNoPathFirst && r <= kReasonNoPathLast)) return 0;
  return 1;
}

int32_t ClearNonFatalError() {
  ErrorState& s = Ctx().error;
  if (s.reason == kReasonVertexStoreFull || s.reason == kReasonBListEmpty) return 0;
  s = ErrorState{};
  return 1;
}

}  // namespace lrt
