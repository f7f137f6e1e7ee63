// The artwork net test as the connectivity check calls it: the reference net
// chosen in POSTSNET, the probes of the flooded bitmap for unconnected nodes
// and shortcuts, and the result window POSTUCND.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layps {

// One result point with its node description.
struct NetTestResult {
  std::string node, detail;
  int32_t x = 0, y = 0;
};
struct NetTestResults {
  std::vector<NetTestResult> points;
  std::string shortcutNet;  // the shortcut test's net text
  int32_t selectedX = 0, selectedY = 0;
  bool selected = false;  // the result window's selected point
};
NetTestResults& NetTestResultList();

// The probes of the connectivity bitmap after a pour region of `net` was
// flooded red (black copper on white): the unconnects test lists each node
// of `net` whose pixel is copper the flood did not reach; the shortcuts test
// names, ", " between them, the other nets with a node on red copper. A node
// whose pixel is white has no copper on this film and is not probed.
void TestArtworkConnectivity(int32_t bitmap, int32_t net);
void TestArtworkShortcuts(int32_t bitmap, int32_t net);

// The result window.
bool IsNetTestWindowShown();
void ShowNetTestWindow(bool refillOnActivation);
void CloseNetTestWindow();

}  // namespace layps
