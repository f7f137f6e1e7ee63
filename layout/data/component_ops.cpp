/*
 * Carries out the layout editor's component commands on the kernel's design database. The asking
 * and picking routines load a component into the shared Components() state and leave the pick
 * point in that component's own coordinates. Creating, renaming and deleting also deal with the
 * name text and the schematic gates that belong to the component. Marks such as 256 and 8192, the
 * draw mode and the placement are kernel-wide state, so the order of calls matters: EraseComponent
 * comes before a change and RedrawComponent after it.
 */
#include "layout/data/component_ops.h"

#include <cmath>
#include <vector>

#include "frame/design_attach.h"
#include "frame/error_table.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/editor_links.h"
#include "layout/data/grid_names.h"
#include "layout/data/items.h"
#include "layout/data/moved_arcs.h"
#include "layout/data/net_deletion.h"
#include "layout/data/nets.h"
#include "layout/data/packaging.h"
#include "layout/data/pin_layers.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/data/view_state.h"
#include "layout/data/wire_cleanup.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// 64 bits wide, so that std::min in SizeComponentArray gets two operands of one type and the sums
// compared with it cannot overflow.
constexpr int64_t kExtentLimit = 220000000;
constexpr int32_t kMovingNameText = 5;  // command state: a name text is being moved

// The pick point from an entry's position (the copy taken), converted.
bool PickPointFromEntry(int32_t id, int32_t entry) {
  SymbolEntryRecord e;
  if (L_ReadEntry(id, entry, e) == 0) return false;
  // Both get the board position, and only after a successful read; callers then convert pickPoint
  // and leave the copy alone.
  Picks().pickPoint = {e.x, e.y};
  Components().pickPointCopy[0] = e.x;
  Components().pickPointCopy[1] = e.y;
  return true;
}

// What the package's entries show first, in order: an entry or pad stack
// that cannot be read, or a surface pad; else all pads have holes.
enum class PadScan { kUnreadable, kSurfacePad, kAllHoles };
// A surface pad at entry 1 gives kSurfacePad even if entry 2 is unreadable. A package without
// entries comes out as kAllHoles.
PadScan ScanPads(int32_t packageId, int32_t entryCount) {
  for (int32_t i = 1; i <= entryCount; ++i) {
    SymbolEntryRecord e;
    PadStackRecord pad;
    if (S_ReadEntry(packageId, i, e) <= 0 ||
        S_ReadPadStack(OM_Object(S_SymbolPadStackMap(packageId), e.padStackIndex), pad) == 0)
      return PadScan::kUnreadable;
    if (pad.holeDiameter < 1) return PadScan::kSurfacePad;
  }
  return PadScan::kAllHoles;
}

// Uses mark 256 on the traces as scratch: it marks those at the component's nodes, looks for a
// marked one, then clears the mark on the whole map. No trace may carry the mark beforehand, and a
// caller's own trace marks do not survive the call.
bool HasTracesAt(int32_t id) {
  T_MaskNodeRecords(id, 0, 256, 256, 0, 0, 0, 0);
  const bool found = OM_FindMask(DB_TraceMap(), 256, 256) != 0;
  OM_MaskAll(DB_TraceMap(), 0, 256);
  return found;
}

// The two settings are compared with each other; equal values mean not shown, whatever they are.
bool RatsnestShown() { return View().netGuidelines != View().ratsnestShown; }

// Draws the nets that carry mark 256 at the time of the call, so the marking has to come first.
void DrawMarkedNetsRatsnest(int32_t flag) {
  int32_t cursor = OM_GetFirst(DB_NetMap());
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 256, 256); net != 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 256, 256))
    N_DrawNetRatsnest(net, 0, flag);
}

}  // namespace

