// The artwork net test: the copper of a reference net checked on the drawn
// artwork, whose region under the user's click the connectivity check
// flooded pure red. The connectivity test lists the net's unconnected nodes
// and its pads cut off from the flooded plane and reports how the net falls
// apart; the shortcut test lists the points of other nets on red copper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layps {

// One finding; entry 0 of the list names the test ("IN" or "EX").
struct NetTestResultEntry {
  std::string name;         // "component,pin", "VIA" or "BPOINT"
  std::string description;  // what and where, from a blank
  int32_t x = 0, y = 0;     // y not negated
};
std::vector<NetTestResultEntry>& NetTestResultList();
// The connectivity test's fault report, lines ended by CR LF; "" for none.
std::string& NetTestReportText();

// The pixel at the point is pure red.
bool IsFloodedPoint(int32_t bitmap, int32_t x, int32_t y);

// Both write the main window's message line (start and verdict), leave no
// node or net mark behind and keep nothing but the two results above.
void TestArtworkConnectivity(int32_t artworkIndex, int32_t net, int32_t bitmap);
void TestArtworkShortcuts(int32_t artworkIndex, int32_t net, int32_t bitmap);

}  // namespace layps
