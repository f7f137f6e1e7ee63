#include "layout/modes/net_branch_split.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/app_registry.h"
#include "frame/kernel_names.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/copper_area_tables.h"
#include "layout/data/grid_names.h"
#include "layout/data/item_groups.h"
#include "layout/data/net_split.h"
#include "layout/data/net_text.h"
#include "layout/data/nets.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/editing/command_state.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/net_operations.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/nets_mode.h"
#include "layout/verify/net_test_engine.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kChosenNode = 128;
constexpr int32_t kSplitMode = 2;
constexpr int32_t kTracesMode = 2;
constexpr int32_t kNetsMode = 4;
constexpr int32_t kSplitFunction = 2;
constexpr int32_t kTracesFunctionAfterSplit = 6;
constexpr const char* kLineEnd = "\r\n";

// The branch whose nodes the dialog shows, and the net's name before the
// dialog proposed the new one.
struct SplitState {
  int32_t splitBranch = 0;
  std::string oldName;
};
SplitState& Split() {
  static SplitState state;
  return state;
}

std::string NetName(int32_t net) { return frame::ReadCString(O_GetName(N_Net(net))); }

// The net's connectivity analysed afresh into the split's lists.
void Analyse(int32_t net, const std::string& name) {
  SetMessage(frame::GetMessageText("Establishing connectivity for: ", "99664") + name);
  SplitAnalysis().Clear();
  TestNetConnectivity(net, SplitAnalysis());
}

// Separate trace branches of the analysed net; -1 when it is whole.
int32_t BranchCount() {
  const NetTestResult& r = SplitAnalysis();
  return r.faultyNets.empty() ? -1 : r.faultyNets.front().branchCount;
}

// The pour outlines that go with the branch: an outline with a piece joined
// to the branch's copper and every other piece either joined to it too or
// joined to nothing and holding no pin. Left to the old net, such an outline
// is cut back on the film from the branch's copper that it joined.
std::set<int32_t> BranchPourOutlines(int32_t branch) {
  std::set<int32_t> joined, kept;  // by first item
  for (const PourAreaRecord& a : SplitAnalysis().pourAreas) {
    if (a.branch == branch)
      joined.insert(a.firstItem);
    else if (a.branch != 0 || !a.nodeText.empty())
      kept.insert(a.firstItem);
  }
  std::set<int32_t> going;
  std::set_difference(joined.begin(), joined.end(), kept.begin(), kept.end(),
                      std::inserter(going, going.end()));
  return going;
}

// The outline's lines and the hatch lines of the net inside it on its layer
// go to the new net.
void MovePourOutline(int32_t net, int32_t newNet, int32_t firstItem) {
  const int32_t symbol = Board().copperSymbol;
  ItemRecord head;
  if (I_ReadItem(S_SymbolItem(symbol, firstItem), head) == 0 || head.link != net ||
      (head.status & kPolylineFirst) == 0)
    return;
  int32_t error = 1, first = 0, last = 0;
  std::vector<PolygonVertexRecord> points;
  ReadPolylinePoints(error, symbol, firstItem, first, last, points);
  if (error != 0 || points.size() < 3) return;
  for (int32_t k = first; k <= last; ++k) I_ChangeItemLink(S_SymbolItem(symbol, k), newNet);
  const int32_t items = S_SymbolItemArray(symbol);
  for (int32_t k = IA_SearchMaskLink(items, 1, kHatchLine, net); k >= 1;
       k = IA_SearchMaskLink(items, k + 1, kHatchLine, net)) {
    ItemRecord line;
    if (I_ReadItem(OA_Object(items, k), line) == 0 || (line.layerByte & 31) != (head.layerByte & 31))
      continue;
    if (IsPointInOutline(line.x + line.shape1 / 2.0, line.y + line.shape2 / 2.0, points))
      I_ChangeItemLink(OA_Object(items, k), newNet);
  }
}

