// The post-processor's view: the paint with its backing copy and the
// layout environments' picture, and the mouse handlers that show the
// pointer's coordinates and centre on a right click.
#include <array>
#include <cmath>

#include "frame/app_registry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/environments.h"
#include "post/editor/highlights.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/editor/point_markers.h"
#include "post/services/artwork_drawing.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/layout_drawing.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"
#include "post/window/template_drawing.h"

namespace layps {

namespace {

// Paints the post-processor's view and answers mouse movement and clicks on it. A paint first
// tries the saved copy and otherwise redraws the active environments, then markers, grid and
// highlights on top, inside one view context. The mouse handlers turn pixels into design
// coordinates, store them as cursor and click position and pass them to the running edit state or
// the idle click. RedrawBusy stops nested paints, ResizePending mutes the mouse, and contexts left
// open are closed before new work starts.
constexpr int32_t kFloodPointState = 80;
// While EditState has this value, the template paint stops after the backdrop and the panel frame.
constexpr int32_t kBoxDragState = 40;

}  // namespace

void POSTMAIN::ViewPicture_Paint() {
  layed::ViewState& v = layed::View();
  frame::PublishAppState(-1, EditState);
  if (RedrawBusy != 0 || SkipNextPaint != 0) return;
  v.viewChanged = 0;
  if (PaintFromViewCopy()) return;
  while (ViewContextDepth > 0) CloseViewContext();
  // The lock is tested after the copy was tried, so a locked view can still be refilled from it
  // but is not redrawn.
  if (frame::IsViewLocked() != 0) return;

  // Stays set until the end of the redraw, so a paint raised by anything in between returns at the
  // test above.
  RedrawBusy = -1;
  PutOnTop(true);
  frame::ClearPicture(ViewPicture);
  frame::ApplyLayerVisibility();
  SetMessageLine(frame::GetMessageText("Redraw in progress....", "991097"));
  if (G_GetThickPens() > 32) G_FreeThickPen(0, 0);
  PrintBit = 0;
  LayoutDrawing().printBit = 0;
  LayoutDrawing().monochromeBit = DisplayMode & 8;
  LayoutDrawing().notesShown = NotesShown;
  ArtworkViewState& artwork = ArtworkView();
  artwork.relieveItemsDrawn = false;
  artwork.currentArtwork = 0;
  if (LayoutDrawing().artworkEnvironment != 0) {
    // The low bit of layerSide selects entry 0 or 1 of the current layers, so a value of 3 gives
    // entry 1. An artwork number of 0 means none: the mirror flag is left alone and no artwork is
    // drawn.
    artwork.currentArtwork =
        ArtworkOfLayer(frame::Startup().currentLayers[static_cast<size_t>(v.layerSide & 1)]);
    ShowArtworkOptionRibbons(artwork.currentArtwork);
    if (artwork.currentArtwork != 0)
      v.drawFlags = Artworks()[static_cast<size_t>(artwork.currentArtwork)].mirror != 0 ? 1 : 0;
  }
  // Comes after the mirror choice so that it overrides it: a 1 set for a mirrored artwork becomes
  // 0 in these two views.
  if (TemplateEnvironment != 0 || GerberViewEnvironment != 0) v.drawFlags = 0;
  ClampViewExtents();
  OpenViewContext();
  // The cleared picture no longer shows the feedback: it is dropped unplayed.
  if (RubberBandMetafile != 0) G_DeleteEnhMetaFile(RubberBandMetafile);
  // Clearing the handle keeps the deleted metafile from being deleted or played a second time.
  RubberBandMetafile = 0;
  if (Editor().layoutEnvironment != 0) {
    DrawLayoutView();
    if (Editor().dimensionsEnvironment != 0 || DimensionsShown != 0) {
      G_SetDrawMode(DisplayMode | 4);
      layed::DrawSymbolAt(SpecialSymbols().boardDimensions, 0, 0, 0, 0, 1);
    }
    if (LayoutHolesShown != 0) DrawHoles(0, 1, true, true, false);
    if (BitmapsShown != 0) DrawPlacedBitmaps();
  }
  if (GerberViewEnvironment != 0) {
    rt::Screen().SetMousePointer(frame::kHourglass);
    DrawGerberView();
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
  }
  if (LayoutDrawing().artworkEnvironment != 0 && artwork.currentArtwork != 0) DrawArtworkView();
  if (TemplateEnvironment != 0) {
    DrawTemplate(true, EditState == kBoxDragState);
    G_SetDrawMode(4);
    DrawSymbolAtPosition(SpecialSymbolId(SpecialSymbol::kPanelDimensions), 0, 0, 0, 0, 1, 1);
  }
  G_SetDrawMode(4);
  if (SecondOverlayMetafile != 0) G_PlayEnhMetaFile(ViewPicture.hDC(), SecondOverlayMetafile);
  // The bound is inclusive because the reference point is itself an entry of the marker table.
  for (int32_t n = 0; n <= kReferencePoint; ++n)
    if (EditVars().MarkerTable[static_cast<size_t>(n)].set != 0) DrawPointMarker(n, 4);
  if (v.gridShown != 0) DrawGridAndShowValue();
  if (EditState == 70 || EditState == 71) HighlightNextSelectableItems();
  if (EditVars().ItemSelected != 0) HighlightSelectedItem();
  CloseViewContext();

  FinishFullPaint();
  PutOnTop(false);
  F_NetH.SetVisible(Editor().copperEnvironment != 0);
  F_NetList.SetVisible(Editor().copperEnvironment != 0);
  if (v.redrawCancelled != 0) {
    SetMessageLine(frame::GetMessageText("Redraw Cancelled <F10>", "991096"));
    rt::Beep();
    // A cancelled redraw leaves an incomplete picture, so its copy is marked invalid and must not
    // serve a later paint.
    ViewCopyValid = 0;
  } else {
    SetMessageLine("");
  }
  v.redrawCancelled = 0;
  v.viewChanged = 0;
  RedrawBusy = 0;
  // The mouse handlers return at once while this is set, so the finished redraw is what lets them
  // react again.
  ResizePending = 0;
}

// Draws the grid and shows the step really used, which may differ from the chosen one. With 100
// chosen and 200 drawn, the message and beep follow and the field shows 200 as a formatted length.
// The paint calls this with the grid on, so the test after drawing catches a grid that was
// switched off meanwhile.
void POSTMAIN::DrawGridAndShowValue() {
  const int32_t step = layed::DrawViewGrid(ViewPicture);
  if (layed::View().gridShown == 0) return;
  if (step != frame::Tables().gridStep) {
    SetMessageLine(frame::GetMessageText(
        "Selected grid cannot be displayed in current precision. Grid adjusted", "991455"));
    rt::Beep();
  }
  F_GridSnap(0).SetText(frame::FormatLength(step));
}

void POSTMAIN::RecaptureView() { RecaptureViewCopy(); }

void POSTMAIN::DrawArtworkView() {
  ArtworkViewState& artwork = ArtworkView();
  if (artwork.bitmapMode) {
    // The frame is brought up to date first because its four values place the bitmap.
    layed::UpdateBoardFrame();
    const auto& f = layed::Board().boardFrame;
    G_DrawBitmap(ViewPicture.hWnd(), ViewPicture.hDC(), f[0], f[3], f[2], f[1]);
    DrawNetTestMarkers();
    SetMessageLine(frame::GetMessageText("Place cursor at Copper Pouring point and click ", "15349"));
    return;
  }
  rt::Screen().SetMousePointer(frame::kHourglass);
  S_StoreSymbol();
  DrawArtwork(true, artwork.currentArtwork);
  S_RestoreSymbol();
  // The paint clears relieveItemsDrawn before drawing, so it has to be read after DrawArtwork to
  // tell about this picture.
  const bool relieve = artwork.relieveItemsDrawn && artwork.relieveEditView;
  ShowRelieveEditRibbons(relieve);
  if (relieve) {
    G_SetDrawMode(44);
    G_SetColor(4);
    DrawSymbolAtPosition(SpecialSymbols().edited, 0, 0, 0, 0, 1, 1);
  }
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

// Writes foreground and then background into bytes 62 and 63 of the kernel's elements table. Mode
// 1 takes the set's plain pair, any other mode the screen pair. The casts keep only the low byte,
// so 300 would be stored as 44, and a null table is left unwritten.
void POSTMAIN::ApplyViewColourCodes(int32_t mode) {
  const ColourSet& c = Colours();
  const std::array<uint8_t, 2> codes =
      mode == 1
          ? std::array<uint8_t, 2>{static_cast<uint8_t>(c.foreground), static_cast<uint8_t>(c.background)}
          : std::array<uint8_t, 2>{static_cast<uint8_t>(c.screenForeground),
                                   static_cast<uint8_t>(c.screenBackground)};
  auto* elements = static_cast<uint8_t*>(E_SysTable(KRN_TABLE_ELEMENTS));
  if (elements != nullptr) E_MemCopy(elements + 62, codes.data(), 2);
}

// Expects design coordinates and shifts them by the board frame's first two values for origin 1 or
// by the reference marker for origin 2; any other origin leaves them as they are. In distance mode
// offsets of 300 and 400 show as a single length of 500, and the second caption is emptied.
void POSTMAIN::ShowCursorPosition(int32_t x, int32_t y) {
  double dx = x;
  double dy = y;
  if (CoordinateOrigin == 1) {
    dx -= layed::Board().boardFrame[0];
    dy -= layed::Board().boardFrame[1];
  } else if (CoordinateOrigin == 2) {
    // The reference point the keys P, G and R set, not the point the last
    // component pick left in the component's own coordinates.
    const PointMarker& r = EditVars().MarkerTable[kReferencePoint];
    dx -= r.x;
    dy -= r.y;
  }
  if (DistanceMode) {
    F_Xpos.SetCaption("D= " + frame::FormatLength(std::sqrt(dx * dx + dy * dy)));
    F_Ypos.SetCaption("");
  } else {
    F_Xpos.SetCaption("X= " + frame::FormatLength(dx));
    F_Ypos.SetCaption("Y= " + frame::FormatLength(dy));
  }
}

void POSTMAIN::ViewPicture_MouseMove(int16_t, int16_t shift, float x, float y) {
  if (ResizePending != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  ComboClickMuted = 0;
  frame::PublishAppState(-1, EditState);
  Rx = x;
  Ry = y;
  PostEditVars& v = EditVars();
  std::array<int32_t, 2> p{static_cast<int32_t>(rt::Round(x)), static_cast<int32_t>(rt::Round(y))};
  // G_DPtoLP converts the point in place by the mapping of the current context, so the context
  // must be open before it.
  OpenViewContext();
  G_DPtoLP(p.data());
  // A running state's band shows the point it takes.
  if (v.StateOwnsCursor == 0) ShowCursorPosition(p[0], p[1]);
  // The captions show the plainly converted point, while editing takes the result of ViewPoint, so
  // the two may differ.
  const std::array<int32_t, 2> clamped = ViewPoint(x, y);
  CursorX = v.ClickX = clamped[0];
  CursorY = v.ClickY = clamped[1];
  if (v.StateOwnsCursor != 0) frame::SetViewCursor(ViewPicture, 0);
  // A pending request to end, close a pour or remove a vertex is carried out by this move, as if
  // the point had been clicked. Without one, a running state only has its rubber band follow the
  // pointer.
  if (layed::Command().EndRequest != 0 || v.ClosePourRequest != 0 || v.RemoveVertexRequest != 0)
    AdvanceEditState(v.ClickX, v.ClickY);
  else if (EditState != 0)
    TrackRubberBand(shift, v.ClickX, v.ClickY);
  CloseViewContext();
}

void POSTMAIN::ViewPicture_MouseUp(int16_t button, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  ComboClickMuted = 0;
  Rx = x;
  Ry = y;
  if (button == 2) {
    // The band belongs to the old view position, so it goes before the view moves.
    RemoveRubberBand();
    CentreOnPixel(x, y);
    return;
  }
  if (button != 1) return;
  PostEditVars& v = EditVars();
  const std::array<int32_t, 2> p = ViewPoint(x, y);
  CursorX = v.ClickX = p[0];
  CursorY = v.ClickY = p[1];
  // Cleared before the state runs, so that a value found below was set by this click. The same
  // point then goes on to the idle click as well.
  v.RepeatAsIdleClick = 0;
  if (EditState == kFloodPointState) {
    CloseViewContext();
    RemoveRubberBand();
    ClickConnectivityPoint(p[0], p[1]);
  } else if (EditState != 0) {
    // A disabled picture receives no mouse input, which keeps a second click out until this one
    // has been handled.
    ViewPicture.SetEnabled(false);
    AdvanceEditState(v.ClickX, v.ClickY);
  } else {
    RemoveRubberBand();
    ViewPicture.SetEnabled(false);
    DispatchIdleClick(v.ClickX, v.ClickY);
  }
  if (v.RepeatAsIdleClick != 0) DispatchIdleClick(v.ClickX, v.ClickY);
  ViewPicture.SetEnabled(true);
  CloseViewContext();
  EnableView();
}

}  // namespace layps
