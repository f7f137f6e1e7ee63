// The block file writer: the block's components with their nets and nodes,
// whole traces, free vias and texts, relative to AnchorPoint.
#include <array>
#include <string>

#include "frame/error_table.h"
#include "frame/text_routines.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/item_groups.h"
#include "layout/data/trace_picking.h"
#include "layout/editing/block_operations.h"
#include "layout/editing/command_state.h"
#include "layout/modes/block_file_format.h"
#include "layout/modes/block_files.h"
#include "platform/kernel.h"
#include "platform/kernel_automatic_via.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace layed {

namespace {

// Two marks steer the writer: components, nets, nodes and texts are found by 256, traces and free
// vias by 512.
constexpr int32_t kSelected = 256;
constexpr int32_t kInside = 512;
constexpr int32_t kNameText = 2;
constexpr int32_t kTextKind = 6;
constexpr int32_t kBoardOutline = -1;

class BlockText {
 public:
  explicit BlockText(std::array<int32_t, 2> origin) : origin_(origin) {}
  // One record: its fields joined by commas, then the empty line.
  template <class... Fields>
  void Record(const std::string& type, const Fields&... fields) {
    // Record("300", "#5", "GND", 1) gives "300,#5,GND, 1": numbers pass through BlockNumber, which
    // puts a blank before 0 or more, while strings go out as they are.
    text_ += type;
    ((text_ += "," + Field(fields)), ...);
    text_ += type == "999" ? "\r\n" : "\r\n\r\n";
  }
  // Places are stored as offsets from the origin, so the loader can put the block elsewhere: with
  // an origin x of 1000, 1500 is written as 500.
  int32_t Dx(int32_t x) const { return x - origin_[0]; }
  int32_t Dy(int32_t y) const { return y - origin_[1]; }
  const std::string& Text() const { return text_; }

