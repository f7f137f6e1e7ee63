/*
 * Lets the user inspect and change the aperture sizes of one artwork file. ShowApertureDialog
 * stores the path and tests the file, then Load runs ShowArtFile, which reads the file into the
 * shared ArtHeader and ArtApertures and from there into the grids. A double click changes only the
 * entry in memory; UpdateArtFile is the step that carries the sizes to disk. firstActivation_
 * decides whether the next activation reads the file again.
 */
#include "post/gerber/postgbri.h"

#include <array>
#include <string>

#include "frame/file_routines.h"
#include "frame/help.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/services/art_file.h"
#include "post/services/file_helpers.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

// Sizes are whole numbers of 1/100000 mm, so this limit is 50.8 mm or 2 inches.
constexpr int32_t kLargestSize = 5080000;
constexpr double kUnitsPerMm = 100000;

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

// A size of 25400 gives 0.254 mm and 25400 / 100000 / 25.4 = 0.01 inch, shown as "0.0100"; the
// fifth decimal appears only when it isn't zero.
std::string Inches(double size) { return rt::Format(size / kUnitsPerMm / 25.4, "#0.0000#"); }
std::string Millimetres(double size) { return rt::Format(size / kUnitsPerMm, "###0.000"); }

}  // namespace

std::string& ApertureDialogPath() {
  static std::string path;
  return path;
}

