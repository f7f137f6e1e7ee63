/*
 * Collects the pad and via ends of trace segments and deletes the tear drops that belong to ends
 * no longer there. An edit takes two steps: the caller reads the ends before it, then passes them
 * to DeleteLostTearDrops, which reads the traces again and compares. Drops are matched to ends by
 * net, tag, layer and tip position. The deletions work on the live item arrays, whose later items
 * move down, so their indices advance only past items that remain.
 */
#include "layout/data/tear_drop_ends.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/kernel_node_view.h"

namespace layed {

namespace {

constexpr int32_t kNode = 2;
constexpr int32_t kVia = 8;
constexpr int32_t kTearDropBit = 4;

// The ends of the segment from record a to the next record b that lie at a
// pad or via, on the layer of the segment's first record.
void AddSegmentEnds(int32_t net, const TraceVertexRecord& a, const TraceVertexRecord& b,
                    std::vector<TearDropEnd>& ends) {
  // Each segment is looked at from both sides, so one between two pads gives two ends, each
  // pointing at the other.
  for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    if (from->IsArc()) continue;
    const int32_t kind = from->Kind() & (kNode | kVia);
    if (kind == 0) continue;
    // The sign keeps nodes and vias apart in one field: node 12 is tagged 12, via 12 is tagged
    // -12.
    ends.push_back(
        {net, kind == kNode ? from->ref : -from->ref, a.layer & 31, from->x, from->y, to->x, to->y});
  }
}

// The ends of every trace whose net `keep` takes, in one walk of the traces.
template <class Keep>
std::vector<TearDropEnd> EndsOfTraces(Keep keep) {
  std::vector<TearDropEnd> ends;
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t t = OM_SearchMask(map, cursor, 0, 0); t != 0; t = OM_SearchMask(map, cursor, 0, 0)) {
    TraceRecord header;
    // The net is checked on the header alone, so the records of unwanted traces are not read.
    // Traces without a net are passed over even for the whole board.
    if (T_ReadTrace(t, header) != 1 || header.netId == 0 || !keep(header.netId)) continue;
    const std::vector<TearDropEnd> trace = ReadTearDropEnds(t);
    ends.insert(ends.end(), trace.begin(), trace.end());
  }
  return ends;
}

// Whether a tear drop's tip lies on the segment from the end: the drop
// points along it and never past its far end (rounding allowed for).
bool TipOnSegment(const TearDropEnd& e, int32_t tipX, int32_t tipY) {
  constexpr double kSlack = 2.0;
  const double dx = e.toX - e.x, dy = e.toY - e.y, length = std::hypot(dx, dy);
  if (length == 0) return false;
  const double tx = tipX - e.x, ty = tipY - e.y;
  // Projection on the segment and distance from its line. For a segment from (0,0) to (100,0), the
  // tip (40,1) passes, (103,0) is beyond the slack, and a tip at the end itself fails because
  // along is 0.
  const double along = (tx * dx + ty * dy) / length, across = std::abs(tx * dy - ty * dx) / length;
  return along > 0 && along <= length + kSlack && across <= kSlack;
}

// A drop item keeps its net in link, its tag in width and its tip in x and y.
bool Carries(const std::vector<TearDropEnd>& ends, const ItemRecord& drop) {
  return std::any_of(ends.begin(), ends.end(), [&drop](const TearDropEnd& e) {
    return e.net == drop.link && e.tag == drop.width && e.layer == (drop.layerByte & 31) &&
           TipOnSegment(e, drop.x, drop.y);
  });
}

}  // namespace

std::vector<TearDropEnd> ReadTearDropEnds(int32_t trace) {
  std::vector<TearDropEnd> ends;
  TraceRecord header;
  if (T_ReadTrace(trace, header) != 1) return ends;
  TraceVertexRecord a, b;
  // Records are numbered from 1 and each pairs with the next, so the last starts no segment. An
  // unreadable record loses the segments on both its sides.
  for (int32_t i = 1; i < header.recordCount; ++i)
    if (T_ReadRecord(trace, i, a) == 1 && T_ReadRecord(trace, i + 1, b) == 1)
      AddSegmentEnds(header.netId, a, b, ends);
  return ends;
}

std::vector<TearDropEnd> ReadNetTearDropEnds(int32_t net) {
  return EndsOfTraces([net](int32_t n) { return n == net; });
}

std::vector<TearDropEnd> ReadBoardTearDropEnds() {
  return EndsOfTraces([](int32_t) { return true; });
}

