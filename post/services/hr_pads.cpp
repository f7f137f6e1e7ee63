/*
 * Decides how the pins of an artwork's reference nets meet the copper pours and draws them
 * accordingly. BuildHrPadSymbol collects the pour outlines of the layer, classifies each pin and
 * stores the result as entries of one helper symbol, which the drawing and the lookup read back.
 * The symbol is thus the shared state: it must be built again when the artwork or the design
 * changes. Vias are not in it; they carry their pour state in their own flag bits.
 */
#include "post/services/hr_pads.h"

#include <algorithm>
#include <cmath>

#include "frame/messages.h"
#include "frame/window_services.h"
#include "layout/automation/copper_areas.h"
#include "layout/automation/relieve_items.h"
#include "layout/data/board.h"
#include "layout/data/net_records.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "post/services/artwork_drawing.h"
#include "post/services/containment.h"
#include "post/services/copper_touch.h"
#include "post/services/design_data.h"
#include "post/services/window_link.h"

namespace layps {

namespace {

// The low three bits of an entry's flags hold its kind, 0 to 4.
constexpr int32_t kKindBits = 7;
constexpr int32_t kViaShown = 1;
constexpr int32_t kViaInPour = 256;

bool IsMirrored(const LayoutComponentRecord& c) { return (c.status & KRN_COMP_SOLDER_SIDE) != 0; }

// Whether the via's opening in a pour of the layer reaches a pour area of a
// net other than `net`.
bool ReachesForeignPour(int32_t viaId, int32_t layer, int32_t net) {
  ViaRecord via;
  return V_ReadVia(viaId, via) != 0 && layed::IsViaTouchingCopperAreas(via, layer, ForeignCopperAreas(net));
}

// Whether pin `entry` of the placed component reaches, on the film of
// `padLayer`, a prepared pour area of a net other than `net`.
bool PinReachesForeignPour(int32_t componentId, const LayoutComponentRecord& c, int32_t entry,
                           int32_t padLayer, int32_t net) {
  // The layout entry gives the pin's place on the board, the package entry its place in the
  // package and its pad stack. Only the pad location is set here; DrawHrPadSymbol has set the
  // component's before.
  SymbolEntryRecord pin, place;
  PadStackRecord pad;
  if (L_ReadEntry(componentId, entry, pin) == 0 || S_ReadEntry(c.packageId, entry, place) == 0) return false;
  const int32_t stack = OM_Object(S_SymbolPadStackMap(c.packageId), place.padStackIndex);
  if (S_ReadPadStack(stack, pad) == 0) return false;
  S_SetPadLocation(place.x, place.y, place.rotation);
  return IsPinTouchingCopperAreas(stack, pad.holeDiameter, pin.x, pin.y, padLayer, net);
}

// The count comes from a stored record and is used as an index, so it is held to the rows 1 to 16.
int32_t ReferenceNetCount(const ArtworkRecord& artwork) {
  return std::clamp(artwork.referenceNetCount, 0, 16);
}

}  // namespace

// Class 0, a pin to be cut out of the pour, gives kind 1; class 1, joined through its relief
// pattern, kind 2; class 2, on its net's pour without relief, kind 4; class 4, under a relieve
// item, kind 3. Class 3 gives kind 0, which is not drawn.
int32_t HrPadKind(int32_t padClass) {
  switch (padClass) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 4: return 3;
    default: return 0;
  }
}

// The class starts at 3 and stays there when a record cannot be read, when the artwork leaves out
// pads of this sort, or when a pad without a hole lies on the other side. The pour outlines must
// already be collected for the artwork's layer.
void ClassifyHrPad(int32_t& padClass, const ArtworkRecord& artwork, int32_t referenceNet, int32_t componentId,
                   const LayoutComponentRecord& component, int32_t entry, int32_t net, const NodeRecord& node,
                   int32_t nodeIndex, bool mirrored) {
  padClass = 3;
  SymbolEntryRecord pin;
  PadStackRecord stack;
  if (L_ReadEntry(componentId, entry, pin) == 0) return;
  const int32_t stackHandle = OM_Object(S_SymbolPadStackMap(component.packageId), pin.padStackIndex);
  if (S_ReadPadStack(stackHandle, stack) == 0) return;
  const bool drilled = stack.holeDiameter != 0;
  const int32_t layer = artwork.layer;
  if (drilled ? artwork.pmdPads != -1 : artwork.smdPads != -1) return;
  // A pad without a hole shows on one side only: below layer 16 for a component that is not
  // mirrored, from 16 up for a mirrored one.
  if (!drilled && ((layer < 16 && mirrored) || (layer >= 16 && !mirrored))) return;
  if (!drilled && layer >= 3 && layer <= 27) {
    padClass = 0;
    return;
  }
  // Tested before the pour, so a relieve item decides even where the pin also lies in its net's
  // copper.
  if (layed::IsUnderRelieveItem(pin.x, pin.y, layer)) {
    padClass = 4;
    return;
  }
  padClass = layed::IsPointInNetCopperArea(pin.x, pin.y, net, PreparedCopperAreas()) ? 1 : 0;
  const ReferenceNetEntry& row = artwork.referenceNets[static_cast<size_t>(std::clamp(referenceNet, 0, 16))];
  // Drilled pins follow the net's `hrPads` setting, the others its `smdPads`; zero means no relief
  // pattern.
  if (padClass == 1 && (drilled ? row.hrPads : row.smdPads) == 0) padClass = 2;
  // A trace ending at the pin on this layer already connects it, so the relief is dropped and the
  // pin is cut out.
  if (padClass == 1 && layed::IsTraceEndOnLayer(net, nodeIndex, node, layer)) padClass = 0;
}

