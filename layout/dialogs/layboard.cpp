/*
 * Builds a board outline from a width and height, from corners added one by one, or from a DXF
 * drawing, and writes it as a trace. The sources share corners_, a list whose last entry closes
 * the outline back to the first; edits work just before that entry, the preview draws the whole
 * list, and the writer gets it without the closing entry. Lengths are stored in database units,
 * 100000 to the millimetre, and turn into inches or millimetres only in the text fields.
 * BoardDialogMode must be set before the dialog loads, because loading picks captions, buttons and
 * the starting list by it.
 */
#include "layout/dialogs/layboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/dialogs/dialog_fields.h"
#include "layout/dialogs/outline_writer.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// These are database units: the largest gap is 5.08 mm, the start mark 12.7 mm wide, and the work
// area reaches 2200 mm from the origin each way.
constexpr int32_t kMaxBoardSide = 2 * kBoardLimit;
constexpr int32_t kMaxGap = 508000;
constexpr int32_t kWorkArea = 220000000;
constexpr int32_t kMarkSize = 1270000;

// Turns millimetres into the chosen unit: 1 leaves them as they are, any other value gives inches.
double UnitFactor(int32_t unit) { return unit == 1 ? 1.0 : 1.0 / 25.4; }

}  // namespace

// One value for the whole program, kept from one dialog to the next: 0 edits a rectangle, anything
// else single corners.
int32_t& BoardDialogMode() {
  static int32_t mode = 0;
  return mode;
}

LAYBOARD::LAYBOARD() : rt::Form("LAYBOARD") {
  SetCaption("Qarto32 - Board Size");
  SetTag("99612");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 9000, 6300);
  frame::PlaceControls({
      {F_ModeFrame, "Board rectangle:", "99257", 120, 120, 3000, 2760},
      {F_Mcunit(0), "inches", "99771", 120, 240, 1300, 255},
      {F_Mcunit(1), "millimeters", "99883", 1500, 240, 1400, 255},
      {F_Xmode, "Width:", "991402", 120, 660, 1000, 255},
      {F_Xvalue, nullptr, "", 1200, 600, 1600, 315},
      {F_Ymode, "Height:", "99745", 120, 1080, 1000, 255},
      {F_Yvalue, nullptr, "", 1200, 1020, 1600, 315},
      {F_Confirm, "Size O.K.", "991217", 120, 1560, 1300, 375},
      {F_Delete, "Delete Last", "99527", 1500, 1560, 1300, 375},
      {ViewPicture, nullptr, "", 3240, 120, 5520, 5520},
      {Label5, "Agap:", "99183", 120, 3000, 1000, 255},
      {F_Tgap, nullptr, "", 1200, 2940, 1600, 315},
      {Label4, "Lsizes:", "99857", 120, 3420, 1000, 255},
      {F_Tsizes, nullptr, "", 1200, 3360, 1600, 315},
      {F_DXFimport, "DXFimport", "14230", 120, 3900, 1300, 375},
      {F_Accept, "Accept", "99177", 120, 5280, 1300, 375},
      {F_Cancel, "Cancel", "99388", 1500, 5280, 1300, 375},
  });
  ViewPicture.SetScaleMode(3);
  F_Cancel.SetCancel(true);
  F_DXFimport.SetVisible(false);
  F_DefFrmtExchg.SetVisible(false);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // The order matters: SetBoardDialogMode shows the width, gap and sizes that
        // InitBoardDialog sets.
        InitBoardDialog();
        SetBoardDialogMode();
      },
      [] {});
  for (int16_t i = 0; i <= 1; ++i) F_Mcunit(i).Click.connect([this, i] { SetUnit(i); });
  ConnectField(F_Xvalue, valuesEdited_, [this] { ReadCornerValues(); });
  ConnectField(F_Yvalue, valuesEdited_, [this] { ReadCornerValues(); });
  ConnectField(F_Tgap, gapEdited_, [this] { ReadOutlineGap(); });
  F_Tsizes.Click.connect([this] {
    // An entry chosen from the list is the table's width, not its rounded text.
    const auto& widths = frame::Tables().lineWidthList;
    // A negative ListIndex becomes a huge size_t and fails the bound test, so neither the table
    // nor the list is read with it.
    const size_t i = static_cast<size_t>(F_Tsizes.ListIndex());
    if (i < widths.size() && F_Tsizes.Text() == F_Tsizes.List(F_Tsizes.ListIndex()))
      outlineWidth_ = widths[i];
    // With the exact width stored first, the text matches ShowLength of it and ReadOutlineWidth
    // keeps it unrounded.
    ReadOutlineWidth();
  });
  ConnectField(F_Tsizes, widthEdited_, [this] { ReadOutlineWidth(); });
  F_Confirm.Click.connect([this] { F_Confirm_Click(); });
  F_Delete.Click.connect([this] { F_Delete_Click(); });
  F_DXFimport.Click.connect([this] { ImportDxfOutline(); });
  F_Accept.Click.connect([this] { WriteBoardOutline(); });
  F_Cancel.Click.connect([this] { Hide(); });
  ViewPicture.Paint.connect([this] { ViewPicture_Paint(); });
  F_DefFrmtExchg.Change.connect([this] { F_DefFrmtExchg_Change(); });
}

