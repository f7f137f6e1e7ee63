#include "layout/modes/component_exchange.h"

#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "frame/error_table.h"
#include "frame/text_routines.h"
#include "layout/data/back_annotation.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/grid_names.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/data/moved_arcs.h"
#include "layout/data/net_deletion.h"
#include "layout/data/nets.h"
#include "layout/data/packaging.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/text_blocks.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_records.h"
#include "layout/data/view_state.h"
#include "layout/data/wire_cleanup.h"
#include "layout/editing/command_state.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kKept = 256;
constexpr int32_t kDropped = 512;
constexpr int32_t kLayoutView = 1;
constexpr int32_t kSchematicView = 0;
constexpr int32_t kNodeKind = 2;

int32_t EntryCount(int32_t packageId) {
  SymbolRecord r;
  return S_ReadSymbol(packageId, r) != 0 ? r.entryCount : 0;
}

// The trace ends on the pins above the new package's count become free
// points where those pads are, before the package changes: after it the
// pins have no place, and the ends would go to the board's origin.
void FreeTraceEndsAbove(int32_t id, int32_t newPackage, int32_t oldCount) {
  SymbolRecord package;
  if (S_ReadSymbol(newPackage, package) == 0 || package.entryCount >= oldCount) return;
  N_SetNodeView(kLayoutView);
  for (int32_t entry = package.entryCount + 1; entry <= oldCount; ++entry)
    T_MaskNodeRecords(id, entry, kDropped, kDropped, kDropped, kDropped, 0, 0);
  DetachNodeRecords(0, 0, kDropped);
}

// A pin's node and the place of its pad.
struct PinPlace {
  int32_t net = 0, node = 0, x = 0, y = 0;
};

std::vector<PinPlace> ReadPinPlaces(int32_t id, int32_t count) {
  std::vector<PinPlace> places;
  N_SetNodeView(kLayoutView);
  for (int32_t entry = 1; entry <= count; ++entry) {
    PinPlace p;
    SymbolEntryRecord pad;
    p.node = N_FindCompEntry(id, entry, p.net);
    if (p.node == 0 || L_ReadEntry(id, entry, pad) == 0) continue;
    p.x = pad.x;
    p.y = pad.y;
    places.push_back(p);
  }
  return places;
}

// The tear drops of a pin whose node went or whose pad the new package put
// elsewhere stay where the old pad was, maybe on another net's pad now:
// they go, to be made anew where the traces end now.
void DeleteTearDropsOfMovedPins(const std::vector<PinPlace>& before) {
  N_SetNodeView(kLayoutView);
  for (const PinPlace& p : before) {
    NodeRecord n;
    if (N_ReadNode(p.net, p.node, n) != 0 && n.x == p.x && n.y == p.y) continue;
    DeleteLinkedItems(SpecialSymbolId(kCopperOffset), p.net, p.node);
  }
}

// The nodes of the pins above the new package's count.
void DropPinsAbove(int32_t id, int32_t newCount, int32_t oldCount) {
  if (newCount >= oldCount) return;
  N_SetNodeView(kLayoutView);
  for (int32_t entry = newCount + 1; entry <= oldCount; ++entry)
    N_MaskCompNodes(id, entry, kDropped, kDropped, kDropped, kDropped);
  DeleteMarkedNodes(kLayoutView, 0, 0, kDropped);
}

void LinkGate(int32_t id, const std::string& name, GateInfoRecord& row, bool toPage) {
  int32_t error = 1;
  CreateSchematicComponent(error, row);
  if (error != 0) return;
  if (L_AddSchCompId(id, row.id) == 0) {
    frame::ReportError(17, name + "/" + rt::Trim(row.partGateText.view()));
    return;
  }
  if (toPage) O_ChangePage(C_Component(row.id), row.pageId);
}

