// The block file's header reader and loader: the file checked whole, then
// its components, nets, nodes, traces, free vias and texts made at the
// insertion point, turned by the block's angle.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/geometry.h"
#include "frame/kernel_names.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/items.h"
#include "layout/data/net_deletion.h"
#include "layout/data/nets.h"
#include "layout/data/trace_records.h"
#include "layout/editing/block_operations.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/block_file_format.h"
#include "layout/modes/block_files.h"
#include "layout/modes/component_templates.h"
#include "platform/kernel.h"
#include "platform/kernel_automatic_via.h"
#include "platform/runtime/basic/errors.h"

namespace layed {

namespace {

constexpr int32_t kLoadStopped = 1;
constexpr int32_t kNodeKind = 2, kBendKind = 4, kViaKind = 8, kArcKind = 16;
constexpr int32_t kBendFlags = 5;
constexpr int32_t kConnected = 4;
constexpr int32_t kTextKind = 6;

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The file's lines joined by line feeds; false when it cannot be read (the
// file routines report it).
bool ReadLines(const std::string& fileName, std::string& text, bool firstOnly) {
  int32_t error = 0;
  int16_t file = 0;
  frame::OpenFileForRead(error, file, fileName);
  if (error != 0) return false;
  std::string line;
  bool ended = false;
  while (error == 0) {
    try {
      ended = rt::Eof(file);
    } catch (const rt::BasicError&) {
      ended = true;
    }
    if (ended) break;
    frame::ReadFileLine(error, file, line);
    if (error != 0) break;
    text += line + "\n";
    if (firstOnly) break;
  }
  frame::CloseFile(0, file, fileName);
  return error == 0;
}

// The prefix of a stored name: the characters before its first digit, at
// most 10 of them, cut at the first blank.
std::string NamePrefix(std::string name) {
  name.resize(15, ' ');
  size_t digit = name.find_first_of("0123456789");
  if (digit == std::string::npos || digit > 10) digit = 10;
  std::string prefix = name.substr(0, digit);
  return prefix.substr(0, prefix.find(' '));
}

struct LoadedComponent {
  int32_t id = 0;
  int32_t textRotation = 0, textX = 0, textY = 0;
  bool sized = false;  // the file gives the name text's size and stroke
  int32_t textA = 0, textB = 0, textWidth = 0;
};

// One load: the file's ids mapped to what this load made of them.
class BlockLoad {
 public:
  explicit BlockLoad(bool mergeNets) : merge_(mergeNets) {}

  // false: the load stopped (reported); what was made stays.
  bool Apply(const BlockRecord& r) {
    switch (r.type) {
      case kBlockComponent: return Component(r);
      case kBlockNet: return Net(r);
      case kBlockNode: return Node(r);
      case kBlockTrace: return Trace(r);
      case kBlockVertex: return Vertex(r);
      case kBlockFreeVia: FreeVia(r); return true;
      case kBlockText: Text(r); return true;
      case kBlockEnd: Finish(); return true;
      default: return true;
    }
  }

  // A stopped load takes away what it made, so that a block file the
  // design cannot take whole (a part missing from the libraries, a pin the
  // package lacks or given twice) leaves the design as it was; parts and
  // symbols it loaded stay with the design's libraries.
  void TakeBack() {
    for (const int32_t t : traces_)
      if (T_Trace(t) != 0) DeleteTrace(t);
    for (const int32_t v : madeVias_)
      if (V_Via(v) != 0) OM_Delete(DB_ViaMap(), v);
    std::sort(texts_.rbegin(), texts_.rend());
    for (const int32_t k : texts_) OA_Delete(DB_LayoutTextArray(), k);
    for (const int32_t id : loaded_) {
      LayoutComponentRecord r;
      if (L_ReadComponent(id, r) != 0) DeleteComponent(id, r);
    }
    for (const int32_t net : madeNets_) {
      bool deleted = false;
      DeleteNetIfEmpty(net, deleted);
    }
  }

