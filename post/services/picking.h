// Picks in the post-processor's view: components with their pins, items of
// symbols and pad stacks, vias, nets through a node, a trace, a copper pour
// or a relieve item, and the editing records the picks load.
#pragma once

#include <cstdint>
#include <string>

#include "layout/data/item_groups.h"
#include "layout/data/trace_cursor.h"
#include "platform/kernel_records.h"

namespace layps {

// The editing records shared with the item editor; each with the copy taken
// when it was loaded.
// The current item and text records, their copies and the current polyline
// are the layout editor's (layed::CurrentItem, layed::ItemEdit).
struct PostEditRecords {
  LayoutComponentRecord component;
  LayoutComponentRecord savedComponent;
  std::string componentName;
  int32_t referenceX = 0, referenceY = 0;
  int32_t savedReferenceX = 0, savedReferenceY = 0;
};
PostEditRecords& EditRecords();

// Every routine reports through `error`: 0 found or read, 1 not.
// Kind 0 symbols, 1 packages, any other kind any symbol.
void FindSymbolByNameMask(int32_t& error, int32_t kind, int32_t& symbolId, const std::string& name);
void PickComponentEntry(int32_t& error, int32_t x, int32_t y, int32_t& componentId, int32_t& entryIndex,
                        std::string& name);
void PickSymbolItemOnLayer(int32_t& error, int32_t symbolId, int32_t flagValue, int32_t x, int32_t y,
                           int32_t& itemIndex);
void PickPadStackItem(int32_t& error, int32_t padStack, int32_t x, int32_t y, int32_t& itemIndex);
int32_t PickViaAt(int32_t& error, int32_t x, int32_t y, int32_t& viaId);
// Mode 0 the schematic node view, 1 the layout node view.
void PickNodeAtPoint(int32_t& error, int32_t mode, int32_t x, int32_t y, int32_t& netId, std::string& netName,
                     int32_t& nodeIndex, NetRecord& net, NodeRecord& node);
void FindNetAtPoint(int32_t& error, int32_t mode, int32_t x, int32_t y, int32_t& netId, std::string& netName,
                    int32_t& nodeIndex, NetRecord& net, NodeRecord& node);
void ReadPickedNet(int32_t& error, int32_t netId, std::string& netName, int32_t nodeIndex, NetRecord& net,
                   NodeRecord& node);
void ReadCurrentComponent(int32_t& error, int32_t componentId, std::string& name);
// The item in absolute coordinates into the current item (or text) record,
// with its copy; a text's text in `text`.
void LoadItemAbsForEdit(int32_t& error, int32_t symbolId, int32_t index, std::string& text);
// The item (symbol 0: the layout text) into the current records, a line of a
// polyline with the polyline's points.
inline void LoadItemForEdit(int32_t& error, int32_t symbolId, int32_t index, std::string& text) {
  layed::ReadCurrentItem(error, symbolId, index, text);
}
// The net named in the input box ("Net Name (" detail "):"); an unknown
// name shows message 24.
void AskNetName(int32_t& error, const std::string& detail, int32_t& netId, std::string& netName,
                int32_t nodeIndex, NetRecord& net, NodeRecord& node);
// On the edited trace (layed::TraceCursor): the current record moves to the
// record before when that is nearer the point and not an arc; error 0 when
// the current record is then a bend point or a via.
inline void PickNearerTraceVertex(int32_t& error, int32_t, int32_t x, int32_t y, int32_t) {
  layed::SelectNearestTraceVertex(error, x, y);
}
// The frame of items first..last of the symbol, or zeros.
void FrameSymbolItemRange(int32_t symbolId, int32_t firstIndex, int32_t lastIndex, int32_t& x1, int32_t& y1,
                          int32_t& x2, int32_t& y2);

}  // namespace layps
