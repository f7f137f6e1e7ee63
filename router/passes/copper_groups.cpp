/*
 * Finds, net by net, which nodes are already joined by copper on the board, and marks joined nodes
 * with the same number in hardLink. Copper items and areas first get numbers of their own; the
 * later steps then merge two numbers into one wherever areas, pads or kept traces connect. The
 * numbering starts again at 1 in each net, so numbers can be compared only within a net, and 0
 * means not joined.
 */
#include "router/passes/copper_groups.h"

#include <optional>
#include <vector>

#include "router/algorithms/via_placement.h"
#include "router/engine/copper_areas.h"
#include "router/engine/engine.h"
#include "router/engine/shapes.h"

namespace lrt {

namespace {

// Works on one net and is used once. Nothing here clears old numbers, so hardLink is expected to
// be 0 on entry.
class GroupBuilder {
 public:
  GroupBuilder(Engine& e, int32_t net) : e_(e), net_(net), first_(e.nets[net].firstPin) {}

  void Run() {
    NumberCopperItems();
    NumberAreas();
    JoinAreas();
    JoinOverlappingItems();
    JoinKeptTraces();
  }

 private:
  NodeEntry& N(int32_t node) { return e_.nodes[node]; }
  CountedArray<CopperArea*>& Areas() { return e_.nets[net_].copperAreas; }
  bool OutlinePoint(int32_t node) { return (N(node).flags & kNodeAreaOutlinePoint) != 0; }
  template <class F>
  void ForEachNode(F f) {
    // The next node is read after f returns, so f may change numbers but must not break the chain
    // of the net.
    for (int32_t pin = first_; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) f(pin);
  }

  // The item on the lowest copper layer that has one, or null if the node has no pad stack or no
  // copper.
  const PadStackItemEntry* FirstItem(int32_t node) {
    const NodeEntry& n = N(node);
    if (!e_.padStacks.Has(n.padStack)) return nullptr;
    for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer)
      if (const int32_t i = e_.padStacks[n.padStack].word[layer]; e_.padStackItems.Has(i))
        return &e_.padStackItems[i];
    return nullptr;
  }

  // The nodes of the copper item whose own node this is: the item's group.
  void NumberItemNodes(int32_t node, int32_t number) {
    N(node).hardLink = number;
    const int32_t g = N(node).group;
    // Group numbers start at 1, so group 3 is items[2]. Component groups are left out, as their
    // pins are not one piece of copper.
    if (g < 1 || g > e_.groups.count || e_.groups.items[g - 1]->component) return;
    const CountedArray<int32_t>& nodes = e_.groups.items[g - 1]->nodes;
    for (int32_t i = 0; i < nodes.count; ++i) N(nodes.items[i]).hardLink = number;
  }

  void NumberCopperItems() {
    ForEachNode([&](int32_t node) {
      if (!(N(node).flags & kNodeBoardCopper) || OutlinePoint(node)) return;
      const PadStackItemEntry* item = FirstItem(node);
      if (!item) return;
      // The low five bits hold the shape. Items of other shapes get no number here, but can still
      // be joined by overlap later.
      const int32_t shape = item->shape & 0x1F;
      if (shape == kShapeRectangle || shape == kShapeSquare || shape == kShapeLine)
        NumberItemNodes(node, ++n_);
    });
  }

  void SetAreaGroup(CopperArea& a, int32_t number) {
    for (int32_t i = 0; i < a.edges.count; ++i) {
      const int32_t node = a.edges.items[i].node;
      if (!node) continue;
      N(node).hardLink = number;
      // The outline point stored just before an edge's node belongs to the same area;
      // AreaOfOutlineNode allows for the same pairing.
      if (node > 1 && OutlinePoint(node - 1)) N(node - 1).hardLink = number;
    }
  }

  void NumberAreas() {
    for (int32_t i = 0; i < Areas().count; ++i) {
      CopperArea& a = *Areas().items[i];
      if (!a.edges.count) continue;
      a.hardLink = ++n_;
      SetAreaGroup(a, a.hardLink);
    }
  }

  // Merges one set into another through the whole net, nodes and areas alike: Renumber(4, 2) turns
  // each 4 into 2, and 4 stays unused. Zero is refused, since it would sweep in the nodes that are
  // not joined to anything.
  void Renumber(int32_t from, int32_t to) {
    if (!from || !to) return;
    ForEachNode([&](int32_t node) {
      if (N(node).hardLink == from) N(node).hardLink = to;
    });
    for (int32_t i = 0; i < Areas().count; ++i)
      if (Areas().items[i]->hardLink == from) Areas().items[i]->hardLink = to;
  }

  bool AreasOverlap(const CopperArea& a, const CopperArea& b) {
    // The cheap box test spares most pairs the building of both polygons.
    if (!BoxesTouch(a.box, b.box)) return false;
    const std::vector<Point> p = AreaPolygon(e_, a), q = AreaPolygon(e_, b);
    return PolygonsTouch({static_cast<int32_t>(p.size()), p.data()},
                         {static_cast<int32_t>(q.size()), q.data()});
  }

  // Returns the area's position plus one, so that 0 can mean none; the caller subtracts one again.
  int32_t AreaOfOutlineNode(int32_t node) {
    for (int32_t i = 0; i < Areas().count; ++i) {
      const CopperArea& a = *Areas().items[i];
      for (int32_t k = 0; k < a.edges.count; ++k)
        if (a.edges.items[k].node == node || a.edges.items[k].node == node + 1) return i + 1;
    }
    return 0;
  }

