// The exports of the nets dialog, the pairs dialog and the unrouted list.
// Row numbers are the shown rows 1..count; any other number is refused.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/net_rows.h"
#include "router/engine/value_range.h"
#include "router/engine/via_types.h"

using namespace lrt;

namespace {

// Counts the line ends too. Accepted text stays below this limit, so a buffer of 16000 bytes holds
// it together with its terminating zero.
constexpr int32_t kUnroutedTextLimit = 16000;

// Runs f on the row shown k-th, inside Guard, and returns 0 when there is no such row. The row is
// the dialog's buffered copy: what f changes in it reaches the net table only through
// SaveAllNetsFromBuffer.
template <class F>
int32_t OnRow(const char* name, int32_t k, F f) {
  return Guard(name, [&] {
    NetsRow* row = ShownRow(Ctx(), k);
    return row ? f(*row) : 0;
  });
}

// A missing name becomes an empty string, so callers can pass the result to %s. On a failed read,
// name is left as it was.
bool ComponentName(int32_t component, const char*& name) {
  LayoutComponentRecord r;
  if (L_ReadComponent(component, r) != 1) return false;
  name = r.name ? r.name : "";
  return true;
}

}  // namespace

// Gives the size of the whole row table, whatever filter is active. A return of 0 means either no
// rows or a null pointer.
int32_t LRT_GetNumberOfNets(int32_t* count) {
  if (!count) return 0;
  *count = Ctx().netRowCount;
  return *count;
}

// Refills the rows from the net table, so edits not yet saved are overwritten, and shows the rows
// in table order again.
int32_t LRT_InitAllNetsToBuffer() {
  return Guard("LRT_InitAllNetsToBuffer", [] {
    InitAllNetsToBuffer(Ctx());
    return 1;
  });
}

int32_t LRT_SaveAllNetsFromBuffer() {
  return Guard("LRT_SaveAllNetsFromBuffer", [] {
    Engine& e = Ctx();
    // A refused via type does not stop the saving: the other settings, and the other nets, have
    // been written even when this returns 0.
    if (!SaveAllNetsFromBuffer(e))
      return static_cast<int32_t>(e.error.Fail(kLocParameterValues, kReasonNotViaPadStack));
    return 1;
  });
}

// An empty pattern returns 0 and leaves the shown rows and both outputs as they were. Otherwise
// the result is 1 whenever the table has rows, even if none matched, so the caller must look at
// count for the number of matches.
int32_t LRT_ReInitSelectedNets(int32_t netClass, const char* pattern, int32_t* count, int32_t* zero) {
  return Guard("LRT_ReInitSelectedNets", [&] {
    if (!pattern || !*pattern) return 0;
    const int32_t shown = ReInitSelectedNets(Ctx(), netClass, pattern);
    if (count) *count = shown;
    if (zero) *zero = 0;
    return Ctx().netRowCount > 0 ? 1 : 0;
  });
}

// Returns the bytes written with the zero: "GND" gives 4 and a nameless row 1, so 0 is left for a
// refused call.
int32_t LRT_GetNetsName(int32_t k, char* buffer) {
  return OnRow("LRT_GetNetsName", k, [&](NetsRow& row) { return buffer ? CopyName(buffer, row.name) : 0; });
}

// Each output may be null and is then left out. The enabled value is the inverse of the stored
// flag, and power receives the flag's own bit, whereas fanout is reduced to 0 or 1.
int32_t LRT_GetNetsRowData(int32_t k, char* name, int32_t* enabled, int32_t* width, int32_t* viaType,
                           int16_t* power, int16_t* fanout) {
  return OnRow("LRT_GetNetsRowData", k, [&](NetsRow& row) {
    if (name) CopyName(name, row.name);
    if (enabled) *enabled = (row.status & kNetLeftOut) ? 0 : 1;
    if (width) *width = row.width;
    if (viaType) *viaType = row.viaType;
    if (power) *power = static_cast<int16_t>(row.status & kNetPower);
    if (fanout) *fanout = (row.status & kNetFanout) ? 1 : 0;
    return 1;
  });
}

