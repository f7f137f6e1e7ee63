/*
 * Shows the board's size and counts its components, pads, holes and copper by layer in a modal
 * dialog. One pass over the components, one over the copper symbol's items and one over the traces
 * add into a shared table through Count, and ShowBoardStatistics then writes it to the grid. The
 * table has to be cleared before these passes and complete before the grid is filled.
 */
#include "layout/verify/laystat.h"

#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kMirrored = 2;
constexpr int32_t kElectrical = 1;

// A length in unit u (0 inch, 1 millimetre) with the unit's symbol.
std::string LengthIn(size_t u, double value) {
  const frame::DefaultSettings& d = frame::Defaults();
  // Dividing gives millimetres and the factor turns them into unit u: with 100 units per
  // millimetre and a factor of 1, 2540 becomes 25.4.
  return rt::Trim(rt::Format(value / d.unitsPerMm * d.unitFactor[u], frame::Formats().unitFormat[u])) +
         frame::Startup().unitLabel[u];
}

// The length in the display unit first, then in the other.
std::string SizeText(const char* prefix, double value) {
  const size_t u = frame::DisplayUnitIndex();
  // The index is 0 or 1, so 1 - u is the other unit.
  return std::string(prefix) + LengthIn(u, value) + " / " + LengthIn(1 - u, value);
}

}  // namespace

LAYSTAT::LAYSTAT() : rt::Form("LAYSTAT") {
  SetCaption("Qarto32 - Board Statistics");
  SetTag("99613");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 7500, 8400);
  frame::PlaceControls({
      {Label1, "Board size:", "99258", 120, 120, 2400, 255},
      {F_Gstat(0), "", "", 2640, 90, 4560, 285},
      {F_Gstat(1), "", "", 2640, 405, 4560, 285},
      {Label2, "Number of components :", "99967", 120, 780, 4200, 255},
      {F_Gstat(2), "", "", 5400, 750, 1800, 285},
      {Label7, "Number of pads:", "99970", 120, 1110, 4200, 255},
      {F_Gstat(3), "", "", 5400, 1080, 1800, 285},
      {Label4, "Number of holes for component pins:", "99969", 120, 1440, 4200, 255},
      {F_Gstat(4), "", "", 5400, 1410, 1800, 285},
      {Label5, "Number of via holes:", "99972", 120, 1770, 4200, 255},
      {F_Gstat(5), "", "", 5400, 1740, 1800, 285},
      {Label6, "Number of holes (total):", "99968", 120, 2100, 4200, 255},
      {F_Gstat(6), "", "", 5400, 2070, 1800, 285},
      {Frame3D1, "Layer usage: ", "99807", 120, 2520, 7140, 4980},
      {F_Layer, "", "", 120, 300, 6900, 4560},
      {F_Return, "Close", "99422", 3000, 7620, 1500, 375},
  });
  for (int32_t i = 0; i <= 6; ++i) {
    F_Gstat(i).SetForeColor(kYellow);
    F_Gstat(i).SetBackColor(kBlue);
    if (i >= 2) F_Gstat(i).SetAlignment(1);
  }
  F_Return.SetDefault(true);
  F_Return.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { SetupUsageGrid(); }, [this] { ShowBoardStatistics(); });
  F_Return.Click.connect([this] { Hide(); });
}

void LAYSTAT::SetupUsageGrid() {
  // One heading row, 32 layer rows and the total.
  F_Layer.SetRows(34);
  F_Layer.SetCols(5);
  F_Layer.SetFixedRows(1);
  F_Layer.SetFixedCols(1);
  F_Layer.SetColWidth(1, static_cast<int32_t>(TextWidth(std::string(15, 'B'))));
  for (int32_t c = 2; c <= 4; ++c) F_Layer.SetColWidth(c, static_cast<int32_t>(TextWidth(" Copper Items ")));
  for (int32_t c = 0; c <= 4; ++c) {
    F_Layer.SetFixedAlignment(c, 2);
    if (c >= 1) F_Layer.SetColAlignment(c, c == 1 ? 0 : 1);
  }
  F_Layer.SetTextMatrix(0, 0, "#");
  F_Layer.SetTextMatrix(0, 1, frame::GetMessageText("Label", "991435 "));
  F_Layer.SetTextMatrix(0, 2, frame::GetMessageText("Trace segments", "991331 "));
  F_Layer.SetTextMatrix(0, 3, frame::GetMessageText("Pad Items", "99998 "));
  F_Layer.SetTextMatrix(0, 4, frame::GetMessageText("Copper Items", "99489 "));
}