std::vector<TearDropEnd> ReadComponentTearDropEnds(const std::vector<int32_t>& components) {
  std::set<int32_t> nets;
  // The node view is kernel-wide state: the pin lookup needs the layout view, and the caller's
  // view is put back after the loop, which has no early return.
  const int32_t view = N_GetNodeView();
  N_SetNodeView(KRN_VIEW_LAYOUT);
  for (const int32_t component : components) {
    LayoutComponentRecord c;
    SymbolRecord package;
    if (L_ReadComponent(component, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) continue;
    for (int32_t entry = 1; entry <= package.entryCount; ++entry) {
      int32_t net = 0;
      if (N_FindCompEntry(component, entry, net) != 0 && net != 0) nets.insert(net);
    }
  }
  N_SetNodeView(view);
  if (nets.empty()) return {};
  return EndsOfTraces([&nets](int32_t net) { return nets.count(net) != 0; });
}

namespace {

// The symbols that hold tear drops: the editor makes its drops in the
// copper symbol, the post-processor's artwork editing in the relieve symbol.
std::vector<int32_t> TearDropSymbols() {
  std::vector<int32_t> symbols;
  for (const int32_t symbol : {SpecialSymbolId(kCopperOffset), SpecialSymbolId(kAirgapMaskOffset)})
    if (S_Symbol(symbol) != 0) symbols.push_back(symbol);
  return symbols;
}

}  // namespace

// Must run after the edit, since the surviving ends are read from the traces as they now stand.
void DeleteLostTearDrops(const std::vector<TearDropEnd>& before) {
  std::set<int32_t> nets;
  for (const TearDropEnd& e : before)
    if (e.net != 0) nets.insert(e.net);
  if (nets.empty()) return;
  std::map<int32_t, std::vector<TearDropEnd>> kept, lost;
  for (const TearDropEnd& e : EndsOfTraces([&nets](int32_t net) { return nets.count(net) != 0; }))
    kept[e.net].push_back(e);
  // binary_search below needs the same order, which compares all fields of the end.
  for (auto& [net, ends] : kept) std::sort(ends.begin(), ends.end());
  for (const TearDropEnd& e : before) {
    if (e.net == 0) continue;
    const std::vector<TearDropEnd>& stay = kept[e.net];
    // An end also counts as lost when only its far point moved. If a segment running to 100 now
    // runs to 60, its old end is lost, yet a drop with its tip at 40 still lies on the new one and
    // stays; one with its tip at 80 goes.
    if (!std::binary_search(stay.begin(), stay.end(), e)) lost[e.net].push_back(e);
  }
  for (const int32_t symbol : TearDropSymbols()) {
    const int32_t items = S_SymbolItemArray(symbol);
    for (const auto& [net, ends] : lost) {
      const std::vector<TearDropEnd>& stay = kept[net];
      for (int32_t k = IA_SearchMaskLink(items, 1, kTearDropBit, net); k >= 1;
           k = IA_SearchMaskLink(items, k, kTearDropBit, net)) {
        ItemRecord r;
        const int32_t count = OA_GetCount(items);
        if (I_ReadItem(OA_Object(items, k), r) != 0 && Carries(ends, r) && !Carries(stay, r)) {
          EraseItemOrText(true, symbol, k);
          // A smaller count means the next item has slid into k, so the search resumes there. If
          // the deletion was refused, k moves on, or the loop would find the same item forever.
          if (OA_GetCount(items) < count) continue;
        }
        ++k;
      }
    }
  }
}

void DeleteViaTearDrops(const std::vector<int32_t>& vias) {
  const std::set<int32_t> tags(vias.begin(), vias.end());
  if (tags.empty()) return;
  for (const int32_t symbol : TearDropSymbols()) {
    const int32_t items = S_SymbolItemArray(symbol);
    for (int32_t k = OA_SearchMask(items, 1, kTearDropBit); k > 0;
         k = OA_SearchMask(items, k, kTearDropBit)) {
      ItemRecord r;
      const int32_t count = OA_GetCount(items);
      // The net plays no part here: a drop of width -7 belongs to via 7 whatever its link.
      if (I_ReadItem(OA_Object(items, k), r) != 0 && r.kind == KRN_ITEM_TRIANGLE && r.width < 0 &&
          tags.count(-r.width) != 0) {
        EraseItemOrText(true, symbol, k);
        if (OA_GetCount(items) < count) continue;
      }
      ++k;
    }
  }
}

void DeleteAllTearDrops() {
  for (const int32_t symbol : TearDropSymbols()) {
    const int32_t items = S_SymbolItemArray(symbol);
    // Later items move down; a refused deletion is stepped over.
    for (int32_t k = OA_SearchMask(items, 1, kTearDropBit); k > 0;) {
      ItemRecord r;
      const bool drop = I_ReadItem(OA_Object(items, k), r) != 0 && r.kind == KRN_ITEM_TRIANGLE;
      // Items go straight from the array without being erased from the view, hence the redraw left
      // to the caller. Marked items that are not triangles are stepped over.
      k = OA_SearchMask(items, drop && OA_Delete(items, k) != 0 ? k : k + 1, kTearDropBit);
    }
  }
}

}  // namespace layed
