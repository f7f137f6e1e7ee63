// The gate swap of the Traces mode: two gates of one type, in one layout
// component or in two of the same part, exchange their schematic gates,
// whose names, texts and net nodes follow; trace ends on the swapped pins
// follow the nodes, and arcs there are kept on their circle.
#include "layout/modes/gate_swap.h"

#include <string>
#include <vector>

#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/back_annotation.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/moved_arcs.h"
#include "layout/data/nets.h"
#include "layout/data/packaging.h"
#include "layout/data/pin_layers.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/text_blocks.h"
#include "layout/data/trace_drawing.h"
#include "layout/editing/command_state.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kSwapError = 75;
constexpr int32_t kEditMark = 256;

// The first gate, kept between the two steps.
struct GateSwapRecord {
  std::string name;
  int32_t component = 0;
  int32_t entry = 0;
  LayoutComponentRecord record;
  DeviceRecord part;
  int32_t gate = 0;
  DeviceGroupRecord group;
};
GateSwapRecord& FirstGate() {
  static GateSwapRecord first;
  return first;
}

void Refuse(const std::string& text, const std::string& number, const std::string& suffix = {}) {
  frame::ReportError(kSwapError, frame::GetMessageText(text, number) + suffix);
}
void RefusePinNotInGate() { Refuse(" pin not in gate", "14175"); }

// The gate of `part` whose pins hold `entry`, with its group record; 0 when
// none does.
int32_t GateOfPin(int32_t partId, const DeviceRecord& part, int32_t entry, DeviceGroupRecord& group) {
  for (int32_t g = 1; g <= part.gateCount; ++g)
    if (D_SearchPinNo(D_GroupPinArray(partId, g), entry) > 0)
      return D_ReadGroup(partId, g, group) != 0 ? g : 0;
  return 0;
}

// The slot of the layout component holding the schematic gate, 0 when none.
int32_t SlotOf(int32_t component, int32_t gateCount, int32_t sch) {
  for (int32_t slot = 1; slot <= gateCount; ++slot)
    if (L_GetSchCompId(component, slot) == sch) return slot;
  return 0;
}

// The slot that held `outgoing` takes `incoming`, and `outgoing` is packed
// into (toComponent, toGate); false (and the slot as it was) when refused.
bool MoveGate(int32_t component, int32_t slot, int32_t incoming, int32_t outgoing, int32_t toComponent,
              int32_t toGate) {
  if (L_ChangeSchCompId(component, slot, incoming) == 0) return false;
  if (C_ChangeCompPackInfo(outgoing, toComponent, toGate) != 0) return true;
  L_ChangeSchCompId(component, slot, outgoing);
  return false;
}

// Names, texts and nodes of the schematic gate follow its new place.
void Repackage(int32_t sch) {
  SchematicComponentRecord record;
  if (C_ReadComponent(sch, record) == 0) return;
  GateInfoRecord info;
  ReadSchCompInfo(sch, record, info);
  LayoutComponentRecord layout;
  DeviceRecord part;
  DeviceGroupRecord group;
  if (L_ReadComponent(record.layoutComponentId, layout) == 0 || D_ReadDevice(record.partId, part) == 0 ||
      D_ReadGroup(record.partId, record.gateNumber, group) == 0)
    return;
  info.name = frame::ReadCString(layout.name);
  info.partGateText = frame::ReadCString(part.name) + "," + frame::ReadCString(group.gateName);
  int32_t error = 0;
  PackageSchematicGate(error, info);
  RelinkGateNodes(sch);
}

// A layout node on a pin of a swapped gate, and the pin of the same name in
// the other gate that its net goes to.
struct GatePinNode {
  int32_t net = 0, node = 0;
  int32_t component = 0, pin = 0;
  int32_t toComponent = 0, toPin = 0;
};

