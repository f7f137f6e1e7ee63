// The editor's records and shared buffers of nets and nodes: one node with
// its names resolved, the node list with its node numbers, and the net text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

struct NodeInfoRecord {
  int32_t nodeIndex = 0;
  int32_t nodeStatus = 0;
  int32_t netId = 0;
  rt::FixedStr<15> netName;
  int32_t schComponentId = 0;
  rt::FixedStr<15> schComponentName;
  int32_t schEntry = 0;
  rt::FixedStr<15> schPinName;
  int32_t gateNumber = 0;
  int32_t layoutComponentId = 0;
  rt::FixedStr<15> layoutComponentName;
  int32_t layoutEntry = 0;
};

struct NetBuffers {
  // Elements 1..n in use, element 0 left empty; nodeIndexList[i] is the node
  // number of nodeList[i] where a filler sets it.
  std::vector<NodeRecord> nodeList{NodeRecord{}};
  std::vector<int32_t> nodeIndexList{0};
  // Lines separated by CR LF.
  std::string netText;

  int32_t NodeCount() const { return static_cast<int32_t>(nodeList.size()) - 1; }
};
NetBuffers& NetData();

// Deletes a node and gives its number back to the node heap; false when the
// kernel refuses.
bool ReleaseNodeId(int32_t nodeMap, int32_t node);

// The net of that name; error 1 when there is none.
void FindNetByName(int32_t& error, int32_t& netId, const std::string& name);

}  // namespace layed
