/*
 * Reorders the hole list of the drill database in place by position alone; a hole's patch and
 * diameter play no part. OptimiseDrillPath picks the method from the settings, and both orderings
 * report progress and test for Cancel as they go. The serpentine is built from SortHolesByAxis,
 * once over the whole range and then once for each run of equal coordinates.
 */
#include "post/drill/drill_path.h"

#include <algorithm>

#include "frame/messages.h"
#include "frame/window_services.h"
#include "platform/runtime/win32/screen.h"
#include "post/drill/nearest_hole_index.h"
#include "post/services/output_constants.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {
int32_t Coordinate(const DrillHoleRecord& h, int32_t axis) { return axis == 0 ? h.X : h.Y; }
}  // namespace

void OptimiseDrillPath() {
  const DrillSettings& s = OutputSettings().drill;
  if (s.OptType != 1 && s.OptType != 2) return;
  const OutputCodeTables& t = CodeTables();
  std::string text =
      frame::GetMessageText("Optimalization: ", "15318") + t.drillSortName[s.OptType == 1 ? 1 : 2];
  if (s.OptType == 2) text += t.drillAxisName[s.OptAxis == 1 ? 1 : 0];
  ShowDrillAction(text);
  std::vector<DrillHoleRecord>& holes = DrillDatabase().holes;
  // Element 0 is a placeholder, so the real holes are 1..n.
  const int32_t n = static_cast<int32_t>(holes.size()) - 1;
  if (n < 1) return;
  rt::Screen().SetMousePointer(frame::kHourglass);
  if (s.OptType == 1) {
    OrderHolesNearestNeighbour(holes, 1, n);
  } else {
    SortHolesSerpentine(holes, s.OptAxis == 1 ? 1 : 0, 1, n);
  }
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

// The nearest remaining hole is always taken, however far: distances are
// 64-bit, so no limit leaves a step without a choice. Each step swaps the
// chosen hole into place, and of equally near holes takes the one listed
// first, so the order is the one a scan of the rest of the list finds.
void OrderHolesNearestNeighbour(std::vector<DrillHoleRecord>& holes, int32_t first, int32_t last) {
  if (first >= last) return;
  // Hole `first` stays where it is as the start of the path, so the index begins one after it.
  NearestHoleIndex rest(holes, first + 1, last);
  for (int32_t i = first; i < last; ++i) {
    ShowDrillPercent(i, last);
    if (DrillCancelled()) return;
    const DrillHoleRecord& current = holes[static_cast<size_t>(i)];
    const int32_t chosen = rest.Nearest(current.X, current.Y);
    rest.Remove(chosen);
    // The swap below carries the hole of slot i + 1 to slot `chosen`, so the index must follow:
    // with i = 1 and chosen = 5, hole 2 is from then on found as 5.
    if (chosen != i + 1) rest.Move(i + 1, chosen);
    std::swap(holes[static_cast<size_t>(i) + 1], holes[static_cast<size_t>(chosen)]);
  }
}

void SortHolesByAxis(std::vector<DrillHoleRecord>& holes, int32_t direction, int32_t axis, int32_t first,
                     int32_t last) {
  if (first >= last || DrillCancelled()) return;
  auto begin = holes.begin() + first;
  auto end = holes.begin() + last + 1;
  if (direction == 0) {
    std::stable_sort(begin, end, [axis](const DrillHoleRecord& a, const DrillHoleRecord& b) {
      return Coordinate(a, axis) < Coordinate(b, axis);
    });
  } else {
    std::stable_sort(begin, end, [axis](const DrillHoleRecord& a, const DrillHoleRecord& b) {
      return Coordinate(a, axis) > Coordinate(b, axis);
    });
  }
}

void SortHolesSerpentine(std::vector<DrillHoleRecord>& holes, int32_t axis, int32_t first, int32_t last) {
  const int32_t other = axis == 0 ? 1 : 0;
  SortHolesByAxis(holes, 0, axis, first, last);
  // Toggled before its first use, so the first run goes up and the second down: (0,5) (0,1) (2,1)
  // (2,5) over X becomes (0,1) (0,5) (2,5) (2,1).
  int32_t flag = 1;
  int32_t s = first;
  while (s <= last && !DrillCancelled()) {
    int32_t end = s;
    // A run takes in exactly equal coordinates; a difference of one unit starts a new one.
    const int32_t key = Coordinate(holes[static_cast<size_t>(s)], axis);
    while (end < last && Coordinate(holes[static_cast<size_t>(end) + 1], axis) == key) ++end;
    flag = flag == 0 ? 1 : 0;
    ShowDrillPercent(s, last);
    SortHolesByAxis(holes, flag, other, s, end);
    s = end + 1;
  }
}

}  // namespace layps
