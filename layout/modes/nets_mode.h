// The Nets mode (edit mode 4): nets made from picked pins, merged, split by
// trace branch, deleted, edited as text, tested, reconnected or cleared.
// What it keeps between clicks: the picked net's record and node, the
// second net of a merge, and the name the net dialog hands back.
#pragma once

#include <cstdint>
#include <string>

#include "layout/data/nets.h"
#include "platform/kernel_records.h"

namespace layed {

struct NetsModeState {
  std::string currentNetName;  // the net dialog's edited name
  NetRecord netRecord;
  NodeRecord nodeRecord;
  NodeInfoRecord nodeInfo;
  int32_t secondNet = 0;
  std::string secondNetName;
  int32_t secondNode = 0;
  NetRecord secondNetRecord;
  NodeRecord secondNodeRecord;
};
NetsModeState& NetsMode();

// An idle click in the view at (x, y) in database units.
void NetsModeClick(int32_t& x, int32_t& y);
// A click of the net-pick states: 101 adds the pin at the point, 102 merges
// the net there into the current one.
void StepNetPickState(int32_t& x, int32_t& y);
// The third option released while a net is chosen (states 10 and 11): the
// net's schematic pages in the net page window, then the view panned to
// the node chosen there.
void ShowNetAcrossPages();
// Fills the editing core's table of the mode's operations.
void InstallNetOperations();

}  // namespace layed
