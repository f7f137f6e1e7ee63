// The connectivity check of a poured artwork: the artwork rendered black on
// white into a bitmap of 0.1 mm pixels, the region under a click in a pour
// of the reference net flooded red (the previous region given back its
// colour first), the result markers and the result window.
#include <cmath>
#include <string>

#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/window_services.h"
#include "layout/automation/copper_areas.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/screen.h"
#include "post/checks/artwork_net_test.h"
#include "post/checks/postucnd.h"
#include "post/checks/reference_nets.h"
#include "post/services/artworks.h"
#include "post/services/layout_drawing.h"
#include "post/services/post_messages.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

constexpr int32_t kPixel = 10000;  // database units per bitmap pixel
constexpr int32_t kMargin = 254000;
constexpr uint32_t kRed = 0x0000FF;     // COLORREF
constexpr uint32_t kCopper = 0x000000;  // the bitmap's copper is black on white
constexpr int32_t kIconCritical = 16;
constexpr int32_t kArtwork = 1;

int32_t ActiveLayer() {
  return frame::Startup().currentLayers[static_cast<size_t>(layed::View().layerSide & 1)];
}

// `colour` made the bitmap's brush and the region of `match` at (x, y)
// repainted with it.
void FillRegion(int32_t bitmap, int32_t x, int32_t y, uint32_t match, uint32_t colour) {
  const auto brush = rt::gdi::CreateSolidBrush(colour);
  const auto old = rt::gdi::SelectObject(bitmap, brush);
  G_ExtFloodFill(bitmap, x, y, static_cast<int32_t>(match), 1);
  rt::gdi::SelectObject(bitmap, old);
  rt::gdi::DeleteObject(brush);
}

}  // namespace

void POSTMAIN::SelectReferenceNet() {
  const int32_t index = ArtworkOfLayer(ActiveLayer());
  if (index == 0) return;
  const ArtworkRecord& a = Artworks()[static_cast<size_t>(index)];
  if (a.copperPourAreas == 0) {
    SetMessageLine(frame::GetMessageText("This function is not active in this mode", "15422"));
  } else if (a.referenceNetCount == 0) {
    SetMessageLine(frame::GetMessageText("Select the Reference Net first", "15392"));
  } else {
    ReferenceNet = ChooseReferenceNet(ActiveLayer());
    RestoreViewFromCopy();
  }
}

void POSTMAIN::PrepareConnectivityBitmap() {
  while (ViewContextDepth > 0) CloseViewContext();
  SetMessageLine(frame::GetMessageText("Preparing Artwork for connectivity check ...", "15365"));
  ArtworkViewState& v = ArtworkView();
  if (ConnectivityBitmap != 0) G_DeleteBitmapDC(ConnectivityBitmap);
  ConnectivityBitmap = 0;
  const int32_t index = ArtworkOfLayer(ActiveLayer());
  N_SetNodeView(1);
  layed::UpdateBoardFrame();
  const auto& b = layed::Board();
  const double x1 = b.boardFrame[0] - kMargin, y1 = b.boardFrame[1] - kMargin;
  const double w = b.boardWidth + 2.0 * kMargin, h = b.boardHeight + 2.0 * kMargin;
  ViewRecord record;
  record.zoom = kPixel;
  record.width = rt::CLng(w / kPixel);
  record.height = rt::CLng(h / kPixel);
  record.centreX = rt::CLng(x1 + w / 2);
  record.centreY = rt::CLng(y1 + h / 2);
  record.drawMode = layed::View().drawFlags | 4;
  layed::UpdateBoardFrame();
  ConnectivityBitmap = G_OpenBitmapDC(ViewPicture.hDC(), record.width, record.height);
  if (ConnectivityBitmap == 0) {
    v.bitmapMode = false;
    frame::ShowMessageBox(frame::GetMessageText("Board size too large", "15107"),
                          frame::kButtonsOk + kIconCritical, PostTitles().applicationTitle);
    return;
  }
  G_OpenDC2(ConnectivityBitmap, record);
  v.bitmapMode = true;
  LayoutDrawing().centrelines = 0;
  M_ArtThin.SetChecked(false);
  v.centreHoles = false;
  M_Aholes.SetChecked(false);
  if (v.relieveEditView) ShowRelieveEditRibbons(false);
  v.relieveEditView = false;
  M_OAmaskEdit.SetChecked(false);
  if (index != 0 && CurrentEnvironment == kArtwork) {
    rt::Screen().SetMousePointer(frame::kHourglass);
    S_StoreSymbol();
    DrawArtwork(true, index);
    S_RestoreSymbol();
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
  }
  G_CloseDC();
  FloodColour = -1;  // nothing flooded yet
  RedrawScreen();
}

