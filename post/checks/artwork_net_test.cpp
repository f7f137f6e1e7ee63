/*
 * Checks one net of a board against an artwork bitmap on which a flood fill has already coloured
 * the copper it reached red. The connectivity test runs the net test engine, turns its result into
 * a text report and lists pads that are unconnected or that the flood missed. The shortcut test
 * works the other way round: it walks the remaining nets and lists their points that did turn red.
 * Both write to one shared result list, whose first entry only names the test, so findings exist
 * when it holds more than one. Both also borrow status bits on nets or nodes, which must be
 * cleared again afterwards.
 */
#include "post/checks/artwork_net_test.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/grid_names.h"
#include "layout/verify/net_test_collect.h"
#include "layout/verify/net_test_engine.h"
#include "layout/verify/net_test_geometry.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/window_link.h"

namespace layps {

namespace {

std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }

constexpr uint32_t kRed = 0x0000FF;  // red 255, green 0, blue 0
// Status bit of the nets the shortcut test still has to probe.
constexpr int32_t kNetWaiting = 0x400;
constexpr int32_t kSolderSide = 0x02;  // a layout component's status: mirrored
// The node marks are cleared together, so that none left by one pass is taken for a result of the
// next.
constexpr int32_t kNodeMarks = layed::kNodeWaiting | layed::kNodeOnTrace | layed::kNodeInPour;
const char* const kLineEnd = "\r\n";

// The kinds of a finding's description.
enum FindingKind { kSurfacePad = 1, kDrilledPad = 2, kOtherNetPad = 3, kOtherNetPoint = 4 };

void MessageLine(const std::string& text) {
  // The message hook may be unset; the text is then dropped.
  if (WindowLink().messageLine) WindowLink().messageLine(text);
}

// A net that cannot be read gives an empty name.
std::string NetName(int32_t net) {
  NetRecord n;
  return N_ReadNet(net, n) != 0 ? frame::ReadCString(n.name) : "";
}

std::string PadName(int32_t component, int32_t entry) {
  return frame::ReadCString(O_GetName(L_Component(component))) + "," +
         layed::PinGridName(1, component, entry);
}

int32_t ArtworkLayer(int32_t artworkIndex) {
  // Artwork numbers start at 1 and index the list unshifted, so entry 0 is not used here. A number
  // out of range gives -1.
  if (artworkIndex < 1 || artworkIndex > ArtworkCount()) return -1;
  return Artworks()[static_cast<size_t>(artworkIndex)].layer;
}

// The meaning of reference depends on the kind: a layout component for kSurfacePad, a net for the
// two other-net kinds. kDrilledPad does not use it.
void AddNetTestResult(FindingKind kind, int32_t reference, int32_t x, int32_t y, const std::string& name,
                      const char* suffix, const char* suffixTag) {
  std::string d;
  switch (kind) {
    case kSurfacePad: {
      LayoutComponentRecord c;
      // If the component cannot be read, the finding is still listed, with only the suffix as its
      // description.
      if (L_ReadComponent(reference, c) != 0)
        d = (c.status & kSolderSide) != 0 ? M(" (SMD - Solder Side)", "15551")
                                          : M(" (SMD - Component Side)", "15552");
      break;
    }
    case kDrilledPad: d = M(" (PMD)", "15553"); break;
    case kOtherNetPad: d = M(" Node in Net: ", "15554") + NetName(reference); break;
    case kOtherNetPoint:
      d = M(" in Net: ", "15555") + NetName(reference) + " " + "[X= " + frame::FormatLength(x) + " " +
          "Y= " + frame::FormatLength(y) + "]";
      break;
  }
  NetTestResultList().push_back({rt::Trim(name), d + M(suffix, suffixTag), x, y});
}

// The pad under a node is on the layer's film: drilled, or a surface pad on
// that side.
bool PadOnLayer(int32_t net, int32_t nodeId, int32_t layer) {
  int32_t side = 0, size = 0;
  // The call has to stand first, because it fills in side before the comparison reads it. A
  // drilled pad counts on whatever layer is asked for.
  return layed::GetNodePadDrill(net, nodeId, side, 0, size) > 0 || side == layer;
}

// A pad of the tested net: surface or drilled by its pad's drill.
void AddPadResult(int32_t net, int32_t nodeId, const NodeRecord& node, const char* suffix, const char* tag) {
  int32_t side = 0, size = 0;
  const FindingKind kind = layed::GetNodePadDrill(net, nodeId, side, 0, size) < 1 ? kSurfacePad : kDrilledPad;
  AddNetTestResult(kind, node.layoutComponentId, node.x, node.y,
                   PadName(node.layoutComponentId, node.layoutEntry), suffix, tag);
}

// The item rule of the report: seven items a line, `gap` blanks between.
void AddItem(std::string& text, int32_t& count, const std::string& item, const char* gap) {
  // count is the position of the next item in the line, starting at 1, so the first item gets no
  // gap. After the seventh it reaches 8, the line is ended and it returns to 1. A count above 1
  // therefore tells callers that a line is still open.
  if (count > 1) text += gap;
  text += item;
  if (++count > 7) {
    count = 1;
    text += kLineEnd;
  }
}

// Gives at least one field, even for empty text, and keeps empty ones: "1|2,,3|4" gives three. The
// report skips fields without a bar.
std::vector<std::string> SplitCommaFields(const std::string& text) {
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// The fault report of every faulty net of the result.
std::string NetTestReport(const layed::NetTestResult& r) {
  std::string text;
  for (size_t f = 0; f < r.faultyNets.size(); ++f) {
    const int32_t net = r.faultyNets[f].netId;
    if (f > 0) text += kLineEnd;
    text += M("Net: ", "99931") + r.faultyNets[f].netName + kLineEnd;

    // number is the branch number printed, counted afresh for each net, while branch is the
    // engine's own. A count of 0 means that no pad of the current branch has been written yet.
    int32_t branch = 0, number = 0, count = 0;
    bool padInBranch = false, anyItem = false;
    const auto item = [&](const std::string& pad) {
      // The first pad of a branch starts a new line below the heading; a branch without pads stays
      // at its heading.
      if (count == 0) {
        text += kLineEnd;
        count = 1;
      }
      AddItem(text, count, pad, "  ");
      padInBranch = anyItem = true;
    };
    for (const layed::NetTestTraceRecord& t : r.traces) {
      TraceRecord header;
      if (t.netId != net || T_ReadTrace(t.traceId, header) == 0) continue;
      // Testing number == 0 gives the first trace a heading even if its branch is 0, the starting
      // value. Since only a change of branch starts a heading, the traces of a branch must follow
      // each other in the result.
      if (number == 0 || t.branch != branch) {
        if (++number == 1) {
          text += M("Connection splited into following trace branches:", "14272") + kLineEnd;
        } else {
          // Closes the previous branch before the next heading: its pad list ends with a line
          // break, or a note says that it reached no node.
          text += padInBranch ? std::string(kLineEnd)
                              : M("Trace(s) with no connections to Nodes", "15544") + kLineEnd;
          text += kLineEnd;
        }
        text += M("Branch", "1443") + " " + std::to_string(number) + " ";
        branch = t.branch;
        count = 0;
        padInBranch = false;
      }
      // The pads of the trace's piece in this branch.
      TraceVertexRecord v;
      // One trace can be divided among several branches, so the search keeps to the records from
      // firstRecord to lastRecord. Going on from at + 1 keeps it from finding the same record
      // again.
      for (int32_t at = T_SearchRecordMaskRef(t.traceId, t.firstRecord, KRN_REC_NODE, 0, v);
           at > 0 && at <= t.lastRecord; at = T_SearchRecordMaskRef(t.traceId, at + 1, KRN_REC_NODE, 0, v)) {
        NodeRecord node;
        if (N_ReadNode(net, v.ref, node) != 0) item(PadName(node.layoutComponentId, node.layoutEntry));
      }
      for (const layed::NetTestNodeRecord& n : r.branchNodes)
        if (n.netId == net && n.branch == t.branch)
          item(PadName(n.node.layoutComponentId, n.node.layoutEntry));
    }
    // A full line has already ended itself in AddItem, so only an open one needs a line end.
    if (count > 1) text += kLineEnd;
    if (anyItem) text += kLineEnd;

    bool firstArea = true;
    anyItem = false;
    for (const layed::PourAreaRecord& a : r.pourAreas) {
      if (a.netId != net) continue;
      if (firstArea) text += M("Splited Copper Pour Areas:", "14273") + kLineEnd;
      firstArea = false;
      const auto& layers = frame::LayerTable();
      // A layer outside the table is printed as an empty name instead of being used as an index.
      const std::string layer = a.layer >= 0 && a.layer < static_cast<int32_t>(layers.size())
                                    ? rt::Trim(layers[size_t(a.layer)].Name)
                                    : "";
      text += M("Copper Pour Area on Layer:", "14274") + " " + layer + kLineEnd;
      text += kLineEnd;
      count = 1;
      // The area's nodes come as component and entry pairs: "12|3,12|4" stands for entries 3 and 4
      // of component 12.
      for (const std::string& field : SplitCommaFields(a.nodeText)) {
        const size_t bar = field.find('|');
        if (bar == std::string::npos) continue;
        AddItem(text, count,
                PadName(static_cast<int32_t>(rt::Val(field.substr(0, bar))),
                        static_cast<int32_t>(rt::Val(field.substr(bar + 1)))),
                " ");
        anyItem = true;
      }
      if (count > 1) text += kLineEnd;
    }
    if (anyItem) text += kLineEnd;

    // Two passes put the placed nodes ahead of the unplaced ones. The heading is written with the
    // first match, so a group without nodes leaves nothing in the report. Unplaced nodes have no
    // layout component to name, so their schematic component is used.
    for (const int32_t kind : {layed::kPlacedNode, layed::kUnplacedNode}) {
      bool first = true;
      count = 1;
      for (const layed::NetTestNodeRecord& n : r.nodes) {
        if (n.netId != net || n.kind != kind) continue;
        if (first)
          text += (kind == layed::kPlacedNode
                       ? M("Unconnected Nodes:", "991355")
                       : M("Unconnected Nodes (unpackaged schematic components):", "14275")) +
                  kLineEnd;
        first = false;
        AddItem(text, count,
                kind == layed::kPlacedNode
                    ? PadName(n.node.layoutComponentId, n.node.layoutEntry)
                    : frame::ReadCString(O_GetName(C_Component(n.node.schComponentId))) + "," +
                          std::to_string(n.node.schEntry),
                "  ");
      }
      if (!first && count > 1) text += kLineEnd;
    }
  }
  return text;
}

// A placed node of the net: its layout component is read through the
// schematic view, which the layout view does not show for unplaced ones.
bool AnyPlacedNode(int32_t net) {
  N_SetNodeView(0);
  const int32_t map = N_NodeMap(net);
  bool placed = false;
  int32_t cursor = OM_GetFirst(map);
  // A mask of 0 filters nothing out, so the search steps through the nodes of the map; it stops at
  // the first placed one.
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0 && !placed;
       node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    placed = N_ReadNode(net, node, r) != 0 && r.layoutComponentId != 0;
  }
  // The view is shared state. The loop has no early return, so the layout view is always set again
  // before the result goes back.
  N_SetNodeView(1);
  return placed;
}

// The pads of the net on the artwork's layer inside its pour areas whose
// pixel the flood did not reach: first those traces reach, then the others,
// once per area. A surface pad of the other side is not on this film.
void AddIsolatedPads(int32_t net, int32_t layer, int32_t bitmap) {
  layed::NetCopper copper;
  const int32_t map = N_NodeMap(net);
  // Old marks must go before the collectors run, because the passes below rely on kNodeOnTrace to
  // tell the two groups of pads apart.
  OM_MaskAll(map, 0, kNodeMarks);
  layed::CollectNetTraces(net, copper);
  layed::CollectNetPourAreas(net, SpecialSymbolId(SpecialSymbol::kCopperPour), copper);
  for (const bool onTrace : {true, false}) {
    int32_t cursor = OM_GetFirst(map);
    for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0;
         node = OM_SearchMask(map, cursor, 0, 0)) {
      if (((O_GetStatus(N_Node(net, node)) & layed::kNodeOnTrace) != 0) != onTrace) continue;
      NodeRecord r;
      if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0 || !PadOnLayer(net, node, layer))
        continue;
      for (const layed::PourAreaRecord& a : copper.areas) {
        if (!layed::IsPointInPourArea(r.x, r.y, layer, 0, a, copper.vertices)) continue;
        // Being inside the pour outline is not enough: a pad there whose pixel is not red was not
        // reached by the flood.
        if (!IsFloodedPoint(bitmap, r.x, r.y)) AddPadResult(net, node, r, " Isolated", "15561");
      }
    }
  }
  OM_MaskAll(map, 0, kNodeMarks);
}

}  // namespace

