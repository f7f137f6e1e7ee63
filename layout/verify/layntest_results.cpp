// The Results page of the net test window: the faulty nets of the last test,
// the faults of the one selected, the nodes of the fault clicked, and what
// stays highlighted after closing.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/grid_names.h"
#include "layout/verify/layntest.h"
#include "layout/verify/net_test.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

// Positions in F_BranchList. The nodes of a piece go three lists further on: a branch line in list
// 0 fills list 3, an area line in list 1 fills list 4.
constexpr int16_t kBranchLines = 0, kAreaLines = 1, kUnconnectedLines = 2, kBranchNodeLines = 3,
                  kAreaNodeLines = 4;

// PinOfLine takes this "component,pin" form apart again, so the two must change together.
std::string PlacedPinLine(int32_t component, int32_t entry) {
  return frame::ReadCString(O_GetName(L_Component(component))) + "," + PinGridName(1, component, entry);
}

// An unplaced node has no layout component to name, so its line is made from the schematic
// component and entry number. The added word keeps it apart from the placed pins in the same list.
std::string NodeLine(const NetTestNodeRecord& n) {
  if (n.kind == kUnplacedNode)
    return frame::ReadCString(O_GetName(C_Component(n.node.schComponentId))) + "," +
           std::to_string(n.node.schEntry) + " (Schematics)";
  return PlacedPinLine(n.node.layoutComponentId, n.node.layoutEntry);
}

void AddOnce(rt::ListBox& list, const std::string& line) {
  if (list.FindItem(line) < 0) list.AddItem(line);
}

// A "component,pin" line: the placed component and its entry, or false.
bool PinOfLine(const std::string& line, int32_t& component, int32_t& entry) {
  // The split result is shared by all callers of frame::Split(), so it is read before anything
  // else can split again. The entry is not tested here: callers match it against the node records
  // or read it with L_ReadEntry.
  frame::SplitCommaList(line);
  if (frame::Split().Count() != 2) return false;
  component = OM_FindName(DB_LayCompMap(), frame::SplitTexts(1).c_str());
  if (component == 0) return false;
  entry = FindGridPinEntry(1, component, frame::SplitTexts(2));
  return true;
}

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// One line "caption n" per branch or group n of the net, none selected;
// whether there was any.
template <typename Record>
bool ListPieces(rt::ListBox& list, const std::vector<Record>& records, int32_t Record::*number, int32_t net,
                const std::string& caption) {
  list.Clear();
  int32_t previous = 0;
  for (const Record& r : records) {
    // Only a change of number makes a line, so the records of one piece must stand together: 1, 1,
    // 2 gives two lines, but 1, 2, 1 would give three. For a click to find the right piece, the
    // numbers of a net must also run 1, 2, 3 without gaps, because it counts lines.
    if (r.netId != net || r.*number == previous) continue;
    previous = r.*number;
    list.AddItem(caption + " " + std::to_string(previous));
  }
  list.SetListIndex(-1);
  return list.ListCount() > 0;
}

}  // namespace

void LAYNTEST::F_Tab_Click(int16_t) {
  // Nothing to do when the setup page comes up; the lists are rebuilt each time the Results page
  // does.
  if (F_Tab.Tab() != kResultsPage) return;
  F_FNets.Clear();
  for (int16_t k = 0; k <= 4; ++k) F_BranchList(k).Clear();
  for (const FaultyNetRecord& f : NetTest().result.faultyNets) F_FNets.AddItem(f.netName);
  for (int16_t i = 0; i <= 3; ++i) {
    F_DspOption(i).SetValue(0);
    F_DspOption(i).SetEnabled(false);
  }
  if (F_FNets.ListCount() > 0) F_FNets.SetListIndex(0);
}

