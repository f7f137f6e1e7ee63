/*
 * Shows the schematic pages of one net as up to four thumbnails above a list of the net's nodes,
 * with zoom, recentring and an optional pan target on close. ChoosePage sets the range of shown
 * pages, LayOutThumbnails places the pictures, FitPage works out each page's zoom and centre, and
 * DrawThumbnail draws from those two. Zooms and the shown range live in the static State(),
 * centres in the page records of Report(), which must be filled before the window loads. Drawing
 * and fitting switch the database's current page and put savedPage_ back.
 */
#include "layout/dialogs/laysnet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/components.h"
#include "layout/data/grid_names.h"
#include "layout/data/net_report.h"
#include "layout/data/nets.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kThumbnails = 4;
// Zooms are board units per pixel, and ApplyZoom takes 100000 units to the millimetre. The default
// of 25400 is therefore 0.254 mm or 0.01 inch per pixel, and the maximum is one inch per pixel.
constexpr int32_t kMinZoom = 100;
constexpr int32_t kMaxZoom = 2540000;
constexpr int32_t kZoomStep = 1270;
constexpr int32_t kDefaultZoom = 25400;
constexpr int32_t kLimit = 220000000;
constexpr int16_t kEnter = 13;
constexpr int16_t kPixels = 3;
constexpr float kPanelHeight = 480;
constexpr float kListHeight = 1095;
constexpr const char* kLineEnd = "\r\n";