// The component's nodes point at the new gates' pins; a pin the new
// package lacks, or one no gate has, loses its connections.
void RepointNodes(int32_t id) {
  LayoutComponentRecord component;
  if (L_ReadComponent(id, component) == 0) return;
  const int32_t entries = EntryCount(component.packageId);
  DeviceRecord part;
  const bool hasPart = D_ReadDevice(component.partId, part) != 0;
  const int32_t nets = DB_NetMap();
  N_SetNodeView(kLayoutView);
  std::vector<std::pair<int32_t, int32_t>> nodes;
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t net = OM_SearchMask(nets, cursor, kKept, kKept); net != 0;
       net = OM_SearchMask(nets, cursor, kKept, kKept))
    ForEachNetNode(net, kKept, kKept, [&](int32_t node) { nodes.emplace_back(net, node); });
  for (const auto& [net, node] : nodes) {
    N_SetNodeView(kLayoutView);
    NodeRecord n;
    if (N_ReadNode(net, node, n) == 0 || n.layoutComponentId != id) continue;
    if (n.layoutEntry > entries) {
      O_Mask(N_Node(net, node), kDropped, kDropped);
      O_Mask(N_Net(net), kDropped, kDropped);
      T_MaskSelRecords(kNodeKind, node, kDropped, kDropped, kDropped, kDropped, 0, 0);
      B_MaskSelRecords(kNodeKind, node, kDropped, kDropped, kDropped, kDropped, 0, 0);
      continue;
    }
    int32_t schComponent = 0, schEntry = 0;
    if (hasPart)
      FindSchematicPin(id, component, component.partId, part, n.layoutEntry, schComponent, schEntry);
    N_SetNodeView(kSchematicView);
    N_ChangeNode(net, node, schComponent, schEntry);
    const int32_t mark = schComponent != 0 ? kKept : kDropped;
    B_MaskSelRecords(kNodeKind, node, mark, mark, mark, mark, 0, 0);
  }
  // A wire whose pin moved to a gate on another page loses that end.
  const int32_t branches = DB_BranchMap();
  cursor = OM_GetFirst(branches);
  for (int32_t b = OM_SearchMask(branches, cursor, kKept, kKept); b != 0;
       b = OM_SearchMask(branches, cursor, kKept, kKept)) {
    O_Mask(B_Branch(b), 0, kKept);
    BranchRecord branch;
    if (B_ReadBranch(b, branch) == 0) continue;
    BranchVertexRecord r;
    for (int32_t i = B_SearchRecordMaskRef(b, 1, kKept, 0, r); i != 0;
         i = B_SearchRecordMaskRef(b, i + 1, kKept, 0, r)) {
      B_MaskRecord(b, i, 0, kKept);
      NodeRecord n;
      N_SetNodeView(kSchematicView);
      if (N_ReadNode(branch.netId, r.refId, n) == 0) continue;
      if (O_TestPage(C_Component(n.schComponentId), branch.pageId) == 0) {
        O_Mask(B_Branch(b), kDropped, kDropped);
        B_MaskRecord(b, i, kDropped, kDropped);
      }
    }
  }
}

void ExchangePart(int32_t id, const std::string& name, const std::vector<GateInfoRecord>& oldGates) {
  ComponentState& s = Components();
  const ComponentInfoRecord& info = s.currentComponentInfo;
  L_ChangeCompDevice(id, info.partId);
  L_ChangeCompSymbol(id, info.packageId);
  L_DeleteSchCompIdArray(id);
  std::vector<GateInfoRecord>& rows = s.gateInfoList;
  const int32_t newCount = static_cast<int32_t>(rows.size()) - 1;
  for (size_t i = 1; i < oldGates.size(); ++i) {
    const GateInfoRecord& old = oldGates[i];
    if (old.gateNumber >= 1 && old.gateNumber <= newCount) {
      GateInfoRecord& row = rows[static_cast<size_t>(old.gateNumber)];
      row.id = old.id;
      row.x = old.x;
      row.y = old.y;
      row.pageId = old.pageId;
      row.rotation = old.rotation;
      row.itemMask = old.itemMask;
    }
    OM_Delete(DB_SchCompMap(), old.id);
    DeleteCompFileMapEntries(old.id, frame::Design().currentHierarchy);
  }
  int32_t pageX = 0, pageY = 0;
  ReadCurrentPage(pageX, pageY);
  for (size_t i = 1; i < rows.size(); ++i) {
    GateInfoRecord& row = rows[i];
    row.status = 1;
    row.name = name;
    row.layoutComponentId = id;
    if (row.id == 0) {
      row.rotation = 0;
      row.itemMask = 1;
      row.x = pageX;
      row.y = pageY;
      row.pageId = Board().currentPage;
    }
    LinkGate(id, name, row, true);
  }
  RepointNodes(id);
  DetachNodeRecords(0, 0, kDropped);
  DeleteMarkedBranchRecords(0, 0, kDropped);
  DeleteMarkedNodes(kSchematicView, 0, 0, kDropped);
  DeleteMarkedNodes(kLayoutView, 0, 0, kDropped);
  int32_t error = 0;
  ComponentInfoRecord current;
  LayoutComponentRecord record;
  if (ReadComponentInfo(id, record, current)) CreateComponentNodes(error, current);
}

}  // namespace