// The name and the saved copy change only after a successful read. A kind other than 0 or 1 fails
// here, whereas FindComponentByName takes every kind but 1 as schematic.
void ReadComponentRecord(int32_t& error, int32_t kind, int32_t id, std::string& name) {
  error = 1;
  ComponentState& s = Components();
  if (kind == 1 && L_ReadComponent(id, s.currentComponent) != 0) {
    s.savedComponent = s.currentComponent;
    name = frame::ReadCString(s.currentComponent.name);
    error = 0;
  } else if (kind == 0 && C_ReadComponent(id, s.currentSchComponent) != 0) {
    s.savedSchComponent = s.currentSchComponent;
    name = frame::ReadCString(s.currentSchComponent.name);
    error = 0;
  }
}

void AskForComponent(int32_t& error, const std::string& promptSuffix, int32_t& id, int32_t& entry,
                     std::string& name) {
  error = 1;
  name =
      frame::ShowInputBox(frame::GetMessageText("Component Name (", "99468") + promptSuffix + "):", "", "");
  // An empty answer ends the request with error 1 but no message; an unknown name is reported.
  if (name.empty()) return;
  FindComponentByName(error, 1, id, name);
  if (error != 0) {
    frame::ReportError(23, name);
    return;
  }
  ReadComponentRecord(error, 1, id, name);
  if (error != 0) return;
  entry = 1;
  ComponentState& s = Components();
  // Nothing was clicked, so entry 1 supplies the pick point; if it cannot be read, the board's (0,
  // 0) is taken and converted like any other point.
  if (!PickPointFromEntry(id, 1)) {
    Picks().pickPoint = {0, 0};
    s.pickPointCopy[0] = s.pickPointCopy[1] = 0;
  }
  PointToComponent(s.currentComponent, s.currentComponent.rotation, Picks().pickPoint.data());
}

// Finds the component at the point and, where several overlap, asks about them one by one until
// one is accepted. When nothing is found or all are refused, error is 1 and id, entry and name
// stay as they were.
void PickComponent(int32_t& error, int32_t x, int32_t y, int32_t& id, int32_t& entry, std::string& name) {
  error = 1;
  const int32_t aperture = Picks().pickAperture;
  const int32_t drawFlags = View().drawFlags;
  int32_t hitEntry = 0;
  int32_t candidate = L_CoverComponent(x, y, aperture, hitEntry);
  // A miss while pad frames are drawn is tried once more with the thin flag added. The view's own
  // mode is put back after the search, ahead of the first return.
  if (candidate <= 0 && (drawFlags & KRN_DRAW_PAD_FRAMES) != 0 && (drawFlags & KRN_DRAW_THIN) == 0) {
    G_SetDrawMode(drawFlags | KRN_DRAW_THIN);
    candidate = L_CoverComponent(x, y, aperture, hitEntry);
  }
  int32_t picked = 0;
  if (candidate > 0) {
    const int32_t first = candidate, firstEntry = hitEntry;
    // This look-ahead tells a lone component, which is taken without a question, from an overlap.
    const int32_t second = L_CoverNextComponent();
    if (second <= 0) {
      picked = first;
      entry = firstEntry;
    } else {
      // hitEntry follows the walk: each next candidate writes its entry.
      int32_t current = first, currentEntry = firstEntry;
      int32_t next = second;
      for (;;) {
        LayoutComponentRecord c;
        const bool readable = L_ReadComponent(current, c) != 0;
        const std::string question =
            frame::GetMessageText("Select ", "") + (readable ? frame::ReadCString(c.name) : std::string()) +
            "/" + PinGridName(1, current, currentEntry) +
            ((c.status & KRN_COMP_SOLDER_SIDE) != 0 ? frame::GetMessageText("[Solder Side]", "")
                                                    : frame::GetMessageText("[Component Side]", ""));
        // While no confirm callback is set, an overlap ends with nothing picked.
        if (Links().confirmYesNo && Links().confirmYesNo(question)) {
          picked = current;
          entry = currentEntry;
          break;
        }
        // next runs one step ahead, so the last candidate is still asked about before the walk
        // ends: three candidates, all refused, make three questions.
        if (next <= 0) break;
        current = next;
        currentEntry = hitEntry;
        next = L_CoverNextComponent();
      }
    }
  }
  G_SetDrawMode(drawFlags);
  if (picked == 0) return;
  id = picked;
  ReadComponentRecord(error, 1, id, name);
  if (error != 0) return;
  // The entry that was hit comes first, then entry 1, and the clicked point itself when neither
  // can be read.
  if (!PickPointFromEntry(id, entry) && !PickPointFromEntry(id, 1)) Picks().pickPoint = {x, y};
  const LayoutComponentRecord& c = Components().currentComponent;
  PointToComponent(c, c.rotation, Picks().pickPoint.data());
}