 private:
  static std::string Field(int32_t v) { return BlockNumber(v); }
  static std::string Field(const std::string& s) { return s; }
  std::array<int32_t, 2> origin_;
  std::string text_;
};

// The component's name text: the first of its texts carrying mark 2, else
// the first item of its package carrying it; "0,0,0" when that is no text.
// Its two size words and stroke width trail, where older readers stop.
void NameTextFields(int32_t id, int32_t packageId, std::string& fields) {
  ItemRecord r;
  const int32_t own = OA_SearchMask(L_CompTextArray(id), 1, kNameText);
  int32_t item = 0;
  if (own > 0) {
    item = L_CompText(id, own);
  } else {
    const int32_t k = OA_SearchMask(S_SymbolItemArray(packageId), 1, kNameText);
    if (k > 0) item = S_SymbolItem(packageId, k);
  }
  // The three zeros keep the rotation and place fields filled, so the 600 record ends at field 12;
  // the loader takes a size and stroke only from a record of 15 fields or more.
  if (item == 0 || I_ReadItem(item, r) < 1 || r.kind != kTextKind) {
    fields = "0,0,0";
    return;
  }
  // The text's x and y go out as read, without the origin taken off, and the loader's Finish sets
  // them back unchanged.
  fields = BlockNumber(r.rotation) + "," + BlockNumber(r.x) + "," + BlockNumber(r.y) + "," +
           BlockNumber(r.shape1) + "," + BlockNumber(r.shape2) + "," + BlockNumber(r.width);
}

// The via's automatic setting alone: the status V_ReadVia reports also
// holds the word's own 256, the mark of the block's trace vias.
int32_t AutomaticSetting(int32_t via) {
  const int32_t handle = V_Via(via);
  // The whole word is kept before the mark is cleared, so that the last O_Mask can put back the
  // 256 exactly as it was, also when the via cannot be read.
  const int32_t word = O_GetStatus(handle);
  O_Mask(handle, 0, kSelected);
  ViaRecord v;
  const int32_t setting = V_ReadVia(via, v) != 0 ? v.status & kAutomaticVia : 0;
  O_Mask(handle, word, kSelected);
  return setting;
}

// An unreadable net gives an empty name.
std::string NetName(int32_t net) {
  NetRecord n;
  return N_ReadNet(net, n) != 0 ? frame::ReadCString(n.name) : std::string();
}

// Components go first because reading refuses a node whose component has no record before it. The
// second pass writes each marked net followed by its marked nodes, since the loader joins a 301 to
// the net of the latest 300.
void WriteComponents(BlockText& out) {
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, kSelected, kSelected); id != 0;
       id = OM_SearchMask(map, cursor, kSelected, kSelected)) {
    int32_t error = 0;
    std::string name;
    ReadComponentRecord(error, 1, id, name);
    if (error != 0) continue;
    // ReadComponentRecord leaves its result in the shared currentComponent; r refers to that
    // storage and holds this component only until the next read.
    const LayoutComponentRecord& r = Components().currentComponent;
    const bool part = D_Device(r.partId) != 0;
    std::string nameText;
    NameTextFields(id, r.packageId, nameText);
    // One of the two names is "none": a component with a device gives the device's name, any other
    // its package symbol's. The status is cut to its low byte, which drops the 256 mark; the
    // loader sets its own.
    out.Record("600", BlockId(id), name, part ? frame::ReadCString(O_GetName(D_Device(r.partId))) : "none",
               part ? std::string("none") : frame::ReadCString(O_GetName(S_Symbol(r.packageId))),
               r.status & 255, r.rotation, out.Dx(r.x), out.Dy(r.y), nameText);
    // Marks this component's nodes for the net pass below, which searches by 256, so this loop
    // must finish first. A component skipped above does not get here.
    N_MaskCompNodes(id, 0, kSelected, kSelected, kSelected, kSelected);
  }
  const int32_t nets = DB_NetMap();
  cursor = OM_GetFirst(nets);
  for (int32_t net = OM_SearchMask(nets, cursor, kSelected, kSelected); net != 0;
       net = OM_SearchMask(nets, cursor, kSelected, kSelected)) {
    NetRecord n;
    if (N_ReadNet(net, n) == 0) continue;
    out.Record("300", BlockId(net), frame::ReadCString(n.name), n.status & 255);
    const int32_t nodes = N_NodeMap(net);
    int32_t c = OM_GetFirst(nodes);
    for (int32_t node = OM_SearchMask(nodes, c, kSelected, kSelected); node != 0;
         node = OM_SearchMask(nodes, c, kSelected, kSelected)) {
      NodeRecord record;
      if (N_ReadNode(net, node, record) != 0)
        out.Record("301", BlockId(record.layoutComponentId), record.layoutEntry);
    }
  }
}

void WriteTraces(BlockText& out) {
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t t = OM_SearchMask(map, cursor, kInside, kInside); t != 0;
       t = OM_SearchMask(map, cursor, kInside, kInside)) {
    TraceRecord header;
    if (t == kBoardOutline || T_ReadTrace(t, header) != 1) continue;
    // The loader maps the net by its id if a 300 record named it, and otherwise looks for the
    // name, so both are written.
    out.Record("700", BlockId(header.netId), NetName(header.netId));
    for (int32_t i = 1; i <= header.recordCount; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(t, i, r) != 1) continue;
      const int32_t flags = r.flags & 255;
      // The kind sits in bits 2 to 16, apart from bit 1: flags of 5 give 5 & 30 = 4, a bend.
      switch (r.flags & 30) {
        case KRN_REC_NODE: {
          NodeRecord node;
          if (N_ReadNode(header.netId, r.ref, node) == 0) break;
          // A pin vertex carries its place as well as its component and entry, because the loader
          // makes it a bend point there when the pin is outside the block or on another net.
          out.Record("701", flags, r.layer, r.width, r.gap, BlockId(node.layoutComponentId), node.layoutEntry,
                     out.Dx(r.x), out.Dy(r.y));
          break;
        }
        case KRN_REC_BEND: out.Record("701", flags, r.layer, r.width, r.gap, out.Dx(r.x), out.Dy(r.y)); break;
        case KRN_REC_VIA: {
          // The pad stack, layer mask and automatic setting trail, where
          // older readers stop.
          ViaRecord v;
          if (V_ReadVia(r.ref, v) == 0) v = ViaRecord{};
          out.Record("701", flags, r.layer, r.width, r.gap, out.Dx(r.x), out.Dy(r.y), v.padStack, v.layerMask,
                     AutomaticSetting(r.ref));
          break;
        }
        // An arc stores the offset to its centre, not a place, so the origin is not taken off; the
        // loader only turns it. These values stand where other vertices have layer, width and gap.
        case KRN_REC_ARC: out.Record("701", flags, r.CentreDx(), r.CentreDy(), r.Radius()); break;
        default: break;
      }
    }
  }
}

