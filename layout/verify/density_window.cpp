/*
 * Shows the board as density cells, with optional bars and components, for both density windows.
 * The derived window supplies the segments and the grid's inputs. COMP in F_InPut fills grid_ from
 * them, and DRAW in F_Draw lifts the paint lock and fits the view. Zooming, panning and fitting
 * change only scale_ and the centre, then refresh ViewPicture, whose paint handler draws from
 * those fields and grid_. Drawing and pointer conversion need an open kernel view, so they run
 * between OpenDensityView and CloseDensityView.
 */
#include "layout/verify/density_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "frame/app_registry.h"
#include "frame/dialog_wiring.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/toolbox_pictures.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

// Largest coordinate magnitude and bar length used here. A bar of 5,000 percent would be
// 254,000,000 long and is cut to this.
constexpr int32_t kDrawLimit = 220000000;
constexpr int32_t kBarOffset = 2540000;  // bars start an inch beyond the frame
constexpr int32_t kBarUnit = 50800;      // 0.02 inch per percent
constexpr int32_t kZeroBar = 25400;
constexpr int32_t kMinScale = 100, kMaxScale = 2540000;
constexpr int32_t kDatumHalf = 78740;  // the 62 mil datum squares
constexpr int16_t kKeyU = 85, kKeyD = 68, kKeyF1 = 112;
constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;

// The colour codes of classes 0..4: white, green, yellow, magenta and red in
// the kernel's palette; the legend shows the same codes, so the key and the
// cells cannot disagree.
constexpr std::array<int32_t, 5> kClassColours{15, 2, 14, 13, 12};

// A class outside 0..4 gets code 0, which is black and so disappears against the black view.
int32_t ClassColour(int32_t densityClass) {
  return densityClass >= 0 && densityClass <= 4 ? kClassColours[static_cast<size_t>(densityClass)] : 0;
}

// A bar's value sorts as a cell's percentage does, except that 0 is white
// and a negative value black.
int32_t BarColour(int32_t value) {
  if (value < 0) return 0;
  return value == 0 ? 15 : ClassColour(DensityClassOf(value));
}

int32_t Round32(double v) { return rt::ClampLng(v); }

// How far a bar of the value reaches from its start; 0 draws a short one.
int32_t BarLength(int32_t value) {
  // The product is formed in 64 bits because a value above 42,273 would overflow 32 bits before
  // the clamp could act. 100 percent gives 5,080,000, which is two inches.
  return value == 0
             ? kZeroBar
             : static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} * kBarUnit, -kDrawLimit, kDrawLimit));
}

std::array<int32_t, 2> densityOpen{};

}  // namespace

// An index other than 0 selects the second slot, so the array bounds hold for whatever is passed.
int32_t& DensityWindowOpen(int32_t index) { return densityOpen[static_cast<size_t>(index == 0 ? 0 : 1)]; }