 private:
  bool Component(const BlockRecord& r) {
    ComponentInfoRecord& info = Components().currentComponentInfo;
    info = ComponentInfoRecord{};
    info.status = r.V(6) | 256;
    info.rotation = r.V(7);
    info.itemMask = 1;
    info.x = r.V(8);
    info.y = r.V(9);
    TransformBlockFilePoint(info.x, info.y, info.rotation, (r.V(6) & KRN_COMP_SOLDER_SIDE) != 0 ? -1 : 1);
    int32_t error = 0;
    PrepareComponentTemplate(error, r.F(4) == "none" ? std::string() : r.F(4), r.F(5));
    if (error != 0) return false;
    // Named at once with the next free name of its prefix, so that no
    // temporary name can meet one of the design.
    const std::string prefix = NamePrefix(r.F(3));
    std::string name;
    frame::GetNextFreeName(error, DB_LayCompMap(), prefix, name);
    if (error != 0) {
      frame::ReportError(22, prefix);
      return false;
    }
    info.name = name;
    CreateLayoutComponent(error, info, 0);
    const int32_t id = info.id;
    info.id = 0;  // the template asks for a new id again
    if (error != 0) return false;
    components_[r.F(2)] = {id, r.V(10), r.V(11), r.V(12), r.Count() >= 15, r.V(13), r.V(14), r.V(15)};
    loaded_.push_back(id);
    return true;
  }

  bool Net(const BlockRecord& r) {
    const int32_t flags = r.Count() > 3 ? r.V(4) : 1;
    int32_t error = 0, net = 0;
    FindNetByName(error, net, r.F(3));
    std::string name = r.F(3);
    if (error != 0) {
      net = MadeNet(N_CreateNet(0, flags, name.c_str()));
    } else if (!merge_) {
      // A clash: the block's net is made anew under a free "UN" name.
      if (!FreeNetName(name)) return false;
      net = MadeNet(N_CreateNet(0, 1, name.c_str()));
    }
    if (net == 0) {
      frame::ReportError(35, name);
      return false;
    }
    nets_[r.F(2)] = net;
    currentNet_ = net;
    return true;
  }

  bool Node(const BlockRecord& r) {
    if (currentNet_ == 0) return true;
    const auto c = components_.find(r.F(2));
    if (c == components_.end()) return false;
    int32_t error = 0, node = 0;
    CreatePinNode(error, c->second.id, r.V(3), currentNet_, node);
    return error == 0;
  }

  bool Trace(const BlockRecord& r) {
    currentNet_ = 0;
    currentTrace_ = 0;
    const auto mapped = nets_.find(r.F(2));
    int32_t error = 1, net = 0;
    if (mapped != nets_.end()) {
      net = mapped->second;
    } else {
      FindNetByName(error, net, r.F(3));
      if (error != 0) {
        std::string name = "UN";
        if (!FreeNetName(name)) return false;
        net = MadeNet(N_CreateNet(0, 1, name.c_str()));
        if (net == 0) {
          frame::ReportError(35, name);
          return false;
        }
      }
    }
    const int32_t trace = T_CreateTrace(0, 1, net);
    if (trace == 0) {
      frame::ReportError(50, "");
      return false;
    }
    traces_.push_back(trace);
    O_Mask(N_Net(net), 1, 1);
    currentNet_ = net;
    currentTrace_ = trace;
    return true;
  }

