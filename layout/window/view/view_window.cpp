/*
 * Gives a layout window its drawing context, its picture copy and its length fields. Zoom and
 * centre live in the shared view state; OpenViewContext turns them into a kernel context, and
 * pixels become world points through it. RedrawView marks the copy stale and forces a paint. A
 * paint first tries PaintFromViewCopy; after a full drawing, FinishFullPaint records the window's
 * place and takes a new copy. Lengths are kept in internal units and only formatted for the
 * fields, so a change of display unit refills the lists.
 */
#include "layout/window/view/view_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

constexpr int32_t kWorld = 220000000;

int32_t Clamp(int32_t v) { return v > kWorld ? kWorld : v < -kWorld ? -kWorld : v; }

}  // namespace

ViewWindow::ViewWindow(std::string name, int32_t pickApertureFactor)
    : frame::HostWindow(std::move(name)), pickApertureFactor_(pickApertureFactor) {
  // The casts give both bars one pointer type, which the braced list needs. The ranges are set
  // before the handlers are connected, and ScrollEventsArmed starts at 0, so these settings cannot
  // move the view.
  for (rt::ScrollBar* s :
       {static_cast<rt::ScrollBar*>(&ViewHScroll), static_cast<rt::ScrollBar*>(&ViewVScroll)}) {
    s->SetMin(-32000);
    s->SetMax(32000);
    s->SetSmallChange(100);
    s->SetLargeChange(1000);
  }
  RedrawBtn.Click.connect([this] { RedrawBtn_Click(); });
  ZoomCombo.Click.connect([this] { ZoomCombo_Click(); });
  ZoomCombo.KeyPress.connect([this](int16_t& k) { ZoomCombo_KeyPress(k); });
  ZoomCombo.LostFocus.connect([this] { ZoomCombo_LostFocus(); });
  ZoomMode.Click.connect([this] { ZoomMode_Click(); });
  ZoomMode.KeyPress.connect([this](int16_t& k) { ZoomMode_KeyPress(k); });
  cmdMagnify.On(&rt::CommandButton::Click, [this](int16_t i) { cmdMagnify_Click(i); });
  ViewHScroll.Change.connect([this] { ViewHScroll_Change(); });
  ViewVScroll.Change.connect([this] { ViewVScroll_Change(); });
}

// Closes a context left open before opening the next, so calls do not nest and an earlier context
// is gone afterwards.
void ViewWindow::OpenViewContext() {
  while (ViewContextDepth > 0) CloseViewContext();
  ViewContextDepth += 1;
  N_SetNodeView(1);
  const ViewState& v = View();
  ViewRecord record;
  record.zoom = v.viewZoom;
  record.width = static_cast<int32_t>(rt::Round(ViewPicture.ScaleWidth()));
  record.height = static_cast<int32_t>(rt::Round(ViewPicture.ScaleHeight()));
  record.centreX = v.viewCentreX;
  // The state holds the vertical centre negated, growing downwards like the scroll bar, while the
  // kernel takes y upwards.
  record.centreY = -v.viewCentreNegY;
  record.drawMode = v.drawFlags | KRN_DRAW_DRAW;
  ViewContextOpened();
  G_OpenDC(ViewPicture.hDC(), record);
}

void ViewWindow::CloseViewContext() {
  // The depth stops at 0, so a surplus close cannot make it negative.
  ViewContextDepth = ViewContextDepth > 0 ? ViewContextDepth - 1 : 0;
  G_CloseDC();
  ViewContextClosed();
}

// Measures half the view in world units, then pulls the centre back until no edge passes the
// limit. A centre of 200,000,000 with a half width of 50,000,000 becomes 170,000,000.
void ViewWindow::ClampViewExtents() {
  ViewState& v = View();
  int32_t cx = v.viewCentreX;
  int32_t cy = v.viewCentreNegY;
  // With the centre at zero, the corner pixel (width, 0) converts directly to the half extents.
  // The real centre is held in cx and cy until the end, so nothing may redraw in between.
  v.viewCentreX = 0;
  v.viewCentreNegY = 0;
  auto halfExtent = [&] {
    std::array<int32_t, 2> p{static_cast<int32_t>(rt::Round(ViewPicture.ScaleWidth())), 0};
    OpenViewContext();
    G_DPtoLP(p.data());
    CloseViewContext();
    return p;
  };
  std::array<int32_t, 2> h = halfExtent();
  if (std::abs(h[0]) > kWorld || std::abs(h[1]) > kWorld) {
    const double larger = std::max(ViewPicture.ScaleWidth(), ViewPicture.ScaleHeight());
    // The larger side is made to span the whole world: 1000 pixels give a zoom of 440,000 units
    // per pixel, half of which is 500 * 440,000 = 220,000,000.
    v.viewZoom = static_cast<int32_t>(rt::Round(440000000.0 / larger));
    UpdateZoomDisplay();
    h = halfExtent();
  }
  const int32_t hx = h[0];
  const int32_t hy = h[1];
  if (cx + hx > kWorld) cx = kWorld - hx;
  if (cy + hy > kWorld) cy = kWorld - hy;
  if (cx - hx < -kWorld) cx = hx - kWorld;
  if (cy - hy < -kWorld) cy = hy - kWorld;
  v.viewCentreX = cx;
  v.viewCentreNegY = cy;
}