DensityWindow::DensityWindow(std::string name, int32_t index) : rt::Form(std::move(name)), index_(index) {
  SetKeyPreview(true);
  Move(0, 0, 9600, 7800);
  F_SetPan.Move(0, 0, 9480, 960);
  // Scale mode 3 is pixels. FitDensityView divides board units by ScaleWidth and ScaleHeight to
  // get units per pixel, and the mouse positions go to G_DPtoLP as device points, so another mode
  // would break both.
  ViewPicture.SetScaleMode(3);
  ViewPicture.SetBackColor(0);
  ViewPicture.Move(0, 960, 9480, 6420);
  frame::PlaceControls({
      {F_BarGraph, "Display BarGraph", "14102", 120, 60, 2000, 255},
      {F_DispComp, "Display Components", "14103", 120, 420, 2000, 255},
      {F_Compute, "Compute", "1482", 2280, 60, 1000, 330},
      {F_Redraw, "Redraw", "991095", 2280, 450, 1000, 330},
      {F_Close, "Close", "99422", 3360, 450, 1000, 330},
  });
  static const char* const kLegend[] = {"< 25 %", "< 50 %", "< 75 %", "< 100 %", ">100%"};
  // Labels 0..4 are the colour swatches and 5..9 the captions below them. Swatch i and caption i +
  // 5 share the same left edge: for i = 2, 5880 + 1440 = 7320.
  for (int32_t i = 0; i <= 4; ++i) {
    Label3(i).Move(5880 + i * 720, 60, 600, 240);
    Label3(i).SetBorderStyle(1);
    Label3(i + 5).SetCaption(kLegend[i]);
    Label3(i + 5).Move(5880 + i * 720, 360, 700, 255);
  }
  for (int32_t i = 0; i <= 2; ++i) {
    F_ShowCell(i).Move(4500 + i * 420, 240, 390, 390);
    F_ShowCell(i).SetGroupNumber(1);
  }
  F_Close.SetCancel(true);
  F_Draw.SetVisible(false);
  F_InPut.SetVisible(false);

  Load.connect([this] { Form_Load(); });
  // Kernel views left open are closed before the window goes, and the slot returns to 0 so that
  // others see it as closed.
  Unload.connect([this](int16_t&) {
    while (openContexts_ > 0) CloseDensityView();
    DensityWindowOpen(index_) = 0;
  });
  Resize.connect([this] { Form_Resize(); });
  KeyDown.connect([this](int16_t& key, int16_t shift) { Form_KeyDown(key, shift); });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == kKeyF1 && shift == kCtrl) RT_TRY(frame::ShowCurrentHelp());
  });
  ViewPicture.Paint.connect([this] { ViewPicture_Paint(); });
  ViewPicture.MouseMove.connect([this](int16_t, int16_t, float x, float y) { ViewPicture_MouseMove(x, y); });
  ViewPicture.MouseUp.connect([this](int16_t b, int16_t, float x, float y) { ViewPicture_MouseUp(b, x, y); });
  F_Draw.Change.connect([this] {
    // Only the exact text DRAW counts. The lock must be lifted before Redraw, or the paint it asks
    // for would return at once.
    if (F_Draw.Text() != "DRAW") return;
    noPaint_ = 0;
    Redraw();
  });
  F_InPut.Change.connect([this] { F_InPut_Change(); });
  F_BarGraph.Click.connect([this] { Redraw(); });
  F_Redraw.Click.connect([this] { Redraw(); });
  F_DispComp.Click.connect([this] { F_DispComp_Click(); });
  F_Close.Click.connect([this] { Unload(); });
  F_Compute.Click.connect([this] { RecomputeFromStart(); });
  F_ShowCell.On(&rt::SSRibbon::Click, [this](int16_t i, int16_t value) {
    // A value of 0 reports a button that is no longer pressed. Ignoring it keeps one change of
    // cell size from starting two computations.
    if (value == 0) return;
    rt::Screen().SetMousePointer(frame::kHourglass);
    CellSizePressed(i);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
  });
}

// Painting stays locked through noPaint_ while the controls and inputs are built. The open flag is
// set last, so other code sees -1 only once the window can be used.
void DensityWindow::Form_Load() {
  frame::SetupForm(*this);
  ViewPicture.SetEnabled(false);
  firstResize_ = -1;
  noPaint_ = -1;
  for (int32_t i = 0; i <= 4; ++i)
    Label3(i).SetBackColor(frame::Tables().paletteColours[static_cast<size_t>(ClassColour(i))]);
  frame::BuildPictureStrip(P_OST, Name(), "P_OST");
  for (int32_t i = 0; i <= 2; ++i) frame::ShowToolboxCell(F_ShowCell(i), &P_OST, i, "");
  SetTop(0);
  SetLeft(rt::Screen().Width() - Width());
  // The size after SetupForm becomes the minimum that Form_Resize enforces.
  minHeight_ = Height();
  minWidth_ = Width();
  // The inputs must exist before the first button is pressed, because its Click handler leads to
  // CellSizePressed.
  ResetGraph();
  F_ShowCell(0).SetValue(true);
  ViewPicture.SetEnabled(true);
  DensityWindowOpen(index_) = -1;
}

void DensityWindow::RecomputeFromStart() {
  BeforeRecompute();
  ResetGraph();
  // If the largest cell size is already pressed, setting it again would be no change, so
  // CellSizePressed is called directly. Otherwise pressing the button brings the same call through
  // its Click handler.
  if (F_ShowCell(0).Value()) {
    rt::Screen().SetMousePointer(frame::kHourglass);
    CellSizePressed(0);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
  } else {
    F_ShowCell(0).SetValue(true);
  }
}

// The actual graph leaves other words in the box, the theoretical one
// empties it after any change.
void DensityWindow::F_InPut_Change() {
  const bool compute = rt::UCase(rt::Trim(F_InPut.Text())) == "COMP";
  if (compute) ComputeGraph();
  // The test for text that is not empty ends the chain when clearing the box raises Change again.
  if ((compute || index_ == 0) && !F_InPut.Text().empty()) F_InPut.SetText("");
}