  bool Vertex(const BlockRecord& r) {
    if (currentTrace_ == 0) return true;
    int32_t flags = r.V(2);
    const int32_t kind = flags & 30;
    if (kind == kArcKind) {
      int32_t dx = r.V(3), dy = r.V(4);
      if (Transform().TransformAngle != 0) TurnArcOffset(dx, dy, Transform().TransformAngle);
      if (T_InsertArcRecord(currentTrace_, -1, flags, dx, dy, r.V(5)) != 0) return true;
      frame::ReportError(51, "");
      return false;
    }
    if (kind != kNodeKind && kind != kBendKind && kind != kViaKind) return true;
    int32_t x = kind == kNodeKind ? r.V(8) : r.V(6), y = kind == kNodeKind ? r.V(9) : r.V(7), angle = 0;
    TransformBlockFilePoint(x, y, angle, 1);
    int32_t object = 0, error = 0;
    if (kind == kViaKind) {
      // Traces that met at one via meet at one via again: a second via
      // there would drill the place twice. Stacked vias of other pad stacks
      // or spans at the place stay vias of their own.
      const std::array<int32_t, 4> key{x, y, r.V(8), r.V(9)};
      const auto made = vias_.find(key);
      ViaRecord v;
      if (made != vias_.end() && V_ReadVia(made->second, v) != 0) {
        object = made->second;
      } else {
        // A via of the trace's net that the design already has there (the
        // block placed back on its own nets, a trace outside it kept the
        // via) is that via.
        object = NetViaAt(currentNet_, r, 8, x, y);
        if (object == 0) {
          CreateBlockVia(error, object, r, 8, x, y);
          if (error == 0 && object != 0) madeVias_.push_back(object);
        }
        if (error == 0 && object != 0) vias_[key] = object;
      }
    } else if (kind == kNodeKind) {
      N_SetNodeView(1);
      const auto c = components_.find(r.F(6));
      int32_t pinNet = 0;
      object = c == components_.end() ? 0 : N_FindCompEntry(c->second.id, r.V(7), pinNet);
      if (object != 0 && pinNet == currentNet_) {
        O_Mask(N_Node(currentNet_, object), kConnected, kConnected);
      } else {
        // A pin outside the block, or now on another net: a bend point.
        object = 0;
        flags = kBendFlags;
      }
    }
    if (object == 0 && kind != kViaKind) {
      object = NewBendPointId();
      if (T_CreateBendPoint(object, 1, x, y) == 0) error = 1;
    }
    const int32_t index = error == 0 ? T_InsertRecord(currentTrace_, -1, flags, object, r.V(3), r.V(4)) : 0;
    if (index == 0) {
      if (error == 0 && (flags & 30) == kBendKind) DeleteBendPoint(object);
      frame::ReportError(51, "");
      return false;
    }
    T_ChangeRecordGap(currentTrace_, index, r.V(5));
    return true;
  }

  // The via type and layers of a via the record asks for: the file's pad
  // stack and layers where the design has that pad stack, else the current
  // via type through all layers.
  static void BlockViaKind(const BlockRecord& r, size_t field, int32_t& type, int32_t& mask) {
    const ViaFacts& v = Vias();
    type = v.viaPadStack;
    mask = kThroughViaLayers;
    const int32_t stack = r.V(field), layers = r.V(field + 1);
    if (r.Count() > field && stack >= 1 && stack <= 7 &&
        v.viaPadStackTable[static_cast<size_t>(stack)] != 0 && layers != 0) {
      type = stack;
      mask = layers;
    }
  }

  // The via made as the record asks, with the automatic setting that
  // trails its pad stack and layers.
  static void CreateBlockVia(int32_t& error, int32_t& via, const BlockRecord& r, size_t field, int32_t x,
                             int32_t y) {
    int32_t type = 0, mask = 0;
    BlockViaKind(r, field, type, mask);
    via = 0;
    CreateVia(error, via, kThroughViaStatus | (r.V(field + 2) & kAutomaticVia), type, mask, x, y);
  }

  // A via of the design at exactly (x, y), of the type and layers the record
  // asks for, that a trace of the net runs through; 0 when there is none.
  static int32_t NetViaAt(int32_t net, const BlockRecord& r, size_t field, int32_t x, int32_t y) {
    int32_t type = 0, mask = 0;
    BlockViaKind(r, field, type, mask);
    if (type < 1 || type > 7) return 0;
    const int32_t stack = Vias().viaPadStackTable[static_cast<size_t>(type)];
    int32_t cursor = 0;
    for (int32_t t = T_SearchNet(cursor, net); t != 0; t = T_SearchNet(cursor, net)) {
      TraceVertexRecord on;
      for (int32_t i = T_SearchRecordMaskRef(t, 1, KRN_REC_VIA, 0, on); i != 0;
           i = T_SearchRecordMaskRef(t, i + 1, KRN_REC_VIA, 0, on)) {
        ViaRecord v;
        if (on.x == x && on.y == y && V_ReadVia(on.ref, v) != 0 && v.layerMask == mask && v.padStack == stack)
          return on.ref;
      }
    }
    return 0;
  }

  void FreeVia(const BlockRecord& r) {
    int32_t x = r.V(2), y = r.V(3), angle = 0, error = 0, via = 0;
    TransformBlockFilePoint(x, y, angle, 1);
    CreateBlockVia(error, via, r, 4, x, y);
    if (error == 0 && via != 0) madeVias_.push_back(via);
  }