void LAYBOARD::InitBoardDialog() {
  width_ = height_ = dx_ = dy_ = 0;
  outlineWidth_ = frame::Tables().lineWidthList[0];
  outlineGap_ = frame::Tables().defaultGaps[0];
  valuesEdited_ = widthEdited_ = gapEdited_ = false;
  exchanging_ = false;
  dxfMode_ = false;
  dxfFailed_ = false;
  dxfArcs_.clear();
  F_DXFimport.SetVisible(BoardDialogMode() != 0);
}

void LAYBOARD::SetBoardDialogMode() {
  const bool corners = BoardDialogMode() != 0;
  const auto caption = [](auto& c, const char* text, const char* tag) {
    c.SetCaption(frame::GetMessageText(text, tag));
  };
  caption(F_ModeFrame, corners ? "Board corners:" : "Board rectangle:", corners ? "99253" : "99257");
  caption(F_Xmode, corners ? "Delta X:" : "Width:", corners ? "99540" : "991402");
  caption(F_Ymode, corners ? "Delta Y:" : "Height:", corners ? "99541" : "99745");
  caption(F_Confirm, corners ? "Add Point" : "Size O.K.", corners ? "99180" : "991217");
  F_Delete.SetVisible(corners);
  // Corner mode starts with one corner and its closing entry, both at the origin. Two entries are
  // the least that the edits at end() - 2 can work on.
  corners_.assign(corners ? 2 : 5, Corner{0, 0});
  // Fits the work area, 440000000 units across, into the picture with a little to spare: 400
  // pixels give 1100000 + 2540 = 1102540 units per pixel. The lower bound of 1 avoids a division
  // by zero for a picture without width.
  const double quotient = 2.0 * kWorkArea / std::max(1.0, static_cast<double>(ViewPicture.ScaleWidth()));
  previewScale_ = quotient > 1 ? static_cast<int32_t>(rt::Round(quotient + 2540)) : 2540;
  ViewPicture.SetBackColor(frame::Tables().displayColours[63].colour);
  F_Mcunit(frame::DisplayUnitIndex()).SetValue(true);
  // Called directly, so the fields are filled whether or not setting the button's value raises its
  // Click.
  SetUnit(frame::DisplayUnitIndex());
}

// Rewrites the fields from the stored database units, which do not change, so switching units back
// and forth loses nothing. Text not yet read is overwritten.
void LAYBOARD::SetUnit(int32_t unit) {
  unit_ = unit;
  ShowCornerValues();
  FillWidthList();
  ShowOutlineGap();
}

// For example, 2540000 is 25.4 mm and is shown as 1 when the unit is inches, followed by the
// unit's label.
std::string LAYBOARD::ShowLength(int32_t value) const {
  const size_t shown = frame::DisplayUnitIndex();
  return rt::Format(value / 100000.0 * UnitFactor(unit_), frame::Formats().unitFormat[shown]) +
         frame::Startup().unitLabel[static_cast<size_t>(unit_)];
}

