// The editor's records and shared buffers of nets and nodes (one node with
// its names resolved, the node list with its node numbers, the net text),
// and the everyday operations on nets and nodes: lookups, asking for and
// picking a net or node, pin nodes with their schematic side, a new
// component's supply nets, and the node and net lists of the nets mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_records.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

struct ComponentInfoRecord;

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
  // Net ids 1..n, element 0 left empty.
  std::vector<int32_t> netList{0};
  // Lines separated by CR LF.
  std::string netText;

  int32_t NodeCount() const { return static_cast<int32_t>(nodeList.size()) - 1; }
  void ClearNodes() {
    nodeList.assign(1, NodeRecord{});
    nodeIndexList.assign(1, 0);
  }
};
NetBuffers& NetData();

inline bool HasLayoutSide(const NodeRecord& n) { return n.layoutComponentId != 0 && n.layoutEntry != 0; }
inline bool HasSchematicSide(const NodeRecord& n) { return n.schComponentId != 0 && n.schEntry != 0; }

// Calls f(node) for the net's nodes whose status under mask equals value, in
// node-map order ((0, 0): every node).
template <typename F>
void ForEachNetNode(int32_t netId, int32_t value, int32_t mask, F f) {
  const int32_t nodes = N_NodeMap(netId);
  int32_t cursor = OM_GetFirst(nodes);
  for (int32_t node = OM_SearchMask(nodes, cursor, value, mask); node != 0;
       node = OM_SearchMask(nodes, cursor, value, mask))
    f(node);
}

// Lookups: error 0 when found, else 1.
void FindNetByName(int32_t& error, int32_t& netId, const std::string& name);
void FindBusByName(int32_t& error, int32_t& busId, const std::string& name);
// The node and net of a pin in view 0 or 1 (other views leave the view);
// the node view is 0 afterwards.
void FindPinNet(int32_t& error, int32_t view, int32_t componentId, int32_t entry, int32_t& netId,
                std::string& netName, int32_t& node);
// Sets error 1 only when the net cannot be read.
void ReadNetAndNode(int32_t& error, int32_t netId, std::string& netName, int32_t node, NetRecord& net,
                    NodeRecord& nodeRecord);
void ReadNodeInfo(int32_t netId, int32_t node, const NetRecord& net, const NodeRecord& nodeRecord,
                  NodeInfoRecord& info);

void AskForNet(int32_t& error, const std::string& promptDetail, int32_t& netId, std::string& name,
               int32_t node, NetRecord& net, NodeRecord& nodeRecord);
void PickNodeAt(int32_t& error, int32_t x, int32_t y, int32_t& netId, std::string& netName, int32_t& node,
                NetRecord& net, NodeRecord& nodeRecord);
void PickNetAt(int32_t& error, int32_t x, int32_t y, int32_t& netId, std::string& netName, int32_t& node,
               NetRecord& net, NodeRecord& nodeRecord);
void PickPinIntoList(int32_t& error, int32_t freePinOnly, int32_t x, int32_t y);

int32_t NewNodeId();
// Deletes a node and gives its number back to the node heap; false when the
// kernel refuses.
bool ReleaseNodeId(int32_t nodeMap, int32_t node);
void CreatePinNode(int32_t& error, int32_t componentId, int32_t entry, int32_t netId, int32_t& node);
// A new or changed component's supply pins get their (named power) nets and
// the nodes of its gates' pins both sides; failures are reported (35, 34)
// and the component stays.
void CreateComponentNodes(int32_t& error, const ComponentInfoRecord& info);
void RelinkGateNodes(int32_t schComponentId);

void ListNetNodes(int32_t& schematicOnly, int32_t netId, int32_t& nodeScratch);
void ListMarkedNets(int32_t mask);
int32_t FindNearestNode(int32_t view, int32_t netId, int32_t value, int32_t mask, int32_t x, int32_t y,
                        int32_t& nodeX, int32_t& nodeY);

}  // namespace layed