void CollectGatePinNodes(int32_t partId, int32_t component, int32_t gate, int32_t toComponent, int32_t toGate,
                         std::vector<GatePinNode>& nodes) {
  DeviceGroupRecord group;
  if (D_ReadGroup(partId, gate, group) == 0) return;
  const int32_t pins = D_GroupPinArray(partId, gate), toPins = D_GroupPinArray(partId, toGate);
  N_SetNodeView(KRN_VIEW_LAYOUT);
  for (int32_t k = 1; k <= group.pinCount; ++k) {
    DevicePinRecord pin, to;
    if (D_ReadPin(pins, k, pin) == 0) continue;
    const int32_t index = D_SearchPinName(toPins, 1, frame::ReadCString(pin.pinName).c_str());
    if (index <= 0 || D_ReadPin(toPins, index, to) == 0) continue;
    GatePinNode n{0, 0, component, pin.pinNumber, toComponent, to.pinNumber};
    n.node = N_FindCompEntry(component, pin.pinNumber, n.net);
    if (n.node != 0) nodes.push_back(n);
  }
}

// The schematic gates take only the nodes that carry their schematic side;
// a node known on the layout side alone (a board without a schematic) still
// sits on its old pin and goes to its counterpart, so that the two gates'
// pins exchange every net and no pin is left with two nodes.
void MoveRemainingNodes(const std::vector<GatePinNode>& nodes) {
  N_SetNodeView(KRN_VIEW_LAYOUT);
  for (const GatePinNode& n : nodes) {
    NodeRecord r;
    if (N_ReadNode(n.net, n.node, r) != 0 && r.layoutComponentId == n.component && r.layoutEntry == n.pin)
      N_ChangeNode(n.net, n.node, n.toComponent, n.toPin);
  }
  N_SetNodeView(KRN_VIEW_SCHEMATIC);
}

void FirstStep(int32_t& error) {
  const EditingObjects& o = Current();
  GateSwapRecord& first = FirstGate();
  first = {};
  first.record = Components().currentComponent;
  if (first.record.partId == 0 || first.record.gateCount == 0 ||
      D_ReadDevice(first.record.partId, first.part) == 0) {
    Refuse("no gates in ", "14150", o.CurrentComponentName);
    return;
  }
  first.gate = GateOfPin(first.record.partId, first.part, o.CurrentEntry, first.group);
  if (first.gate == 0) {
    RefusePinNotInGate();
    return;
  }
  // The gate's pins for the prompt.
  NetBuffers& b = NetData();
  b.ClearNodes();
  const int32_t pins = D_GroupPinArray(first.record.partId, first.gate);
  for (int32_t k = 1; k <= first.group.pinCount; ++k) {
    DevicePinRecord pin;
    if (D_ReadPin(pins, k, pin) == 0) break;
    SymbolEntryRecord pad;
    if (L_ReadEntry(o.CurrentComponent, pin.pinNumber, pad) == 0) {
      RefusePinNotInGate();
      return;
    }
    NodeRecord n;
    n.x = pad.x;
    n.y = pad.y;
    b.nodeList.push_back(n);
    b.nodeIndexList.push_back(0);
  }
  first.name = o.CurrentComponentName;
  first.component = o.CurrentComponent;
  first.entry = o.CurrentEntry;
  error = 0;
}

