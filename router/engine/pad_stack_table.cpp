/*
 * Fills the engine's pad-stack, item and node tables, whose entries refer to one another by index,
 * with 0 for none. For a pad stack the caller has taken, the kernel's items are range-checked,
 * converted to a line, rectangle or circle and appended to the chain of their copper layer. The
 * drill is handled last, because the hole's disc goes only on layers still without a pad. Failures
 * go into the engine's error state and come back as 0 or false; entries taken before a failure
 * stay in the tables.
 */
#include "router/engine/pad_stack_table.h"

#include <algorithm>
#include <string>

#include "platform/kernel.h"
#include "router/engine/engine.h"
#include "router/engine/kernel_items.h"
#include "router/engine/value_range.h"

namespace lrt {

int32_t NewItem(Engine& e, int32_t location) {
  // Index 0 is never handed out, so the last usable index is the capacity minus one.
  if (e.padStackItemCount + 1 >= kPadStackItemCapacity) return e.error.Fail(location, kReasonPadStackItems);
  return ++e.padStackItemCount;
}

int32_t NewPadStack(Engine& e, int32_t location) {
  if (e.padStackCount + 1 >= kPadStackCapacity) return e.error.Fail(location, kReasonPadStacks);
  return ++e.padStackCount;
}

bool HasCopper(const PadStackEntry& p) {
  return std::any_of(p.word + kFirstCopperLayer, p.word + kLastCopperLayer + 1,
                     [](int32_t w) { return w != 0; });
}

namespace {

// Appends the item at the end of the pad stack's chain for the layer.
void ChainItem(Engine& e, int32_t padStack, int32_t layer, int32_t item) {
  // Walking the links themselves lets one write serve both an empty layer and the end of a chain.
  int32_t* link = &e.padStacks[padStack].word[layer];
  while (*link) link = &e.padStackItems[*link].next;
  *link = item;
}

}  // namespace

bool AddHoleItem(Engine& e, int32_t padStack, int32_t drill, int32_t layers, int32_t location) {
  PadStackEntry& stack = e.padStacks[padStack];
  if (drill <= 0 || !HasCopper(stack)) return true;
  int32_t item = 0;
  for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    // One disc serves all the bare layers, so it is taken at the first of them, and not at all
    // when there is none.
    if (stack.word[l] || !((layers >> l) & 1)) continue;
    if (!item && !(item = NewItem(e, location))) return false;
    stack.word[l] = item;
  }
  // The radius is rounded up: a drill of 5 gives 3. A pad chained behind this item later would
  // appear on every layer that shares it.
  if (item) e.padStackItems[item] = {0, 0, drill / 2 + drill % 2, 0, 0, kShapeCircle, 0};
  return true;
}

bool ReadPadStackItems(Engine& e, int32_t padStack, int32_t kernelPadStack, int32_t symbol, int32_t layers,
                       int32_t location, const std::string& owner) {
  PadStackRecord pr;
  if (S_ReadPadStack(kernelPadStack, pr) != 1) return e.error.Fail(location, kReasonReadPadStack);
  int32_t items = S_PadStackItemArray(kernelPadStack);
  if (OA_GetCount(items) <= 0 && symbol) items = S_SymbolItemArray(symbol);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    const int32_t kind = I_ReadItem(OA_Object(items, i), r);
    const int32_t layer = CopperLayerOf(r);
    if (!kind || r.status == 0 || !layer || !((layers >> layer) & 1)) continue;
    if (kind != KRN_ITEM_LINE && kind != KRN_ITEM_RECTANGLE && kind != KRN_ITEM_CIRCLE) continue;
    // The sums are formed in 64 bits here, before the 32-bit additions below are made.
    if (!CheckValues(e.error, location, "pad of " + owner,
                     {{"x", r.x},
                      {"y", r.y},
                      {"size", r.shape1},
                      {"second size", r.shape2},
                      {"width", r.width},
                      {"x + size", int64_t{r.x} + r.shape1},
                      {"y + second size", int64_t{r.y} + r.shape2}}))
      return false;
    const int32_t item = NewItem(e, location);
    if (!item) return false;
    PadStackItemEntry& it = e.padStackItems[item];
    if (kind == KRN_ITEM_LINE) {
      it = {std::min(r.x, r.x + r.shape1),
            std::min(r.y, r.y + r.shape2),
            std::max(r.x, r.x + r.shape1),
            std::max(r.y, r.y + r.shape2),
            r.width,
            kShapeLine,
            0};
    } else if (kind == KRN_ITEM_RECTANGLE) {
      const int32_t x1 = r.x + r.shape1, y1 = r.y + r.shape2;
      it = {r.x, r.y, x1, y1, WholeDegrees(r.rotation), kShapeRectangle, 0};
      // Only an unturned rectangle has its corners sorted: x 100 with size -40 becomes 60 to 100.
      // A turned one must keep its first corner, about which it turns.
      if (it.e == 0)
        it = {std::min(r.x, x1),
              std::min(r.y, y1),
              std::max(r.x, x1),
              std::max(r.y, y1),
              0,
              kShapeRectangle,
              0};
    } else {
      it = {r.x, r.y, r.shape1, 0, 0, kShapeCircle, 0};
    }
    ChainItem(e, padStack, layer, item);
  }
  const int32_t drill = std::max(pr.holeDiameter, 0);
  if (!CheckValues(e.error, location, "pad stack of " + owner, {{"drill", drill}})) return false;
  e.padStacks[padStack].word[kPadStackDrillWord] = drill;
  // A plated hole goes through the board: copper of the drill's size on
  // every layer the pad stack spans and has no pad on.
  return AddHoleItem(e, padStack, drill, layers, location);
}

int32_t AddCopperNode(Engine& e, int32_t node, int32_t x, int32_t y, int32_t net, int32_t padStack) {
  if (node >= kNodeCapacity) return e.error.Fail(kLocBoardCopper, kReasonNodeTableFull);
  NodeEntry& n = e.nodes[node];
  n = {};
  n.x = x;
  n.y = y;
  n.flags = kNodeBoardCopper | kNodeSmd;
  n.pinNumber = 1;
  n.net = net;
  n.padStack = padStack;
  return node + 1;
}

int32_t NodeOfPin(const Engine& e, int32_t component, int32_t pinNumber) {
  if (!e.comps.Has(component)) return 0;
  // The component's nodes follow its first node in pin-number order; entries
  // without copper have none, so the pin number is looked up, not counted.
  for (int32_t n = e.comps[component].firstNode; n && e.nodes.Has(n) && e.nodes[n].component == component;
       ++n) {
    if (e.nodes[n].pinNumber == pinNumber) return n;
    // Numbers ascend within the run, so a larger one ends the search: with pins 1, 2 and 5,
    // looking for 3 stops at 5.
    if (e.nodes[n].pinNumber > pinNumber) break;
  }
  return 0;
}

}  // namespace lrt