void LAYNTEST::F_FNets_Click() {
  NetTestResult& result = NetTest().result;
  // Cleared before the boxes are reset. F_DspOption_Click stores through ShownResultIndex, and
  // with 0 there a Click raised by the reset cannot overwrite the flags of the net shown before.
  ShownNetId = ShownResultIndex = ShownHighlightFlags = 0;
  for (int16_t i = 0; i <= 3; ++i) {
    F_DspOption(i).SetValue(0);
    F_DspOption(i).SetEnabled(false);
  }
  F_BranchList(kBranchNodeLines).Clear();
  F_BranchList(kAreaNodeLines).Clear();
  F_FaultRemarks.SetCaption("");
  if (F_FNets.ListIndex() < 0) return;
  F_FaultRemarks.SetCaption(std::to_string(F_FNets.ListCount()) + " " +
                            frame::GetMessageText("unconnected Net(s)", "14283"));
  int32_t available = 0;
  // Found by name in the map as it is now. A net renamed or deleted since the test gives 0, and
  // then no option becomes available.
  const int32_t net = OM_FindName(DB_NetMap(), F_FNets.List(F_FNets.ListIndex()).c_str());
  if (net != 0) {
    ShownNetId = net;
    rt::ListBox& unconnected = F_BranchList(kUnconnectedLines);
    unconnected.Clear();
    // Two passes over the nodes, one for each kind, with the placed ones added first.
    for (const int32_t kind : {kPlacedNode, kUnplacedNode})
      for (const NetTestNodeRecord& n : result.nodes)
        if (n.netId == net && n.kind == kind) unconnected.AddItem(NodeLine(n));
    // Unroutes can be chosen as soon as the net has a fault of any of the three kinds.
    if (unconnected.ListCount() > 0) available |= kShowUnconnectedNodes | kShowUnroutes;
    unconnected.SetListIndex(-1);

    if (ListPieces(F_BranchList(kBranchLines), result.traces, &NetTestTraceRecord::branch, net,
                   frame::GetMessageText("Branch", "1443")))
      available |= kShowTraceBranches | kShowUnroutes;
    if (ListPieces(F_BranchList(kAreaLines), result.pourAreas, &PourAreaRecord::group, net,
                   frame::GetMessageText("CP Branch", "14284")))
      available |= kShowPourAreas | kShowUnroutes;
  }
  for (size_t i = 0; i < result.faultyNets.size(); ++i) {
    FaultyNetRecord& f = result.faultyNets[i];
    if (f.netId != ShownNetId || ShownNetId == 0) continue;
    // Flags for faults the net does not have are dropped from the record too. Flags 7 with 9
    // available leave 1.
    f.highlightFlags &= available;
    ShownHighlightFlags = f.highlightFlags;
    ShownResultIndex = static_cast<int32_t>(i) + 1;
    break;
  }
  // A copy, because setting a box may run F_DspOption_Click, which rewrites ShownHighlightFlags
  // while this loop is still reading.
  const int32_t flags = ShownHighlightFlags;
  for (int16_t i = 0; i <= 3; ++i) {
    // Box i stands for bit i, so box 2 is the value 4. The order of the boxes and the kShow flags
    // must agree.
    const int32_t bit = 1 << i;
    if ((available & bit) == 0) continue;
    F_DspOption(i).SetEnabled(true);
    if ((flags & bit) != 0) F_DspOption(i).SetValue(1);
  }
}

void LAYNTEST::F_DspOption_Click(int16_t i) {
  const int32_t bit = 1 << i;
  // Replaces the one bit and leaves the others: flags 5 with box 2 cleared become 1. The record
  // gets the same value, which F_Close_Click reads later.
  ShownHighlightFlags = (ShownHighlightFlags & ~bit) | (F_DspOption(i).Value() == 1 ? bit : 0);
  if (ShownResultIndex != 0)
    NetTest().result.faultyNets[size_t(ShownResultIndex - 1)].highlightFlags = ShownHighlightFlags;
}

