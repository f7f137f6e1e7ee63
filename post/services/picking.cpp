/*
 * Answers what lies under a point, or what carries a given name, and loads the record found. A
 * point pick asks the kernel with the shared pick aperture and gets an index or id, where 0 means
 * nothing was hit, and that result becomes the error value. Component picks go on to fill the
 * shared editing records, and net picks end in ReadPickedNet once a net id is known. Some picks
 * change the kernel's draw mode, node view or component location, so the order of calls matters.
 */
#include "post/services/picking.h"

#include "frame/input_box.h"
#include "frame/messages.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/nets.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "post/services/design_context.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

constexpr int32_t kDraw = 4;
constexpr int32_t kSchematicNodeView = 0;
constexpr int32_t kLayoutNodeView = 1;

int32_t Aperture() { return layed::Picks().pickAperture; }

// The link of the first item of the symbol under the point; 0 when none.
int32_t LinkOfItemAt(int32_t symbolId, int32_t x, int32_t y) {
  // Symbol 0 stands for no symbol, so a design without that special symbol simply yields no link.
  // FindNetAtPoint takes the link as a net id.
  if (symbolId == 0) return 0;
  int32_t error = 0;
  int32_t index = 0;
  layed::PickItem(error, symbolId, x, y, index);
  if (error != 0) return 0;
  ItemRecord r;
  if (I_ReadItem(S_SymbolItem(symbolId, index), r) < 1) return 0;
  return r.link;
}

}  // namespace

// One set of records for the whole program, built on the first call. A later component pick
// overwrites what an earlier one left here.
PostEditRecords& EditRecords() {
  static PostEditRecords records;
  return records;
}

// The mask picks the bits to compare and the value says what they must be. Kind 0 compares two
// bits (mask 3, value 1), kind 1 compares one (mask 2, value 2), and for other kinds mask 0 leaves
// nothing to compare. The search ends with 0, reported as error 1, when no name matches.
void FindSymbolByNameMask(int32_t& error, int32_t kind, int32_t& symbolId, const std::string& name) {
  int32_t value = 0, mask = 0;
  if (kind == 0) {
    value = 1;
    mask = 3;
  } else if (kind == 1) {
    value = 2;
    mask = 2;
  }
  int32_t cursor = OM_GetFirst(DB_SymbMap());
  do {
    symbolId = OM_SearchNameMask(DB_SymbMap(), cursor, name.c_str(), value, mask);
  } while (symbolId < 0);  // the special symbols are passed over
  error = symbolId > 0 ? 0 : 1;
}

// The saved copy and the name are replaced only after a successful read, so a failed one leaves
// both as they were. A component without a name gives an empty string.
void ReadCurrentComponent(int32_t& error, int32_t componentId, std::string& name) {
  PostEditRecords& e = EditRecords();
  if (L_ReadComponent(componentId, e.component) == 0) {
    error = 1;
    return;
  }
  e.savedComponent = e.component;
  e.componentName = e.component.name != nullptr ? e.component.name : "";
  name = e.componentName;
  error = 0;
}

