/*
 * Writes one layer's copper: component pads, trace strokes and vias. Each Write function clears
 * `stop` on entry and ends early once a plot call sets it. With `grow` zero, traces and via pads
 * keep their own size; otherwise they are widened by their clearance, and straight strokes and via
 * pads that touch no copper area are left out. Strokes are tested against PreparedCopperAreas(),
 * so that list has to hold the layer's areas before a grown pass.
 */
#include "post/gerber/copper_writers.h"

#include <cmath>
#include <optional>

#include "frame/messages.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/gerber/component_walk.h"
#include "post/gerber/item_writer.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/plot_shapes.h"
#include "post/gerber/run_state.h"
#include "post/services/artworks.h"
#include "post/services/containment.h"
#include "post/services/copper_touch.h"
#include "post/services/design_data.h"
#include "post/services/output_constants.h"
#include "post/services/trace_openings.h"

namespace layps {

namespace {

// In the default rounding mode halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
int32_t RoundEven(double v) { return rt::ClampLng(std::nearbyint(v)); }

}  // namespace

void PlotVertexArc(int32_t& stop, const TraceVertexRecord& from, const TraceVertexRecord& arc,
                   const TraceVertexRecord& to, int32_t width, int32_t ox, int32_t oy) {
  const std::optional<ArcSweep> a = VertexArc(from, arc, to);
  if (!a) return;
  double start = a->start, sweep = a->sweep;
  PlotWideArc(stop, RoundEven(a->cx + ox), RoundEven(a->cy + oy), arc.Radius(), width, start, sweep);
}

void WriteComponentPads(int32_t& stop, int32_t index, int32_t layer, int32_t grow) {
  stop = 0;
  ShowWriterStep(" - Component Pads", "1543");
  const bool mechanical = GerberRunMode().mechanicalPlot != 0;
  const MechanicalPlotSide* side = mechanical ? &MechanicalPlot()[static_cast<size_t>(index & 1)] : nullptr;
  const ArtworkRecord* artwork = !mechanical && index >= 1 && index < static_cast<int32_t>(Artworks().size())
                                     ? &Artworks()[index]
                                     : nullptr;
  // An index outside the artwork list writes nothing and leaves `stop` at 0.
  if (!mechanical && artwork == nullptr) return;
  ForEachComponent(stop, [&](int32_t c, const LayoutComponentRecord& comp) {
    const int32_t mirrored = (comp.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0;
    // A solder-side part is mirrored, so its pad stack is read from the other end: film layer 1
    // shows its layer 30.
    const int32_t padLayer = mirrored != 0 ? 31 - layer : layer;
    ForEachComponentPad(stop, comp, [&](const ComponentPad& p) {
      const bool drilled = p.pad.holeDiameter > 0;
      int32_t override = 0;
      bool written = false;
      if (mechanical) {
        written = side->padFrames != 0;
        override = side->padFrameWidth;
      } else {
        // Drilled and surface pads have separate switches in the artwork; a mechanical plot uses
        // its side's one switch for both.
        written = (drilled ? artwork->pmdPads : artwork->smdPads) != 0 && PadItemsPlotted(p.pad, padLayer);
      }
      if (written) {
        S_SetCompLocation(comp.x, comp.y, comp.rotation, mirrored);
        S_SetPadLocation(p.place.x, p.place.y, p.place.rotation);
        WriteItemArray(stop, S_PadStackItemArray(p.stack), padLayer, ComponentSelection(1, mirrored != 0),
                       grow, override);
        // This return leaves only the current pad; both walks then see `stop` and end.
        if (stop != 0) return;
      }
      // The hole circle needs the pin's position on the board, read from the placed component,
      // because p.place holds the package entry. It is drawn even when the pad's items are not.
      if (mechanical && side->holeOutlines != 0 && drilled) {
        SymbolEntryRecord pin;
        if (L_ReadEntry(c, p.entry, pin) == 0) return;
        double start = 0, sweep = 360;
        PlotWideArc(stop, pin.x, pin.y, RoundEven(p.pad.holeDiameter / 2.0), side->holeOutlineWidth, start,
                    sweep);
      }
    });
  });
}

void WriteTraces(int32_t& stop, int32_t layer, int32_t grow) {
  stop = 0;
  ShowWriterStep(" - Traces", "1560");
  ForEachTraceStroke(layer, [&](const TraceStroke& s) {
    // The gap is added on both sides: a 10,000 wide trace with a gap of 8,000 becomes 26,000 wide.
    const int32_t w = grow != 0 ? s.from.width + 2 * StrokeOpeningGap(s) : s.from.width;
    if (s.arc) {
      // Arcs skip the copper area test below, so a grown arc is plotted wherever it lies.
      PlotVertexArc(stop, s.from, *s.arc, s.to, w, 0, 0);
      return stop == 0;
    }
    if (grow != 0) {
      // The grown stroke with its round ends: an opening whose end alone
      // reaches into a pour is cut as well.
      SegmentOutlineRecord outline{0, s.from.x, s.from.y, s.to.x, s.to.y, w, 0};
      GetSegmentOutline(outline);
      // Returning true moves on to the next stroke; false would end the walk.
      if (!IsQuadTouchingCopperAreas(outline, PreparedCopperAreas())) return true;
    }
    PlotWideLine(stop, s.from.x, s.from.y, s.to.x, s.to.y, w);
    return stop == 0;
  });
}

void WriteViaPads(int32_t& stop, int32_t layer, int32_t grow) {
  stop = 0;
  if (layer == 0 || layer == 31) return;
  ShowWriterStep(" - Via Pads", "1561");
  const int32_t vias = DB_ViaMap();
  int32_t cursor = OM_GetFirst(vias);
  int32_t previousStack = 0;
  // Only vias whose mark bit 1 is set are found, so the caller chooses the vias by setting marks
  // before the call.
  for (int32_t v = OM_SearchMask(vias, cursor, 1, 1); v > 0 && stop == 0;
       v = OM_SearchMask(vias, cursor, 1, 1)) {
    ViaRecord via;
    if (V_ReadVia(v, via) == 0 || (via.layerMask & (1 << layer)) == 0) continue;
    // Consecutive vias of one pad stack share a single read; the PadSizes() lookups further down
    // count on it.
    if (via.padStack != previousStack) {
      PadStackRecord record;
      int32_t gap = 0;
      ReadPadStackLayerSizes(via.padStack, record, gap);
      previousStack = via.padStack;
    }
    // Each pad with its own sides, offset and turn, as the views draw it
    // and the clearance check takes it.
    for (const ItemRecord& pad : layed::ReadViaPads(via)) {
      // The low five bits of layerByte hold the layer.
      if ((pad.layerByte & 31) != layer) continue;
      if (grow == 0) {
        PlotFilledPadItem(stop, pad);
      } else {
        const ItemRecord grown = GrownPadItem(pad, pad.gap);
        if (IsPadItemTouchingCopperAreas(grown)) PlotFilledPadItem(stop, grown);
      }
      if (stop != 0) return;
    }
    const int32_t hole = PadSizes()[0][1].value_or(0);
    // Only a grown pass over a drilled via without a pad on this layer goes on to the hole's
    // opening.
    if (PadSizes()[static_cast<size_t>(layer)][1].value_or(0) != 0 || grow == 0 || hole <= 0) continue;
    // No pad on this layer, but the plated hole goes through it: the
    // hole's opening keeps the pour off the via.
    const double r = HoleOpeningInPour(via.x, via.y, hole);
    if (r > 0) PlotRoundPad(stop, via.x, via.y, r);
  }
}

}  // namespace layps