// PrepareCompute sets the grid's inputs and UpdateBoardFrame brings the frame up to date, so both
// must come before Compute. The normal pointer is back before the message box can wait for the
// user.
void DensityWindow::ComputeGraph() {
  rt::Screen().SetMousePointer(frame::kHourglass);
  PrepareCompute();
  UpdateBoardFrame();
  const DensityGrid::Outcome outcome = grid_.Compute(Segments(), Board().boardFrame);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  if (outcome == DensityGrid::Outcome::TooManyCells)
    frame::ShowMessageBox(frame::GetMessageText("Cell size too small to compute", "1456"), frame::kButtonsOk,
                          Caption());
  ViewPicture.Refresh();
}

void DensityWindow::Redraw() { FitDensityView(F_BarGraph.Value() != 0 ? 1 : 2); }

// Both modes centre the board (the origin, for a board that straddles it as
// the editor makes them). The bar graph's bars start an inch beyond the
// right and top edges: its view is three times the fit, and more where the
// longest bar would reach beyond it.
void DensityWindow::FitDensityView(int32_t mode) {
  UpdateBoardFrame();
  const BoardFacts& b = Board();
  const double w = b.boardWidth, h = b.boardHeight;
  // The floor of 1 prevents a division by zero when the view has no width or height.
  const double vw = std::max(1.0, static_cast<double>(ViewPicture.ScaleWidth()));
  const double vh = std::max(1.0, static_cast<double>(ViewPicture.ScaleHeight()));
  if (w > 0 && h > 0) {
    // Units per pixel, taken from the tighter axis so that both fit. A board of 25,400,000 by
    // 12,700,000 in 500 by 400 pixels needs 50,800 and 31,750, so s is 50,800. A board without
    // extent leaves scale_ unchanged.
    const double s = std::max(rt::Round(w / vw), rt::Round(h / vh));
    if (mode == 1) {
      int32_t longestRow = 0, longestColumn = 0;
      for (int32_t r = 0; r <= grid_.Rows(); ++r)
        longestRow = std::max(longestRow, BarLength(grid_.RowValue(r)));
      for (int32_t c = 0; c <= grid_.Columns(); ++c)
        longestColumn = std::max(longestColumn, BarLength(grid_.ColumnValue(c)));
      // The view is centred on the board, so the distance from the centre to the end of the
      // longest bar is doubled. With that same board, a row bar of 500 percent needs (12,700,000 +
      // 2,540,000 + 25,400,000) * 2 / 500 = 162,560, which beats three times the fit, 152,400.
      const double reach =
          std::max((w / 2 + kBarOffset + longestRow) * 2 / vw, (h / 2 + kBarOffset + longestColumn) * 2 / vh);
      scale_ = std::min(std::max(s > 1 ? Round32(3 * s) : 2540, Round32(std::ceil(reach))), kMaxScale);
    } else {
      scale_ = s > 1 ? Round32(s) : 1;
    }
  }
  // Half the size is added to the frame's lower corner: a corner at -12,700,000 and a width of
  // 25,400,000 give 0.
  centreX_ = Round32(w / 2 + b.boardFrame[0]);
  centreY_ = Round32(h / 2 + b.boardFrame[1]);
  ViewPicture.Refresh();
}

// One step is a twentieth of the current scale. From 50,800 the step is 2,540, so direction 0
// zooms in to 48,260 and any other direction zooms out to 53,340. The last recorded board position
// becomes the new centre.
void DensityWindow::StepDensityZoom(int32_t direction) {
  const int32_t step = Round32(scale_ / 2540.0 * 127);
  if (direction == 0) {
    scale_ = std::max(scale_ - step, kMinScale);
  } else {
    scale_ = static_cast<int32_t>(std::min<int64_t>(int64_t{scale_} + step, kMaxScale));
  }
  centreX_ = lastX_;
  centreY_ = lastY_;
  ViewPicture.Refresh();
}

// Views still open, for example after an error between open and close, are closed first, so at
// most one is counted as open. The record is built anew each time, so it carries the current
// scale, centre and picture size.
void DensityWindow::OpenDensityView() {
  while (openContexts_ > 0) CloseDensityView();
  ++openContexts_;
  N_SetNodeView(1);
  ViewRecord v;
  v.zoom = scale_;
  v.width = Round32(ViewPicture.ScaleWidth());
  v.height = Round32(ViewPicture.ScaleHeight());
  v.centreX = centreX_;
  v.centreY = centreY_;
  v.drawMode = View().drawFlags | 4;
  G_OpenDC(ViewPicture.hDC(), v);
}

void DensityWindow::CloseDensityView() {
  // The loops that close leftover views test this counter, so each close must lower it. The floor
  // keeps an extra close from making it negative.
  openContexts_ = std::max(openContexts_ - 1, 0);
  G_CloseDC();
}