void ViewWindow::RedrawView() {
  win::ValidateRect(ViewPicture.hWnd(), nullptr);
  // Must come before Refresh, or the paint would be answered with the old picture.
  ViewCopyValid = 0;
  ViewPicture.Refresh();
}

void ViewWindow::CopyViewToClipboard(const std::function<void()>& paint) {
  rt::Clipboard().Clear();
  // With AutoRedraw on, drawing goes into the kept image that Image returns. Cls has to run before
  // it is switched off again, since only then does it clear that image.
  ViewPicture.SetAutoRedraw(true);
  ViewCopyValid = 0;
  paint();
  rt::Clipboard().SetData(ViewPicture.Image(), 8);
  ViewPicture.Cls();
  ViewPicture.SetAutoRedraw(false);
}

void ViewWindow::TakeViewCopy() {
  if (ViewCopyBitmap != 0) {
    G_DeleteObject(ViewCopyBitmap, ViewCopyDC);
    ViewCopyBitmap = 0;
    ViewCopyDC = 0;
  }
  ViewCopyBitmap = G_CopyView(ViewPicture.hWnd(), ViewPicture.hDC(), ViewCopyDC);
  // If the copy fails, the flag stays as it was, but a zero handle is enough to make
  // PaintFromViewCopy decline.
  if (ViewCopyBitmap != 0 && ViewCopyDC != 0) ViewCopyValid = 1;
}

void ViewWindow::PutOnTop(bool topmost) {
  // The zero position and size are ignored because of the two flags; only the stacking order
  // changes.
  win::SetWindowPos(hWnd(), topmost ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE);
}

// Looks only at the handles, not at ViewCopyValid. Without a copy nothing is drawn, yet the
// pending paint is still dropped.
void ViewWindow::RestoreViewFromCopy() {
  win::ValidateRect(ViewPicture.hWnd(), nullptr);
  if (ViewCopyBitmap != 0 && ViewCopyDC != 0)
    G_DispView(ViewPicture.hWnd(), ViewPicture.hDC(), ViewCopyBitmap);
  View().viewChanged = -1;
}

void ViewWindow::EnableView() {
  try {
    ViewPicture.SetEnabled(true);
    ViewPicture.SetFocus();
  } catch (const rt::BasicError&) {}
}

void ViewWindow::ShowPopupAt(rt::Menu& menu, double x, double y) {
  // Scale mode 3 is pixels, matching x and y, which are relative to the view; mode 1 brings back
  // twips. The copy is put back afterwards over the area the menu covered.
  SetScaleMode(3);
  PopupMenu(menu, 0, x + ViewPicture.Left(), y + ViewPicture.Top());
  SetScaleMode(1);
  RestoreViewFromCopy();
}

void ViewWindow::SetMessageLine(const std::string& text) {
  F_MsgLine.SetCaption(" " + text);
  F_MsgLine.Refresh();
}

// The caller has to close the context, as CentreOnPixel does before it changes the centre.
std::array<int32_t, 2> ViewWindow::ViewPoint(double x, double y) {
  std::array<int32_t, 2> p{static_cast<int32_t>(rt::Round(x)), static_cast<int32_t>(rt::Round(y))};
  OpenViewContext();
  G_DPtoLP(p.data());
  return {Clamp(p[0]), Clamp(p[1])};
}

// After a zoom, a mouse at rest lies over another world point; repeating its last position lets
// the handlers catch up.
void ViewWindow::ReplayMouseMove() {
  ViewPicture.MouseMove.raise(1, 1, static_cast<float>(Rx), static_cast<float>(Ry));
}

void ViewWindow::CentreOnPixel(double x, double y) {
  const std::array<int32_t, 2> p = ViewPoint(x, y);
  CloseViewContext();
  View().viewCentreX = p[0];
  View().viewCentreNegY = -p[1];
  SyncScrollBars(View().viewCentreX, View().viewCentreNegY);
  RedrawView();
}

