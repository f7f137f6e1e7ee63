// The connection router's module state: the modes and layer choices the
// shape routines read, the side lists of the last conflict classification,
// the clearance profile of the segment being legalised and the stepped
// detour being built. Valid for one engine call; overwritten by the next.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/work_buffers.h"

namespace lrt {

// One interval of the clearance profile; links are item indices, 0 none.
struct ProfileItem {
  int32_t alongStart, alongEnd;
  int32_t leftConflict, leftLimit;
  int32_t rightConflict, rightLimit;
  int32_t next, prev;
};
constexpr int32_t kProfileItems = 500;

// The probe of a push, filled by the caller before the conflicts in front of
// it are resolved: the line from (x0, y0) to (x1, y1), its width, the kind
// word (bits 0-2 the push direction, bits 3-7 the layer), how far beyond the
// line it reaches, and the search distance and clearance of the last try.
struct PushProbe {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int32_t width = 2540;
  int32_t kind = 0;
  int32_t lineDirection = 0;
  int32_t depth = 0;
  int32_t searchDistance = 0;
  int32_t workingClearance = 0;
};

struct RouterState {
  int32_t currentNet = 0, currentPin = 0;
  bool axisRule = true;
  int32_t forcedLayer = 0;  // 0 any; 2..29 only that layer; +30 with the other axis
  int32_t firstLegLayer = 0, secondLegLayer = 0;
  bool commitMode = false, testMode = false;
  bool preferSide = false;
  bool optimisation = false;
  int64_t referenceCost = 0;
  // A command at a board point runs: no test pass follows it, so the paths
  // its pushes move must keep the clearance from all copper.
  bool singleCommand = false;
  int32_t escapeMargin = 508000;

  // Classification of the layer conflict buffer against one segment.
  int32_t rightHead = 0, leftHead = 0, startSlot = 0, endSlot = 0;

  // Legalisation.
  int32_t workingClearance = 0;
  ProfileItem profile[kProfileItems + 1] = {};
  int32_t profileCount = 0, profileFirst = 0;
  int32_t bandFloor = 0, bandCeiling = 0, profileEnd = 0;
  int32_t lastVertex = 0, lastAlong = 0, lastAcross = 0;
  int32_t detourStart = 0, detourEnd = 0, detourDirection = 0, detourHead = 0, detourTail = 0;

  bool cleanupChanged = false;
  // Fingerprints of the paths at the start of the current run of clean-up
  // cycles and after each cycle of it.
  std::vector<uint64_t> cleanupStates;

  PushProbe push;

  // The points and cost of the candidate a shape routine accepted last.
  std::vector<PointEntry> accepted;
  int64_t acceptedCost = 0;
};

}  // namespace lrt
