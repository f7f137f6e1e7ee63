/*
 * Builds a plain text about the picked component from kernel records and shows it at the pointer.
 * ComponentDetailsText takes its input from the shared CurrentComponent and CurrentEntry; with an
 * entry of 0 the pad, gate pin and pad stack parts are left out. It works on kernel state as it
 * goes: the node view is set to 1 for a picked pad, and nets are marked for a while to list them.
 * ShowComponentDetails puts the node view back to 0 once the text has been shown, so another
 * caller of ComponentDetailsText has to do that itself.
 */
#include "layout/modes/component_details.h"

#include <cmath>
#include <utility>

#include "frame/dialog_routines.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/back_annotation.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/grid_names.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

const char kLineEnd[] = "\r\n";
// One byte, the degree sign in the Windows Western code page, not UTF-8.
const char kDegree[] = "\xB0";
// Mark bit set on nets while they are listed; it is cleared before and after, so it doesn't leak
// into other commands that use the same bit.
constexpr int32_t kMarked = 256;
constexpr int32_t kLastLayer = 30;

std::string Length(double value) { return frame::FormatLength(value); }
// Takes degrees, so stored values in 1/1000 degree must be divided by the caller.
std::string Angle(double degrees) { return rt::Format(degrees, frame::Formats().angleFormat) + kDegree; }
// A stored angle in 1/1000 degree to whole degrees, halves to even.
std::string WholeDegrees(int32_t thousandths) { return Angle(std::nearbyint(thousandths / 1000.0)); }

// One item of a pad stack: its kind word, status, position and shape.
std::string ItemLine(int32_t kind, const ItemRecord& item, const std::string& status) {
  const bool filled = (item.style & KRN_ITEM_FILLED) != 0;
  std::string word;
  std::string shape;
  // Stays true for lines, arcs and outlines. Filled rectangles and circles turn it off, as they
  // have no drawn line whose width would matter.
  bool width = true;
  switch (kind) {
    case KRN_ITEM_LINE:
      word = " LINE      ";
      shape = " dX=" + Length(item.shape1) + " dY=" + Length(item.shape2);
      break;
    case KRN_ITEM_RECTANGLE:
      word = filled ? " FREC     " : " REC      ";
      shape =
          " dX=" + Length(item.shape1) + " dY=" + Length(item.shape2) + " Rt=" + WholeDegrees(item.rotation);
      width = !filled;
      break;
    case KRN_ITEM_CIRCLE:
      word = filled ? " FCIRCLE  " : " CIRCLE   ";
      // shape1 is the radius: 300 is shown as the length 600.
      shape = " Dm=" + Length(2.0 * item.shape1);
      width = !filled;
      break;
    case KRN_ITEM_ARC:
      word = " ARC       ";
      // shape1 is the radius, shape2 and shape3 are angles in 1/1000 degree. 44500 shows as 44 and
      // 45500 as 46.
      shape = " Rd=" + Length(item.shape1) + " alfa=" + WholeDegrees(item.shape2) +
              " beta=" + WholeDegrees(item.shape3);
      break;
    default: return "";
  }
  std::string line = word + status + "   " + " X=" + Length(item.x) + " Y=" + Length(item.y) + shape;
  if (width) line += frame::GetMessageText(" Width=", "991403") + Length(item.width);
  return line + frame::GetMessageText(" Gap=", "99715") + Length(item.gap) + kLineEnd;
}

}  // namespace

void AppendPadStackDescription(int32_t packageId, int32_t entry, std::string& text) {
  SymbolEntryRecord e;
  // When the entry or its pad stack can't be read, the text is left as it came.
  if (S_ReadEntry(packageId, entry, e) <= 0) return;
  const int32_t padStack = OM_Object(S_SymbolPadStackMap(packageId), e.padStackIndex);
  PadStackRecord pad;
  if (S_ReadPadStack(padStack, pad) == 0) return;
  text += kLineEnd + frame::GetMessageText("Padstack for Pad no.: ", "991003") + rt::Str(entry) + "  ";
  // Elements 0 and 1 are the low corner, 2 and 3 the high one: {100, 200, 400, 900} gives SizeX
  // 300 and SizeY 700. Without a frame the sizes are left out, but the line is still ended.
  int32_t frame[4] = {};
  if (S_FramePadStack(padStack, -1, frame) != 0)
    text += frame::GetMessageText(" SizeX=", "991224") + Length(frame[2] - frame[0]) +
            frame::GetMessageText(" SizeY=", "991225") + Length(frame[3] - frame[1]);
  text += kLineEnd;
  text += frame::GetMessageText("Hole diam:", "99755") + Length(pad.holeDiameter) +
          frame::GetMessageText(" Hole Cat.:", "99752") + rt::Str(pad.holeCategory) + kLineEnd;
  const int32_t items = S_PadStackItemArray(padStack);
  const int32_t count = OA_GetCount(items);
  const std::string other = frame::GetMessageText("(Stat: Hrf item)", "99118");
  const std::string normal = frame::GetMessageText("(Stat: normal)", "99119");
  // Items that are not pads first, whatever their layer; then the pads
  // layer by layer, each layer after 0 under its name.
  for (int32_t layer = -1; layer <= kLastLayer; ++layer) {
    bool header = false;
    for (int32_t j = 1; j <= count; ++j) {
      ItemRecord item;
      const int32_t kind = I_ReadItem(OA_Object(items, j), item);
      // Hides the pad stack record of the same name inside the loop.
      const bool pad = (item.status & 0xFF) != 0;
      if (layer < 0 ? pad : (!pad || (item.layerByte & 0x1F) != layer)) continue;
      // The name is written just before the layer's first pad, so a layer without pads gets no
      // heading.
      if (layer >= 1 && !header) {
        text += frame::LayerTable()[static_cast<size_t>(layer)].Name + ":" + kLineEnd;
        header = true;
      }
      text += ItemLine(kind, item, layer < 0 ? other : normal);
    }
  }
}

