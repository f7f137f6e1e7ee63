/*
 * Draws one artwork into the open drawing context. DrawArtwork picks the colours, clears the
 * ground, draws the CAM additions and then takes one of two roads: DrawPlain draws the selected
 * classes once, DrawPoured fills the pour, cuts clearances into it and draws the copper again.
 * Holes, panel copies and the relieve overlay come last. The roads report a cancelled drawing by
 * returning false, and DrawArtwork then leaves out what follows. Colours and modes are set on the
 * context as it goes, so the order of the calls decides what covers what.
 */
#include "post/window/artwork_display.h"

#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "layout/verify/check_markers.h"
#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "post/drill/cam_drawing.h"
#include "post/drill/cam_extras.h"
#include "post/services/artwork_drawing.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/film_part_airgaps.h"
#include "post/services/hr_pads.h"
#include "post/services/layout_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/polygon_fill.h"
#include "post/services/pour_outline_bits.h"

namespace layps {

namespace {

constexpr int32_t kPlane = 220000000;
constexpr int32_t kFilm = 254000;
constexpr int32_t kFilled = 16;
constexpr int32_t kReliefColour = 92;
constexpr int32_t kRelieveOverlayColour = 4;
constexpr int32_t kOverlayMode = 44;
constexpr int32_t kTearDropMask = 4;

struct Frame {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, w = 0, h = 0;
};

Frame BoardFrame() {
  layed::UpdateBoardFrame();
  const auto& b = layed::Board();
  return {b.boardFrame[0], b.boardFrame[1], b.boardFrame[2], b.boardFrame[3], b.boardWidth, b.boardHeight};
}

// The panel of step-and-repeat copies when the overview asks for it.
Frame Extents(bool panel) {
  Frame f = BoardFrame();
  if (!panel) return f;
  // Has to run before stepXUnits and stepYUnits are read; DrawPanelCopies uses them later without
  // converting again.
  ConvertOffsetsToUnits();
  const StepAndRepeat& s = StepRepeat();
  // A count of 0 is taken as 1; otherwise 0 - 1 steps could make the size negative. Three copies
  // of width 100 with step 10 give 3 * 100 + 2 * 10 = 320.
  const int32_t nx = std::max(s.copiesX, 1);
  const int32_t ny = std::max(s.copiesY, 1);
  f.w = nx * f.w + (nx - 1) * s.stepXUnits;
  f.h = ny * f.h + (ny - 1) * s.stepYUnits;
  f.x2 = f.x1 + f.w;
  f.y2 = f.y1 + f.h;
  return f;
}

void DrawCamAdditions(const ArtworkRecord& a, const Frame& f, int32_t item, int32_t back) {
  const CamExtrasRecord& r = CamExtras().record;
  const int32_t layer = a.layer;
  // Layers 0 and 31 get no pin targets, whatever the record's flags say.
  const int32_t pins = layer != 0 && layer != 31 ? r.PinTargetFlags : 0;
  if (r.AreaFlags != 0) {
    DrawThievingVentingArea(layer, r.AreaFlags, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
    if (layer == 2 || layer == 29) {
      DrawCamTargets(1, r.AlignTargetFlags, pins, 3, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
    } else if (layer >= 3 && layer <= 28) {
      DrawCamTargets(1, r.AlignTargetFlags, pins, 3, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
      DrawCamTargets(2, 0, pins, 3, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
      // The alignment flags are split between two calls: & 5 keeps bits 1 and 4, & 10 keeps bits 2
      // and 8, so 15 gives 5 here and 10 in the next call.
      DrawCamTargets(3, r.AlignTargetFlags & 5, 0, 3, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
      DrawCamTargets(4, r.AlignTargetFlags & 10, 0, 3, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
    }
  }
  // The films carry the coupons with or without a frame round the board.
  if (layer >= 1 && layer <= 30) {
    if ((r.CouponFlags & 2) != 0) DrawCouponG(layer, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
    if ((r.CouponFlags & 1) != 0) DrawCouponAB(layer, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
    if ((r.CouponFlags & 4) != 0) DrawCouponE(layer, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
  }
  // This call runs for any layer and even with AreaFlags 0, unlike the target calls above.
  DrawCamTargets(5, r.AlignTargetFlags, pins, 0, item, back, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
  G_SetColor(item);
}

int32_t Layer0Shown() { return frame::LayerTable()[0].Shown; }

// The free texts as the films plot them: the clearance check's error
// markers are notes on the layout, not copper, and are left out here too,
// so that the view, its printout and the connectivity bitmap match the film.
void DrawFilmTexts() {
  const int32_t texts = DB_LayoutTextArray();
  // The search goes on at i + 1, since starting at i again would find the same text for ever.
  for (int32_t i = OA_SearchMask(texts, 1, 1); i > 0; i = OA_SearchMask(texts, i + 1, 1)) {
    ItemRecord r;
    if (I_ReadItem(T_LayoutText(i), r) != 0 && (r.status & layed::kMarkerMask) == 0) T_DrawLayoutText(i);
  }
}

// The copper planes: the pour outlines are left out, the design kept.
// The traces and the tear drops that the artwork's editing keeps in the
// relieve symbol, which the film writes with them.
void DrawTracesAndTearDrops() {
  T_DrawAllTraceMask(1, 1);
  DrawSymbolAtPosition(SpecialSymbols().airgapMask, 0, 0, 0, 0, kTearDropMask, 0);
}

void DrawPlanes(int32_t copper) {
  // A named object, so that it lives until the draw call below has returned; a temporary would end
  // before it.
  const PourOutlinesHidden hidden(copper);
  DrawSymbolAtPosition(copper, 0, 0, 0, 0, 1, 1);
}

// Road A: every selected class once, centrelines or plain.
bool DrawPlain(const ArtworkRecord& a, int32_t index, int32_t mode, int32_t item) {
  G_SetDrawMode(mode);
  G_SetStyle(0);
  G_SetColor(item);
  N_SetNodeView(1);
  const int32_t copper = SpecialSymbols().copperPour;
  if (a.boardOutline != 0) DrawArtworkOutline(0, a.fullBoardOutline, Layer0Shown());
  if (layed::DrawingCancelled()) return false;
  // Drawn directly and not through DrawPlanes, so the pour outlines are not hidden: no pour is
  // filled on this road.
  if (a.copperPlanes != 0) DrawSymbolAtPosition(copper, 0, 0, 0, 0, 1, 1);
  if (layed::DrawingCancelled()) return false;
  if (a.smdPads != 0 || a.pmdPads != 0) DrawAllArtworkPads(index);
  if (layed::DrawingCancelled()) return false;
  if (a.graphicPrimitives != 0) DrawArtworkComponentItems(index);
  if (layed::DrawingCancelled()) return false;
  if (a.traceSegments != 0) DrawTracesAndTearDrops();
  if (layed::DrawingCancelled()) return false;
  if (a.viaPads != 0) V_DrawAllVias(1);
  if (layed::DrawingCancelled()) return false;
  if (a.texts != 0) DrawFilmTexts();
  return !layed::DrawingCancelled();
}

// Road B: the pour, its relieve items, the opening pass that cuts the
// clearances, then the copper drawn again over it.
bool DrawPoured(const ArtworkRecord& a, int32_t index, int32_t base, int32_t item, int32_t reliefOffset) {
  // Lives to the end of the function, so the opening pass and the copper drawn after it both run
  // within its scope.
  const FilmPartAirgapScope filmGaps(a.layer, true);
  ArtworkViewState& v = ArtworkView();
  const int32_t print = LayoutDrawing().printBit;
  const int32_t copper = SpecialSymbols().copperPour;
  const int32_t relieve = SpecialSymbols().airgapMask;
  // The bitmap gets its own ground here, colour 15 against item 0, since DrawArtwork's filled film
  // is left out in bitmap mode.
  if (v.bitmapMode) {
    const Frame f = BoardFrame();
    G_SetStyle(kFilled);
    G_SetColor(15);
    G_Rectangle(f.x1 - kFilm, f.y1 - kFilm, f.w + 2 * kFilm, f.h + 2 * kFilm, 0);
  }
  if (layed::DrawingCancelled()) return false;
  v.relieveItemsDrawn = true;
  G_SetDrawMode(base | print | 12);
  G_SetStyle(kFilled);
  G_SetColor(item);
  FillPourAreas(copper, a, kFilled);
  if (layed::DrawingCancelled()) return false;
  G_SetStyle(0);
  G_SetColor(kReliefColour + reliefOffset);
  DrawSymbolAtPosition(relieve, 0, 0, 0, 0, 2, 2);
  if (layed::DrawingCancelled()) return false;

  // 0x10C is the copper passes' 12 with bit 256 added. What is drawn from here until the mode is
  // set back cuts openings out of the pour, so it has to come after the fill and before the
  // copper.
  G_SetDrawMode(base | print | 0x10C);
  // The board's edge and all beyond it, and the bands between two nets'
  // pours, are cut out of the pour whatever the artwork plots, as on film.
  DrawArtworkOutline(-1, 1, Layer0Shown());
  DrawPourBounds(a.layer);
  if (layed::DrawingCancelled()) return false;
  if (a.copperPlanes != 0) DrawPlanes(copper);
  if (layed::DrawingCancelled()) return false;
  if (a.viaPads != 0) {
    // The marks set with -1 span the two calls below and are set back with 0. No cancel check
    // stands between, as a return there would leave them at -1.
    MarkViasInPourAreas(-1, a);
    V_DrawAllVias(1);
    DrawViaHoleOpenings(a.layer);
    MarkViasInPourAreas(0, a);
  }
  if (layed::DrawingCancelled()) return false;
  if (a.traceSegments != 0) {
    DrawTracesAndTearDrops();
    DrawGapFreeTraceOpenings(a.layer);
  }
  if (layed::DrawingCancelled()) return false;
  if (a.texts != 0) DrawFilmTexts();
  if (layed::DrawingCancelled()) return false;
  if (a.graphicPrimitives != 0) DrawArtworkComponentItems(index);
  if (layed::DrawingCancelled()) return false;
  if (a.smdPads != 0 || a.pmdPads != 0) {
    DrawArtworkPadsExceptHr(index, true);
    DrawHrPadSymbol(a, true);
  }
  if (layed::DrawingCancelled()) return false;

  // Back to 12 without bit 256: the copper now goes over the openings, and what stays uncovered of
  // them is the clearance round it.
  G_SetDrawMode(base | print | 12);
  G_SetStyle(0);
  G_SetColor(item);
  if (a.boardOutline != 0) DrawArtworkOutline(0, a.fullBoardOutline, Layer0Shown());
  if (layed::DrawingCancelled()) return false;
  if (a.smdPads != 0 || a.pmdPads != 0) {
    N_SetNodeView(1);
    DrawArtworkPadsExceptHr(index, false);
    DrawHrPadSymbol(a, false);
  }
  if (layed::DrawingCancelled()) return false;
  if (a.copperPlanes != 0) DrawPlanes(copper);
  if (layed::DrawingCancelled()) return false;
  if (a.traceSegments != 0) DrawTracesAndTearDrops();
  if (layed::DrawingCancelled()) return false;
  if (a.viaPads != 0) V_DrawAllVias(1);
  if (layed::DrawingCancelled()) return false;
  if (a.texts != 0) DrawFilmTexts();
  if (layed::DrawingCancelled()) return false;
  if (a.graphicPrimitives != 0) DrawArtworkComponentItems(index);
  return !layed::DrawingCancelled();
}

void DrawPanelCopies(const ArtworkRecord& a) {
  const Frame b = BoardFrame();
  const StepAndRepeat& s = StepRepeat();
  G_SetDrawMode(kOverlayMode);
  G_SetColor(frame::LayerTable()[static_cast<size_t>(a.layer & 31)].ColourCode);
  G_SetStyle(4);
  G_SetWidth(25400);
  for (int32_t i = 1; i <= s.copiesX; ++i) {
    for (int32_t j = 1; j <= s.copiesY; ++j) {
      // Copy 1, 1 is the board itself, which is already drawn in full.
      if (i == 1 && j == 1) continue;
      // With width 100 and step 10 the third copy starts 2 * 110 = 220 to the right and ends at
      // 320, the width Extents gives for three copies. The steps are those Extents has converted.
      const int32_t x = b.x1 + (i - 1) * (b.w + s.stepXUnits);
      const int32_t y = b.y1 + (j - 1) * (b.h + s.stepYUnits);
      G_Rectangle(x, y, b.w, b.h, 0);
      G_Line(x, y, x + b.w, y + b.h);
      G_Line(x, y + b.h, x + b.w, y);
      if (layed::DrawingCancelled()) return;
    }
  }
}

}  // namespace

ArtworkViewState& ArtworkView() {
  static ArtworkViewState state;
  return state;
}

int32_t ArtworkOfLayer(int32_t layer) {
  for (int32_t i = 1; i <= ArtworkCount(); ++i)
    if (Artworks()[static_cast<size_t>(i)].layer == layer) return i;
  return 0;
}

void DrawArtwork(bool background, int32_t artworkIndex) {
  if (artworkIndex < 1 || artworkIndex > ArtworkCount()) return;
  ArtworkViewState& v = ArtworkView();
  const ArtworkRecord& a = Artworks()[static_cast<size_t>(artworkIndex)];
  // Black is put aside in bitmap mode, so the bitmap has item 0 on 15.
  const bool black = v.blackBackground && !v.bitmapMode;
  const int32_t item = black ? 15 : 0;
  const int32_t back = black ? 0 : 15;
  const int32_t reliefOffset = black ? 128 : 0;
  const int32_t base = layed::View().drawFlags;
  const int32_t print = LayoutDrawing().printBit;
  const int32_t centrelines = LayoutDrawing().centrelines;
  G_SetDrawMode(base | print | 12);
  if (background) {
    G_SetStyle(2);
    G_SetColor(0);
    G_SetWidth(1);
    // Reaches from -220000000 to 220000000; the side of 440000000 still fits an int32_t.
    G_Rectangle(-kPlane, -kPlane, 2 * kPlane, 2 * kPlane, 0);
    G_SetStyle(0);
  }
  const bool panel = v.panelOverview && !v.bitmapMode;
  const Frame f = Extents(panel);
  // The ground covers the extent with the CAM extras, which can lie outside the board, and not
  // just the board frame.
  if (black) {
    Extent film;
    int32_t left = 0, bottom = 0;
    GetCamExtrasExtent(film, left, bottom, CamExtras().record, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
    G_SetStyle(kFilled);
    G_SetColor(back);
    G_Rectangle(film.xmin - kFilm, film.ymin - kFilm, film.xmax - film.xmin + 2 * kFilm,
                film.ymax - film.ymin + 2 * kFilm, 0);
  }
  if (layed::DrawingCancelled()) return;
  if (!v.bitmapMode) {
    G_SetDrawMode(centrelines | print | base | 12);
    G_SetStyle(0);
    G_SetColor(item);
    N_SetNodeView(1);
    DrawCamAdditions(a, f, item, back);
  }
  layed::UpdateBoardFrame();
  // Centrelines win over the pour: with them on, DrawPlain runs even for an artwork with pour
  // areas.
  const bool poured = centrelines == 0 && a.copperPourAreas != 0;
  const bool drawn = poured ? DrawPoured(a, artworkIndex, base, item, reliefOffset)
                            : DrawPlain(a, artworkIndex, centrelines | print | base | 12, item);
  if (!drawn) return;
  // Over filled copper the holes are drawn in the ground's colour, so they look open; with
  // centrelines they take the item colour.
  G_SetColor(centrelines != 0 ? item : back);
  if (v.centreHoles) {
    DrawHoles(base, v.holeDivisor, a.pmdPads != 0, a.viaPads != 0, true);
    DrawCamHoles(base, v.holeDivisor, f.w, f.h, f.x1, f.y1, f.x2, f.y2);
    layed::UpdateBoardFrame();
  }
  if (layed::DrawingCancelled()) return;
  if (panel) DrawPanelCopies(a);
  if (layed::DrawingCancelled()) return;
  // DrawPoured did not run in this case, so the relieve items it would have drawn are laid over
  // the finished picture.
  if (centrelines != 0 && a.copperPourAreas != 0) {
    v.relieveItemsDrawn = true;
    G_SetDrawMode(kOverlayMode);
    G_SetColor(kRelieveOverlayColour);
    DrawSymbolAtPosition(SpecialSymbols().airgapMask, 0, 0, 0, 0, 2, 2);
  }
}

}  // namespace layps