double LAYBOARD::ReadLength(const std::string& text, int32_t stored) const {
  // A field still showing its value keeps it: the display format may show it
  // rounded (three decimals of a millimetre), and reading that back would
  // change a value the user did not touch.
  if (text == ShowLength(stored)) return stored;
  // Text that is no length (9O, O.5) would read as the number it starts
  // with, or as 0: it is no value, and no range takes it.
  if (!frame::IsPlainLength(text, frame::Startup().unitLabel[static_cast<size_t>(unit_)]))
    return std::numeric_limits<double>::quiet_NaN();
  // The reverse of ShowLength: 1 inch gives 2540000. The result stays a double so that callers can
  // test its range before narrowing it; a huge entry then cannot overflow an int32_t.
  return rt::Round(frame::ValLocale(text) / UnitFactor(unit_) * 100000.0);
}

void LAYBOARD::ShowCornerValues() {
  const bool corners = BoardDialogMode() != 0;
  F_Xvalue.SetText(ShowLength(corners ? dx_ : width_));
  F_Yvalue.SetText(ShowLength(corners ? dy_ : height_));
}

// A value out of range leaves the stored one as it was, and the closing ShowCornerValues puts that
// one back in the field.
void LAYBOARD::ReadCornerValues() {
  valuesEdited_ = false;
  const bool corners = BoardDialogMode() != 0;
  const auto read = [&](rt::TextBox& box, int32_t& into) {
    const double v = ReadLength(box.Text(), into);
    // Deltas may be negative or zero, sides must be above zero. The NaN of unreadable text fails
    // either test, since comparisons with NaN are false.
    if (corners ? std::fabs(v) <= kBoardLimit : v > 0 && v <= kMaxBoardSide) into = static_cast<int32_t>(v);
  };
  read(F_Xvalue, corners ? dx_ : width_);
  read(F_Yvalue, corners ? dy_ : height_);
  ShowCornerValues();
}

void LAYBOARD::F_Confirm_Click() {
  if (BoardDialogMode() != 0) {
    // A zero step would put a second corner on top of the last one.
    if (dx_ == 0 && dy_ == 0) return rt::Beep();
    InsertCornerByDelta(dx_, dy_);
    dx_ = dy_ = 0;
    ShowCornerValues();
    F_Xvalue.SetFocus();
  } else {
    if (width_ == 0 || height_ == 0) return rt::Beep();
    SetRectangleCorners(width_, height_);
    // An exchange through F_DefFrmtExchg runs without the user, so the focus stays where it is.
    if (!exchanging_) F_Accept.SetFocus();
  }
  ViewPicture.Refresh();
}

// Adds a corner relative to the last real one, which sits just before the closing entry: from
// (0,0), (0,0) a step of (100,50) makes (0,0), (100,50), (0,0), which is then recentred. If the
// box grows past the limit, the new corner is taken out again and the list is as before.
void LAYBOARD::InsertCornerByDelta(int32_t dx, int32_t dy) {
  const Corner& last = corners_[corners_.size() - 2];
  // The insert may move the vector's storage, so `last` must not be used after this line.
  corners_.insert(corners_.end() - 1, Corner{last.first + dx, last.second + dy});
  const CornerBox b = BoxOfCorners(corners_);
  if (b.Width() <= kBoardLimit && b.Height() <= kBoardLimit) {
    RecentreCorners(corners_);
  } else {
    corners_.erase(corners_.end() - 2);
    rt::Beep();
  }
}

// Both sides use the same rounded half, so the rectangle is symmetric about the origin before
// recentring; 300 by 200 runs from (-150,-100) to (150,100). The fifth entry repeats the first to
// close it.
void LAYBOARD::SetRectangleCorners(int32_t width, int32_t height) {
  const int32_t hw = static_cast<int32_t>(rt::Round(width / 2.0));
  const int32_t hh = static_cast<int32_t>(rt::Round(height / 2.0));
  corners_ = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  RecentreCorners(corners_);
}

// Removes the corner before the closing entry, so the starting corner is the last to remain. With
// just the two starting entries left, both return to the origin and a beep tells that nothing
// could be deleted.
void LAYBOARD::F_Delete_Click() {
  if (corners_.size() > 2) {
    corners_.erase(corners_.end() - 2);
    RecentreCorners(corners_);
  } else {
    corners_[0] = corners_[1] = Corner{0, 0};
    rt::Beep();
  }
  ViewPicture.Refresh();
}

void LAYBOARD::FillWidthList() {
  F_Tsizes.Clear();
  for (const int32_t w : frame::Tables().lineWidthList) F_Tsizes.AddItem(ShowLength(w));
  // The width in use is shown even when it is not one of the list's entries.
  F_Tsizes.SetText(ShowLength(outlineWidth_));
}