void LAYSTAT::ShowBoardStatistics() {
  UpdateBoardFrame();
  F_Gstat(0).SetCaption(SizeText(" H=", Board().boardWidth));
  F_Gstat(1).SetCaption(SizeText(" V=", Board().boardHeight));
  // Count only adds, so figures of an earlier run would be counted in again.
  usage_ = {};
  const int32_t vias = OM_GetCount(DB_ViaMap());
  const int32_t components = OM_GetCount(DB_LayCompMap());
  // Must run before the array below, which copies pads_ and drilledPins_. The hole total adds vias
  // and drilled pins: 40 and 60 show as 100.
  CountComponentPads();
  const int32_t counts[] = {components, pads_, drilledPins_, vias, vias + drilledPins_};
  for (int32_t i = 0; i < 5; ++i) F_Gstat(i + 2).SetCaption(rt::Str(counts[i]) + " ");
  if (Board().copperSymbol != 0) CountLayerItems(kCopperItems, 0, S_SymbolItemArray(Board().copperSymbol));
  CountTraceSegments();
  // Grid row r shows table row r - 1, as row 0 holds the headings: row 1 is layer 0, and row 33 is
  // the totals in table row 32.
  for (int32_t r = 1; r <= 33; ++r) {
    if (r <= 32) {
      F_Layer.SetTextMatrix(r, 0, rt::Str(r - 1));
      F_Layer.SetTextMatrix(r, 1, frame::LayerTable()[static_cast<size_t>(r - 1)].Name);
    } else {
      F_Layer.SetTextMatrix(r, 1, frame::GetMessageText("Total:", "991328 "));
    }
    for (int32_t c = 0; c < 3; ++c) {
      const int64_t n = usage_[static_cast<size_t>(r - 1)][static_cast<size_t>(c)];
      // A zero count leaves the cell blank.
      F_Layer.SetTextMatrix(r, c + 2, n > 0 ? rt::Str(static_cast<double>(n)) : std::string());
    }
  }
}

// Adds one item to its layer and to the column's total. The mask keeps the layer within 0 to 31,
// so no layer can reach the totals row.
void LAYSTAT::Count(int32_t layer, Column column) {
  ++usage_[static_cast<size_t>(layer & 31)][static_cast<size_t>(column)];
  ++usage_[32][static_cast<size_t>(column)];
}

void LAYSTAT::CountComponentPads() {
  pads_ = drilledPins_ = 0;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  // The search stands in the loop's step, so a skipped component still moves on to the next.
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    LayoutComponentRecord c;
    if (id <= 0 || L_ReadComponent(id, c) == 0) continue;
    // Exclusive-or with 31 swaps the two sides: layer 2 becomes 29 and 29 becomes 2, while 0
    // leaves the layer alone.
    const int32_t mirror = (c.status & kMirrored) != 0 ? 31 : 0;
    const int32_t n = OA_GetCount(S_SymbolEntryArray(c.packageId));
    // Pads are counted by the package's entries before any is read, so one whose pad stack cannot
    // be read is in this total but not among the drilled pins.
    pads_ += n;
    for (int32_t e = 1; e <= n; ++e) {
      SymbolEntryRecord entry;
      if (S_ReadEntry(c.packageId, e, entry) == 0) continue;
      const int32_t padStack = OM_Object(S_SymbolPadStackMap(c.packageId), entry.padStackIndex);
      PadStackRecord ps;
      if (S_ReadPadStack(padStack, ps) == 0) continue;
      if (ps.holeDiameter > 0) ++drilledPins_;
      CountLayerItems(kPadItems, mirror, S_PadStackItemArray(padStack), ps.holeDiameter <= 0);
    }
  }
}

// Electrical items only; a solder-side component's items count on the
// mirrored layer. A surface pad has copper only on the outer layer of its
// side: its items on layers 3..29 reach no film, so they are not counted.
void LAYSTAT::CountLayerItems(Column column, int32_t mirror, int32_t itemArray, bool surfacePad) {
  const int32_t n = OA_GetCount(itemArray);
  for (int32_t i = 1; i <= n; ++i) {
    ItemRecord item;
    if (I_ReadItem(OA_Object(itemArray, i), item) == 0 || (item.status & kElectrical) == 0) continue;
    const int32_t layer = item.layerByte & 31;
    // Tests the item's own layer, before mirroring. A surface pad's item on layer 2 of a
    // solder-side component passes here and counts on 29; tested after mirroring, it would be
    // lost.
    if (surfacePad && layer >= 3 && layer <= 29) continue;
    Count(layer ^ mirror, column);
  }
}

// A segment runs from a vertex record to the next one, on the first one's
// layer; an arc record between them makes that segment an arc, not a
// second segment.
void LAYSTAT::CountTraceSegments() {
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    TraceRecord t;
    if (id <= 0 || T_ReadTrace(id, t) == 0) continue;
    // The last record starts no segment. With flag 0x20 clear, vertex, vertex, arc, vertex gives
    // two: records 1 and 2 count, 3 is the arc and 4 is not visited.
    for (int32_t i = 1; i <= t.recordCount - 1; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(id, i, r) == 0 || r.IsArc() || (r.flags & 0x20) != 0) continue;
      Count(r.layer & 31, kTraceSegments);
    }
  }
}

}  // namespace layed
