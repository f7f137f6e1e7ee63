/*
 * Paints the design in passes, from background and outline up through layers, nodes and ratsnest.
 * DrawWholeDesign sets the draw mode and hands the layers to DrawLayersInOrder, which narrows
 * kernel table 11 to the layers of each pass, calls DrawDesignObjects and then puts the saved
 * table back. A stop travels through the shared View().redrawCancelled flag, because
 * DrawLayersInOrder returns nothing.
 */
#include "layout/window/view/whole_design.h"

#include <cmath>

#include "frame/input_box.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/controls/controls_picture.h"

namespace layed {

namespace {

constexpr int32_t kWorld = 220000000;
constexpr int32_t kMarkerSide = 157480;
constexpr int32_t kMarkerHalf = 78740;

using Visibility = uint16_t[2];

void ReadTable11(Visibility& words) { E_MemCopy(words, E_SysTable(KRN_TABLE_LAYER_SHOWN), 4); }
void WriteTable11(const Visibility& words) { E_MemCopy(E_SysTable(KRN_TABLE_LAYER_SHOWN), words, 4); }

// Clears all of table 11 first, so the caller must have saved it.
void ShowLayerAlone(int32_t layer) {
  const Visibility none{0, 0};
  WriteTable11(none);
  frame::SetLayerVisibility(layer, 1);
}

// True (and the drawing marked cancelled) when F10 asks to stop.
bool Cancelled() {
  if (!frame::CheckAbortKey()) return false;
  View().redrawCancelled = -1;
  return true;
}

void DrawOutlineMarkers() {
  TraceRecord outline;
  if (T_ReadTrace(-1, outline) == 0 || (outline.status & 256) != 0) return;
  TraceVertexRecord first;
  if (T_ReadRecord(-1, 1, first) != 0)
    G_Rectangle(first.x - kMarkerHalf, first.y - kMarkerHalf, kMarkerSide, kMarkerSide, 0);
  int32_t frame[4] = {0, 0, 0, 0};
  if (T_FrameTraceLines(-1, -1, frame) > 0) {
    // Half the marker's diagonal, 111355 for a half side of 78740. Starting the turned square that
    // far below the frame point centres it on the point.
    const int32_t r = static_cast<int32_t>(std::lround(std::sqrt(2.0) * kMarkerHalf));
    G_Rectangle(frame[0], frame[1] - r, kMarkerSide, kMarkerSide, 45000);
  }
}

// Each shown layer but `skip` alone, 31 down to 0 (mirrored: 0 up to 31).
void DrawStacked(bool mirrored, int32_t skip) {
  for (int32_t i = 0; i < 32; ++i) {
    const int32_t layer = mirrored ? i : 31 - i;
    if (Cancelled()) return;
    // Reads the layer table, not table 11, which ShowLayerAlone has overwritten by the second
    // pass. A skip of -1 matches no layer.
    if (layer == skip || frame::LayerTable()[static_cast<size_t>(layer)].Shown == 0) continue;
    ShowLayerAlone(layer);
    DrawDesignObjects();
  }
}

bool DrawActiveLayerAlone(int32_t active) {
  ShowLayerAlone(active);
  if (Cancelled()) return false;
  DrawDesignObjects();
  return true;
}

}  // namespace

bool DrawingCancelled() { return Cancelled(); }

void DrawBackgroundAndOutline(int32_t outlineColour, int32_t drawBits) {
  G_SetStyle(2);
  G_SetColor(223);
  // From -220000000 with a side of 440000000 the square ends at 220000000, all within 32 bits.
  G_Rectangle(-kWorld, -kWorld, 2 * kWorld, 2 * kWorld, 0);
  G_SetStyle(0);
  G_SetColor(outlineColour);

  frame::SetLayerVisibility(0, 1);
  G_SetDrawMode(drawBits | 12);
  T_DrawAllRecords(-1, 1);
  G_SetWidth(1);
  DrawOutlineMarkers();
  frame::SetLayerVisibility(0, frame::LayerTable()[0].Shown);
}

void DrawWholeDesign(const WholeDesignOptions& options) {
  ViewState& v = View();
  DrawBackgroundAndOutline(options.outlineColour, options.printBits | v.drawFlags);
  // Set again because the outline was drawn with 12 (8 and 4) ORed in; here only 4 is forced.
  G_SetDrawMode(options.printBits | v.drawFlags | options.monochromeBits | 4);

  if (Cancelled()) return;
  DrawLayersInOrder(v.drawFlags);
  // The flag tells of a stop inside DrawLayersInOrder; Cancelled polls the key afresh.
  if (v.redrawCancelled != 0 || Cancelled()) return;
  if (options.notesSymbol != 0) {
    DrawSymbolAt(options.notesSymbol, 0, 0, 0, 0, 1);
    if (Cancelled()) return;
  }

  if (v.nodesShown != 0) N_DrawAllNodes(1);
  if (v.netGuidelines == 0 && v.ratsnestShown != 0) {
    G_SetColor(66);
    int32_t cursor = 0;
    for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 1, 1); net >= 1;
         net = OM_SearchMask(DB_NetMap(), cursor, 1, 1)) {
      if (Cancelled()) return;
      N_SetNodeView(1);
      N_DrawNetRatsnest(net, 0, 1);
    }
  }
}