std::vector<NetTestResultEntry>& NetTestResultList() {
  static std::vector<NetTestResultEntry> list;
  return list;
}

std::string& NetTestReportText() {
  static std::string text;
  return text;
}

bool IsFloodedPoint(int32_t bitmap, int32_t x, int32_t y) {
  // The colour must match exactly; another shade of red counts as not reached.
  return static_cast<uint32_t>(G_GetPixel(bitmap, x, y)) == kRed;
}

void TestArtworkConnectivity(int32_t artworkIndex, int32_t net, int32_t bitmap) {
  NetTestReportText().clear();
  // The list is restarted with its "IN" entry, which is not a finding.
  NetTestResultList().assign(1, NetTestResultEntry{"IN", "", 0, 0});
  NetRecord n;
  // For an unreadable net, or one without placed nodes, the caller finds an empty report and only
  // the first entry. No message is sent and the pointer is not changed.
  if (N_ReadNet(net, n) == 0 || !AnyPlacedNode(net)) return;
  const std::string name = frame::ReadCString(n.name);
  MessageLine(M(" Testing: ", "14276") + name);
  rt::Screen().SetMousePointer(frame::kHourglass);

  layed::NetTestResult result;
  layed::TestNetConnectivity(net, SpecialSymbolId(SpecialSymbol::kCopperPour), result);
  NetTestReportText() = NetTestReport(result);
  // Unplaced nodes appear only in the text report, since they have no layout component to give a
  // pad.
  for (const layed::NetTestNodeRecord& node : result.nodes)
    if (node.kind == layed::kPlacedNode) AddPadResult(net, node.nodeId, node.node, " Unconnected", "15562");
  AddIsolatedPads(net, ArtworkLayer(artworkIndex), bitmap);

  // Either output can show a fault alone: an isolated pad, for one, adds a list entry but no
  // report text.
  const bool faults = NetTestResultList().size() > 1 || !NetTestReportText().empty();
  MessageLine(name + " " + (faults ? M("- faults detected!", "15550") : M("- no faults detected", "15549")));
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

void TestArtworkShortcuts(int32_t artworkIndex, int32_t net, int32_t bitmap) {
  // Only the list is restarted; the report text of an earlier connectivity test stays as it was.
  NetTestResultList().assign(1, NetTestResultEntry{"EX", "", 0, 0});
  const int32_t layer = ArtworkLayer(artworkIndex);
  const int32_t nets = DB_NetMap();
  // All nets are marked and the tested one is then unmarked, so the loop does not report the net
  // as shorted with itself.
  OM_MaskAll(nets, kNetWaiting, kNetWaiting);
  O_Mask(N_Net(net), 0, kNetWaiting);
  // A number of its own: the report's "Trace(s) with no connections to
  // Nodes" has the other.
  MessageLine(M(" Testing for shortcuts", "15545"));
  rt::Screen().SetMousePointer(frame::kHourglass);

  int32_t netCursor = OM_GetFirst(nets);
  for (int32_t other = OM_SearchMask(nets, netCursor, kNetWaiting, kNetWaiting); other != 0;
       other = OM_SearchMask(nets, netCursor, kNetWaiting, kNetWaiting)) {
    const int32_t map = N_NodeMap(other);
    // Sets the waiting mark and clears the other two in one step. Nodes without a layout component
    // lose it again below, as they have no pad to probe.
    OM_MaskAll(map, layed::kNodeWaiting, kNodeMarks);
    int32_t cursor = OM_GetFirst(map);
    for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0;
         node = OM_SearchMask(map, cursor, 0, 0)) {
      NodeRecord r;
      if (N_ReadNode(other, node, r) != 0 && r.layoutComponentId == 0)
        O_Mask(N_Node(other, node), 0, layed::kNodeWaiting);
    }
    layed::NetCopper copper;
    layed::CollectNetTraces(other, copper);
    // Segments that meet share an end point, so the points already listed are remembered and each
    // is reported once. The list starts empty for every net.
    std::vector<std::pair<int32_t, int32_t>> reported;
    const auto probe = [&](double fx, double fy, int32_t flags, int32_t ref) {
      // The bitmap is read at whole coordinates, so the ends are rounded to the nearest, with
      // halves going to the even number by default: 10.5 becomes 10 and 11.5 becomes 12.
      const auto x = static_cast<int32_t>(std::nearbyint(fx)), y = static_cast<int32_t>(std::nearbyint(fy));
      if (!IsFloodedPoint(bitmap, x, y)) return;
      for (const auto& [px, py] : reported)
        if (px == x && py == y) return;
      reported.emplace_back(x, y);
      // The kind of vertex decides the name: a pad's own name for a node, a fixed word for a bend
      // or a via. Other kinds add no entry.
      switch (flags & KRN_REC_VERTEX_KINDS) {
        case KRN_REC_NODE: {
          NodeRecord r;
          if (N_ReadNode(other, ref, r) != 0)
            AddNetTestResult(kOtherNetPad, other, x, y, PadName(r.layoutComponentId, r.layoutEntry),
                             " Shortcuted", "15546");
          break;
        }
        case KRN_REC_BEND:
          AddNetTestResult(kOtherNetPoint, other, x, y, "BPOINT", " Shortcuted", "15546");
          break;
        case KRN_REC_VIA: AddNetTestResult(kOtherNetPoint, other, x, y, "VIA", " Shortcuted", "15546"); break;
        default: break;
      }
    };
    // An end on another layer is on this film only at a drilled pad or a
    // via whose layers reach it (a blind or buried via may not).
    const auto reaches = [layer](int32_t padKind, uint32_t span) {
      return padKind > 0 && layed::ReachesLayer(span, layer);
    };
    for (const layed::TraceSegmentRecord& s : copper.segments) {
      const bool onLayer = s.layer == layer;
      // Each end is judged by its own pad and flags, so one end of a segment on another layer can
      // be probed while the other is left out.
      if (onLayer || reaches(s.startPadKind, s.startPadSpan)) probe(s.x1, s.y1, s.flags, s.startRef);
      if (onLayer || reaches(s.endPadKind, s.endPadSpan)) probe(s.x2, s.y2, s.endFlags, s.endRef);
    }
    cursor = OM_GetFirst(map);
    // Covers the pads that still carry the waiting mark once the traces have been collected; the
    // probes above look only at segment ends.
    for (int32_t node = OM_SearchMask(map, cursor, layed::kNodeWaiting, layed::kNodeWaiting); node != 0;
         node = OM_SearchMask(map, cursor, layed::kNodeWaiting, layed::kNodeWaiting)) {
      NodeRecord r;
      if (N_ReadNode(other, node, r) == 0) continue;
      if (PadOnLayer(other, node, layer) && IsFloodedPoint(bitmap, r.x, r.y))
        AddNetTestResult(kOtherNetPad, other, r.x, r.y, PadName(r.layoutComponentId, r.layoutEntry),
                         " Shortcuted", "15546");
    }
    OM_MaskAll(map, 0, kNodeMarks);
  }
  // Takes the borrowed mark off all nets again, so that it does not outlast the test.
  OM_MaskAll(nets, 0, kNetWaiting);
  // More than the "EX" entry in the list means that at least one shortcut was found.
  MessageLine(NetTestResultList().size() > 1 ? M("Shortcuts detected", "15548")
                                             : M("No shortcuts detected", "15547"));
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

}  // namespace layps
