#include "layout/data/nets.h"

#include "platform/kernel.h"

namespace layed {

NetBuffers& NetData() {
  static NetBuffers buffers;
  return buffers;
}

bool ReleaseNodeId(int32_t nodeMap, int32_t node) { return AddToHeap(nodeMap, node, KRN_HEAP_NODES) != 0; }

}  // namespace layed