// Every node that the traces of `branch` reach, marked and listed as
// "component,pin" lines; a node reached twice is listed once. A pin the
// branch's copper covers without a trace ending on it goes too: left behind,
// it would be shorted to the new net. The net test finds such a pin when a
// trace runs over its centre; a bend point or via of the branch on its pad
// off the centre (a trace end left on the pad when the trace that went on
// to the pin was deleted) touches it as well.
void ChooseBranchNodes(int32_t net, int32_t branch) {
  std::string& text = NetData().netText;
  text.clear();
  OM_MaskAll(N_NodeMap(net), 0, kChosenNode);
  NetRecord netRecord;
  N_ReadNet(net, netRecord);
  const auto choose = [&](int32_t id) {
    NodeRecord node;
    if (N_ReadNode(net, id, node) == 0 || (node.status & kChosenNode) != 0) return;
    NodeInfoRecord info;
    ReadNodeInfo(net, id, netRecord, node, info);
    if (info.layoutComponentId == 0 || info.layoutEntry == 0) return;
    O_Mask(N_Node(net, id), kChosenNode, kChosenNode);
    text += rt::Trim(info.layoutComponentName.view()) + "," +
            PinGridName(1, info.layoutComponentId, info.layoutEntry) + kLineEnd;
  };
  for (const NetTestTraceRecord& t : SplitAnalysis().traces) {
    TraceRecord header;
    if (t.branch != branch || T_ReadTrace(t.traceId, header) == 0) continue;
    // Only the piece of the trace that lies in the branch.
    for (int32_t i = t.firstRecord; i <= t.lastRecord && i <= header.recordCount; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(t.traceId, i, r) == 0 || r.IsArc()) continue;
      if (r.Kind() == KRN_REC_NODE) {
        choose(r.ref);
        continue;
      }
      int32_t pinNet = 0;
      N_SetNodeView(KRN_VIEW_LAYOUT);
      const int32_t node = N_CoverNode(r.x, r.y, r.width / 2, pinNet);
      if (node != 0 && pinNet == net) choose(node);
    }
  }
  for (const NetTestNodeRecord& n : SplitAnalysis().branchNodes)
    if (n.branch == branch) choose(n.nodeId);
  // The pins in the pours that go with the branch ("component|entry", joined
  // by ","): left behind, each would lose its pour.
  const std::set<int32_t> pours = BranchPourOutlines(branch);
  for (const PourAreaRecord& a : SplitAnalysis().pourAreas) {
    if (pours.count(a.firstItem) == 0) continue;
    frame::SplitCommaList(a.nodeText);
    const std::vector<std::string> fields(frame::Split().texts.begin() + 1, frame::Split().texts.end());
    for (const std::string& field : fields) {
      const size_t bar = field.find('|');
      if (bar == std::string::npos) continue;
      const int32_t component = static_cast<int32_t>(std::strtol(field.substr(0, bar).c_str(), nullptr, 10));
      const int32_t entry = static_cast<int32_t>(std::strtol(field.substr(bar + 1).c_str(), nullptr, 10));
      ForEachNetNode(net, 0, 0, [&](int32_t id) {
        NodeRecord node;
        if (N_ReadNode(net, id, node) != 0 && node.layoutComponentId == component &&
            node.layoutEntry == entry)
          choose(id);
      });
    }
  }
  N_SetNodeView(0);
}

// Step 1: the branch of the trace at the point chosen and its pins shown
// in the net dialog.
void PickBranch(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  CommandFlags& c = Command();
  int32_t error = 0, distance = 0, trace = 0, segment = 0;
  TraceRecord header;
  PickTrace(error, kPickOrdinaryTrace, 0, x, y, distance, trace, segment, header);
  if (error != 0 || trace == 0 || header.netId != o.CurrentNet) return;
  if (c.SelectedBranch != 0) DrawSelectedBranch(0);
  // The branch of the piece of the trace whose segment (ending at that
  // record) was picked.
  int32_t branch = 0;
  for (const NetTestTraceRecord& t : SplitAnalysis().traces) {
    if (t.traceId == trace && (branch == 0 || (segment > t.firstRecord && segment <= t.lastRecord)))
      branch = t.branch;
  }
  if (branch == 0) return;
  c.SelectedBranch = branch;
  int32_t nameError = 0;
  frame::GetNextFreeName(nameError, DB_NetMap(), "UN", o.CurrentNetName);
  ChooseBranchNodes(o.CurrentNet, branch);
  Split().splitBranch = branch;
  NetsMode().currentNetName = o.CurrentNetName;
  NetRecord net;
  NetEdit().netId = o.CurrentNet;
  NetEdit().netFlags = N_ReadNet(o.CurrentNet, net) != 0 ? net.status : 0;
  frame::PublishAppState(-1, c.CommandState);
  ShowNetTextForm(0, kSplitMode, 0, static_cast<int32_t>(NetData().netText.size()));
  DrawSelectedBranch(-1);
}