// A value of zero or more sets its bits, a negative one clears the bits of its magnitude. With
// status 6, passing 1 gives 7 and passing -4 gives 2. The negation is done in 64 bits because the
// smallest int32_t has no positive counterpart.
int32_t LRT_ChangeStatusNet(int32_t k, int32_t value) {
  return OnRow("LRT_ChangeStatusNet", k, [&](NetsRow& row) {
    if (value >= 0)
      row.status |= value;
    else
      row.status &= static_cast<int32_t>(~static_cast<uint32_t>(-int64_t{value}));
    return 1;
  });
}

int32_t LRT_ChangeWidthNet(int32_t k, int32_t width) {
  return OnRow("LRT_ChangeWidthNet", k, [&](NetsRow& row) {
    // A width outside the permitted range leaves the row unchanged; the net's name goes along to
    // identify it in the error.
    if (!CheckValues(Ctx().error, kLocParameterValues, std::string("net ") + (row.name ? row.name : "?"),
                     {{"width", width}}))
      return 0;
    row.width = width;
    return 1;
  });
}

int32_t LRT_ChangeViaNet(int32_t k, int32_t viaType) {
  return OnRow("LRT_ChangeViaNet", k, [&](NetsRow& row) {
    // A via type the design holds no via for is refused: the net keeps its own.
    Engine& e = Ctx();
    if (!IsDesignViaType(e.viaTypes, viaType))
      return static_cast<int32_t>(e.error.Fail(kLocParameterValues, kReasonNotViaPadStack));
    row.viaType = viaType;
    return 1;
  });
}

int32_t LRT_GetLayers(int32_t k, int32_t* layers) {
  return OnRow("LRT_GetLayers", k, [&](NetsRow& row) {
    if (!layers) return 0;
    // The array needs room for kLayerWords entries, one per mask bit: a mask of 12 sets entries 2
    // and 3 to 1 and the others to 0.
    for (int32_t n = 0; n < kLayerWords; ++n) layers[n] = (static_cast<uint32_t>(row.layerMask) >> n) & 1;
    return 1;
  });
}

// Replaces the whole mask. Only an entry of exactly 1 sets its bit; other nonzero values count as
// off.
int32_t LRT_SetLayers(int32_t k, const int32_t* layers) {
  return OnRow("LRT_SetLayers", k, [&](NetsRow& row) {
    if (!layers) return 0;
    uint32_t mask = 0;
    for (int32_t n = 0; n < kLayerWords; ++n)
      if (layers[n] == 1) mask |= uint32_t{1} << n;
    row.layerMask = static_cast<int32_t>(mask);
    return 1;
  });
}

// Reports the net's pins. PairAtPosition counts just those with a partner, so the last positions
// may hold no pair and LRT_GetPairsParam returns 0 for them.
int32_t LRT_GetNumberOfPairs(int32_t k, int32_t* count) {
  return OnRow("LRT_GetNumberOfPairs", k, [&](NetsRow& row) {
    if (count) *count = row.pinCount;
    return 1;
  });
}