void PickComponentText(int32_t& error, int32_t x, int32_t y, int32_t& id, int32_t& textIndex,
                       std::string& name) {
  error = 1;
  // A placement left set would shift the texts being searched. Layer 0 is made visible for the
  // search alone and then set back from the layer table.
  S_SetCompLocation(0, 0, 0, 0);
  frame::SetLayerVisibility(0, 1);
  textIndex = L_CoverCompText(2, x, y, Picks().pickAperture, id);
  frame::SetLayerVisibility(0, frame::LayerTable()[0].Shown);
  if (textIndex <= 0) return;
  ComponentState& s = Components();
  I_ReadItem(L_CompText(id, textIndex), s.currentCompText);
  // Keeps the text as picked while currentCompText is edited; UpdateComponentText writes the
  // edited one back.
  s.savedCompText = s.currentCompText;
  ReadComponentRecord(error, 1, id, name);
}

void SelectComponentsInRect(int32_t& error, int32_t x, int32_t y, int32_t aperture) {
  error = 1;
  G_SetDrawMode(4);
  // Old marks go first, so that mark 256 afterwards stands for this selection alone. Error turns 0
  // with the first component marked.
  OM_MaskAll(DB_LayCompMap(), 0, 256);
  const std::array<int32_t, 4>& r = Picks().blockRectangle;
  int32_t entry = 0;
  for (int32_t id = L_CoverComponent(x, y, aperture, entry); id > 0; id = L_CoverNextComponent()) {
    LayoutComponentRecord c;
    if (L_ReadComponent(id, c) == 0 || DB_CoverRectangle(c.x, c.y, 1, r[0], r[1], r[2], r[3]) == 0) continue;
    O_Mask(L_Component(id), 256, 256);
    error = 0;
  }
  G_SetDrawMode(View().drawFlags);
}

// Makes the component, then its name text, then its gates, and deletes the component again if the
// text fails or no gate can be linked. The gates come from the shared gate list, which the caller
// must have filled for this component; gateCount here only tells whether gates are wanted.
void CreateLayoutComponent(int32_t& error, ComponentInfoRecord& info, int32_t createNodes) {
  error = 1;
  const std::string name = frame::GetFirstWord(info.name.view());
  const int32_t id = L_CreateComponent(info.id, name.c_str(), info.status, info.partId, info.packageId,
                                       info.itemMask, info.x, info.y, info.rotation);
  if (id == 0) {
    frame::ReportError(15, name);
    return;
  }
  info.id = id;
  RenewCompNameText(error, id, info.packageId, name);
  if (error != 0) {
    frame::ReportError(15, name);
    OM_Delete(DB_LayCompMap(), id);
    error = 1;
    return;
  }
  if (info.gateCount == 0) return;
  // One linked gate is enough: with four rows and one failure, made is 3 and the component stays.
  const int32_t made = CreateComponentGates(id, name);
  if (made > 0) {
    if (createNodes != 0) {
      // A separate variable, so a failure with the nodes does not fail the creation.
      int32_t nodesError = 0;
      CreateComponentNodes(nodesError, info);
    }
    error = 0;
    return;
  }
  frame::ReportError(15, name);
  OM_Delete(DB_LayCompMap(), id);
  error = 1;
}