void POSTMAIN::FloodFillConnectivityRegion(int32_t x, int32_t y) {
  const int32_t bitmap = ConnectivityBitmap;
  if (bitmap == 0) return;
  if (FloodColour >= 0 && static_cast<uint32_t>(G_GetPixel(bitmap, FloodX, FloodY)) == kRed)
    FillRegion(bitmap, FloodX, FloodY, kRed, static_cast<uint32_t>(FloodColour));
  const auto colour = static_cast<uint32_t>(G_GetPixel(bitmap, x, y));
  if (colour == 0xFFFFFFFF) return;  // outside the bitmap
  FillRegion(bitmap, x, y, colour, kRed);
  FloodX = x;
  FloodY = y;
  FloodColour = static_cast<int32_t>(colour);
}

void POSTMAIN::ClickConnectivityPoint(int32_t x, int32_t y) {
  layed::CopperAreaTables areas;
  layed::CollectCopperAreaOutlines(areas, ActiveLayer());
  // Only copper of the pour is flooded: a point on clear film inside the
  // outline (a clearance cut, a relief gap) would flood the clear film, and
  // the tests would find every pad cut off and no shortcut at all.
  const auto pixel = static_cast<uint32_t>(G_GetPixel(ConnectivityBitmap, x, y));
  const bool copper = pixel == kCopper || pixel == kRed;
  if (ReferenceNet == 0 || !copper || !layed::IsPointInNetCopperArea(x, y, ReferenceNet, areas)) {
    NetRecord net;
    std::string name;
    if (ReferenceNet != 0 && N_ReadNet(ReferenceNet, net) != 0 && net.name != nullptr) name = net.name;
    ShowPostMessage(110, name);
    return;
  }
  FloodFillConnectivityRegion(x, y);
  NetTestResultList().clear();
  const int32_t kind = F_OST(1).Value() ? 1 : F_OST(2).Value() ? 2 : 0;
  const int32_t artwork = ArtworkOfLayer(ActiveLayer());
  if (kind == 1) TestArtworkConnectivity(artwork, ReferenceNet, ConnectivityBitmap);
  if (kind == 2) {
    NetTestReportText().clear();
    TestArtworkShortcuts(artwork, ReferenceNet, ConnectivityBitmap);
  }
  // The redraw ends on an empty message line: the test's verdict stays.
  const std::string verdict = F_MsgLine.Caption();
  RedrawScreen();
  if (kind != 0) {
    F_MsgLine.SetCaption(verdict);
    ReportNetTestResults(kind);
  }
}

// The result window when the test found something, else a message.
void POSTMAIN::ReportNetTestResults(int32_t kind) {
  if (NetTestResultList().size() > 1 || !NetTestReportText().empty()) {
    ShowNetTestWindow(true);
    return;
  }
  CloseNetTestWindow();
  NetRecord net;
  std::string name;
  if (N_ReadNet(ReferenceNet, net) != 0 && net.name != nullptr) name = net.name;
  if (kind == 1)
    ShowPostMessage(111, frame::GetMessageText("Possible Unconnects in Net", "15358") + " " + name);
  if (kind == 2)
    ShowPostMessage(111, frame::GetMessageText("Possible Shortcuts with Net", "15356") + " " + name);
}

void POSTMAIN::DrawNetTestMarkers() {
  const std::vector<NetTestResultEntry>& list = NetTestResultList();
  if (list.size() < 2) return;
  const int32_t base = layed::View().drawFlags;
  G_SetDrawMode(base | 8);
  G_SetStyle(0);
  G_SetColor(10);
  G_SetWidth(25400);
  constexpr double kHalf = 78740;
  for (size_t k = 1; k < list.size(); ++k)
    G_Rectangle(list[k].x, rt::CLng(list[k].y - std::sqrt(2.0) * kHalf), static_cast<int32_t>(2 * kHalf),
                static_cast<int32_t>(2 * kHalf), 45000);
  G_SetDrawMode(base);
}

void POSTMAIN::EndConnectivityCheck() {
  CloseNetTestWindow();
  F_OST(1).SetValue(false);
  F_OST(2).SetValue(false);
  if (ConnectivityBitmap != 0) G_DeleteBitmapDC(ConnectivityBitmap);
  ConnectivityBitmap = 0;
  ArtworkView().bitmapMode = false;
  NetTestResultList().clear();
  NetTestReportText().clear();
  M_View.SetEnabled(true);
  M_Layer.SetEnabled(true);
  EditState = 0;
}

}  // namespace layps