  void Text(const BlockRecord& r) {
    ItemRecord item;
    item.kind = kTextKind;
    item.status = r.V(2);
    item.link = r.V(3);
    item.layerByte = static_cast<uint8_t>(r.V(4));
    item.style = static_cast<uint8_t>(r.V(5));
    item.width = r.V(6);
    item.gap = r.V(7);
    item.rotation = r.V(8);
    item.shape1 = r.V(9);
    item.shape2 = r.V(10);
    item.x = r.V(11);
    item.y = r.V(12);
    const int32_t sign = (item.layerByte & 31) > 15 && Transform().TransformAngle != 0 ? -1 : 1;
    TransformBlockFilePoint(item.x, item.y, item.rotation, sign);
    int32_t error = 0, index = 0;
    CreateItemInOwner(error, kOwnerLayoutTexts, 0, item, r.F(13), index);
    if (error == 0 && index > 0) texts_.push_back(index);
  }

  // The name texts take their stored places and sizes.
  void Finish() {
    SetMessage(frame::GetMessageText("Renaming Components", "991104"));
    for (const auto& [fileId, c] : components_) {
      const int32_t k = OA_SearchMask(L_CompTextArray(c.id), 1, 2);
      ItemRecord t;
      if (k <= 0 || I_ReadItem(L_CompText(c.id, k), t) < 1) continue;
      t.rotation = c.textRotation;
      t.x = c.textX;
      t.y = c.textY;
      const int32_t text = L_CompText(c.id, k);
      I_ChangeItemXY(text, t);
      if (!c.sized) continue;
      I_ChangeTextSize(text, c.textA, c.textB);
      I_ChangeItemAttr(text, t.status, t.layerByte, t.style, c.textWidth);
    }
    for (const int32_t id : loaded_) O_Mask(L_Component(id), 0, 256);
  }

  int32_t MadeNet(int32_t net) {
    if (net != 0) madeNets_.push_back(net);
    return net;
  }

  static bool FreeNetName(std::string& name) {
    int32_t error = 0;
    frame::GetNextFreeName(error, DB_NetMap(), "UN", name);
    if (error == 0) return true;
    frame::ReportError(28, "UN");
    return false;
  }

  bool merge_ = false;
  std::map<std::string, LoadedComponent> components_;
  std::map<std::string, int32_t> nets_;
  std::map<std::array<int32_t, 4>, int32_t> vias_;  // the trace vias made, by place, pad stack and span
  std::vector<int32_t> loaded_;
  // What this load made, taken back when it stops.
  std::vector<int32_t> madeNets_, traces_, madeVias_, texts_;
  int32_t currentNet_ = 0;
  int32_t currentTrace_ = 0;
};

}  // namespace

void ReadBlockFileHeader(int32_t& error, const std::string& fileName) {
  error = 1;
  std::string text;
  if (!ReadLines(fileName, text, true)) return;
  std::vector<BlockRecord> records;
  BlockFileFault fault;
  // The first line alone, ended as a file.
  if (!ParseBlockFile(text + "999\n", records, fault) || records.empty() || records[0].type != kBlockHeader)
    return;
  CommandFlags& c = Command();
  BlockTransform& t = Transform();
  const int32_t width = records[0].V(2), height = records[0].V(3);
  c.SelectionBox = {Round(c.AnchorPoint[0] - width / 2.0), Round(c.AnchorPoint[1] - height / 2.0), width,
                    height};
  t.TransformAngle = 0;
  t.InsertionPoint = c.AnchorPoint;
  t.MoveVector = {0, 0};
  double corner =
      frame::GetVectorAngle(c.SelectionBox[0] - c.AnchorPoint[0], c.SelectionBox[1] - c.AnchorPoint[1]);
  if (corner >= 360) corner -= 360;
  t.CornerAngle = corner;
  error = 0;
}

void LoadBlockFile(int32_t& error, int32_t mergeNets) {
  error = kLoadStopped;
  const std::string& fileName = Block().BlockFileName;
  std::string text;
  if (!ReadLines(fileName, text, false)) return;
  std::vector<BlockRecord> records;
  BlockFileFault fault;
  if (!ParseBlockFile(text, records, fault)) {
    frame::ShowMessageBox(fileName + ", line " + std::to_string(fault.line) + ": " + fault.reason,
                          frame::kButtonsOk, frame::ErrorBoxTitle());
    return;
  }
  SetMessage(frame::GetMessageText("Loading Block", "99847"));
  BlockLoad load(mergeNets != 0);
  for (const BlockRecord& r : records)
    if (!load.Apply(r)) {
      load.TakeBack();
      return;
    }
  error = 0;
}

}  // namespace layed