  // Merges touching areas on the same layer first, then brings in the nodes that touch each area.
  // A plain node takes the area's number, or its whole set is renumbered if it had one.
  void JoinAreas() {
    for (int32_t i = 0; i < Areas().count; ++i) {
      CopperArea& a = *Areas().items[i];
      for (int32_t j = i + 1; j < Areas().count; ++j) {
        CopperArea& b = *Areas().items[j];
        if (b.layer == a.layer && b.hardLink != a.hardLink && AreasOverlap(a, b)) {
          Renumber(b.hardLink, a.hardLink);
          b.hardLink = a.hardLink;
        }
      }
      ForEachNode([&](int32_t node) {
        if (N(node).hardLink == a.hardLink || !PadTouchesCopperArea(e_, node, a)) return;
        if (!OutlinePoint(node)) {
          if (!N(node).hardLink)
            N(node).hardLink = a.hardLink;
          else
            Renumber(N(node).hardLink, a.hardLink);
          return;
        }
        if (!MakeRoomForVia(e_, node, N(node).x + 2, N(node).y)) {
          // The mark holds for one test: it is cleared here, and the node is not joined to this
          // area.
          if (N(node).flags & kNodeTouchesArea2) {
            N(node).flags &= ~kNodeTouchesArea2;
            return;
          }
        }
        const int32_t c = AreaOfOutlineNode(node);
        if (!c) {
          N(node).hardLink = a.hardLink;
          return;
        }
        CopperArea& area = *Areas().items[c - 1];
        // An area without a number has no set to renumber, so its outline nodes are set directly.
        if (!area.hardLink)
          SetAreaGroup(area, a.hardLink);
        else
          Renumber(area.hardLink, a.hardLink);
        area.hardLink = a.hardLink;
      });
    }
  }

  bool PadsOverlap(int32_t p, int32_t q) {
    if (OutlinePoint(p) && OutlinePoint(q)) return false;
    const NodeEntry &a = N(p), &b = N(q);
    if (!e_.padStacks.Has(a.padStack) || !e_.padStacks.Has(b.padStack)) return false;
    const bool ma = (a.flags & kNodeMirrored) != 0, mb = (b.flags & kNodeMirrored) != 0;
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      // A mirrored node is looked up from the other side: for layer 1 it reads word 30. Items are
      // compared only where they meet on the same layer, each placed with its node's own angle,
      // mirroring and position.
      for (int32_t i = e_.padStacks[a.padStack].word[ma ? 31 - l : l]; e_.padStackItems.Has(i);
           i = e_.padStackItems[i].next)
        for (int32_t k = e_.padStacks[b.padStack].word[mb ? 31 - l : l]; e_.padStackItems.Has(k);
             k = e_.padStackItems[k].next) {
          const auto s = MakeItemShape(e_.padStackItems[i], a.angle, ma, {a.x, a.y});
          const auto t = MakeItemShape(e_.padStackItems[k], b.angle, mb, {b.x, b.y});
          if (s && t && ShapesIntersect(*s, *t)) return true;
        }
    }
    return false;
  }

  void JoinOverlappingItems() {
    ForEachNode([&](int32_t q) {
      if (!(N(q).flags & kNodeBoardCopper) || OutlinePoint(q)) return;
      const PadStackItemEntry* item = FirstItem(q);
      if (!item || item == &e_.padStackItems[kPointItem]) return;
      for (int32_t p = N(q).nextInNet; e_.nodes.Has(p); p = N(p).nextInNet) {
        if (OutlinePoint(p) || (N(q).hardLink && N(q).hardLink == N(p).hardLink)) continue;
        if (N(q).padStack != N(p).padStack && !PadsOverlap(q, p)) continue;
        // A q without a number takes over p's; if neither has one, a new number is given out for
        // both.
        if (!N(q).hardLink) {
          if (N(p).hardLink) {
            N(q).hardLink = N(p).hardLink;
            continue;
          }
          N(q).hardLink = ++n_;
        }
        // The old number is saved before p is overwritten, because the rest of p's set still
        // carries it. With q at 2 and p at 5, each 5 in the net becomes 2.
        const int32_t old = N(p).hardLink;
        N(p).hardLink = N(q).hardLink;
        if (old) Renumber(old, N(q).hardLink);
      }
    });
  }

  // The pins a trace kept as drawn joins are joined by its copper.
  void JoinKeptTraces() {
    for (const std::vector<int32_t>& pins : e_.keptJoins) {
      // The first pin decides which net the join belongs to; joins of other nets wait for their
      // own builder.
      if (pins.size() < 2 || !e_.nodes.Has(pins[0]) || N(pins[0]).net != net_) continue;
      const int32_t link = N(pins[0]).hardLink ? N(pins[0]).hardLink : (N(pins[0]).hardLink = ++n_);
      for (const int32_t pin : pins) {
        if (!e_.nodes.Has(pin) || N(pin).net != net_ || N(pin).hardLink == link) continue;
        // For pins numbered 4, 0 and 6 the result is 4 for the three of them, and for whatever
        // else carried 6.
        if (N(pin).hardLink) Renumber(N(pin).hardLink, link);
        N(pin).hardLink = link;
      }
    }
  }

  Engine& e_;
  int32_t net_;
  int32_t first_;
  int32_t n_ = 0;
};

}  // namespace

void BuildCopperGroups(Engine& e) {
  // Ends at the first missing net id, so ids are expected to run from 1 without gaps. Nets without
  // pins are passed over.
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net); ++net)
    if (e.nets[net].pinCount) GroupBuilder(e, net).Run();
}

}  // namespace lrt