void ChangeComponentPartOrPackage(int32_t& error) {
  EditingObjects& o = Current();
  ComponentState& s = Components();
  const int32_t id = o.CurrentComponent;
  int32_t pageX = 0, pageY = 0;
  ReadCurrentPage(pageX, pageY);
  std::string name;
  ReadComponentRecord(error, 1, id, name);
  if (error != 0) return;
  LayoutComponentRecord record;
  ReadComponentInfo(id, record, s.currentComponentInfo);
  const ComponentInfoRecord oldInfo = s.currentComponentInfo;
  std::vector<GateInfoRecord> oldGates(1);
  if (record.gateCount > 0) oldGates = s.gateInfoList;
  LibraryDialogExchange& d = LibraryDialog();
  d.exchangeMode = true;
  d.name = name;
  const bool partExchange = record.partId != 0;
  const bool assignment = !partExchange && OptionDown(0);
  if (!RunLibraryDialog(partExchange || assignment ? kPartLibraryDialog : kPackageLibraryDialog)) {
    View().viewChanged = 0;
    return;
  }
  if (WindowHooks().restoreViewFromCopyOnTop) WindowHooks().restoreViewFromCopyOnTop();
  // The dialog leaves the info as for a new component: it is this one's.
  ComponentInfoRecord& info = s.currentComponentInfo;
  info.id = id;
  info.name = oldInfo.name;
  o.CurrentComponentName = frame::GetFirstWord(info.name.view());
  const std::string& componentName = o.CurrentComponentName;
  OpenView();
  EraseComponent(id);
  ListAffectedTraces(0, kKept);
  CloseView();
  const std::vector<PinPlace> pins = ReadPinPlaces(id, EntryCount(oldInfo.packageId));
  const std::vector<TearDropEnd> ends = ReadComponentTearDropEnds({id});
  FreeTraceEndsAbove(id, info.packageId, EntryCount(oldInfo.packageId));
  // The new package may put a pin elsewhere: the trace ends there follow
  // their nodes, and arcs beside them are kept on their circle.
  const std::vector<ArcEnds> arcs = ReadComponentArcs(id);
  if (partExchange) {
    ExchangePart(id, componentName, oldGates);
  } else {
    L_ChangeCompSymbol(id, info.packageId);
    DropPinsAbove(id, EntryCount(info.packageId), EntryCount(oldInfo.packageId));
    if (assignment && s.gateInfoList.size() > 1) {
      L_ChangeCompDevice(id, info.partId);
      int32_t nodesError = 0;
      if (CreateComponentGates(id, componentName) > 0) {
        CreateComponentNodes(nodesError, info);
      } else {
        L_ChangeCompDevice(id, 0);
      }
    }
  }
  RefitMovedArcs(arcs);
  N_SetNodeView(kLayoutView);
  N_MaskCompNodes(id, 0, kKept, kKept | 1, kKept, kKept | 1);
  OpenView();
  DeleteTearDropsOfMovedPins(pins);
  // And those at the far end of a moved pin's segments (a via's toward it).
  DeleteLostTearDrops(ends);
  RedrawComponent(id);
  CloseView();
}

}  // namespace layed