void LAYBOARD::ReadOutlineWidth() {
  widthEdited_ = false;
  const double v = ReadLength(F_Tsizes.Text(), outlineWidth_);
  // Zero is refused here, unlike for the gap, and NaN fails the test too; the old width is then
  // shown again.
  if (v > 0 && v <= kBoardLimit) {
    outlineWidth_ = static_cast<int32_t>(v);
  } else {
    rt::Beep();
  }
  F_Tsizes.SetText(ShowLength(outlineWidth_));
}

void LAYBOARD::ShowOutlineGap() { F_Tgap.SetText(ShowLength(outlineGap_)); }

void LAYBOARD::ReadOutlineGap() {
  gapEdited_ = false;
  const double v = ReadLength(F_Tgap.Text(), outlineGap_);
  if (v >= 0 && v <= kMaxGap) {
    outlineGap_ = static_cast<int32_t>(v);
  } else {
    rt::Beep();
  }
  ShowOutlineGap();
}

// Refuses an import marked as failed or an incomplete outline. If the writer fails, the dialog
// stays open with its corners unchanged, so the user can try again.
void LAYBOARD::WriteBoardOutline() {
  if (dxfFailed_ || IsOutlineIncomplete(corners_)) {
    frame::ReportError(7, "");
    return;
  }
  const std::vector<Corner> corners(corners_.begin(), corners_.end() - 1);
  if (!WriteBoardOutlineTrace(corners, dxfMode_ ? dxfArcs_ : std::vector<OutlineArc>{}, dxfScale_,
                              {outlineWidth_, outlineGap_}))
    return;
  if (dxfMode_) corners_.resize(1);
  Hide();
}

void LAYBOARD::ImportDxfOutline() {
  // Cleared first, so that an empty name afterwards means no file was chosen.
  F_DXFselect.SetFileName("");
  F_DXFselect.SetDefaultExt("DXF");
  F_DXFselect.SetFilter("Autocad DXF files(*.DXF)|*.DXF|");
  F_DXFselect.SetInitDir(frame::Settings().jobDir);
  F_DXFselect.ShowOpen();
  const std::string path = F_DXFselect.FileName();
  if (path.empty()) return;
  int32_t error = 0;
  int16_t file = 0;
  frame::OpenFileForRead(error, file, path);
  if (error != 0) return;
  std::string text;
  while (error == 0 && !rt::Eof(file)) {
    std::string line;
    frame::ReadFileLine(error, file, line);
    text += line;
    text += '\n';
  }
  // Closed before the error is looked at, so a failed read does not leave the file open; its
  // partial text is then dropped.
  frame::CloseFile(0, file, path);
  if (error != 0) return;

  const DxfDrawing drawing = ReadDxf(text);
  // The version, unit and damage cases return before corners_ is touched, so the outline from
  // before the import stays. A circle does not return: what was read ahead of it is still
  // previewed.
  if (drawing.stop == DxfDrawing::Stop::Version) {
    frame::ReportError(110, drawing.version);
    return;
  }
  if (drawing.stop == DxfDrawing::Stop::Units) {
    frame::ReportError(109, "");
    return;
  }
  if (drawing.stop == DxfDrawing::Stop::CutShort || drawing.stop == DxfDrawing::Stop::Malformed) {
    // A damaged file: reported as a file that cannot be read.
    rt::Err().Set(rt::BasicError(drawing.stop == DxfDrawing::Stop::CutShort ? 62 : 13));
    frame::ReportReadError(path);
    return;
  }
  // Database units per drawing unit: 100000 for millimetres, 2540000 for inches.
  const double scale = 100000.0 / UnitFactor(drawing.unit);
  DxfOutlineChain chain(scale);
  chain.Chain(drawing);
  std::vector<Corner> corners = chain.Corners();
  // Corners() leaves out the closing entry that the rest of the dialog relies on.
  corners.push_back(corners.front());
  corners_ = std::move(corners);
  dxfArcs_ = chain.Arcs();
  dxfScale_ = scale;
  dxfMode_ = true;
  // The arcs refer to corners by index, so adding or deleting a corner by hand would put dxfArcs_
  // out of step with corners_.
  for (rt::Control* c : std::initializer_list<rt::Control*>{&F_Delete, &F_Confirm, &F_Xvalue, &F_Yvalue})
    c->SetEnabled(false);
  ViewPicture.Refresh();
  const bool circle = drawing.stop == DxfDrawing::Stop::Circle;
  // Set anew by each import that gets this far, so a good drawing clears an earlier failure. An
  // open chain or leftover pieces are reported but do not set it, and they go unreported after a
  // circle or a size error, where the chain is cut short anyway.
  dxfFailed_ = circle || chain.SizeError();
  // An outline that does not come back to its start (a side drawn as an
  // entity the import passes over, or missing) would be closed by a straight
  // side the drawing does not have: the user is told where it ends.
  if ((chain.PiecesLeft() || !chain.Closed()) && !chain.SizeError() && !circle)
    frame::ReportError(108, rt::Left(rt::Str(chain.EndX()), 5) + rt::Left(rt::Str(chain.EndY()), 5));
  if (circle) frame::ReportError(106, "");
  if (chain.SizeError()) frame::ReportError(107, "");
}