// Works on the shared rows in place. Row 0 is unused, all gates start at the same page point, and
// the link relies on the id that row holds after CreateSchematicComponent.
int32_t CreateComponentGates(int32_t id, const std::string& name) {
  int32_t pageX = 0, pageY = 0;
  ReadCurrentPage(pageX, pageY);
  int32_t made = 0;
  std::vector<GateInfoRecord>& rows = Components().gateInfoList;
  for (size_t i = 1; i < rows.size(); ++i) {
    GateInfoRecord& row = rows[i];
    row.status = 1;
    row.name = name;
    row.layoutComponentId = id;
    row.rotation = 0;
    row.itemMask = 1;
    row.x = pageX;
    row.y = pageY;
    int32_t gateError = 1;
    CreateSchematicComponent(gateError, row);
    if (gateError != 0) continue;
    if (L_AddSchCompId(id, row.id) == 0)
      frame::ReportError(17, name + "/" + rt::Trim(row.partGateText.view()));
    else
      ++made;
  }
  return made;
}

// Replaces the name text but keeps its look: settings come from the old text, failing that from
// the package's own text, failing that from defaults centred on the package's graphics.
void RenewCompNameText(int32_t& error, int32_t id, int32_t packageId, const std::string& name) {
  const int32_t texts = L_CompTextArray(id);
  const int32_t old = OA_SearchMask(texts, 1, 2);
  ItemRecord r;
  if (old > 0) {
    // Read before the delete, because the old item's settings go into the new one.
    I_ReadItem(L_CompText(id, old), r);
    OA_Delete(texts, old);
  } else {
    I_ReadItem(S_SymbolItem(packageId, OA_SearchMask(S_SymbolItemArray(packageId), 1, 2)), r);
  }
  if (r.kind != KRN_ITEM_TEXT) {
    // The package's own coordinates, not those of a placement a drag left set.
    S_SetCompLocation(0, 0, 0, 0);
    int32_t box[4] = {0, 0, 0, 0};
    // Without graphic items the box is all zero and the text lands on the package's origin.
    if (S_FrameSymbolItems(packageId, 1, box) == 0) std::fill(box, box + 4, 0);
    const frame::TextSizeEntry& size = frame::Tables().textSizeTable[17];
    r.kind = KRN_ITEM_TEXT;
    // Halves go to the even neighbour in the default rounding mode: 0 to 5 gives 2.5 and so 2, 1
    // to 6 gives 3.5 and so 4.
    r.x = static_cast<int32_t>(std::nearbyint(box[0] + (box[2] - box[0]) / 2.0));
    r.y = static_cast<int32_t>(std::nearbyint(box[1] + (box[3] - box[1]) / 2.0));
    r.style = 0;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE;
    r.shape1 = size.A;
    r.shape2 = size.B;
    r.width = size.C;
    r.rotation = 0;
    // The same value the two searches above look for.
    r.status = 2;
  }
  int32_t index = 0;
  CreateItemInOwner(error, kOwnerLayoutComponent, id, r, name, index);
}

void SizeComponentArray(int32_t& error, int32_t id, int32_t& columns, int32_t& rows, int32_t gapX,
                        int32_t gapY, int32_t arraySize[2], int32_t componentSize[2]) {
  error = 1;
  int32_t frame[4] = {0, 0, 0, 0};
  // The size is that of the pads alone, without the graphics that ComponentExtent includes. A
  // component without pads ends here with error 1 and no output written.
  if (L_FrameCompEntries(id, frame) == 0) return;
  componentSize[0] = frame[2] - frame[0];
  componentSize[1] = frame[3] - frame[1];
  // A copy is added only while the grid stays within the view's range.
  auto grow = [](int32_t& count, int32_t size, int32_t gap) {
    int64_t extent = size;
    // With size 100,000,000, gap 5,000,000 and count 3, the second copy brings the extent to
    // 205,000,000; a third would need 310,000,000, so count becomes 2. The first copy is not
    // tested, hence the cap on the result.
    for (int32_t c = 2; c <= count; ++c) {
      if (extent + gap + size > kExtentLimit) {
        count = c - 1;
        break;
      }
      extent += static_cast<int64_t>(gap) + size;
    }
    return static_cast<int32_t>(std::min(extent, kExtentLimit));
  };
  arraySize[0] = grow(columns, componentSize[0], gapX);
  arraySize[1] = grow(rows, componentSize[1], gapY);
  error = 0;
}

