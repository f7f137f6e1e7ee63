// Two pins exchange their nets, in the layout and in the schematic: inside
// one gate (option 0) when their swap levels allow it, or between
// components (option 1). Traces stay where they are; their ends on the two
// pins follow the nodes, and arcs there are kept on their circle.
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
#include "layout/data/pin_layers.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/text_blocks.h"
#include "layout/data/trace_drawing.h"
#include "layout/editing/command_state.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kSchematicView = 0, kLayoutView = 1;
constexpr int32_t kInGate = 0, kBetweenComponents = 1;

struct Pin {
  int32_t component = 0, entry = 0;
  LayoutComponentRecord record;
  int32_t net = 0, node = 0;
  NodeRecord nodeRecord;
  int32_t schComponent = 0, schEntry = 0;
};

void FindNode(Pin& p) {
  N_SetNodeView(kLayoutView);
  p.node = N_FindCompEntry(p.component, p.entry, p.net);
  if (p.node != 0 && N_ReadNode(p.net, p.node, p.nodeRecord) == 0) p.node = 0;
  p.schComponent = p.nodeRecord.schComponentId;
  p.schEntry = p.nodeRecord.schEntry;
}

// Both pins on one gate with equal swap levels of 0 or more.
bool GateAllowsSwap(Pin& a, Pin& b) {
  for (Pin* p : {&a, &b}) {
    DeviceRecord part;
    p->schComponent = p->schEntry = 0;
    if (D_ReadDevice(p->record.partId, part) != 0)
      FindSchematicPin(p->component, p->record, p->record.partId, part, p->entry, p->schComponent,
                       p->schEntry);
  }
  if (a.schComponent == 0 || b.schComponent == 0 || a.schComponent != b.schComponent) {
    frame::ReportError(101, "");
    return false;
  }
  SymbolEntryRecord ea, eb;
  if (C_ReadEntry(a.schComponent, a.schEntry, ea) == 0 || C_ReadEntry(b.schComponent, b.schEntry, eb) == 0)
    return false;
  if (ea.type != eb.type) {
    frame::ReportError(102, rt::Str(ea.type) + " & " + rt::Str(eb.type));
    return false;
  }
  if (ea.type < 0) {
    frame::ReportError(103, "");
    return false;
  }
  return true;
}

// Pins on two components of one board side, their schematic sides on one page.
bool ComponentsAllowSwap(Pin& a, Pin& b) {
  int32_t result = 0;
  CheckCrossSideSwap(result, b.component, a.component);
  if (result != 0) {
    frame::ReportError(75, frame::GetMessageText("components on different board sides", "1479"));
    return false;
  }
  for (Pin* p : {&a, &b}) {
    // Read as it is now: on one component, the first pin may have placed
    // its gate into a new slot, where the second must find it.
    L_ReadComponent(p->component, p->record);
    int32_t error = 0;
    ResolveSchematicPin(error, p->component, p->record, p->entry, p->schComponent, p->schEntry);
    if (error != 0) return false;
  }
  SchematicComponentRecord sa, sb;
  if (a.schComponent != 0 && b.schComponent != 0 && C_ReadComponent(a.schComponent, sa) != 0 &&
      C_ReadComponent(b.schComponent, sb) != 0 && sa.pageId != sb.pageId) {
    frame::ReportError(105, frame::ReadCString(sa.name) + " & " + frame::ReadCString(sb.name));
    return false;
  }
  return true;
}

// The node of `from` takes the pin `to`, in both views.
void MoveNode(const Pin& from, const Pin& to) {
  N_SetNodeView(kSchematicView);
  N_ChangeNode(from.net, from.node, to.schComponent, to.schEntry);
  N_SetNodeView(kLayoutView);
  N_ChangeNode(from.net, from.node, to.component, to.entry);
}

}  // namespace

void SwapPins(int32_t& error, int32_t x, int32_t y) {
  EditingObjects& o = Current();
  ComponentState& s = Components();
  Pin a;
  a.component = o.CurrentComponent;
  a.entry = o.CurrentEntry;
  a.record = s.currentComponent;
  const std::string nameA = o.CurrentComponentName;
  const LayoutComponentRecord savedA = s.savedComponent;
  Pin b;
  b.entry = 0;
  int32_t pickError = 0;
  std::string nameB;
  PickComponent(pickError, x, y, b.component, b.entry, nameB);
  b.record = s.currentComponent;
  // The first pin stays the current one.
  s.currentComponent = a.record;
  s.savedComponent = savedA;
  o.CurrentComponent = a.component;
  o.CurrentEntry = a.entry;
  o.CurrentComponentName = nameA;
  error = 1;
  if (pickError != 0 || b.entry == 0 || (b.component == a.component && b.entry == a.entry)) return;
  FindNode(a);
  FindNode(b);
  if (a.node == 0 && b.node == 0) {
    frame::ReportError(104, "");
    return;
  }
  if (OptionDown(kInGate)) {
    if (!GateAllowsSwap(a, b)) return;
  } else if (OptionDown(kBetweenComponents)) {
    if (!ComponentsAllowSwap(a, b)) return;
  } else {
    return;
  }
  // A trace end follows its node to the other pin: one on a layer that pin's
  // pad does not reach would be left open.
  if ((a.node != 0 && !NodeTracesReachPin(a.net, a.node, b.component, b.entry)) ||
      (b.node != 0 && !NodeTracesReachPin(b.net, b.node, a.component, a.entry)))
    return;
  // Drops along the moved segments at their far ends (a via's toward the
  // pin) would stay on the old line, reaching onto the other net's pad.
  const std::vector<TearDropEnd> tearDropEnds = ReadComponentTearDropEnds({a.component, b.component});
  OpenView();
  EraseComponent(a.component);
  if (b.component != a.component) EraseComponent(b.component);
  ListAffectedTraces(0, 256);
  CloseView();
  const std::vector<ArcEnds> arcs = ReadComponentArcs(a.component, b.component);
  if (a.node != 0 && b.node != 0) {
    const Pin oldA = a;
    MoveNode(a, b);
    MoveNode(b, oldA);
  } else if (b.node != 0) {
    MoveNode(b, a);
  } else {
    MoveNode(a, b);
  }
  RefitMovedArcs(arcs);
  OpenView();
  // The tear drops of the two nodes stay on their old pads, now the other
  // net's: they go, to be made anew where the traces end now.
  for (const Pin* p : {&a, &b})
    if (p->node != 0) DeleteLinkedItems(SpecialSymbolId(kCopperOffset), p->net, p->node);
  DeleteLostTearDrops(tearDropEnds);
  RedrawComponent(a.component);
  if (b.component != a.component) RedrawComponent(b.component);
  CloseView();
  error = 0;
}

}  // namespace layed