// What lives as long as the library: the thumbnail the mouse was last over,
// one zoom per page of the net (so a later group of pages or a page shown
// alone never addresses a zoom outside the table), the shown pages and the
// last mouse point.
struct PageViewState {
  int32_t currentThumbnail = 0;
  std::map<int32_t, int32_t> zoom;
  int32_t firstShown = 1;
  int32_t lastShown = 1;
  // One less than the number of shown pages, because it is lastShown - firstShown: 3 means four
  // pages, 0 means one, and -1 that nothing has been laid out yet.
  int32_t shownCount = -1;
  // In the view's coordinates, whose y has the opposite sign to the stored centreY.
  std::array<int32_t, 2> lastMouse{};
};
PageViewState& State() {
  static PageViewState state;
  return state;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

int32_t PageCount() { return Report().reportPageCount; }
// Pages are numbered from 1 and p is not checked here, so callers must keep it within
// 1..PageCount().
PageRecord& PageOf(int32_t p) { return Report().reportPages[static_cast<size_t>(p)].page; }
// The record's status field carries the page's database id, which is not the same as its number p
// in the report.
int32_t PageId(int32_t p) { return PageOf(p).status; }

// The columns and rows for a number of shown pages.
std::array<int32_t, 2> GridFor(int32_t pages) {
  // Given as {columns, rows}: two pages are stacked in one column, three or four share a two by
  // two grid.
  if (pages <= 1) return {1, 1};
  if (pages == 2) return {1, 2};
  return {2, 2};
}

// The component and pin of a node text "component,pin"; false unless it
// splits into exactly two fields.
bool SplitNode(const std::string& node, std::string& component, std::string& pin) {
  if (node.empty()) return false;
  frame::SplitCommaList(node);
  // The split result is shared and its texts count from 1, so the fields are copied out at once.
  const frame::SplitResult& fields = frame::Split();
  if (fields.Count() != 2) return false;
  component = rt::Trim(fields.texts[1]);
  pin = rt::Trim(fields.texts[2]);
  return true;
}

// The text after "tag" and one more character, up to the next ")".
std::string NodeAfter(const std::string& line, const std::string& tag) {
  const size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  // For "(lay: U1,3)" and the tag "lay:" the start falls on "U" and the result is "U1,3". The
  // limit to the line's length keeps substr from throwing when the line ends with the tag.
  const size_t start = std::min(at + tag.size() + 1, line.size());
  const size_t end = line.find(')', start);
  return rt::Trim(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

}  // namespace

LAYSNET::LAYSNET() : rt::Form("LAYSNET") {
  SetCaption("NetInformation");
  SetTag("14146");
  SetControlBox(false);
  SetMinButton(false);
  SetKeyPreview(true);
  Move(0, 0, 6150, 3855);
  for (int32_t t = 0; t < kThumbnails; ++t) {
    // Pixels are required: FitPage divides by the picture's scale size to get units per pixel, and
    // mouse positions go to G_DPtoLP as device points.
    ViewPicture(t).SetScaleMode(kPixels);
    ViewPicture(t).SetVisible(false);
    F_PgNam(t).SetBorderStyle(1);
    F_PgNam(t).SetAlignment(2);
    F_PgNam(t).SetVisible(false);
    ViewPicture(t).Paint.connect([this, t] { DrawThumbnail(t); });
    ViewPicture(t).MouseMove.connect([this, t](int16_t, int16_t, float x, float y) {
      // Keys and the zoom box act on the thumbnail last passed over, so it is noted even while the
      // view is locked; the point changes only when it can be converted.
      State().currentThumbnail = t;
      std::array<int32_t, 2> p{};
      if (frame::IsViewLocked() == 0 && ToBoardPoint(t, x, y, p)) State().lastMouse = p;
    });
    ViewPicture(t).MouseUp.connect(
        [this, t](int16_t button, int16_t, float x, float y) { MouseReleased(t, button, x, y); });
    F_PgNam(t).Click.connect([this, t] { FindPageLine(t); });
  }
  F_PageList.Move(0, 2280, 6030, kListHeight);
  F_SetPan.Move(0, 3375, 6030, kPanelHeight);
  F_SetPan.SetBorderStyle(0);
  ZoomCombo.Move(60, 60, 1300, 315);
  F_PageName.Move(1420, 60, 1500, 315);
  F_PageName.SetStyle(2);
  F_Redraw.Move(2980, 60, 900, 330);
  F_Redraw.SetCaption("Redraw");
  F_Redraw.SetTag("991095");
  F_Pan.Move(3940, 90, 1200, 255);
  F_Pan.SetCaption("Pan to Node on Close");
  F_Pan.SetTag("991014");
  F_Close.Move(5160, 60, 840, 330);
  F_Close.SetCaption("Close");
  F_Close.SetTag("99422");
  F_Close.SetCancel(true);
  Load.connect([this] { Form_Load(); });
  Unload.connect([this](int16_t&) { Form_Unload(); });
  Resize.connect([this] { Form_Resize(); });
  KeyDown.connect([this](int16_t& key, int16_t shift) { Form_KeyDown(key, shift); });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  F_PageName.Click.connect([this] { ChoosePage(); });
  F_PageList.Click.connect([this] { ChooseLine(); });
  F_Redraw.Click.connect([this] { ApplyZoom(); });
  ZoomCombo.Click.connect([this] { ApplyZoom(); });
  ZoomCombo.KeyPress.connect([this](int16_t& key) {
    if (key == kEnter) {
      key = 0;
      ApplyZoom();
    } else {
      // Typing only marks the text as edited; it takes effect on Enter, on Redraw, or when the box
      // loses the focus.
      zoomEdited_ = true;
    }
  });
  ZoomCombo.LostFocus.connect([this] {
    if (zoomEdited_) ApplyZoom();
  });
  F_Close.Click.connect([this] { F_Close_Click(); });
}

int32_t LAYSNET::FirstShown() const { return State().firstShown; }
int32_t LAYSNET::LastShown() const { return State().lastShown; }
std::array<int32_t, 2> LAYSNET::Grid() const {
  return singleView_ ? std::array<int32_t, 2>{1, 1} : multiGrid_;
}

// Looks the zoom up without adding an entry, unlike CurrentZoom, which creates one.
int32_t LAYSNET::PageZoom(int32_t page) const {
  const auto it = State().zoom.find(page);
  return it == State().zoom.end() ? kDefaultZoom : it->second;
}

std::array<int32_t, 2> LAYSNET::PageCentre(int32_t page) const {
  if (page < 1 || page > PageCount()) return {0, 0};
  return {PageOf(page).centreX, PageOf(page).centreY};
}

// The reference points into a std::map, so it stays valid when zooms of other pages are added.
int32_t& LAYSNET::CurrentZoom() {
  const int32_t page = State().firstShown + State().currentThumbnail;
  return State().zoom.try_emplace(page, kDefaultZoom).first->second;
}

void LAYSNET::Form_Load() {
  frame::SetupForm(*this);
  minWidth_ = Width();
  minHeight_ = Height();
  savedPage_ = DB_CurPage();
  // While this is set ChoosePage returns at once, so filling the page box cannot start a layout.
  // It is cleared just before entry 0 is selected, which shows the first pages.
  loading_ = true;
  firstResize_ = true;
  FillZoomBox();
  // The header.
  const NetReport& r = Report();
  SetCaption(frame::GetMessageText("Net : ", "99921") + frame::ReadCString(O_GetName(N_Net(r.reportNet))) +
             frame::GetMessageText(" in Schematics. Pages( ", "99768") + " " + std::to_string(PageCount()) +
             " )");
  F_PageName.Clear();
  if (PageCount() > kThumbnails) {
    F_PageName.AddItem(frame::GetMessageText("More Pages", "99908"));
  } else if (PageCount() >= 2) {
    F_PageName.AddItem(frame::GetMessageText("All Pages", "99191"));
  }
  for (int32_t p = 1; p <= PageCount(); ++p) F_PageName.AddItem(r.reportPages[static_cast<size_t>(p)].name);
  // No real page range gives -1, so the first ChoosePage is sure to lay out the thumbnails.
  State().shownCount = -1;
  singleView_ = false;
  // Starting at the end makes the first "More Pages" wrap to page 1. With six pages the first
  // start is 7, which becomes 1, showing 1 to 4; the next choice shows 5 and 6, and the one after
  // that 1 to 4 again.
  State().lastShown = PageCount();
  loading_ = false;
  F_PageName.SetListIndex(0);
}

void LAYSNET::Form_Unload() {
  DB_SetCurPage(savedPage_);
  singleView_ = false;
}

void LAYSNET::ChoosePage() {
  if (loading_ || PageCount() < 1) return;
  PageViewState& s = State();
  const int32_t k = F_PageName.ListIndex();
  // With two pages or more entry 0 is "More Pages" or "All Pages" and entry
  // k page k; a single page is entry 0 and shows as the multi-page view.
  if (PageCount() >= 2 && k > 0) {
    const bool wasSingle = singleView_;
    singleView_ = true;
    s.firstShown = s.lastShown = k;
    // The single picture already fills the area, so only the new page has to be fitted; coming
    // from several thumbnails needs a new layout.
    if (wasSingle) {
      FitPage(k, 0);
    } else {
      LayOutThumbnails();
    }
    FillPageList(Report().reportPageTexts[static_cast<size_t>(k)]);
    RepaintShown();
    return;
  }
  singleView_ = false;
  const int32_t before = s.shownCount;
  if (PageCount() > kThumbnails) {
    // The next group follows the last page shown, also after a single page: from page 2 alone it
    // starts at page 3.
    s.firstShown = s.lastShown + 1;
    if (s.firstShown > PageCount()) s.firstShown = 1;
  } else {
    s.firstShown = 1;
  }
  s.lastShown = std::min(PageCount(), s.firstShown + kThumbnails - 1);
  // The pictures are moved only when the number of pages changes; going from pages 1 to 4 to pages
  // 5 to 8 just fits the new ones.
  if (s.lastShown - s.firstShown != before) {
    LayOutThumbnails();
  } else {
    for (int32_t p = s.firstShown; p <= s.lastShown; ++p) FitPage(p, p - s.firstShown);
  }
  FillPageList(NetData().netText);
  RepaintShown();
}

void LAYSNET::LayOutThumbnails() {
  PageViewState& s = State();
  s.shownCount = s.lastShown - s.firstShown;
  // The multi-page grid is left alone in single view, where Grid() answers {1, 1} instead.
  if (!singleView_) multiGrid_ = GridFor(s.shownCount + 1);
  ArrangeThumbnails();
  for (int32_t p = s.firstShown; p <= s.lastShown; ++p) FitPage(p, p - s.firstShown);
}

void LAYSNET::ArrangeThumbnails() {
  const std::array<int32_t, 2> grid = Grid();
  const float areaWidth = ScaleWidth();
  // The thumbnails get the space above the node list, so the list must be placed first; the floor
  // of 1 keeps the cell height above zero.
  const float areaHeight = std::max(F_PageList.Top(), 1.0f);
  const float cellWidth = areaWidth / grid[0];
  const float cellHeight = areaHeight / grid[1];
  const int32_t shown = singleView_ ? 1 : State().shownCount + 1;
  for (int32_t t = 0; t < kThumbnails; ++t) {
    ViewPicture(t).SetVisible(false);
    F_PgNam(t).SetVisible(false);
  }
  for (int32_t t = 0; t < shown; ++t) {
    // Cells fill row by row: with two columns, thumbnail 3 lands in column 1, row 1, both counted
    // from 0.
    const float left = (t % grid[0]) * cellWidth;
    const float top = static_cast<float>(t / grid[0]) * cellHeight;
    // Three pages: the third spans the second row.
    const float width = shown == 3 && t == 2 ? areaWidth : cellWidth;
    ViewPicture(t).Move(left, top, width, cellHeight);
    ViewPicture(t).SetVisible(true);
    F_PgNam(t).Move(left, top);
    F_PgNam(t).SetVisible(true);
  }
}

// On true the caller must call G_CloseDC when done; on false the callers return without closing.
bool LAYSNET::OpenContext(int32_t thumbnail, int32_t page) {
  rt::PictureBox& picture = ViewPicture(thumbnail);
  ViewRecord v;
  v.zoom = std::max(PageZoom(page), 1);
  v.width = std::max(static_cast<int32_t>(picture.ScaleWidth()), 1);
  v.height = std::max(static_cast<int32_t>(picture.ScaleHeight()), 1);
  const std::array<int32_t, 2> centre = PageCentre(page);
  v.centreX = centre[0];
  // Page centres are stored with y negated, so it is turned back for the view. FitPage,
  // MouseReleased and ChooseLine store it with the same sign change.
  v.centreY = -centre[1];
  return G_OpenDC(picture.hDC(), v) != 0;
}

void LAYSNET::FitPage(int32_t page, int32_t thumbnail) {
  if (page < 1 || page > PageCount() || thumbnail < 0 || thumbnail >= kThumbnails) return;
  N_SetNodeView(0);
  DB_SetCurPage(PageId(page));
  int32_t frame[4] = {0, 0, 0, 0};
  // A page's records are addressed by -id - 100, so id 7 gives -107. If no frame comes back the
  // zeros leave the zoom as it was and put the centre at the origin.
  if (B_FrameBranchLines(-PageId(page) - 100, 63, frame) == 0) std::fill(frame, frame + 4, 0);
  const double width = static_cast<double>(frame[2]) - frame[0];
  const double height = static_cast<double>(frame[3]) - frame[1];
  if (width > 0 && height > 0) {
    rt::PictureBox& picture = ViewPicture(thumbnail);
    // The larger ratio wins so that both directions fit, and 2540 is added as a margin. A frame of
    // 1000000 by 600000 on 200 by 150 pixels gives 5000 and 4000, hence a zoom of 7540.
    const double z = std::max(width / std::max(picture.ScaleWidth(), 1.0f),
                              height / std::max(picture.ScaleHeight(), 1.0f));
    State().zoom[page] = z > 1 ? Clamp(static_cast<int32_t>(std::lround(z + 2540)), 1, kLimit) : 1;
  }
  PageOf(page).centreX = static_cast<int32_t>(std::lround(width / 2 + frame[0]));
  PageOf(page).centreY = static_cast<int32_t>(std::lround(-(height / 2 + frame[1])));
  DB_SetCurPage(savedPage_);
  // Shows the zoom of the current thumbnail's page, which need not be the page just fitted.
  ShowZoom();
}

void LAYSNET::DrawThumbnail(int32_t t) {
  const int32_t shown = singleView_ ? 1 : State().shownCount + 1;
  if (loading_ || frame::IsViewLocked() != 0 || t >= shown) return;
  const int32_t page = State().firstShown + t;
  if (page > PageCount()) return;
  frame::ClearPicture(ViewPicture(t));
  ViewPicture(t).Cls();
  // The picture is already cleared here, so a context that fails to open leaves it blank.
  if (!OpenContext(t, page)) return;
  G_SetStyle(0);
  G_SetColor(61);
  G_SetDrawMode(8);
  // The page's own records go down first, then the components that hold nodes of the net, and the
  // net's lines last, so that the net lies on top.
  B_DrawAllRecords(-PageId(page) - 100, 1);
  G_SetDrawMode(0);
  DB_SetCurPage(PageId(page));
  // Node entries count from 1. A component with several of the net's nodes on this page is drawn
  // once for each.
  for (size_t n = 1; n < Report().reportNodes.size(); ++n) {
    const ReportNodeEntry& node = Report().reportNodes[n];
    if (node.pageId == PageId(page)) C_DrawComponent(node.schComponentId);
  }
  G_SetColor(45);
  N_DrawNetRatsnest(Report().reportNet, 1, 1);
  G_CloseDC();
  DB_SetCurPage(savedPage_);
}

void LAYSNET::RepaintShown() {
  const int32_t shown = singleView_ ? 1 : State().shownCount + 1;
  for (int32_t t = 0; t < shown && t < kThumbnails; ++t) {
    const int32_t page = State().firstShown + t;
    if (page > PageCount()) break;
    F_PgNam(t).SetCaption(Report().reportPages[static_cast<size_t>(page)].name);
    DrawThumbnail(t);
  }
}

// Opens the thumbnail's context only to convert the pixel with that page's zoom and centre, then
// closes it again. The point is left unchanged on failure and clamped to the board limit on
// success.
bool LAYSNET::ToBoardPoint(int32_t t, float x, float y, std::array<int32_t, 2>& point) {
  const int32_t page = State().firstShown + t;
  if (page > PageCount() || !OpenContext(t, page)) return false;
  int32_t p[2] = {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
  const bool converted = G_DPtoLP(p) != 0;
  G_CloseDC();
  if (!converted) return false;
  point = {Clamp(p[0], -kLimit, kLimit), Clamp(p[1], -kLimit, kLimit)};
  return true;
}

void LAYSNET::MouseReleased(int32_t t, int16_t button, float x, float y) {
  std::array<int32_t, 2> p{};
  // Only button 2 acts: it moves the page's centre to the point under the mouse and keeps the
  // zoom.
  if (frame::IsViewLocked() != 0 || !ToBoardPoint(t, x, y, p) || button != 2) return;
  const int32_t page = State().firstShown + t;
  PageOf(page).centreX = p[0];
  PageOf(page).centreY = -p[1];
  DrawThumbnail(t);
}

void LAYSNET::FillPageList(const std::string& text) {
  F_PageList.Clear();
  size_t start = 0;
  // A line counts only when "\r\n" follows it, so text after the last line end is not listed.
  // Blank lines are skipped and "END" stops the list: "A", "", "END", "B" gives just "A".
  for (size_t end = text.find(kLineEnd); end != std::string::npos; end = text.find(kLineEnd, start)) {
    const std::string piece = rt::Trim(text.substr(start, end - start));
    start = end + 2;
    if (piece == "END") break;
    if (!piece.empty()) F_PageList.AddItem(piece);
  }
}

void LAYSNET::ChooseLine() {
  // Both nodes are cleared first, so a line without tags, or no selection, leaves no node to pan
  // to on close.
  layoutNode_.clear();
  schematicNode_.clear();
  if (F_PageList.ListIndex() < 0) return;
  const std::string line = rt::Trim(F_PageList.List(F_PageList.ListIndex()));
  layoutNode_ = NodeAfter(line, "lay:");
  schematicNode_ = NodeAfter(line, "sch:");
  std::string component, pin;
  // From here on the schematic node is looked up to find its page. A failure ends the search but
  // keeps layoutNode_, which F_Close_Click still uses.
  if (!SplitNode(schematicNode_, component, pin)) return;
  const int32_t id = FindComponentByName(0, component);
  SchematicComponentRecord c;
  if (id == 0 || C_ReadComponent(id, c) == 0) return;
  const int32_t entry = FindEntryByName(1, id, pin);
  SymbolEntryRecord e;
  if (entry == 0 || C_ReadEntry(id, entry, e) == 0) return;
  for (int32_t page = 1; page <= PageCount(); ++page) {
    if (PageId(page) != c.pageId) continue;
    PageOf(page).centreX = e.x;
    PageOf(page).centreY = -e.y;
    const PageViewState& s = State();
    // A page on show is just redrawn around the pin; another is brought up by selecting its entry
    // in the page box, where entry k is page k.
    if (page >= s.firstShown && page <= s.lastShown) {
      DrawThumbnail(page - s.firstShown);
    } else {
      F_PageName.SetListIndex(PageCount() >= 2 ? page : 0);
    }
    return;
  }
}

void LAYSNET::FindPageLine(int32_t t) {
  const std::string wanted = frame::GetMessageText("Page: ", "991012") + rt::Trim(F_PgNam(t).Caption());
  for (int32_t i = 0; i < F_PageList.ListCount(); ++i) {
    if (rt::Trim(F_PageList.List(i)) != rt::Trim(wanted)) continue;
    // Dropping the selection first makes the next one a change even when that line was already
    // selected.
    F_PageList.SetListIndex(-1);
    F_PageList.SetTopIndex(i);
    F_PageList.SetListIndex(i);
    return;
  }
}

void LAYSNET::FillZoomBox() {
  ZoomCombo.Clear();
  const bool mm = frame::Startup().displayUnit != 0;
  // The table holds the inch steps at 1 to 15 and the millimetre steps at 17 to 31.
  for (int32_t i = mm ? 17 : 1; i <= (mm ? 31 : 15); ++i)
    ZoomCombo.AddItem(frame::FormatLength(frame::Tables().zoomList[static_cast<size_t>(i)]));
}

void LAYSNET::ShowZoom() { ZoomCombo.SetText(frame::FormatLength(CurrentZoom())); }

void LAYSNET::ApplyZoom() {
  zoomEdited_ = false;
  const bool mm = frame::Startup().displayUnit != 0;
  double v = frame::ValLocale(ZoomCombo.Text());
  // Empty or zero text falls back to the current zoom, turned into the display unit so that the
  // conversion below applies to it as well.
  if (v == 0) v = CurrentZoom() / 100000.0 * frame::Defaults().unitFactor[mm ? 1 : 0];
  double z = 100000.0 * v;
  // A typed 0.01 inch gives 1000 and then about 25400, which CLng rounds to a whole number; 0.25
  // in millimetres gives 25000.
  if (!mm) z *= static_cast<double>(25.4f);
  z = std::min(std::max(z, static_cast<double>(kMinZoom)), static_cast<double>(kMaxZoom));
  const int32_t shown = singleView_ ? 1 : State().shownCount + 1;
  // The one value goes to every page on show, while pages not on show keep their own zoom.
  for (int32_t t = 0; t < shown; ++t) {
    const int32_t page = State().firstShown + t;
    if (page > PageCount()) break;
    State().zoom[page] = rt::CLng(z);
    DrawThumbnail(t);
  }
  ShowZoom();
}

void LAYSNET::Form_KeyDown(int16_t& key, int16_t shift) {
  static bool running = false;
  // The static flag blocks a second key while one is being handled. Keys with shift bits 2 or 4
  // pass through untouched; others are consumed, even those that do nothing here.
  if (running || (shift & 6) != 0) return;
  const int16_t code = key;
  key = 0;
  if ((shift & 1) == 0) return;
  running = true;
  const int32_t t = State().currentThumbnail;
  const int32_t page = State().firstShown + t;
  int32_t& zoom = CurrentZoom();
  if (code == 'U' || code == 'D') {
    // A smaller zoom means fewer units per pixel, so U enlarges and D reduces by one step: 25400
    // becomes 24130 or 26670, held within the limits.
    zoom = code == 'U' ? std::max(zoom - kZoomStep, kMinZoom) : std::min(zoom + kZoomStep, kMaxZoom);
    if (page <= PageCount()) {
      // The page is also recentred on the last mouse point, so zooming closes in on what lies
      // under the mouse.
      PageOf(page).centreX = State().lastMouse[0];
      PageOf(page).centreY = -State().lastMouse[1];
    }
    DrawThumbnail(t);
  } else if (code == 'V') {
    FitPage(page, t);
    DrawThumbnail(t);
  }
  ShowZoom();
  running = false;
}

void LAYSNET::Form_Resize() {
  if (WindowState() == 1) return;
  if (Width() < minWidth_) Move(Left(), Top(), minWidth_, Height());
  if (Height() < minHeight_) Move(Left(), Top(), Width(), minHeight_);
  // Placed from the bottom up: the panel, then the list above it. This must come before
  // LayOutThumbnails, which takes its height from the list's top.
  const float panelTop = ScaleHeight() - kPanelHeight;
  F_SetPan.Move(0, panelTop, ScaleWidth(), kPanelHeight);
  F_PageList.Move(0, panelTop - kListHeight, ScaleWidth(), kListHeight);
  // During loading and on the first resize the controls are only placed; the pages are laid out
  // through ChoosePage.
  if (loading_ || firstResize_) {
    firstResize_ = false;
    return;
  }
  if (State().shownCount < 0) return;
  // Laying out fits each shown page anew, so a zoom or centre set by hand gives way to the fitted
  // one.
  LayOutThumbnails();
  RepaintShown();
}

void LAYSNET::F_Close_Click() {
  // Reset first, so an unticked box, a line without a layout node or a failed lookup leaves no pan
  // point from an earlier use.
  PanTarget() = {kNoPanPoint, 0};
  std::string component, pin;
  if (F_Pan.Value() != 0 && SplitNode(layoutNode_, component, pin)) {
    // The first argument 1 searches the layout, where ChooseLine passes 0 for the schematic.
    const int32_t id = FindComponentByName(1, component);
    const int32_t entry = id == 0 ? 0 : FindGridPinEntry(1, id, pin);
    SymbolEntryRecord e;
    if (entry != 0 && L_ReadEntry(id, entry, e) != 0) PanTarget() = {e.x, -e.y};
  }
  Hide();
}

void ShowNetPageWindow() {
  // The form is built anew for each call, while State() outlives it; the pan point is handed back
  // through PanTarget().
  LAYSNET form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