int32_t LRT_GetPairsParam(int32_t k, int32_t position, char* component1, int32_t* pin1, char* component2,
                          int32_t* pin2, int16_t* fixed, int16_t* routed) {
  return OnRow("LRT_GetPairsParam", k, [&](NetsRow& row) {
    const Engine& e = Ctx();
    if (!component1 || !pin1 || !component2 || !pin2 || !fixed || !routed) return 0;
    if (!row.firstPin) {
      component1[0] = component2[0] = '\0';
      *pin1 = *pin2 = 0;
      *fixed = 0;
      return 1;
    }
    const int32_t pin = PairAtPosition(e, row, position);
    if (!pin || !e.nodes.Has(e.nodes[pin].partner)) return 0;
    const NodeEntry& a = e.nodes[pin];
    const NodeEntry& b = e.nodes[a.partner];
    const char *nameA = nullptr, *nameB = nullptr;
    // Both names are read before any output is written, so a failed read leaves the caller's
    // buffers untouched.
    if (!ComponentName(a.component, nameA) || !ComponentName(b.component, nameB)) return 0;
    CopyName(component1, nameA);
    CopyName(component2, nameB);
    *pin1 = a.pinNumber;
    *pin2 = b.pinNumber;
    *fixed = (a.flags & kNodeFixed) ? 1 : 0;
    *routed = a.routedPath ? 1 : 0;
    return 1;
  });
}

// Works on the node itself, not on the buffered row, so it takes effect without a save. An
// unrouted pair is left as it is, yet the call still returns 1.
int32_t LRT_SetPairsFixParam(int32_t k, int32_t position, int32_t flag) {
  return OnRow("LRT_SetPairsFixParam", k, [&](NetsRow& row) {
    Engine& e = Ctx();
    const int32_t pin = PairAtPosition(e, row, position);
    if (!pin) return 0;
    NodeEntry& n = e.nodes[pin];
    if (n.routedPath) n.flags = flag ? (n.flags | kNodeFixed) : (n.flags & ~kNodeFixed);
    return 1;
  });
}

int32_t LRT_GetUR(char* buffer) {
  return Guard("LRT_GetUR", [&] {
    Engine& e = Ctx();
    if (!buffer) return 0;
    std::string text;
    int32_t counted = 0;
    for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
      const NodeEntry& pin = e.nodes[p];
      if (pin.routedPath || !e.nodes.Has(pin.partner)) continue;
      const NodeEntry& partner = e.nodes[pin.partner];
      // The pin's own net comes first; the partner's net serves when the pin has none.
      const int32_t netId = pin.net ? pin.net : partner.net;
      if (e.nets.Has(netId) && (e.nets[netId].flags & kNetLeftOut)) continue;
      NetRecord net;
      if (N_ReadNet(netId, net) != 1)
        return static_cast<int32_t>(e.error.Fail(kLocKernelReads, kReasonReadNet));
      const char *a = "", *b = "";
      // Board copper is printed as "Copper", so no component is read for it.
      const bool copperA = (pin.flags & kNodeBoardCopper) != 0,
                 copperB = (partner.flags & kNodeBoardCopper) != 0;
      if ((!copperA && !ComponentName(pin.component, a)) ||
          (!copperB && !ComponentName(partner.component, b)))
        return static_cast<int32_t>(e.error.Fail(kLocKernelReads, kReasonReadComponent));
      char line[3 * kNameBufferBytes + 64];
      const char* name = net.name ? net.name : "";
      if (!copperA && !copperB)
        std::snprintf(line, sizeof line, "%s %s,%d - %s,%d", name, a, pin.pinNumber, b, partner.pinNumber);
      else if (!copperA)
        std::snprintf(line, sizeof line, "%s %s,%d - %s HardLink = %d", name, a, pin.pinNumber, " Copper ",
                      partner.hardLink);
      else if (!copperB)
        std::snprintf(line, sizeof line, "%s %s - %s,%d", name, "Copper", b, partner.pinNumber);
      else
        std::snprintf(line, sizeof line, "%s %s HardLink = %d - %s HardLink = %d", name, "Copper",
                      pin.hardLink, "Copper", partner.hardLink);
      counted += static_cast<int32_t>(std::strlen(line)) + 2;
      // Stops before the line that would reach the limit, so the list ends with a whole line: at
      // 15990 bytes, a line of 18 plus its line end would make 16012 and is dropped.
      if (counted >= kUnroutedTextLimit) break;
      text += line;
      text += "\r\n";
    }
    // The text is built aside and copied once, so an earlier error return leaves the buffer
    // unchanged.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
  });
}