POSTGBRI::POSTGBRI() : rt::Form("POSTGBRI") {
  SetCaption("Qarto32 - Apertures & Sizes ");
  SetTag("99609");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 9300, 6300);
  LabelHint.SetCaption("Double Click Column to change Apeture Size (inch/mm)");
  LabelHint.SetTag("99584");
  LabelHint.Move(120, 60, 6000, 255);
  static const char* const kFrames[3][2] = {{"Line Apertures: ", "99835"},
                                            {"Round Pad Apertures: ", "991118"},
                                            {"Square Pad Apertures: ", "991249"}};
  // k is the aperture kind throughout: 0 line, 1 round pad, 2 square pad. The same number picks
  // the frame, the grid and the list in ArtApertures, so the order of kFrames must match it. The
  // columns start at 120, 3150 and 6180.
  for (int16_t k = 0; k <= 2; ++k) {
    FrameApertures(k).SetCaption(kFrames[k][0]);
    FrameApertures(k).SetTag(kFrames[k][1]);
    FrameApertures(k).Move(120 + 3030 * k, 360, 2970, 3600);
    F_Uapts(k).Move(240 + 3030 * k, 600, 2730, 3240);
    F_Uapts(k).SetCols(4);
    F_Uapts(k).SetRows(2);
  }
  FrameSizes.SetCaption("Sizes: ");
  FrameSizes.SetTag("991223");
  FrameSizes.Move(120, 4080, 5400, 1500);
  F_Usizes.Move(120, 480, 5160, 900);
  F_Usizes.SetCols(5);
  F_Usizes.SetRows(3);
  LabelX.SetCaption("X");
  LabelX.Move(1500, 240, 1600, 195);
  LabelY.SetCaption("Y");
  LabelY.Move(3100, 240, 1600, 195);
  F_Supdate.SetCaption("Update Artwork File && Return");
  F_Supdate.SetTag("991373");
  F_Supdate.Move(5700, 4320, 3360, 375);
  F_SReturn.SetCaption("Close");
  F_SReturn.SetTag("99422");
  F_SReturn.Move(5700, 4800, 3360, 375);
  F_SReturn.SetCancel(true);

  Load.connect([this] {
    frame::SetupForm(*this);
    SetCaption(Caption() + "(" + ApertureDialogPath() + ")");
    SetUpGrids();
    ShowArtFile();
    // Load has just read the file, so the activation that follows needn't read it again.
    firstActivation_ = false;
  });
  Activate.connect([this] {
    // True only after the dialog was hidden by Close or Update. An activation while it stays open
    // must not reread the file, or sizes changed but not yet written would be lost.
    if (firstActivation_) ShowArtFile();
    firstActivation_ = false;
  });
  for (int16_t k = 0; k <= 2; ++k) {
    F_Uapts(k).Click.connect([this, k] { SelectApertureRow(k); });
    F_Uapts(k).DblClick.connect([this, k] { ChangeApertureSize(k); });
  }
  F_Supdate.Click.connect([this] { UpdateArtFile(); });
  F_SReturn.Click.connect([this] {
    // Close writes nothing; raising the flag makes the next showing start from the file instead of
    // from abandoned changes.
    firstActivation_ = true;
    Hide();
  });
  KeyUp.connect([](int16_t& keyCode, int16_t shift) {
    if (keyCode == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

void POSTGBRI::SetUpGrids() {
  static const char* const kHeads[4] = {"Dcode", "inch", "mm", "Number"};
  const std::string number = M("Number", "99965");
  for (int16_t k = 0; k <= 2; ++k) {
    rt::MSGrid& g = F_Uapts(k);
    // With no fixed columns the D-code column is an ordinary one that can be clicked and selected
    // like the rest.
    g.SetFixedCols(0);
    for (int32_t c = 0; c <= 3; ++c) {
      g.SetTextMatrix(0, c, c == 3 ? number : kHeads[c]);
      g.SetColAlignment(c, 2);
      g.SetFixedAlignment(c, 2);
      g.SetColWidth(c, g.ColWidth(c) * 3 / 2);
    }
  }
  static const char* const kSizeHeads[5] = {"", "inch", "mm", "inch", "mm"};
  F_Usizes.SetTextMatrix(0, 0, M("Item:", "99793"));
  for (int32_t c = 1; c <= 4; ++c) {
    F_Usizes.SetTextMatrix(0, c, kSizeHeads[c]);
    F_Usizes.SetColAlignment(c, 2);
    F_Usizes.SetFixedAlignment(c, 2);
    F_Usizes.SetColWidth(c, 800);
  }
  F_Usizes.SetTextMatrix(1, 0, M("Board", "99252"));
  F_Usizes.SetTextMatrix(2, 0, M("Offset", "99974"));
}

// Reads without changing the file, as the last argument of the reader is false. If the file can't
// be opened or read, the grids keep what they showed.
void POSTGBRI::ShowArtFile() {
  PostTitles().operationCaption = M("Aperture & Sizes Dsiplay", "99206");
  ArtFile file;
  file.path = ApertureDialogPath();
  int32_t error = 0;
  OpenRandomFile(error, file.number, file.path, kArtRecordLength);
  if (error != 0) return;
  ReadArtHeaderAndApertures(error, file, false);
  if (error != 0) return;  // the reader has closed the file
  for (int16_t k = 0; k <= 2; ++k) {
    rt::MSGrid& g = F_Uapts(k);
    g.SetRows(2);
    for (int32_t c = 0; c <= 3; ++c) g.SetTextMatrix(1, c, "");
    // Entry 0 of each list is unused, which makes the entry index equal to the grid row under the
    // heading. An empty kind keeps one blank row and a disabled grid.
    const int32_t count = static_cast<int32_t>(ArtApertures(k).size()) - 1;
    g.SetEnabled(count > 0);
    for (int32_t i = 1; i <= count; ++i) {
      g.SetRows(i + 1);
      WriteApertureRow(k, i);
    }
  }
  const ArtFileHeader& h = ArtHeader();
  // Ordered as width, height, X offset, Y offset, so (row - 1) * 2 + axis finds each one: row 2
  // with axis 1 gives 3, the Y offset, written to columns 3 and 4. The offsets are those of the
  // image's lower left corner.
  const std::array<double, 4> values = {h.right - h.left, h.top - h.bottom, h.offsetX + h.left,
                                        h.offsetY + h.bottom};
  for (int32_t row = 1; row <= 2; ++row) {
    for (int32_t axis = 0; axis <= 1; ++axis) {
      const double v = values[static_cast<size_t>((row - 1) * 2 + axis)];
      F_Usizes.SetTextMatrix(row, 1 + 2 * axis, Inches(v));
      F_Usizes.SetTextMatrix(row, 2 + 2 * axis, Millimetres(v));
    }
  }
  frame::CloseFile(0, file.number, file.path);
}

void POSTGBRI::WriteApertureRow(int32_t kind, int32_t row) {
  const ArtApertureEntry& e = ArtApertures(kind)[static_cast<size_t>(row)];
  rt::MSGrid& g = F_Uapts(static_cast<int16_t>(kind));
  g.SetTextMatrix(row, 0, FormatDcodeField(e.dcode));
  g.SetTextMatrix(row, 1, Inches(e.size));
  g.SetTextMatrix(row, 2, Millimetres(e.size));
  g.SetTextMatrix(row, 3, " " + rt::CStr(e.uses));
}

// Narrows any selection to the whole current row, then moves the current cell off the D-code and
// use count, which can't be edited. The D-code column leads to inches, the count column to
// millimetres.
void POSTGBRI::SelectApertureRow(int32_t kind) {
  rt::MSGrid& g = F_Uapts(static_cast<int16_t>(kind));
  g.SetSelStartRow(g.Row());
  g.SetSelEndRow(g.Row());
  g.SetSelStartCol(0);
  g.SetSelEndCol(3);
  if (g.Col() == 0) g.SetCol(1);
  if (g.Col() == 3) g.SetCol(2);
}

// Relies on SelectApertureRow having put the cell in column 1 or 2, since that column sets the
// unit of the answer. The row check keeps out the heading and the blank row of an empty list.
void POSTGBRI::ChangeApertureSize(int32_t kind) {
  SelectApertureRow(kind);
  rt::MSGrid& g = F_Uapts(static_cast<int16_t>(kind));
  const int32_t row = g.Row();
  const int32_t count = static_cast<int32_t>(ArtApertures(kind).size()) - 1;
  if (row <= 0 || row > count) return;
  const bool inches = g.Col() == 1;
  if (!inches && g.Col() != 2) return;
  const std::string unit = inches ? "(inch)" : "(mm)";
  const double factor = inches ? 1 / 25.4 : 1;
  const std::string answer =
      frame::ShowInputBox(M("New Size ", "99935") + unit + ":", "Dcode:" + g.TextMatrix(row, 0), "");
  if (answer.empty()) return;
  // Dividing by 1/25.4 turns inches into millimetres: 0.01 inch becomes 0.254 mm and then 25400
  // units.
  const double size = rt::ValLocale(answer) / factor * kUnitsPerMm;
  // Written as a negated range so that a value that is not a number is refused too.
  if (!(size >= 1 && size <= kLargestSize)) {
    rt::Beep();
    return;
  }
  ArtApertures(kind)[static_cast<size_t>(row)].size = rt::CLng(size);
  WriteApertureRow(kind, row);
}

// Opens the file afresh, because ShowArtFile doesn't keep it open, and passes true to have the
// changed sizes written. If the open fails, the dialog stays up with the changes still in memory.
void POSTGBRI::UpdateArtFile() {
  if (!ApertureDialogPath().empty()) {
    ArtFile file;
    file.path = ApertureDialogPath();
    int32_t error = 0;
    OpenRandomFile(error, file.number, file.path, kArtRecordLength);
    if (error != 0) return;
    ReadArtHeaderAndApertures(error, file, true);
    // Closed here only after success; on an error the reader has already closed it.
    if (error == 0) frame::CloseFile(0, file.number, file.path);
  }
  firstActivation_ = true;
  Hide();
}

// The path is set first because Load and ShowArtFile take it from there. The file is opened and
// read once as a test, so an unreadable one brings up no dialog, and closed again because
// ShowArtFile opens it itself.
void ShowApertureDialog(const std::string& path) {
  ApertureDialogPath() = path;
  ArtFile file;
  file.path = path;
  int32_t error = 0;
  OpenRandomFile(error, file.number, file.path, kArtRecordLength);
  if (error != 0) return;
  ReadArtHeaderAndApertures(error, file, false);
  if (error != 0) return;
  frame::CloseFile(0, file.number, file.path);
  ShowDialogModal(rt::Default<POSTGBRI>());
}

}  // namespace layps