void LAYNTEST::F_BranchList_Click(int16_t k) {
  rt::ListBox& list = F_BranchList(k);
  if (list.ListIndex() < 0) return;
  NetTestState& t = NetTest();
  // Starts without a place to centre on. Only a branch below that finds one sets centre to 1, and
  // without it the editor is not called.
  t.choice = {ShownNetId, 0, 0, 0, 0};
  const int32_t n = list.ListIndex() + 1;
  int32_t airgap = 0;
  if (k == kBranchLines) {
    rt::ListBox& nodes = F_BranchList(kBranchNodeLines);
    nodes.Clear();
    N_SetNodeView(1);
    for (NetTestTraceRecord& r : t.result.traces) {
      // Every trace is reset, those of other nets too, so that just the clicked branch remains
      // marked.
      r.display = 0;
      if (r.netId != ShownNetId || r.branch != n) continue;
      r.display = 1;
      airgap |= r.airgap;
      // The first trace found in the branch gives the point to centre on; later ones leave it.
      if (t.choice.centre == 0) t.choice = {ShownNetId, 0, 1, r.firstX, r.firstY};
      TraceRecord header;
      if (T_ReadTrace(r.traceId, header) == 0) continue;
      // The pins of the trace's piece in this branch.
      TraceVertexRecord v;
      // The search goes on from i + 1, or it would find the same record again. It ends at 0 or
      // past lastRecord, since the rest of the trace may belong to another branch.
      for (int32_t i = T_SearchRecordMaskRef(r.traceId, r.firstRecord, KRN_REC_NODE, 0, v);
           i != 0 && i <= r.lastRecord; i = T_SearchRecordMaskRef(r.traceId, i + 1, KRN_REC_NODE, 0, v)) {
        NodeRecord node;
        if (N_ReadNode(ShownNetId, v.ref, node) != 0)
          AddOnce(nodes, PlacedPinLine(node.layoutComponentId, node.layoutEntry));
      }
      // Runs again for each trace of the branch; AddOnce keeps the repeats out of the list.
      for (const NetTestNodeRecord& b : t.result.branchNodes)
        if (b.netId == ShownNetId && b.branch == n) AddOnce(nodes, NodeLine(b));
    }
    if (nodes.ListCount() == 0) nodes.AddItem(frame::GetMessageText("No connections to Nodes", "14279"));
  } else if (k == kAreaLines) {
    rt::ListBox& nodes = F_BranchList(kAreaNodeLines);
    nodes.Clear();
    const std::string layerText = frame::GetMessageText(" Layer:", "99808");
    for (PourAreaRecord& a : t.result.pourAreas) {
      a.display = 0;
      if (a.netId != ShownNetId || a.group != n) continue;
      a.display = 1;
      airgap |= a.airgap;
      // The middle of the first area's extent: minX 1000 and maxX 4000 give 3000 / 2 + 1000 =
      // 2500.
      if (t.choice.centre == 0)
        t.choice = {ShownNetId, 0, 1, Whole((a.maxX - a.minX) / 2 + a.minX),
                    Whole((a.maxY - a.minY) / 2 + a.minY)};
      // The mask keeps the table index within 0 to 31.
      nodes.AddItem(layerText + frame::LayerTable()[size_t(a.layer & 31)].Name);
      frame::SplitCommaList(a.nodeText);
      // Copied out of the shared split result, so the loop does not depend on what the calls
      // inside it do with that. The first element is passed over, as the fields count from 1.
      const std::vector<std::string> fields(frame::Split().texts.begin() + 1, frame::Split().texts.end());
      for (const std::string& field : fields) {
        // A field "12|3" means component 12, entry 3; one without a bar names no pin and is
        // skipped.
        const size_t bar = field.find('|');
        if (bar == std::string::npos) continue;
        const int32_t component =
            static_cast<int32_t>(std::strtol(field.substr(0, bar).c_str(), nullptr, 10));
        const int32_t entry = static_cast<int32_t>(std::strtol(field.substr(bar + 1).c_str(), nullptr, 10));
        AddOnce(nodes, PlacedPinLine(component, entry));
      }
    }
  } else if (k == kUnconnectedLines) {
    int32_t component = 0, entry = 0;
    // Lines of unplaced nodes lead to no choice: either the name is not among the placed
    // components, or no placed node matches.
    if (PinOfLine(list.List(list.ListIndex()), component, entry)) {
      for (const NetTestNodeRecord& r : t.result.nodes) {
        if (r.netId != ShownNetId || r.kind != kPlacedNode || r.node.layoutComponentId != component ||
            r.node.layoutEntry != entry)
          continue;
        t.choice = {ShownNetId, r.nodeId, 1, r.node.x, r.node.y};
        break;
      }
    }
  } else {
    int32_t component = 0, entry = 0;
    SymbolEntryRecord pin;
    if (PinOfLine(list.List(list.ListIndex()), component, entry) && L_ReadEntry(component, entry, pin) != 0) {
      int32_t net = 0;
      N_SetNodeView(1);
      t.choice.node = N_FindCompEntry(component, entry, net);
      // The pin may have changed nets since the test; it is centred on only while it still belongs
      // to the net shown.
      if (net == ShownNetId) {
        t.choice.centre = 1;
        t.choice.x = pin.x;
        t.choice.y = pin.y;
      }
    }
  }
  FaultyNetRecord* shown =
      ShownResultIndex != 0 ? &t.result.faultyNets[size_t(ShownResultIndex - 1)] : nullptr;
  // The airgap remark goes before the others. It can come up only for a branch or area line, as
  // the node lines leave airgap at 0.
  if (airgap != 0)
    F_FaultRemarks.SetCaption(frame::GetMessageText("Check Trace Airgaps!", "14280"));
  else if (shown != nullptr && shown->branchCount != 0)
    F_FaultRemarks.SetCaption(frame::GetMessageText("Net only partially connected!", "14282"));
  else
    F_FaultRemarks.SetCaption(frame::GetMessageText("No routed connections!", "14281"));
  if (shown != nullptr) {
    rt::Screen().SetMousePointer(frame::kHourglass);
    SortNetMarkers(*shown, t.result.markers);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
  }
  // Sent last, when the choice, the display marks and the sorted markers are all in place for the
  // editor.
  if (t.choice.centre != 0) SendEditorCommand("SHOWNET");
}

}  // namespace layed