void DrawLayersInOrder(int32_t drawFlags) {
  const ViewState& v = View();
  Visibility saved;
  ReadTable11(saved);
  const int32_t active = frame::Startup().currentLayers[v.layerSide == 0 ? 0 : 1];
  const bool mirrored = (drawFlags & KRN_DRAW_MIRRORED) != 0;
  // Bit 1 draws the active layer last, bit 2 gives each layer its own pass, and 1 | 2 = 3 does
  // both.
  switch ((v.activeLayerOnTop | v.stackedLayers) & 3) {
    case 0:
      if (!Cancelled()) DrawDesignObjects();
      break;
    case 1:
      // Leaves by break, not return, so that the saved table is still written back below.
      if (Cancelled()) break;
      // Hidden for the shared pass, so the active layer is drawn once, over the others.
      frame::SetLayerVisibility(active, 0);
      DrawDesignObjects();
      DrawActiveLayerAlone(active);
      break;
    case 2: DrawStacked(mirrored, -1); break;
    case 3:
      DrawStacked(mirrored, active);
      if (View().redrawCancelled == 0) DrawActiveLayerAlone(active);
      break;
  }
  WriteTable11(saved);
}

void DrawDesignObjects() {
  if (Cancelled()) return;
  if (View().copperShown != 0) {
    DrawSymbolAt(Board().copperSymbol, 0, 0, 0, 0, 1);
  }
  if (Cancelled()) return;
  L_DrawAllComponents(1);
  if (Cancelled()) return;
  T_DrawAllTraceMask(1, 1);
  if (Cancelled()) return;
  V_DrawAllVias(1);
  if (Cancelled()) return;
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  const int32_t texts = DB_LayoutTextArray();
  // Indexes start at 1 and a result of 0 or less ends the search. A text with either status bit, 4
  // or 8, is passed over.
  for (int32_t i = OA_SearchMask(texts, 1, 1); i > 0; i = OA_SearchMask(texts, i + 1, 1))
    if ((O_GetStatus(OA_Object(texts, i)) & (4 | 8)) == 0) T_DrawLayoutText(i);
}

// Passes gridShown on untested, so the kernel is called whatever its value.
int32_t DrawViewGrid(rt::PictureBox& view) {
  return G_DrawGrid(0, 0, static_cast<int32_t>(view.ScaleWidth()), static_cast<int32_t>(view.ScaleHeight()),
                    frame::Tables().gridStep, View().gridShown);
}

}  // namespace layed