// The order decides what stays visible: the filled cells come first, and the outline, bars and
// components go on top of them.
void DensityWindow::ViewPicture_Paint() {
  if (noPaint_ != 0) return;
  frame::ClearPicture(ViewPicture);
  OpenDensityView();
  DrawDensityCells();
  DrawOutlineMarks();
  if (F_BarGraph.Value() != 0) DrawDensityBars();
  if (F_DispComp.Value() != 0) DrawComponents();
  CloseDensityView();
  ViewPicture.SetEnabled(true);
}

// Needs an open view. It ends by setting the draw mode back to the one OpenDensityView chose,
// which the other drawing steps do as well.
void DensityWindow::DrawComponents() {
  G_SetDrawMode(44);
  G_SetColor(12);
  L_DrawAllComponents(1);
  G_SetDrawMode(View().drawFlags | 4);
}

// Ticking the box can draw the components over the present picture, but removing them takes a full
// repaint.
void DensityWindow::F_DispComp_Click() {
  if (F_DispComp.Value() != 0) {
    OpenDensityView();
    DrawComponents();
    CloseDensityView();
  } else {
    ViewPicture.Refresh();
  }
}

// Cells column by column from the frame's corner; the last column and row
// reach to the frame's far edges. Without a graph every cell would be black
// on the black view, and a grid refused for its size has billions of them.
void DensityWindow::DrawDensityCells() {
  if (!grid_.HasGraph()) return;
  UpdateBoardFrame();
  const std::array<int32_t, 4>& f = Board().boardFrame;
  // A cell size below 1 would keep the loops from advancing. The positions are 64 bits wide so
  // that the last step beyond the frame cannot overflow.
  const int64_t cell = std::max<int64_t>(rt::ClampLng(grid_.cellSize), 1);
  G_SetStyle(16);
  G_SetDrawMode(View().drawFlags | 12);
  int32_t c = 0;
  for (int64_t x = f[0]; x <= f[2]; x += cell, ++c) {
    int32_t r = 0;
    for (int64_t y = f[1]; y <= f[3]; y += cell, ++r) {
      G_SetColor(ClassColour(grid_.ClassAt(c, r)));
      // A cell in the last column or row reaches to both far edges, and so also covers neighbours
      // that follow it. The ascending order matters, since those neighbours are then drawn over
      // it.
      const bool inner = c < grid_.Columns() && r < grid_.Rows();
      G_Rectangle(static_cast<int32_t>(x), static_cast<int32_t>(y),
                  static_cast<int32_t>(inner ? cell : std::llabs(f[2] - x)),
                  static_cast<int32_t>(inner ? cell : std::llabs(f[3] - y)), 0);
    }
  }
  G_SetDrawMode(View().drawFlags | 4);
}

// Row bars run to the right from one inch beyond the frame, column bars upwards from one inch
// above it. Each bar is as thick as its row or column, and the last one takes only what remains of
// the frame.
void DensityWindow::DrawDensityBars() {
  UpdateBoardFrame();
  const std::array<int32_t, 4>& f = Board().boardFrame;
  const double cell = std::max(rt::Round(grid_.cellSize), 1.0);
  G_SetStyle(16);
  G_SetDrawMode(View().drawFlags | 12);
  const int32_t right = f[2] + kBarOffset, top = f[3] + kBarOffset;
  double y = f[1];
  for (int32_t r = 0; r <= grid_.Rows(); ++r) {
    const int32_t value = grid_.RowValue(r);
    G_SetColor(BarColour(value));
    const int32_t thickness = r < grid_.Rows() ? Round32(cell) : Round32(std::fabs(f[3] - y));
    G_Rectangle(right, Round32(y), BarLength(value), thickness, 0);
    // The black line along the bar's starting edge separates it from its neighbour when both have
    // the same colour.
    G_SetColor(0);
    G_Line(right, Round32(y), kDrawLimit, Round32(y));
    y = rt::Round(y + cell);
  }
  double x = f[0];
  for (int32_t c = 0; c <= grid_.Columns(); ++c) {
    const int32_t value = grid_.ColumnValue(c);
    G_SetColor(BarColour(value));
    const int32_t width = c < grid_.Columns() ? Round32(cell) : Round32(std::fabs(f[2] - x));
    G_Rectangle(Round32(x), top, width, BarLength(value), 0);
    G_SetColor(0);
    G_Line(Round32(x), top, Round32(x), kDrawLimit);
    x = rt::Round(x + cell);
  }
  G_SetDrawMode(View().drawFlags | 4);
}

