#include "post/gerber/pour_writers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "layout/automation/pad_stack_measure.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "post/gerber/component_walk.h"
#include "post/gerber/item_writer.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/plot_shapes.h"
#include "post/gerber/primitives.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/copper_touch.h"
#include "post/services/hr_pads.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"
#include "post/services/pour_bounds.h"
#include "post/services/pour_cells.h"

namespace layps {

namespace {

// The flag bit of a tear drop among a symbol's items.
constexpr int32_t kTearDropSelection = 4;

// Whether a filled rectangle of the sides is region-filled or stroked
// inside its sides; false when only line apertures wider than it exist.
bool StrokedInside(int32_t w, int32_t h) {
  if (w == 0 || h == 0 || OutputSettings().gerber.Autofill != 0) return true;
  const int32_t thin = std::min(std::abs(w), std::abs(h));
  const std::vector<ApertureEntry>& table = ApertureTable();
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i].lineDcode != 0) return table[i].size <= thin;
  return true;
}

// Plots each shape of a cut as it is made and polls the user's input
// between the cut's steps, as the line writer does between lines, so that
// Cancel also stops a cut that writes little.
class PlottingSink : public PourFillSink {
 public:
  explicit PlottingSink(int32_t& stop) : stop_(stop) {}
  bool Put(const PourFillShape& s) override {
    if (s.kind == PourFillShape::Kind::kRectangle && !StrokedInside(s.v[2], s.v[3])) {
      // No line aperture fits inside so thin a piece: two triangles cover
      // it, as they cover the sloping pieces of the cut.
      PlotTriangle(stop_, s.v[0], s.v[1], s.v[2], 0, s.v[2], s.v[3]);
      if (stop_ == 0) PlotTriangle(stop_, s.v[0], s.v[1], s.v[2], s.v[3], 0, s.v[3]);
    } else if (s.kind == PourFillShape::Kind::kRectangle) {
      double angle = 0;
      PlotRectangle(stop_, s.v[0], s.v[1], s.v[2], s.v[3], angle);
    } else {
      PlotTriangle(stop_, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
    }
    return stop_ == 0;
  }
  bool Poll() override {
    if (!CancelRequested()) rt::DoEvents();
    if (CancelRequested()) stop_ = 1;
    return stop_ == 0;
  }

 private:
  int32_t& stop_;
};

// A cut too large to finish in reasonable time stops the run with the
// artwork named: the copper of its pour cannot be written.
void EndCut(int32_t& stop, PourCut cut) {
  if (cut != PourCut::kTooComplex) return;
  ShowPostMessage(104, GerberRun().caption + ": ");
  stop = 1;
}

bool IsMirrored(const LayoutComponentRecord& c) { return (c.status & KRN_COMP_SOLDER_SIDE) != 0; }

// The opening of a pin at (x, y), its placement set: nothing when neither
// its pad on the layer, grown by its gap, nor its hole meets a pour area;
// else the pad grown by its gap and, when the hole reaches past that pad
// or there is no pad there, the hole's opening too (the pad may still
// reach beyond that opening).
void WritePinOpening(int32_t& stop, int32_t stack, const PadStackRecord& pad, int32_t x, int32_t y,
                     int32_t padLayer, bool mirrored) {
  if (!IsPinTouchingCopperAreas(stack, pad.holeDiameter, x, y, padLayer, 0)) return;
  if (pad.holeDiameter > 0 && !IsHoleInsidePad(stack, padLayer, x, y, pad.holeDiameter)) {
    PlotRoundPad(stop, x, y, HoleOpeningRadius(pad.holeDiameter));
    if (stop != 0) return;
  }
  WriteItemArray(stop, S_PadStackItemArray(stack), padLayer, ComponentSelection(1, mirrored), 1, 0);
}

}  // namespace

void WriteCopperPourArea(int32_t& stop, const PointArray& outline) {
  stop = 0;
  if (OutputSettings().gerber.Autofill != 0) {
    // Element 0, at least three vertices and the closing point.
    if (outline.size() < 5) return;
    std::vector<GerberPoint> points;
    for (const PolygonVertexRecord& p : outline) {
      points.push_back({static_cast<int32_t>(rt::Round(p.x)), static_cast<int32_t>(rt::Round(p.y))});
    }
    WritePolygonFill(stop, points);
    return;
  }
  PlottingSink sink(stop);
  EndCut(stop, DecomposePourArea(outline, sink));
}

void WriteRelieveAreaFill(int32_t& stop, int32_t layer) {
  stop = 0;
  ShowWriterStep(" - Copper Relieve Areas", "15501");
  PlottingSink sink(stop);
  EndCut(stop, RelieveAreaFill(layer, sink));
}

void WritePourAreas(int32_t& stop, int32_t layer) {
  stop = 0;
  ShowWriterStep(" - Copper Pour Areas", "15502");
  const int32_t symbol = layed::SpecialSymbolId(layed::kCopperOffset);
  ForEachPourOutline(symbol, layer, [&stop](PointArray& outline, int32_t, int32_t) {
    if (stop == 0) WriteCopperPourArea(stop, outline);
  });
}

void WritePourSeparations(int32_t& stop, int32_t layer) {
  stop = 0;
  ForEachPourSeparation(layer, [&stop](const PourBand& b) {
    PlotWideLine(stop, b.x1, b.y1, b.x2, b.y2, b.width);
    return stop == 0;
  });
}

void WriteBeyondBoardEdge(int32_t& stop) {
  stop = 0;
  PlottingSink sink(stop);
  EndCut(stop, BeyondBoardEdgeFill(sink));
}

