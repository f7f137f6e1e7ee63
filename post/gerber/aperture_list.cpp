// The apertures a run used: the rows of the output dialog's grid and the
// separate aperture list file written from them.
#include <string>

#include "frame/file_routines.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "post/gerber/apertures.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {

// Gives the output dialog, or null when it is not loaded. Exists is tested first, so Default is
// not asked for a form that does not exist. Callers treat null as nothing to show.
POSTGBRE* LoadedDialog() {
  if (!rt::Exists<POSTGBRE>() || !rt::Default<POSTGBRE>().Loaded()) return nullptr;
  return &rt::Default<POSTGBRE>();
}

bool InchFirst() { return OutputSettings().dimension.DimUnit == 0; }

}  // namespace

// Sizes are in 1/100000 mm, so 12700 is 0.127 mm and gives "0.0050". The format keeps four
// decimals and adds a fifth when needed; a locale's decimal comma becomes a point.
std::string FormatApertureInches(int32_t size) {
  return frame::ReplaceCommaByPoint(rt::Format(size / 100000.0 * (1 / 25.4), "#0.0000#"));
}

// Rounds to three decimals, so 2540, which is 0.0254 mm, shows as "0.025".
std::string FormatApertureMillimetres(int32_t size) {
  return frame::ReplaceCommaByPoint(rt::Format(size / 100000.0, "###0.000"));
}

// Swaps just the unit marks: t1 and t2 must already be in display order, as AddUsedApertureRow
// stores them. The display unit must therefore be the same when the grid is filled and when the
// file is written.
std::string FormatUsedApertureLine(const std::string& t0, const std::string& t1, const std::string& t2,
                                   const std::string& t3) {
  if (InchFirst()) return t0 + " , " + t1 + "\" , " + t2 + "mm , " + t3;
  return t0 + " , " + t1 + "mm , " + t2 + "\" , " + t3;
}

// The cache is cleared even when the dialog is not loaded. Row 0 is left alone, and row 1 stays as
// a blank row.
void ClearUsedApertureGrid() {
  ClearApertureCache();
  POSTGBRE* d = LoadedDialog();
  if (d == nullptr) return;
  d->Sizes.SetRows(2);
  for (int32_t c = 0; c < 4; ++c) d->Sizes.SetTextMatrix(1, c, "");
}

// The counter is raised before the row is written, so a counter of 0 fills row 1 and sets two rows
// in all. Without the dialog the counter does not move.
void AddUsedApertureRow(int32_t index, int32_t& counter, int32_t useBit) {
  POSTGBRE* d = LoadedDialog();
  if (d == nullptr) return;
  const ApertureEntry& e = ApertureTable()[static_cast<size_t>(index)];
  const int32_t dcode = useBit == 1 ? e.lineDcode : useBit == 2 ? e.roundDcode : e.squareDcode;
  ++counter;
  d->Sizes.SetRows(counter + 1);
  const std::string inch = FormatApertureInches(e.size), mm = FormatApertureMillimetres(e.size);
  d->Sizes.SetTextMatrix(counter, 0, FormatDcodeField(dcode));
  d->Sizes.SetTextMatrix(counter, 1, InchFirst() ? inch : mm);
  d->Sizes.SetTextMatrix(counter, 2, InchFirst() ? mm : inch);
  d->Sizes.SetTextMatrix(counter, 3, useBit == 1 ? "Line" : useBit == 2 ? "Rnd.Pad" : "Sqr.Pad");
}

void FillUsedApertureGrid() {
  POSTGBRE* d = LoadedDialog();
  if (d == nullptr) return;
  d->Sizes.SetRows(2);
  for (int32_t c = 0; c < 4; ++c) d->Sizes.SetTextMatrix(1, c, "");
  int32_t counter = 0;
  const auto& table = ApertureTable();
  // The use bits form the outer loop to group the rows by use. An entry used both as line and as
  // round pad gets two rows, one in each group.
  for (int32_t bit : {1, 2, 4}) {
    // Entry 0 of the table is a placeholder, so the entries start at 1.
    for (int32_t i = 1; i < static_cast<int32_t>(table.size()); ++i) {
      if ((table[static_cast<size_t>(i)].useFlags & bit) != 0) AddUsedApertureRow(i, counter, bit);
    }
  }
  d->Sizes.Refresh();
}

std::string OutputDirectoryWithSlash() {
  // A reference to the shared name, so the trimmed form is kept for later users. An empty
  // directory becomes a single backslash.
  std::string& dir = GerberNames().outputDirectory;
  dir = rt::Trim(dir);
  if (dir.empty() || dir.back() != '\\') dir += "\\";
  return dir;
}

bool WriteApertureListFile() {
  POSTGBRE* d = LoadedDialog();
  // Without the dialog there are no rows to write, and this counts as success so that the run is
  // not stopped.
  if (d == nullptr) return true;
  ShowGerberAction(frame::GetMessageText("Aperture List Output", "1577"));
  const std::string path = OutputDirectoryWithSlash() + d->F_AFname.Caption();
  frame::CurrentFileName() = path;
  int32_t error = 0;
  int16_t file = 0;
  GerberRunFiles().Open(error, file, path);
  if (error != 0) return false;
  frame::WriteFileLine(error, file, "Apertures used:\r\n");
  // Starts at row 1, the first aperture row, and ends at the first write error. The text comes
  // from the grid, not from the table, so the grid must be filled beforehand.
  for (int32_t r = 1; r < d->Sizes.Rows() && error == 0; ++r) {
    frame::WriteFileLine(error, file,
                         FormatUsedApertureLine(d->Sizes.TextMatrix(r, 0), d->Sizes.TextMatrix(r, 1),
                                                d->Sizes.TextMatrix(r, 2), d->Sizes.TextMatrix(r, 3)) +
                             "\r\n");
  }
  if (error == 0) GerberRunFiles().Close(error, file);
  // Close may set the error too, so a failure there is also reported as false.
  return error == 0;
}

}  // namespace layps