// Packs a pin into a symbol entry whose fields get other meanings: `type` holds the layer,
// `padStackIndex` the component, `textOffsetY` the pin number and `textRotation` the net.
// IsHrPadAt and DrawHrPadSymbol rely on this layout. `entryIndex` moves to the new entry, so that
// the next one is inserted after it.
void AddHrPadEntry(int32_t& error, int32_t symbolId, int32_t kind, const NodeRecord& node, int32_t net,
                   const std::string& netName, const ArtworkRecord& artwork, int32_t& entryIndex) {
  const int32_t index = S_InsertEntry(symbolId, entryIndex, node.x, node.y);
  if (index < 1) {
    error = 1;
    return;
  }
  S_ChangeEntryAttr(symbolId, index, netName.c_str(), artwork.layer);
  S_ChangeEntryPA(symbolId, index, node.layoutComponentId, node.layoutEntry, net);
  S_ChangeEntrySimName(symbolId, index, "");
  // All flags are cleared first, then the kind is set in its own bits.
  S_MaskEntry(symbolId, index, 0, -1);
  S_MaskEntry(symbolId, index, kind, kKindBits);
  entryIndex = index;
  error = 0;
}

void BuildHrPadSymbol(const ArtworkRecord& artwork) {
  // The old symbol goes even when the artwork has no reference nets, so that no pins of an earlier
  // artwork are drawn.
  if (S_Symbol(kHrPadSymbol) != 0) OM_Delete(DB_SymbMap(), kHrPadSymbol);
  const int32_t count = ReferenceNetCount(artwork);
  if (count == 0) return;
  // The hourglass and the message line while the pads are collected.
  struct Busy {
    Busy() {
      rt::Screen().SetMousePointer(frame::kHourglass);
      MessageLine(frame::GetMessageText("Preparing HR Pads Display", "15559"));
    }
    // Runs on the early return below as well, so the pointer and the message line are reset there
    // too.
    ~Busy() {
      MessageLine("");
      rt::Screen().SetMousePointer(frame::kDefaultPointer);
    }
    static void MessageLine(const std::string& text) {
      if (WindowLink().messageLine) WindowLink().messageLine(text);
    }
  } busy;
  // The symbol must get exactly this number, because the readers look it up by it.
  if (S_CreateSymbol(kHrPadSymbol, kHrPadSymbolName) != kHrPadSymbol) return;
  // Must come before the loop, as ClassifyHrPad tests the pins against these outlines.
  layed::CollectCopperAreaOutlines(PreparedCopperAreas(), artwork.layer);
  int32_t entryIndex = 0;
  for (int32_t j = 1; j <= count; ++j) {
    const std::string name = rt::Trim(artwork.referenceNets[static_cast<size_t>(j)].netName);
    const int32_t net = name.empty() ? 0 : OM_FindName(DB_NetMap(), name.c_str());
    if (net < 1) continue;
    for (int32_t k : ReadableNodes(net)) {
      NodeRecord node;
      N_ReadNode(net, k, node);
      LayoutComponentRecord component;
      if (node.layoutComponentId == 0 || L_ReadComponent(node.layoutComponentId, component) == 0) continue;
      int32_t padClass = 3;
      // Class 3 pins are stored too, with kind 0: DrawHrPadSymbol passes them over, while
      // IsHrPadAt still finds them.
      ClassifyHrPad(padClass, artwork, j, node.layoutComponentId, component, node.layoutEntry, net, node, k,
                    IsMirrored(component));
      int32_t error = 0;
      AddHrPadEntry(error, kHrPadSymbol, HrPadKind(padClass), node, net, name, artwork, entryIndex);
    }
  }
}

// The ids are gathered before the caller works on the nodes, so the map's cursor is not in use
// meanwhile. The list ends at the first node that cannot be read.
std::vector<int32_t> ReadableNodes(int32_t net) {
  std::vector<int32_t> ids;
  const int32_t nodes = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(nodes);
  for (int32_t k = OM_SearchMask(nodes, cursor, 0, 0); k != 0; k = OM_SearchMask(nodes, cursor, 0, 0)) {
    NodeRecord node;
    if (k < 0 || N_ReadNode(net, k, node) == 0) break;
    ids.push_back(k);
  }
  return ids;
}