void WriteRelieveAreaItems(int32_t& stop, int32_t layer, int32_t grow) {
  stop = 0;
  ShowWriterStep(" - Copper Relieve Areas", "15501");
  const int32_t symbol = GerberRun().airgapMaskSymbol;
  if (symbol == 0 || S_Symbol(symbol) == 0) return;
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  WriteItemArray(stop, S_SymbolItemArray(symbol), layer, 2, grow, 0);
}

void WriteRelieveTearDrops(int32_t& stop, int32_t layer, int32_t grow) {
  stop = 0;
  const int32_t symbol = GerberRun().airgapMaskSymbol;
  if (symbol == 0 || S_Symbol(symbol) == 0) return;
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  WriteItemArray(stop, S_SymbolItemArray(symbol), layer, kTearDropSelection, grow, 0);
}

void WritePouredArtworkPads(int32_t& stop, int32_t index, int32_t layer, int32_t opening) {
  stop = 0;
  ShowWriterStep(" - Component Standard Pads", "1544");
  if (index < 1 || index >= static_cast<int32_t>(Artworks().size())) return;
  const ArtworkRecord& artwork = Artworks()[static_cast<size_t>(index)];
  ForEachComponent(stop, [&](int32_t c, const LayoutComponentRecord& comp) {
    const int32_t mirrored = IsMirrored(comp) ? 1 : 0;
    const int32_t padLayer = mirrored != 0 ? (layer ^ 31) : layer;
    ForEachComponentPad(stop, comp, [&](const ComponentPad& p) {
      if (IsHrPadAt(c, p.entry, artwork)) return;
      SymbolEntryRecord pin;
      if (L_ReadEntry(c, p.entry, pin) == 0) return;
      const bool drilled = p.pad.holeDiameter > 0;
      if ((drilled ? artwork.pmdPads : artwork.smdPads) == 0 || !PadItemsPlotted(p.pad, padLayer)) return;
      S_SetCompLocation(comp.x, comp.y, comp.rotation, mirrored);
      S_SetPadLocation(p.place.x, p.place.y, p.place.rotation);
      if (opening != 0) {
        WritePinOpening(stop, p.stack, p.pad, pin.x, pin.y, padLayer, mirrored != 0);
        return;
      }
      WriteItemArray(stop, S_PadStackItemArray(p.stack), padLayer, ComponentSelection(1, mirrored != 0), 0,
                     0);
    });
  });
}

void WriteHrPads(int32_t& stop, int32_t index, int32_t layer, int32_t opening) {
  stop = 0;
  ShowWriterStep(" - Component HRf Pads", "1542");
  if (index < 1 || index >= static_cast<int32_t>(Artworks().size())) return;
  ArtworkRecord& artwork = Artworks()[static_cast<size_t>(index)];
  const int32_t count = std::clamp(artwork.referenceNetCount, 0, 16);
  for (int32_t j = 1; j <= count && stop == 0; ++j) {
    std::string& stored = artwork.referenceNets[static_cast<size_t>(j)].netName;
    const std::string name = rt::Trim(stored);
    stored = name;
    stored.resize(std::max<size_t>(stored.size(), 15), ' ');
    const int32_t net = name.empty() ? 0 : OM_FindName(DB_NetMap(), name.c_str());
    if (net < 1) continue;
    for (int32_t n : ReadableNodes(net)) {
      if (stop != 0) return;
      NodeRecord node;
      N_ReadNode(net, n, node);
      LayoutComponentRecord comp;
      if (node.layoutComponentId == 0 || L_ReadComponent(node.layoutComponentId, comp) == 0) continue;
      const bool mirrored = IsMirrored(comp);
      const int32_t padLayer = mirrored ? (layer ^ 31) : layer;
      int32_t padClass = 3;
      ClassifyHrPad(padClass, artwork, j, node.layoutComponentId, comp, node.layoutEntry, net, node, n,
                    mirrored);
      if (padClass == 3) continue;
      S_SetCompLocation(comp.x, comp.y, comp.rotation, mirrored ? 1 : 0);
      SymbolEntryRecord entry;
      if (S_ReadEntry(comp.packageId, node.layoutEntry, entry) == 0) continue;
      const int32_t stack = OM_Object(S_SymbolPadStackMap(comp.packageId), entry.padStackIndex);
      S_SetPadLocation(entry.x, entry.y, entry.rotation);
      const int32_t items = S_PadStackItemArray(stack);
      SymbolEntryRecord pin;
      PadStackRecord pad;
      const bool read =
          L_ReadEntry(node.layoutComponentId, node.layoutEntry, pin) != 0 && S_ReadPadStack(stack, pad) != 0;
      if (read && !PadItemsPlotted(pad, padLayer)) continue;
      // A pin on its own net's pour or under a relieve item that reaches
      // another net's pour would join the two: it is cut out like a foreign
      // pin.
      if (opening != 0 && read && padClass != 0 &&
          IsPinTouchingCopperAreas(stack, pad.holeDiameter, pin.x, pin.y, padLayer, net))
        padClass = 0;
      if (opening != 0 && (padClass == 2 || padClass == 4)) continue;
      if (opening != 0 && padClass == 1) {
        WriteUnflaggedItems(stop, items);
      } else if (opening != 0) {
        if (read) WritePinOpening(stop, stack, pad, pin.x, pin.y, padLayer, mirrored);
      } else {
        WriteItemArray(stop, items, padLayer, ComponentSelection(1, mirrored), 0, 0);
      }
    }
  }
}

}  // namespace layps