// Redraws everything from corners_, which must hold at least one entry. Drawing calls belong
// between G_OpenDC and G_CloseDC.
void LAYBOARD::ViewPicture_Paint() {
  frame::ClearPicture(ViewPicture);
  ViewRecord v;
  v.zoom = previewScale_;
  v.width = static_cast<int32_t>(ViewPicture.ScaleWidth());
  v.height = static_cast<int32_t>(ViewPicture.ScaleHeight());
  v.drawMode = 4;
  G_OpenDC(ViewPicture.hDC(), v);
  G_SetDrawMode(4);
  G_SetColor(93);
  G_SetWidth(1);
  G_SetStyle(2);
  G_Line(-kWorkArea, 0, kWorkArea, 0);
  G_Line(0, -kWorkArea, 0, kWorkArea);
  G_Rectangle(-kWorkArea, -kWorkArea, 2 * kWorkArea, 2 * kWorkArea, 0);
  G_SetStyle(16);
  G_Rectangle(corners_[0].first - kMarkSize / 2, corners_[0].second - kMarkSize / 2, kMarkSize, kMarkSize, 0);
  G_SetStyle(0);
  const bool cornersMode = BoardDialogMode() != 0;
  const size_t n = corners_.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    // While corners are being added, the side back to the start is provisional and takes the same
    // style as the axes: with four entries that is the side at i = 2.
    if (cornersMode && i + 2 == n) G_SetStyle(2);
    G_Line(corners_[i].first, corners_[i].second, corners_[i + 1].first, corners_[i + 1].second);
  }
  // Marks the corner the next delta starts from. The test on n matters after a DXF outline is
  // written, when one entry is left and n - 2 would wrap round.
  if (cornersMode && n >= 2) G_Circle(corners_[n - 2].first, corners_[n - 2].second, kMarkSize);
  G_CloseDC();
}

// Runs the dialog from one text of the form width, height, unit: it fills the fields, confirms and
// writes as the buttons would. The text is cleared at the end even if the outline was refused; a
// Change raised by that finds it empty and returns.
void LAYBOARD::F_DefFrmtExchg_Change() {
  const std::string text = F_DefFrmtExchg.Text();
  if (rt::Trim(text).empty()) return;
  exchanging_ = true;
  frame::SplitCommaList(text);
  // Fields the text does not have count as empty.
  auto field = [](int32_t i) { return i <= frame::Split().Count() ? frame::SplitTexts(i) : std::string(); };
  // A third field starting with M or m means millimetres; anything else, or no field, means
  // inches.
  const int32_t unit = rt::UCase(rt::Left(rt::Trim(field(3)), 1)) == "M" ? 1 : 0;
  F_Mcunit(static_cast<int16_t>(unit)).SetValue(true);
  SetUnit(unit);
  // The unit has to be set before this, since SetUnit overwrites both fields and ReadCornerValues
  // converts by unit_.
  F_Xvalue.SetText(field(1));
  F_Yvalue.SetText(field(2));
  ReadCornerValues();
  F_Confirm_Click();
  WriteBoardOutline();
  F_DefFrmtExchg.SetText("");
  exchanging_ = false;
}

}  // namespace layed