// The board outline in the outline colour with its datum squares. (The
// background square over the whole drawing area that once opened this
// drawing would cover the cells, so none is drawn.)
void DensityWindow::DrawOutlineMarks() {
  G_SetStyle(0);
  G_SetColor(93);
  // Layer 0 is switched on so that the outline appears even if the user hides that layer. The
  // layer table's Shown value is put back at the end.
  frame::SetLayerVisibility(0, 1);
  G_SetDrawMode(View().drawFlags | 12);
  T_DrawAllRecords(-1, 1);
  G_SetWidth(1);
  TraceRecord t;
  TraceVertexRecord first;
  // The datum squares need a readable outline whose status bit 0x100 is clear and which has a
  // first vertex; otherwise only the outline is drawn.
  if (T_ReadTrace(-1, t) != 0 && (t.status & 0x100) == 0 && T_ReadRecord(-1, 1, first) != 0) {
    G_Rectangle(first.x - kDatumHalf, first.y - kDatumHalf, 2 * kDatumHalf, 2 * kDatumHalf, 0);
    int32_t f[4] = {};
    // The second square is turned by 45 degrees. Its half diagonal is 78,740 * sqrt(2), about
    // 111,355, so starting that far below the frame's corner puts its centre on the corner.
    if (T_FrameTraceLines(-1, -1, f) != 0)
      G_Rectangle(f[0], Round32(f[1] - std::sqrt(2.0) * kDatumHalf), 2 * kDatumHalf, 2 * kDatumHalf, 45000);
  }
  frame::SetLayerVisibility(0, frame::LayerTable()[0].Shown != 0 ? 1 : 0);
  G_SetDrawMode(View().drawFlags | 4);
}

// Works only while a view is open, since the conversion uses that view's scale and centre. On
// failure bx and by keep their values.
bool DensityWindow::PointerToBoard(float x, float y, int32_t& bx, int32_t& by) {
  int32_t p[2] = {Round32(x), Round32(y)};
  if (G_DPtoLP(p) == 0) return false;
  bx = std::clamp(p[0], -kDrawLimit, kDrawLimit);
  by = std::clamp(p[1], -kDrawLimit, kDrawLimit);
  return true;
}

void DensityWindow::ViewPicture_MouseMove(float x, float y) {
  // The pointer's board position is recorded on each move because key events carry none, and
  // StepDensityZoom centres on it.
  RT_TRY({
    while (openContexts_ > 0) CloseDensityView();
    OpenDensityView();
    PointerToBoard(x, y, lastX_, lastY_);
    CloseDensityView();
  });
}

void DensityWindow::ViewPicture_MouseUp(int16_t button, float x, float y) {
  while (openContexts_ > 0) CloseDensityView();
  if (frame::IsViewLocked() != 0) return;
  OpenDensityView();
  int32_t bx = 0, by = 0;
  const bool converted = PointerToBoard(x, y, bx, by);
  CloseDensityView();
  if (!converted) return;
  // A left click only stores the centre for the next keyboard zoom, while a right click moves the
  // view at once.
  if (button == 1 && ClickSetsZoomCentre()) {
    lastX_ = bx;
    lastY_ = by;
  } else if (button == 2) {
    centreX_ = bx;
    centreY_ = by;
    ViewPicture.Refresh();
  }
}

void DensityWindow::Form_KeyDown(int16_t key, int16_t shift) {
  // Only Shift without Ctrl or Alt is accepted: Shift+U zooms in and Shift+D zooms out. keyBusy_
  // drops keys that arrive while a zoom is still being handled.
  if (keyBusy_ || (shift & (kCtrl | kAlt)) != 0 || (shift & kShift) == 0) return;
  keyBusy_ = true;
  if (key == kKeyU) RT_TRY(StepDensityZoom(0));
  if (key == kKeyD) RT_TRY(StepDensityZoom(1));
  keyBusy_ = false;
}

// Never smaller than at load; the view fills what the panel leaves.
void DensityWindow::Form_Resize() {
  // A minimized window has no useful size, so neither the minimum nor the layout is applied.
  if (WindowState() == 1) return;
  RT_TRY({
    if (Height() < minHeight_) SetHeight(minHeight_);
    if (Width() < minWidth_) SetWidth(minWidth_);
    ViewPicture.Move(0, F_SetPan.Height(), ScaleWidth(), ScaleHeight() - F_SetPan.Height());
  });
  // The first resize after loading only lays out the controls; later ones also fit the board
  // again, without room for the bars.
  if (firstResize_ == 0) FitDensityView(2);
  firstResize_ = 0;
}

}  // namespace layed