void RenameComponent(int32_t& error, int32_t id, const std::string& newName) {
  ComponentState& s = Components();
  // Comes first because it fills the package id and the gate rows used below.
  ReadComponentInfo(id, s.currentComponent, s.currentComponentInfo);
  s.currentComponentInfo.name = newName;
  O_Rename(L_Component(id), newName.c_str());
  RenewCompNameText(error, id, s.currentComponent.packageId, newName);
  // ReadComponentInfo rebuilds the gate list only for a component with gates; without this return
  // the loop would rename rows left from another one.
  if (s.currentComponent.gateCount == 0) return;
  for (size_t i = 1; i < s.gateInfoList.size(); ++i) {
    GateInfoRecord& row = s.gateInfoList[i];
    // Empty or unreadable slots leave zero rows, and a gate whose part was not found has partId 0;
    // both are passed over.
    if (row.partId == 0 || row.layoutComponentId == 0 || row.gateNumber == 0) continue;
    row.name = newName;
    PackageSchematicGate(error, row);
  }
}

void SetComponentPlacement(int32_t id, const LayoutComponentRecord& record) {
  // The arcs must be taken before the component moves, and refitted once both position and
  // rotation are final.
  const std::vector<ArcEnds> arcs = ReadComponentArcs(id);
  O_ChangePosition(L_Component(id), record.x, record.y);
  L_ChangeCompDispAttr(id, record.rotation, (record.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0);
  RefitMovedArcs(arcs);
}

// The rotation is separate from c.rotation, so a point can be converted for a turn not yet stored;
// the side still comes from c.status.
void PointToComponent(const LayoutComponentRecord& c, int32_t rotation, int32_t* point) {
  S_SetCompLocation(c.x, c.y, rotation, c.status & KRN_COMP_SOLDER_SIDE);
  I_APtoLP(point);
  S_SetCompLocation(0, 0, 0, 0);
}

// Undoes PointToComponent when given the same record and rotation.
void PointToBoard(const LayoutComponentRecord& c, int32_t rotation, int32_t* point) {
  S_SetCompLocation(c.x, c.y, rotation, c.status & KRN_COMP_SOLDER_SIDE);
  I_LPtoAP(point);
  S_SetCompLocation(0, 0, 0, 0);
}

// Writes currentCompText to the kernel, so that record must hold the text of this id and index.
void UpdateComponentText(int32_t id, int32_t textIndex) {
  const ItemRecord& t = Components().currentCompText;
  const int32_t handle = L_CompText(id, textIndex);
  I_ChangeItemXY(handle, t);
  I_ChangeTextSize(handle, t.shape1, t.shape2);
  I_ChangeItemAttr(handle, t.status, t.layerByte, t.style, t.width);
  O_Mask(handle, 0, 1);
}

// Entries count from 1: with an entryCount of 14, 1 to 14 pass, while 0 and 15 leave error at 1,
// as does an unreadable component or package.
void CheckEntryIndex(int32_t& error, int32_t id, int32_t entry) {
  error = 1;
  LayoutComponentRecord c;
  SymbolRecord package;
  if (L_ReadComponent(id, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) return;
  if (entry >= 1 && entry <= package.entryCount) error = 0;
}

// The caller must have put `mask` on the traces in question. The result is 0 when no trace carries
// it or all pads have holes, -1 when a surface pad is found, and 1 when a record cannot be read.
void CheckSurfacePadTraces(int32_t& result, int32_t id, int32_t mask) {
  if (OM_FindMask(DB_TraceMap(), mask, mask) == 0) {
    result = 0;
    return;
  }
  result = 1;
  LayoutComponentRecord c;
  SymbolRecord package;
  if (L_ReadComponent(id, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) return;
  const PadScan scan = ScanPads(c.packageId, package.entryCount);
  if (scan != PadScan::kUnreadable) result = scan == PadScan::kSurfacePad ? -1 : 0;
}

// Writes result only to set it to 1, so the caller has to start it at 0. Components on the same
// side, or without traces at either, leave it alone. The trace test clears mark 256 on all traces.
void CheckCrossSideSwap(int32_t& result, int32_t componentA, int32_t componentB) {
  if (componentA == componentB) return;
  LayoutComponentRecord a, b;
  if (L_ReadComponent(componentA, a) == 0 || L_ReadComponent(componentB, b) == 0) return;
  if ((a.status & KRN_COMP_SOLDER_SIDE) == (b.status & KRN_COMP_SOLDER_SIDE)) return;
  const bool tracesA = HasTracesAt(componentA);
  const bool tracesB = HasTracesAt(componentB);
  if (!tracesA && !tracesB) return;
  SymbolRecord package;
  if (a.packageId != b.packageId || S_ReadSymbol(a.packageId, package) == 0) {
    result = 1;
    return;
  }
  // A pad with a hole can be reached from both sides, a surface pad cannot; so with one shared
  // package only surface pads stand in the way.
  if (ScanPads(a.packageId, package.entryCount) == PadScan::kSurfacePad) result = 1;
}

// Mark 8192 ties the steps together: it is put on each gate's nodes and branch records before that
// gate is deleted, and the calls after the loop work on what is marked. The layout component goes
// last, since its slots are needed to find the gates. The record must be the component's current
// one, as its gateCount bounds the loop.
void DeleteComponent(int32_t id, const LayoutComponentRecord& record) {
  DetachNodeRecords(id, 0, 8192);
  for (int32_t slot = 1; slot <= record.gateCount; ++slot) {
    const int32_t gate = L_GetSchCompId(id, slot);
    if (gate <= 0) continue;
    DeleteMarkedBranchRecords(gate, 0, 8192);
    // The node view is kernel state and has to be switched before the gate's nodes are marked.
    N_SetNodeView(KRN_VIEW_SCHEMATIC);
    N_MaskCompNodes(gate, 0, 8192, 8192, 8192, 8192);
    B_MaskNodeRecords(gate, 0, 8192, 8192, 8192, 8192, 1, 1);
    OM_Delete(DB_SchCompMap(), gate);
    DeleteCompFileMapEntries(gate, frame::Design().currentHierarchy);
  }
  DeleteMarkedBranchRecords(0, 0, 8192);
  DeleteMarkedNodes(KRN_VIEW_LAYOUT, id, 0, 8192);
  OM_Delete(DB_LayCompMap(), id);
}

// Marks 256 the nodes and traces at the component as well as taking it off the view;
// RedrawComponent goes by those marks after the change. While a name text is being moved, only the
// component itself is drawn.
void EraseComponent(int32_t id) {
  // Under mask 5 this writes 4 where RedrawComponent writes 1, so the two calls reverse each
  // other.
  O_Mask(L_Component(id), 4, 5);
  G_SetDrawMode(View().drawFlags | 6);
  L_DrawComponent(id);
  if (LinkedCommandState() != kMovingNameText) {
    N_SetNodeView(KRN_VIEW_LAYOUT);
    N_MaskCompNodes(id, 0, 256, 257, 256, 257);
    T_MaskNodeRecords(id, 0, 257, 257, 256, 257, 256, 257);
    if (View().nodesShown != 0) N_DrawAllNodes(256);
    if (RatsnestShown()) DrawMarkedNetsRatsnest(1);
  }
  View().viewChanged = -1;
}

// Does not mark anything before drawing, so it needs the marks EraseComponent left.
void RedrawComponent(int32_t id) {
  O_Mask(L_Component(id), 1, 5);
  G_SetDrawMode(View().drawFlags | 4);
  L_DrawComponent(id);
  if (LinkedCommandState() != kMovingNameText) {
    N_SetNodeView(KRN_VIEW_LAYOUT);
    if (View().nodesShown != 0) N_DrawAllNodes(256);
    DrawAffectedTraces(256);
    if (RatsnestShown()) DrawMarkedNetsRatsnest(1);
    // Only after all drawing is done does value 1 under mask 257 replace mark 256; earlier, the
    // nodes and traces would no longer be found.
    N_MaskCompNodes(id, 0, 1, 257, 1, 257);
    T_MaskNodeRecords(id, 0, 1, 257, 1, 257, 1, 257);
  }
  View().viewChanged = -1;
}

}  // namespace layed