// Step 2: the chosen nodes and the branch's traces moved to a net of the
// dialog's name.
void SplitAtBranch(int32_t& error) {
  EditingObjects& o = Current();
  SplitState& s = Split();
  if (NetEdit().flags == 0 || s.splitBranch == 0) return;
  const std::string newName = NetsMode().currentNetName;
  o.CurrentNetName = s.oldName;
  // The net test's trace list as the split reads it: the branch in word 0,
  // the trace in word 3. A trace whose pieces lie in different branches is
  // cut into traces of their own first: moved whole, its other pieces would
  // take the new net's copper onto pins of the old one.
  std::vector<NetTestTraceRecord> pieces = SplitAnalysis().traces;
  std::map<int32_t, std::vector<size_t>> byTrace;  // its pieces, in record order
  for (size_t k = 0; k < pieces.size(); ++k) byTrace[pieces[k].traceId].push_back(k);
  for (auto& [trace, at] : byTrace) {
    std::sort(at.begin(), at.end(),
              [&pieces](size_t a, size_t b) { return pieces[a].firstRecord < pieces[b].firstRecord; });
    bool chosen = false, other = false;
    for (const size_t k : at) (pieces[k].branch == s.splitBranch ? chosen : other) = true;
    if (!chosen || !other) continue;
    std::vector<int32_t> cuts;
    for (size_t m = 1; m < at.size(); ++m) cuts.push_back(pieces[at[m]].firstRecord);
    const std::vector<int32_t> made = CutTraceAtRecords(trace, cuts);
    if (made.size() != at.size()) continue;
    for (size_t m = 0; m < at.size(); ++m) pieces[at[m]].traceId = made[m];
  }
  std::vector<std::vector<uint8_t>> traces(1);
  for (const NetTestTraceRecord& t : pieces) {
    std::vector<uint8_t> entry(48, 0);
    std::memcpy(entry.data(), &t.branch, 4);
    std::memcpy(entry.data() + 12, &t.traceId, 4);
    traces.push_back(std::move(entry));
  }
  const std::set<int32_t> pours = BranchPourOutlines(s.splitBranch);
  int32_t newNet = 0;
  SplitNet(error, o.CurrentNet, newNet, newName, s.splitBranch, traces);
  if (newNet != 0)
    for (const int32_t first : pours) MovePourOutline(o.CurrentNet, newNet, first);
  error = 0;
  s.splitBranch = 0;
  Command().SelectedBranch = 0;
  SplitAnalysis().Clear();
}

}  // namespace

void SplitNetByBranch(int32_t& error, int32_t step, int32_t x, int32_t y) {
  EditingObjects& o = Current();
  error = 1;
  switch (step) {
    case 0: {
      Analyse(o.CurrentNet, o.CurrentNetName);
      const int32_t branches = BranchCount();
      if (branches < 0) {
        SetMessage(o.CurrentNetName +
                   frame::GetMessageText(" is fully connected - disconnect trace branch", "99136"));
      } else if (branches < 2) {
        SetMessage(o.CurrentNetName +
                   (branches == 0
                        ? frame::GetMessageText(" - no routed connections", "99136")
                        : frame::GetMessageText(" - all existing connections in one branch", "99130")));
        rt::Beep();
      } else {
        Split() = {0, o.CurrentNetName};
        error = 0;
      }
      return;
    }
    case 1: PickBranch(x, y); return;
    case 2: SplitAtBranch(error); return;
    default: return;
  }
}

void OfferNetSplit(int32_t step, int32_t net) {
  const EditingWindow& w = WindowHooks();
  if (step == -1 || step == 0) {
    Analyse(net, NetName(net));
    SetMessage("");
  }
  if (step == -1) {
    const int32_t mode = Command().EditMode;
    const int32_t offer = BranchCount() < 0 ? frame::ToolboxModes()[mode].SelectedFunction + 1 : 0;
    if (w.setNetSplitOfferStep) w.setNetSplitOfferStep(offer);
  } else if (step == 0) {
    if (BranchCount() < 2) return;
    if (!Confirm(frame::GetMessageText("Split net ", "14191") + NetName(net))) return;
    int32_t first = 0;
    ForEachNetNode(net, 0, 0, [&first](int32_t node) {
      if (first == 0) first = node;
    });
    NodeRecord node;
    N_SetNodeView(1);
    if (first == 0 || N_ReadNode(net, first, node) == 0) return;
    if (w.enableFunctions) w.enableFunctions(true);
    if (w.selectEditMode) w.selectEditMode(kNetsMode);
    PressFunction(kSplitFunction);
    int32_t x = node.x, y = node.y;
    DispatchModeClick(x, y);
  } else if (step == 1) {
    if (w.enableFunctions) w.enableFunctions(true);
    if (w.enableMenus) w.enableMenus(true);
    if (w.selectEditMode) w.selectEditMode(kTracesMode);
    PressFunction(kTracesFunctionAfterSplit);
    if (w.setNetSplitOfferStep) w.setNetSplitOfferStep(0);
  }
}

}  // namespace layed