void ViewWindow::FillZoomCombo() {
  const bool inch = frame::Startup().displayUnit == 0;
  ZoomCombo.Clear();
  // Inches use entries 1 to 15 and millimetres 17 to 31 of the same table.
  for (size_t i = inch ? 1 : 17, end = i + 15; i < end; ++i)
    ZoomCombo.AddItem(frame::FormatLength(frame::Tables().zoomList[i]));
  ZoomCombo.SetText(frame::FormatLength(View().viewZoom));
}

void ViewWindow::FillGridCombos() {
  const frame::SystemTables& t = frame::Tables();
  const bool inch = frame::Startup().displayUnit == 0;
  F_GridSnap(0).Clear();
  F_GridSnap(1).Clear();
  // Inches use entries 1 to 6 and millimetres 8 to 13, with grid and snap sharing the index.
  for (size_t i = inch ? 1 : 8, end = i + 6; i < end; ++i) {
    F_GridSnap(0).AddItem(frame::FormatLength(t.gridList[i]));
    F_GridSnap(1).AddItem(frame::FormatLength(t.snapList[i]));
  }
  F_GridSnap(0).SetText(frame::FormatLength(t.gridStep));
  F_GridSnap(1).SetText(frame::FormatLength(t.snapStep));
}

void ViewWindow::ShowGapValue() { F_Tgap.SetText(frame::FormatLength(TraceGap)); }

void ViewWindow::TakeLengthCombo(rt::ComboBox& combo, int32_t& value, int32_t maximum) {
  // Checked as it is kept, rounded: a width that rounds to 0 would draw
  // copper of no width.
  const double v = std::nearbyint(frame::TypedLength(combo.Text()));
  if (v >= 1 && v <= maximum)
    value = static_cast<int32_t>(v);
  else
    rt::Beep();
  // Muted so that setting the text is not taken for a choice by the user.
  ComboClickMuted = -1;
  combo.SetText(frame::FormatLength(value));
  EnableView();
}

void ViewWindow::TakeGapField() {
  const double v = frame::TypedLength(F_Tgap.Text());
  // The range is tested before rounding, so -0.3 is refused although it would round to 0.
  if (v >= 0 && v <= frame::Defaults().maxGap)
    TraceGap = static_cast<int32_t>(std::nearbyint(v));
  else
    rt::Beep();
  ShowGapValue();
  EnableView();
}

void ViewWindow::SetDisplayUnit(int32_t unit, rt::Menu& inches, rt::Menu& millimetres) {
  const int32_t old = frame::Startup().displayUnit;
  // Stored before the refills, which read the unit from here to pick their table rows.
  frame::Startup().displayUnit = unit;
  inches.SetChecked(unit == 0);
  millimetres.SetChecked(unit == 1);
  if (unit == old) return;
  FillZoomCombo();
  FillGridCombos();
  ShowGapValue();
  RefillUnitLists();
}

void ViewWindow::FillNetList() {
  F_NetList.Clear();
  // The cursor carries the search position from call to call, so both calls must share it.
  int32_t cursor = 0;
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0); net > 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 0, 0))
    F_NetList.AddItem(rt::RTrim(O_GetName(N_Net(net))));
  // The first net is the program's choice, taken even right after a key
  // (a shortcut into Copper mode): muted, the field showed it while new
  // copper still went to the net selected before.
  ComboClickMuted = 0;
  if (F_NetList.ListCount() > 0) F_NetList.SetListIndex(0);
}

bool ViewWindow::PaintFromViewCopy() {
  const int32_t top = static_cast<int32_t>(rt::Round(Top()));
  const int32_t left = static_cast<int32_t>(rt::Round(Left()));
  // A copy taken while part of the window was off screen may lack that part. Moving from left -200
  // to 0 would expose it, so the copy is given up.
  if (offScreenAtPaint_ != 0 && (top != lastPaintTop_ || left != lastPaintLeft_)) ViewCopyValid = 0;
  if (ViewCopyValid == 1 && ViewCopyBitmap != 0 && ViewCopyDC != 0) {
    G_DispView(ViewPicture.hWnd(), ViewPicture.hDC(), ViewCopyBitmap);
    ResizePending = 0;
    return true;
  }
  return false;
}

// Call it only when the drawing is complete, as the copy is taken from the picture at once. The
// position is rounded as in PaintFromViewCopy, so an unmoved window compares equal.
void ViewWindow::FinishFullPaint() {
  const double screenW = rt::Screen().Width();
  const double screenH = rt::Screen().Height();
  offScreenAtPaint_ =
      (Top() < 0 || Left() < 0 || Top() + Height() > screenH || Left() + Width() > screenW) ? -1 : 0;
  lastPaintTop_ = static_cast<int32_t>(rt::Round(Top()));
  lastPaintLeft_ = static_cast<int32_t>(rt::Round(Left()));
  TakeViewCopy();
}

}  // namespace layed
