#include "layout/data/nets.h"

#include "platform/kernel.h"

namespace layed {

NetBuffers& NetData() {
  static NetBuffers buffers;
  return buffers;
}

bool ReleaseNodeId(int32_t nodeMap, int32_t node) { return AddToHeap(nodeMap, node, KRN_HEAP_NODES) != 0; }

void FindNetByName(int32_t& error, int32_t& netId, const std::string& name) {
  netId = OM_FindName(DB_NetMap(), name.c_str());
  if (netId < 0) netId = 0;
  error = netId > 0 ? 0 : 1;
}

}  // namespace layed