void WriteFreeVias(BlockText& out) {
  const int32_t map = DB_ViaMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, kInside, kInside); id != 0;
       id = OM_SearchMask(map, cursor, kInside, kInside)) {
    ViaRecord v;
    if (V_ReadVia(id, v) != 0)
      out.Record("500", out.Dx(v.x), out.Dy(v.y), v.padStack, v.layerMask, AutomaticSetting(id));
  }
}

void WriteTexts(BlockText& out) {
  const int32_t texts = DB_LayoutTextArray();
  // Array positions start at 1, and a result of 0 or less ends the search.
  for (int32_t k = OA_SearchMask(texts, 1, kSelected); k > 0; k = OA_SearchMask(texts, k + 1, kSelected)) {
    ItemRecord r;
    if (I_ReadItem(T_LayoutText(k), r) < 1) continue;
    out.Record("800", r.status & 255, r.link, static_cast<int32_t>(r.layerByte),
               static_cast<int32_t>(r.style), r.width, r.gap, r.rotation, r.shape1, r.shape2, out.Dx(r.x),
               out.Dy(r.y), frame::ReadCString(r.text));
  }
}

}  // namespace

// On return kinds holds 1 for components, 4 for traces, 8 for free vias and 16 for texts, or 0
// when no file was written. The four selections must run before the Write functions, which find
// their objects by the marks.
void WriteBlockFile(int32_t& kinds) {
  kinds = 0;
  const CommandFlags& c = Command();
  const int32_t x = c.AnchorPoint[0], y = c.AnchorPoint[1], reach = c.BoxDiagonal;
  int32_t none = 1;
  SelectComponentsInRect(none, x, y, reach);
  if (none == 0) kinds |= 1;
  SelectTracesInRect(none, x, y, reach);
  // Traces are judged by the 512 mark itself, the one WriteTraces searches for, not by what the
  // selection returned in none.
  if (OM_FindMask(DB_TraceMap(), kInside, kInside) != 0) kinds |= 4;
  SelectFreeViasInRect(none, x, y, reach);
  if (none == 0) kinds |= 8;
  SelectTextsInRect(none, x, y, reach);
  if (none == 0) kinds |= 16;
  // With nothing selected the routine leaves before the file is touched, so an older one stays as
  // it was.
  if (kinds == 0) return;
  BlockText out(c.AnchorPoint);
  // Only the box's width and height are kept; the header reader centres them on its own anchor, so
  // a width of 400 at x 1000 starts at 800.
  out.Record("090", c.SelectionBox[2], c.SelectionBox[3]);
  if ((kinds & 1) != 0) WriteComponents(out);
  if ((kinds & 4) != 0) WriteTraces(out);
  if ((kinds & 8) != 0) WriteFreeVias(out);
  if ((kinds & 16) != 0) WriteTexts(out);
  out.Record("999");
  // Written whole or not at all: a cut block file would place half a block.
  const std::string& name = Block().BlockFileName;
  std::string cause;
  int32_t error = 0;
  try {
    error = rt::ReplaceFile(rt::MapPath(name), out.Text(), &cause);
  } catch (const rt::BasicError& e) {
    // A thrown error and a returned one end in the same two variables, so one path below reports
    // both.
    error = e.Number();
    cause = e.Description();
  }
  if (error == 0) return;
  // The number and cause are set in rt::Err() before the report, since ReportWriteError is handed
  // only the file name.
  rt::Err().Set(rt::BasicError(error, cause));
  frame::ReportWriteError(name);
  // Nothing written: a copy must not go on to place an older file.
  ClearBlockSelection();
  kinds = 0;
}

}  // namespace layed
