/*
 * Records failure codes and judges from them alone whether a run must stop, a push was merely
 * refused, or the error may be cleared.
 */
#include "router/engine/error_state.h"

namespace lrt {

bool ErrorState::Fail(int32_t newLocation, uint32_t newReason) {
  location = newLocation;
  reason = newReason;
  // An old detail must not be read together with the new codes.
  detail[0] = '\0';
  return false;
}

bool ErrorState::FailReason(uint32_t newReason) {
  reason = newReason;
  return false;
}

bool ErrorState::IsFatalReason() const {
  return !(reason == kReasonCrossesSegment || (reason >= kReasonNoPathFirst && reason <= kReasonNoPathLast));
}

bool ErrorState::IsPushRefusal() const {
  return location == kLocPushPlan && (reason == kReasonPushPad || reason == kReasonPushOutline ||
                                      reason == kReasonPushFixed || reason == kReasonPushTooFar);
}

bool ErrorState::ClearNonFatalError() {
  // These two reasons survive, so later steps still see them.
  if (reason == kReasonVertexStoreFull || reason == kReasonBListEmpty) return false;
  *this = ErrorState{};
  return true;
}

}  // namespace lrt
