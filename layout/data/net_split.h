// Splitting a net in two: the chosen nodes (mark 0x80) and one copper branch
// go to a new net, the schematic wires follow their nodes (by a vote where
// they end on both sides, through junctions otherwise) and are cut off where
// they would join the two nets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layed {

struct BranchGroupEntry {
  int32_t pending = 0;
  int32_t wireId = 0;
  int32_t reserved = 0;
  int32_t group = 0;
};
struct BranchEndEntry {
  int32_t kind = 0;   // 2 node end, 4 junction end
  int32_t refId = 0;  // node number or junction id
  int32_t group = 0;
  int32_t wireId = 0;
};
struct BranchGroups {
  std::vector<BranchGroupEntry> groupList{BranchGroupEntry{}};  // element 0 unused
  std::vector<BranchEndEntry> endList{BranchEndEntry{}};        // element 0 unused
  int32_t groupCount = 0;
};
BranchGroups& Branches();

void GroupNetBranches(int32_t& error, int32_t netId);
void CollectBranchEnds(int32_t wireId, int32_t& count, int32_t group);
void MarkBranchNodes(int32_t mask);
// traceList: the net test's trace list, 48-byte entries whose word 0 is the
// branch number and word 3 the trace id (element 0 unused).
void SplitNet(int32_t& error, int32_t netId, int32_t& newNetId, const std::string& newNetName,
              int32_t branchNumber, const std::vector<std::vector<uint8_t>>& traceList);

}  // namespace layed