void PickComponentEntry(int32_t& error, int32_t x, int32_t y, int32_t& componentId, int32_t& entryIndex,
                        std::string& name) {
  componentId = L_CoverComponent(x, y, Aperture(), entryIndex);
  const int32_t base = layed::View().drawFlags;
  // With pad frames drawn and thin mode off, a first miss is tried again in thin mode. The view's
  // own flags are set back straight after, whether or not the second try hits.
  if (componentId == 0 && (base & KRN_DRAW_PAD_FRAMES) != 0 && (base & KRN_DRAW_THIN) == 0) {
    G_SetDrawMode(base | KRN_DRAW_THIN);
    componentId = L_CoverComponent(x, y, Aperture(), entryIndex);
    G_SetDrawMode(base);
  }
  if (componentId == 0) {
    error = 1;
    return;
  }
  ReadCurrentComponent(error, componentId, name);
  if (error != 0) return;
  PostEditRecords& e = EditRecords();
  // The component's place, rotation and side are handed to the kernel before its entry is read.
  // The location stays set after the pick.
  S_SetCompLocation(e.component.x, e.component.y, e.component.rotation,
                    (e.component.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0);
  SymbolEntryRecord entry;
  if (L_ReadEntry(componentId, entryIndex, entry) != 0) {
    // The saved reference keeps the entry's coordinates as read, while the working reference is
    // converted below. When the entry can't be read, the picked point serves instead and the saved
    // pair keeps its older values.
    e.referenceX = e.savedReferenceX = entry.x;
    e.referenceY = e.savedReferenceY = entry.y;
  } else {
    e.referenceX = x;
    e.referenceY = y;
  }
  int32_t p[2] = {e.referenceX, e.referenceY};
  I_APtoLP(p);
  e.referenceX = p[0];
  e.referenceY = p[1];
}

void PickSymbolItemOnLayer(int32_t& error, int32_t symbolId, int32_t flagValue, int32_t x, int32_t y,
                           int32_t& itemIndex) {
  const int32_t items = S_SymbolItemArray(symbolId);
  error = 1;
  for (int32_t start = 1;; ++start) {
    // Several items may lie under the point, so hits with another status are passed over until one
    // matches or the search gives 0. itemIndex is written only on a match.
    const int32_t k = OA_Cover(items, start, x, y, Aperture());
    if (k == 0) return;
    ItemRecord r;
    if (I_ReadItemAbs(OA_Object(items, k), r) >= 1 && r.status == flagValue) {
      itemIndex = k;
      error = 0;
      return;
    }
    start = k;  // the next try starts past this hit
  }
}

void PickPadStackItem(int32_t& error, int32_t padStack, int32_t x, int32_t y, int32_t& itemIndex) {
  itemIndex = OA_Cover(S_PadStackItemArray(padStack), 1, x, y, Aperture());
  error = itemIndex != 0 ? 0 : 1;
}

int32_t PickViaAt(int32_t& error, int32_t x, int32_t y, int32_t& viaId) {
  viaId = V_CoverVia(x, y, Aperture());
  error = viaId != 0 ? 0 : 1;
  return viaId;
}

void ReadPickedNet(int32_t& error, int32_t netId, std::string& netName, int32_t nodeIndex, NetRecord& net,
                   NodeRecord& node) {
  if (N_ReadNet(netId, net) == 0) {
    error = 1;
    return;
  }
  error = 0;
  netName = net.name != nullptr ? net.name : "";
  if (nodeIndex != 0) N_ReadNode(netId, nodeIndex, node);
}

void PickNodeAtPoint(int32_t& error, int32_t mode, int32_t x, int32_t y, int32_t& netId, std::string& netName,
                     int32_t& nodeIndex, NetRecord& net, NodeRecord& node) {
  // The node view and draw mode chosen here stay in force after the return, also when no node is
  // found. Nodes are searched with twice the usual aperture.
  if (mode == 0) {
    N_SetNodeView(kSchematicNodeView);
    G_SetDrawMode(0);
  } else {
    N_SetNodeView(kLayoutNodeView);
    G_SetDrawMode(layed::View().drawFlags | KRN_DRAW_THIN | kDraw);
  }
  netId = 0;
  nodeIndex = N_CoverNode(x, y, 2 * Aperture(), netId);
  if (nodeIndex == 0) {
    error = 1;
    return;
  }
  ReadPickedNet(error, netId, netName, nodeIndex, net, node);
}

void FindNetAtPoint(int32_t& error, int32_t mode, int32_t x, int32_t y, int32_t& netId, std::string& netName,
                    int32_t& nodeIndex, NetRecord& net, NodeRecord& node) {
  // The net is looked for in a fixed order: a node, an ordinary trace, a copper pour item, then an
  // airgap mask item. The first that gives a nonzero net id wins.
  PickNodeAtPoint(error, mode, x, y, netId, netName, nodeIndex, net, node);
  if (error == 0) return;
  nodeIndex = 0;
  error = 0;
  int32_t distance = 0, traceId = 0, segment = 0;
  TraceRecord header;
  layed::PickTrace(error, layed::kPickOrdinaryTrace, 0, x, y, distance, traceId, segment, header);
  if (error == 0 && traceId != 0) {
    netId = header.netId;
  } else {
    netId = LinkOfItemAt(SpecialSymbols().copperPour, x, y);
    if (netId == 0) netId = LinkOfItemAt(SpecialSymbols().airgapMask, x, y);
  }
  if (netId == 0) {
    error = 1;
    return;
  }
  // Node index 0 makes ReadPickedNet skip the node, so `node` keeps its former contents when the
  // net came from a trace or an item.
  ReadPickedNet(error, netId, netName, 0, net, node);
}

void LoadItemAbsForEdit(int32_t& error, int32_t symbolId, int32_t index, std::string& text) {
  ItemRecord& current = layed::CurrentItem();
  layed::ItemEditState& s = layed::ItemEdit();
  const int32_t item = S_SymbolItem(symbolId, index);
  if (I_ReadItemAbs(item, current) < 1) {
    error = 1;
    return;
  }
  if (current.kind == KRN_ITEM_TEXT) {
    // A text is read a second time into its own record, and its copy goes to savedText. Other
    // items are copied to savedItem and leave `text` untouched.
    I_ReadItemAbs(item, s.currentText);
    s.savedText = s.currentText;
    text = s.currentText.text != nullptr ? s.currentText.text : "";
  } else {
    s.savedItem = current;
  }
  error = 0;
}

void AskNetName(int32_t& error, const std::string& detail, int32_t& netId, std::string& netName,
                int32_t nodeIndex, NetRecord& net, NodeRecord& node) {
  // Error is set beforehand so that an empty answer returns 1 without a message. An unknown name
  // has already replaced netName by the time message 24 appears.
  error = 1;
  const std::string name =
      frame::ShowInputBox(frame::GetMessageText("Net Name (", "99924") + detail + "):", "", netName);
  if (name.empty()) return;
  netName = name;
  layed::FindNetByName(error, netId, name);
  if (error != 0) {
    ShowPostMessage(24, name);
    return;
  }
  ReadPickedNet(error, netId, netName, nodeIndex, net, node);
}

void FrameSymbolItemRange(int32_t symbolId, int32_t firstIndex, int32_t lastIndex, int32_t& x1, int32_t& y1,
                          int32_t& x2, int32_t& y2) {
  // The pad location is zeroed first so that one set by an earlier call does not enter the frame.
  S_SetPadLocation(0, 0, 0);
  layed::FrameItemRange(symbolId, firstIndex, lastIndex, x1, y1, x2, y2);
}

}  // namespace layps
