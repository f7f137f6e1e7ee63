/*
 * Turns the layout's components and board outline into the text blocks of a comma-separated
 * placement list. ExtractPickPlaceComponents collects and sorts the entries once;
 * ComponentBlockText then picks those of one side, has ComputeComponentGeometry measure them and
 * writes the columns that are switched on. Positions pass through ToOutputReference and lengths
 * through FormatPickPlaceLength, so reference point, mirroring and unit are handled in one place.
 * The functions share the output settings, read afresh in each block, and the board frame, which
 * must be filled through PickPlaceBoardFrame before texts are built.
 */
#include "post/drill/pick_place_writer.h"

#include <algorithm>
#include <cmath>

#include "frame/messages.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/design_data.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/text_helpers.h"

namespace layps {

namespace {
constexpr const char* kEnd = "\r\n";
// Indexed by side, 0 or 1; the same words close the blocks as @ENDTOP and @ENDBOTTOM.
constexpr const char* kSideNames[] = {"TOP", "BOTTOM"};

const PickPlaceSettings& Settings() { return OutputSettings().pickPlace; }
int32_t Unit() { return Settings().CXYUnit == 1 ? 1 : 0; }

// Starts with its own comma, so it can be appended directly to a sequence number, a keyword or
// another field.
std::string XYPair(int32_t x, int32_t y) {
  return "," + FormatPickPlaceLength(x, Unit()) + "," + FormatPickPlaceLength(y, Unit());
}

// A text of the design as one field of the list: line ends and other
// control bytes become blanks, so that a component stays one line, and a
// text holding the separator or a quote is quoted with its quotes doubled,
// so that the columns after it stay in place for the placing machine.
std::string TextField(const std::string& text) {
  const std::string line = OneLine(text);
  if (line.find_first_of(",\"") == std::string::npos) return line;
  std::string quoted = "\"";
  for (const char c : line) {
    // An extra quote goes in ahead of the copied one: the text 5",A is written as "5"",A".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Halves to the even integer.
int32_t Centre(int32_t low, int32_t size) { return rt::ClampLng(low + size / 2.0); }

// Holds zeros until the caller fills it; ToOutputReference and the @BSIZE line read it.
PickPlaceFrame g_frame;
}  // namespace

PickPlaceFrame& PickPlaceBoardFrame() { return g_frame; }

std::string FormatPickPlaceLength(int32_t units, int32_t unit) {
  const double v = units / 100000.0 * UnitConstants().unitFactor[unit == 1 ? 1 : 0];
  // A decimal comma left in the number would split it into two fields of the list.
  return frame::ReplaceCommaByPoint(rt::Format(v, unit == 1 ? "###0.000" : "#0.0000#"));
}

std::string FormatPickPlaceRotation(double degrees) { return rt::Str(degrees); }

// Expects raw board coordinates and must be applied once per point, as a second call would shift
// or mirror it again. With a frame from x1 = 100 to x2 = 1100, x = 300 becomes 200 on the top side
// and 800 on the bottom, measured from the right edge. Without the board reference, the bottom
// side is mirrored about x = 0 and y stays as it is. The sums are made in double so that they
// cannot overflow before the clamp.
void ToOutputReference(int32_t& x, int32_t& y, int32_t side) {
  const bool board = Settings().CXYRefe == 0;
  if (side == 1) {
    x = -x;
    if (board) x = rt::ClampLng(static_cast<double>(x) + g_frame.x2);
  } else if (board) {
    x = rt::ClampLng(static_cast<double>(x) - g_frame.x1);
  }
  if (board) y = rt::ClampLng(static_cast<double>(y) - g_frame.y1);
}

std::vector<PickPlaceComponentEntry> ExtractPickPlaceComponents() {
  std::vector<PickPlaceComponentEntry> list(1);
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id > 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    LayoutComponentRecord c;
    // The search sits in the loop header, so skipping an unreadable component still moves on to
    // the next one.
    if (L_ReadComponent(id, c) == 0) continue;
    PickPlaceComponentEntry e;
    e.name = frame::ReadCString(c.name);
    if (c.packageId != 0) e.partName = "*" + frame::ReadCString(O_GetName(S_Symbol(c.packageId)));
    // Comes after the package test so that a part's name replaces the starred package name.
    if (c.partId != 0) e.partName = frame::ReadCString(O_GetName(D_Device(c.partId)));
    e.componentId = id;
    e.side = (c.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0;
    list.push_back(std::move(e));
  }
  const bool byName = Settings().NameSrt != 0;
  auto key = [byName](const PickPlaceComponentEntry& e) -> const std::string& {
    return byName ? e.name : e.partName;
  };
  // Ascending by character code; equal keys keep the kernel's order.
  std::stable_sort(list.begin() + 1, list.end(),
                   [&key](const PickPlaceComponentEntry& a, const PickPlaceComponentEntry& b) {
                     return key(a).compare(key(b)) < 0;
                   });
  return list;
}

// Sizes and centres are worked out in board coordinates and only the finished points are
// converted, so mirroring cannot turn a width negative. The boxes are held as low x, low y, high
// x, high y.
void ComputeComponentGeometry(const PickPlaceComponentEntry& entry, ComponentGeometry& g) {
  g = ComponentGeometry{};
  LayoutComponentRecord c;
  L_ReadComponent(entry.componentId, c);
  g.x = c.x;
  g.y = c.y;
  ToOutputReference(g.x, g.y, entry.side);
  // The record counts thousandths of a degree: 90000 gives 90. The angle is not mirrored for the
  // bottom side.
  g.rotation = c.rotation / 1000.0;
  int32_t pins[4] = {c.x, c.y, c.x, c.y};
  int32_t items[4] = {c.x, c.y, c.x, c.y};
  // With no pin frame the box shrinks to the component's origin, giving size 0 and a centre there;
  // the item frame below is treated alike.
  if (L_FrameCompEntries(entry.componentId, pins) == 0) {
    pins[0] = pins[2] = c.x;
    pins[1] = pins[3] = c.y;
  }
  if (L_FrameCompItems(entry.componentId, items) == 0) {
    items[0] = items[2] = c.x;
    items[1] = items[3] = c.y;
  }
  g.padWidth = pins[2] - pins[0];
  g.padHeight = pins[3] - pins[1];
  g.outlineWidth = items[2] - items[0];
  g.outlineHeight = items[3] - items[1];
  // The box round both frames: pins from 10 to 50 and items from 0 to 40 give 0 to 50, so width 50
  // and centre 25.
  const int32_t gx1 = std::min(pins[0], items[0]), gy1 = std::min(pins[1], items[1]);
  const int32_t gx2 = std::max(pins[2], items[2]), gy2 = std::max(pins[3], items[3]);
  g.globalWidth = gx2 - gx1;
  g.globalHeight = gy2 - gy1;
  auto centre = [&entry](int32_t x1, int32_t w, int32_t y1, int32_t h, int32_t& cx, int32_t& cy) {
    cx = Centre(x1, w);
    cy = Centre(y1, h);
    ToOutputReference(cx, cy, entry.side);
  };
  centre(pins[0], g.padWidth, pins[1], g.padHeight, g.padCentreX, g.padCentreY);
  centre(items[0], g.outlineWidth, items[1], g.outlineHeight, g.outlineCentreX, g.outlineCentreY);
  centre(gx1, g.globalWidth, gy1, g.globalHeight, g.globalCentreX, g.globalCentreY);
  // Default for a symbol without a usable marked item. These values are already converted, so they
  // must not go through ToOutputReference again.
  g.userX = g.x;
  g.userY = g.y;
  const int32_t marked = OA_SearchMask(S_SymbolItemArray(c.packageId), 1, 8);
  if (marked > 0) {
    // The symbol is placed where the component sits, so that the item is read in board
    // coordinates; this placement is shared state and has to be reset even when the item is not
    // used.
    S_SetCompLocation(c.x, c.y, c.rotation, entry.side == 1 ? -1 : 0);
    ItemRecord item;
    if (I_ReadItemAbs(S_SymbolItem(c.packageId, marked), item) != 0 && (item.link == 0 || item.link == 3)) {
      g.userX = item.x;
      g.userY = item.y;
      ToOutputReference(g.userX, g.userY, entry.side);
    }
    // Back to the resting placement, which later readers of board items expect.
    S_SetCompLocation(0, 0, 0, 0);
  }
  GetComponentValueText(entry.componentId, c, g.value);
}

std::string PickPlaceHeaderText(const std::string& boardName) {
  const PickPlaceSettings& s = Settings();
  return "@BOARD," + TextField(boardName) + kEnd + "@UNIT," + (s.CXYUnit == 1 ? "M" : "I") + kEnd + "@REF," +
         (s.CXYRefe == 1 ? "B" : "R") + kEnd + "@BSIZE" +
         XYPair(g_frame.x2 - g_frame.x1, g_frame.y2 - g_frame.y1) + kEnd;
}

// Names and order must match the fields ComponentBlockText appends. An XY column has one name but
// fills two fields: with CmpName and CmpSpad on, three names head rows of four fields.
std::string CompInfoText() {
  const PickPlaceSettings& s = Settings();
  std::string line = "Seq_no";
  const std::pair<int32_t, const char*> columns[] = {
      {s.CmpName, ",Comp_name"},           {s.DevName, ",Part_name"},
      {s.CpValue, ",Comp_value"},          {s.CmpCRot, ",Comp_rot"},
      {s.CmpPone, ",Entry_1_XY_pos"},      {s.CmpUref, ",User_ref_XY_pos"},
      {s.CmpSpad, ",Pad_XY_size"},         {s.CmpSout, ",Outline_XY_size"},
      {s.CmpSglb, ",Global_XY_size"},      {s.CmpCpad, ",Pad_cent_XY_pos"},
      {s.CmpCout, ",Outline_cent_XY_pos"}, {s.CmpCglb, ",Global_cent_XY_pos"},
  };
  for (const auto& [flag, name] : columns)
    if (flag != 0) line += name;
  return std::string("@COMPINFO") + kEnd + line + kEnd;
}

std::string OutlineBlockText(int32_t side) {
  std::string text = std::string("@") + kSideNames[side] + kEnd;
  TraceRecord outline;
  // If the outline cannot be read, the block still gets its opening and closing lines, with no
  // points between them.
  if (T_ReadTrace(-1, outline) != 0) {
    int32_t n = 0;
    for (int32_t i = 1; i <= outline.recordCount; ++i) {
      TraceVertexRecord r;
      // Arc records and unreadable ones are passed over without using up a number, so the written
      // points count up without gaps.
      if (T_ReadRecord(-1, i, r) == 0 || r.IsArc()) continue;
      int32_t x = r.x, y = r.y;
      ToOutputReference(x, y, side);
      text += rt::Str(++n) + XYPair(x, y) + kEnd;
    }
  }
  return text + "@END" + kSideNames[side] + kEnd;
}

std::string ComponentBlockText(const std::vector<PickPlaceComponentEntry>& list, int32_t side) {
  const PickPlaceSettings& s = Settings();
  std::string text = std::string("@") + kSideNames[side] + kEnd;
  // Counts the components of this side alone, so the numbers start at 1 in either block.
  int32_t n = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].side != side) continue;
    ComponentGeometry g;
    ComputeComponentGeometry(list[i], g);
    std::string line = rt::Str(++n);
    if (s.CmpName != 0) line += "," + TextField(list[i].name);
    if (s.DevName != 0) line += "," + TextField(list[i].partName);
    if (s.CpValue != 0) line += "," + TextField(g.value);
    if (s.CmpCRot != 0) line += "," + FormatPickPlaceRotation(g.rotation);
    if (s.CmpPone != 0) line += XYPair(g.x, g.y);
    if (s.CmpUref != 0) line += XYPair(g.userX, g.userY);
    if (s.CmpSpad != 0) line += XYPair(g.padWidth, g.padHeight);
    if (s.CmpSout != 0) line += XYPair(g.outlineWidth, g.outlineHeight);
    if (s.CmpSglb != 0) line += XYPair(g.globalWidth, g.globalHeight);
    if (s.CmpCpad != 0) line += XYPair(g.padCentreX, g.padCentreY);
    if (s.CmpCout != 0) line += XYPair(g.outlineCentreX, g.outlineCentreY);
    if (s.CmpCglb != 0) line += XYPair(g.globalCentreX, g.globalCentreY);
    text += line + kEnd;
  }
  return text + "@END" + kSideNames[side] + kEnd;
}

}  // namespace layps