void SecondStep(int32_t& error, int32_t x, int32_t y) {
  EditingObjects& o = Current();
  const GateSwapRecord& first = FirstGate();
  o.CurrentEntry = 0;
  int32_t pickError = 0, entry = 0;
  PickComponent(pickError, x, y, o.CurrentComponent, entry, o.CurrentComponentName);
  if (pickError != 0 || entry < 1) return;
  o.CurrentEntry = entry;
  const int32_t second = o.CurrentComponent;
  const LayoutComponentRecord record = Components().currentComponent;
  if (record.partId != first.record.partId) {
    Refuse("part is not the same in: ", "1499", o.CurrentComponentName);
    return;
  }
  DeviceGroupRecord group;
  const int32_t gate = GateOfPin(first.record.partId, first.part, entry, group);
  if (gate == 0) {
    RefusePinNotInGate();
    return;
  }
  if (frame::ReadCString(group.symbolName) != frame::ReadCString(first.group.symbolName) ||
      group.pinCount != first.group.pinCount) {
    Refuse(" gates not of the same type", "14127");
    return;
  }
  if (second == first.component && gate == first.gate) return;
  int32_t crossSide = 0;
  CheckCrossSideSwap(crossSide, first.component, second);
  if (crossSide != 0) {
    Refuse("gates on different board sides", "99720");
    return;
  }
  // The trace ends follow their nodes to the other gate's pins: one on a
  // layer such a pin's pad does not reach would be left open.
  std::vector<GatePinNode> nodes;
  CollectGatePinNodes(first.record.partId, first.component, first.gate, second, gate, nodes);
  CollectGatePinNodes(first.record.partId, second, gate, first.component, first.gate, nodes);
  for (const GatePinNode& n : nodes)
    if (!NodeTracesReachPin(n.net, n.node, n.toComponent, n.toPin)) return;
  int32_t resolveError = 0, s1 = 0, s2 = 0, schEntry = 0;
  ResolveSchematicPin(resolveError, first.component, first.record, first.entry, s1, schEntry);
  if (resolveError != 0) return;
  ResolveSchematicPin(resolveError, second, record, entry, s2, schEntry);
  if (resolveError != 0) return;
  if (s1 == 0 || s2 == 0) {
    Refuse(" new gate create failed", "14148");
    return;
  }
  // Slots may have been added for new gates: read both components again.
  LayoutComponentRecord firstNow, secondNow;
  if (L_ReadComponent(first.component, firstNow) == 0 || L_ReadComponent(second, secondNow) == 0) return;
  const std::string packInfoFailed = frame::GetMessageText("exchange of packinfo failed", "99666");
  const int32_t slot2 = SlotOf(second, secondNow.gateCount, s2);
  if (slot2 == 0) {
    frame::ReportError(kSwapError, "");
    return;
  }
  const std::vector<ArcEnds> arcs = ReadComponentArcs(first.component, second);
  // Drops along the moved segments at their far ends (a via's toward a pin)
  // would stay on the old line, reaching onto the other gate's pad.
  const std::vector<TearDropEnd> tearDropEnds = ReadComponentTearDropEnds({first.component, second});
  // The slot of S2 takes S1, and S2 moves to the first gate.
  if (!MoveGate(second, slot2, s1, s2, first.component, first.gate)) {
    frame::ReportError(kSwapError, packInfoFailed);
    return;
  }
  // The slot of S1 in the first component (found after the first half, so
  // that within one component it is the other slot) takes S2.
  int32_t slot1 = 0;
  for (int32_t slot = 1; slot <= firstNow.gateCount; ++slot)
    if (L_GetSchCompId(first.component, slot) == s1 && !(first.component == second && slot == slot2))
      slot1 = slot;
  const bool secondHalf = slot1 != 0 && MoveGate(first.component, slot1, s2, s1, second, gate);
  if (!secondHalf) {
    L_ChangeSchCompId(second, slot2, s2);
    C_ChangeCompPackInfo(s2, second, gate);
    frame::ReportError(kSwapError, slot1 == 0 ? std::string() : packInfoFailed);
    return;
  }
  OpenView();
  EraseComponent(second);
  if (first.component != second) EraseComponent(first.component);
  ListAffectedTraces(0, kEditMark);
  Repackage(s2);
  Repackage(s1);
  MoveRemainingNodes(nodes);
  RefitMovedArcs(arcs);
  // The tear drops of the moved nodes stay on their old pads, now the other
  // gate's: they go, to be made anew where the traces end now.
  for (const GatePinNode& n : nodes) DeleteLinkedItems(SpecialSymbolId(kCopperOffset), n.net, n.node);
  DeleteLostTearDrops(tearDropEnds);
  RedrawComponent(second);
  if (first.component != second) RedrawComponent(first.component);
  CloseView();
  error = 0;
}

}  // namespace

void SwapGates(int32_t& error, int32_t step, int32_t x, int32_t y) {
  if (step != 0 && step != 1) return;
  error = 1;
  if (step == 0) {
    FirstStep(error);
  } else {
    SecondStep(error, x, y);
  }
}

}  // namespace layed