bool IsHrPadAt(int32_t componentId, int32_t entry, const ArtworkRecord& artwork) {
  if (S_Symbol(kHrPadSymbol) == 0) return false;
  // Entries are numbered from 1 without holes, so the first failed read is the end of the symbol.
  for (int32_t k = 1;; ++k) {
    SymbolEntryRecord r;
    if (S_ReadEntry(kHrPadSymbol, k, r) == 0) return false;
    if (r.type == artwork.layer && r.padStackIndex == componentId && r.textOffsetY == entry) return true;
  }
}

// Mode 0 puts every via back to shown and not in a pour. Another mode marks the reference nets'
// vias that lie in their own net's pour, and clears their shown bit in the same step. Marks of an
// earlier artwork stay until a call with mode 0.
void MarkViasInPourAreas(int32_t mode, const ArtworkRecord& artwork) {
  const int32_t vias = DB_ViaMap();
  if (mode == 0) {
    int32_t cursor = OM_GetFirst(vias);
    for (int32_t v = OM_SearchMask(vias, cursor, 0, 0); v != 0; v = OM_SearchMask(vias, cursor, 0, 0)) {
      if (v > 0) O_Mask(V_Via(v), kViaShown, kViaShown | kViaInPour);
    }
    return;
  }
  for (int32_t j = 1; j <= ReferenceNetCount(artwork); ++j) {
    const std::string name = rt::Trim(artwork.referenceNets[static_cast<size_t>(j)].netName);
    const int32_t net = name.empty() ? 0 : OM_FindName(DB_NetMap(), name.c_str());
    if (net < 1) continue;
    layed::AnyNetRecord(net, [&](const TraceVertexRecord& r) {
      // A via that also reaches another net's pour is cut out of both.
      if (r.Kind() == KRN_REC_VIA && layed::IsPointInNetCopperArea(r.x, r.y, net, PreparedCopperAreas()) &&
          !ReachesForeignPour(r.ref, artwork.layer, net)) {
        O_Mask(V_Via(r.ref), kViaInPour, kViaShown | kViaInPour);
      }
      // False lets the walk go on through the rest of the net's records.
      return false;
    });
  }
}

// Called with `opening` it draws what is cut out of the pour, otherwise the pads themselves.
void DrawHrPadSymbol(const ArtworkRecord& artwork, bool opening) {
  if (S_Symbol(kHrPadSymbol) == 0) return;
  for (int32_t k = 1;; ++k) {
    SymbolEntryRecord r;
    if (S_ReadEntry(kHrPadSymbol, k, r) == 0) return;
    if (r.type != artwork.layer) continue;
    LayoutComponentRecord component;
    if (L_ReadComponent(r.padStackIndex, component) == 0) continue;
    // Set for each entry, since the pin drawing below works from the kernel's current component
    // location.
    S_SetCompLocation(component.x, component.y, component.rotation, IsMirrored(component) ? 1 : 0);
    const int32_t pin = r.textOffsetY;
    int32_t kind = r.flags & kKindBits;
    // A pin on its own net's pour or under a relieve item that reaches
    // another net's pour is cut out like an ordinary pin, as the film does.
    if (opening && kind >= 2 &&
        PinReachesForeignPour(r.padStackIndex, component, pin,
                              IsMirrored(component) ? artwork.layer ^ 31 : artwork.layer, r.textRotation))
      kind = 1;
    switch (kind) {
      case 1:
        if (opening) {
          // A mirrored part's pad stack counts its layers from the other side: for film 2 its pads
          // are on layer 29, as 2 ^ 31 is 29.
          DrawPinOpening(r.padStackIndex, component, pin,
                         IsMirrored(component) ? artwork.layer ^ 31 : artwork.layer);
        } else {
          S_DrawEntry(component.packageId, pin);
        }
        break;
      case 2: {
        if (!opening) {
          S_DrawEntry(component.packageId, pin);
          break;
        }
        SymbolEntryRecord packagePin;
        if (S_ReadEntry(component.packageId, pin, packagePin) == 0) break;
        const int32_t stack = OM_Object(S_SymbolPadStackMap(component.packageId), packagePin.padStackIndex);
        // I_DrawItem takes no position, so the pad's place is set before its items are drawn.
        S_SetPadLocation(packagePin.x, packagePin.y, packagePin.rotation);
        const int32_t items = S_PadStackItemArray(stack);
        for (int32_t i = 1;; ++i) {
          const int32_t item = OA_Object(items, i);
          ItemRecord ir;
          if (item == 0 || I_ReadItem(item, ir) == 0) break;
          // Items with status 0 are not electrical, like the relief lines and arcs: drawing just
          // these cuts the broken ring and leaves the copper bridges.
          if (ir.status == 0) I_DrawItem(item);
        }
        break;
      }
      case 3:
      case 4:
        // Nothing is cut out for these kinds, so the pour runs up to the pad.
        if (!opening) S_DrawEntry(component.packageId, pin);
        break;
      default: break;
    }
  }
}

}  // namespace layps