std::string ComponentDetailsText() {
  const EditingObjects& o = Current();
  const int32_t id = o.CurrentComponent;
  const int32_t entry = o.CurrentEntry;
  LayoutComponentRecord record;
  ComponentInfoRecord info;
  ReadComponentInfo(id, record, info);
  std::string text = frame::GetMessageText("Comp: ", "99454") + rt::Trim(info.name.view()) + kLineEnd;
  text += frame::GetMessageText("Part / Package: ", "99545") + rt::Trim(info.partName.view()) + " / " +
          rt::Trim(info.packageName.view()) + kLineEnd;
  // Dividing by 1000.0 keeps the fraction, so 22500 goes to the format as 22.5, unlike the whole
  // degrees of the pad items.
  text += frame::GetMessageText("Position:", "991062") + " x:" + Length(info.x) + " y:" + Length(info.y) +
          frame::GetMessageText(" rot:", "991112") + Angle(info.rotation / 1000.0) + kLineEnd;
  text += ((info.status & KRN_COMP_SOLDER_SIDE) != 0 ? frame::GetMessageText("Solder Side / ", "991237")
                                                     : frame::GetMessageText("Component Side / ", "99470")) +
          ((info.status & 0x20) != 0 ? frame::GetMessageText("Status: Locked", "991258")
                                     : frame::GetMessageText("Status: Unlocked", "991259")) +
          kLineEnd;
  if (entry != 0) {
    text += frame::GetMessageText("Pad no. :", "99999") + PinGridName(1, id, entry);
    // Must come before the search below, because entry is a layout pin number and the node
    // functions work in the view set last.
    N_SetNodeView(1);
    int32_t net = 0;
    if (N_FindCompEntry(id, entry, net) != 0)
      text += frame::GetMessageText(" in Net: ", "99767") + frame::ReadCString(O_GetName(N_Net(net)));
    text += kLineEnd;
    DeviceRecord part;
    // A component without a part has no gates to search, so the gate line is left out; it is also
    // left out when no gate has this pin.
    if (info.partId != 0 && D_ReadDevice(info.partId, part) != 0) {
      int32_t gate = 0, schEntry = 0;
      SymbolEntryRecord pin;
      FindGatePin(info.partId, part, entry, gate, schEntry, pin);
      if (gate != 0)
        text += "Gate: " + rt::Str(gate) + " entry: " + frame::ReadCString(pin.pinName) + kLineEnd;
    }
  }
  if (info.gateCount > 0) {
    text += frame::GetMessageText("Gates :", "99718") + rt::Str(info.gateCount) + kLineEnd;
    text += frame::GetMessageText(" In schematics:", "99769") + kLineEnd;
    const std::vector<GateInfoRecord>& gates = Components().gateInfoList;
    // The gate list is counted from 1 and may be shorter than gateCount. With a count of 3 and a
    // list of size 3, the last index is 2, so the third line shows its number and no name.
    for (int32_t i = 1; i <= info.gateCount; ++i) {
      const std::string name = static_cast<size_t>(i) < gates.size() ? rt::Trim(gates[i].name.view()) : "";
      text += " " + rt::Str(i) + "." + name + kLineEnd;
    }
  }
  if (entry != 0) AppendPadStackDescription(record.packageId, entry, text);
  text += kLineEnd + frame::GetMessageText("Nets Connected :", "99933") + kLineEnd;
  const int32_t nets = DB_NetMap();
  // Marks left from earlier work would add nets that don't belong to this component.
  OM_MaskAll(nets, 0, kMarked);
  // The mark sits on the net, so a net joined to several of the component's pins is listed once.
  N_MaskCompNodes(id, 0, kMarked, kMarked, 0, 0);
  // The marks stay on during this walk, as the cursor moves it forward and nothing is deleted;
  // they are cleared together afterwards.
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t net = OM_SearchMask(nets, cursor, kMarked, kMarked); net != 0;
       net = OM_SearchMask(nets, cursor, kMarked, kMarked))
    text += frame::ReadCString(O_GetName(N_Net(net))) + kLineEnd;
  OM_MaskAll(nets, 0, kMarked);
  return text;
}

void ShowComponentDetails() {
  const std::string text = ComponentDetailsText();
  const EditingWindow& w = WindowHooks();
  // Without the hook the window is shown at 0, 0.
  const std::pair<double, double> at = w.pointerPixel ? w.pointerPixel() : std::pair{0.0, 0.0};
  frame::ShowInfoText(text, static_cast<int32_t>(rt::Round(at.first)),
                      static_cast<int32_t>(rt::Round(at.second)));
  // Undoes the view set while the text was built.
  N_SetNodeView(0);
  G_SetDrawMode(0);
}

}  // namespace layed
