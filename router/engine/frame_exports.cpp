// The frame exports: closing the board, freeing the pass buffers, the error
// state and the table queries.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/net_rows.h"

using namespace lrt;

namespace {

// The two pool queries report this fixed figure while the grid's pools are allocated and 0
// otherwise; it is not measured from the pools.
constexpr int32_t kPoolBytes = 512000;

int32_t Bytes(std::size_t b) { return static_cast<int32_t>(b); }

// The node the preload's last copper search started at, or 0.
const NodeEntry* SearchStartNode() {
  const Engine& e = Ctx();
  // The index is tested before it is used, so that a start of 0 gives null and the queries below
  // answer 0.
  return e.nodes.Has(e.searchStart) ? &e.nodes[e.searchStart] : nullptr;
}

int32_t WriteSizeQuery(int32_t* bytes, int32_t value) {
  // The result tells whether the value was written, so a size of 0 still returns 1.
  if (!bytes) return 0;
  *bytes = value;
  return 1;
}

int32_t WriteZeroPair(int32_t* count, int32_t* bytes) {
  // Both pointers are tested before either is written, so a refused call changes neither.
  if (!count || !bytes) return 0;
  *count = 0;
  *bytes = 0;
  return 1;
}

}  // namespace

int32_t LRT_DBaseClose(int32_t keep) {
  return Guard("LRT_DBaseClose", [&] {
    // The nets' settings are copied into the rows before the tables go.
    if (keep) InitAllNetsToBuffer(Ctx());
    Ctx().CloseBoard(keep != 0);
    return 1;
  });
}

int32_t LRT_CloseTempBuffer() {
  return Guard("LRT_CloseTempBuffer", [] {
    // Only the work and conflict buffers go; the board is not closed here.
    Engine& e = Ctx();
    e.work.FreeRouteWorkBuffers();
    e.conflicts.FreeConflictBuffers();
    return 1;
  });
}

int32_t LRT_FreeRouteBuffers() { return LRT_CloseTempBuffer(); }

int32_t LRT_GetError(int32_t* location, int32_t* reason) {
  // The state is read and not cleared, so repeated calls give the same answer; either pointer may
  // be null.
  const ErrorState& s = Ctx().error;
  if (location) *location = s.location;
  if (reason) *reason = static_cast<int32_t>(s.reason);
  return s.location;
}

// Takes the reason first and the location second, the reverse of LRT_GetError; both have the same
// type, so the compiler does not catch a swap.
int32_t LRT_GetNumberErrors(int32_t* reason, int32_t* location) { return LRT_GetError(location, reason); }

int32_t LRT_GetNetName(int32_t* net) {
  if (!net) return 0;
  const NodeEntry* n = SearchStartNode();
  *net = n ? n->net : 0;
  // A node whose net is 0 still returns 1, which tells it from having no start node.
  return n ? 1 : 0;
}

int32_t LRT_GetCompName(int32_t* component) {
  if (!component) return 0;
  const NodeEntry* n = SearchStartNode();
  *component = n ? n->component : 0;
  return n ? 1 : 0;
}

int32_t LRT_GetPinNum(int32_t* pinNumber) {
  if (!pinNumber) return 0;
  const NodeEntry* n = SearchStartNode();
  *pinNumber = n ? n->pinNumber : 0;
  // Returns the number itself, so 0 stands for a null pointer, no start node or a pin number of 0.
  return *pinNumber;
}

int32_t LRT_GetMergeNetName(int32_t* net1, int32_t* net2) {
  const Engine& e = Ctx();
  if (net1) *net1 = e.mergeNet1;
  if (net2) *net2 = e.mergeNet2;
  return e.mergeNet2;
}

int32_t LRT_GetErrorDetail(char* buffer, int32_t size) {
  const std::string_view detail = Ctx().error.detail;
  if (buffer && size > 0) {
    // One byte is kept for the terminator, and the test for size > 0 keeps the subtraction from
    // wrapping. A detail of 10 characters with size 4 copies 3 and returns 11.
    const std::size_t n = std::min<std::size_t>(detail.size(), static_cast<std::size_t>(size) - 1);
    detail.copy(buffer, n);
    buffer[n] = '\0';
  }
  // The size needed for the whole text, whatever was copied, so a call with a null buffer can ask
  // for it first.
  return static_cast<int32_t>(detail.size()) + 1;
}

int32_t LRT_DBaseGetBList(int32_t* bytes) {
  return WriteSizeQuery(bytes, Ctx().grid.PoolsAllocated() ? kPoolBytes : 0);
}

int32_t LRT_DBaseGetBox(int32_t* bytes) { return WriteSizeQuery(bytes, Bytes(Ctx().grid.CellBytes())); }

int32_t LRT_DBaseGetPList(int32_t* bytes) {
  return WriteSizeQuery(bytes, Ctx().grid.PoolsAllocated() ? kPoolBytes : 0);
}

int32_t LRT_DBaseGetComp(int32_t* count, int32_t* bytes) {
  if (!count || !bytes) return 0;
  const Engine& e = Ctx();
  *count = e.compCount;
  *bytes = Bytes(e.comps.Bytes());
  // Returns the byte size where the net and node queries return 1, so an empty table answers 0.
  return *bytes;
}

int32_t LRT_DBaseGetNet(int32_t* count, int32_t* pins, int32_t* bytes) {
  if (!count || !pins || !bytes) return 0;
  const Engine& e = Ctx();
  *count = e.netCount;
  *pins = e.netPins;
  *bytes = Bytes(e.nets.Bytes());
  return 1;
}

int32_t LRT_DBaseGetNode(int32_t* count, int32_t* bytes) {
  if (!count || !bytes) return 0;
  const Engine& e = Ctx();
  *count = e.nodeCount;
  *bytes = Bytes(e.nodes.Bytes());
  return 1;
}

int32_t LRT_DBaseGetPadStack(int32_t* count, int32_t* bytes) { return WriteZeroPair(count, bytes); }
int32_t LRT_DBaseGetPadStackItem(int32_t* count, int32_t* bytes) { return WriteZeroPair(count, bytes); }
int32_t LRT_DBaseGetSEntry(int32_t* count, int32_t* bytes) { return WriteZeroPair(count, bytes); }
int32_t LRT_DBaseGetSymb(int32_t* count, int32_t* bytes) { return WriteZeroPair(count, bytes); }

int32_t LRT_PrerouteMessage() { return 1; }
