#include "post/drill/excellon_writer.h"

#include <algorithm>

#include "frame/design_attach.h"
#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/target_holes.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"
#include "post/services/text_helpers.h"

namespace layps {

namespace {

constexpr int32_t kMostTools = 99;

// The patches with tools, in order: the first goes to the NC file itself,
// each further one to a file of its own.
std::vector<int32_t> PatchesWithTools() {
  std::vector<int32_t> patches;
  for (int32_t p = 0; p < kPatchCount; ++p)
    if (DrillDatabase().ToolCount(p) > 0) patches.push_back(p);
  return patches;
}

class NcWriter {
 public:
  NcWriter(int32_t& error, const NcDrillOutputFiles& files)
      : error_(error), files_(files), fileNumber_(files.fileNumber) {}

  void Write() {
    const DrillSettings& s = OutputSettings().drill;
    const NcDrillDatabase& db = DrillDatabase();
    DrillRunState& run = DrillRun();
    const std::vector<int32_t> patches = PatchesWithTools();
    run.reportText = "NC-DRILL JOB REPORT FILE:" + files_.reportPath + kEnd;
    run.reportText += std::string("Send this report file to the manufacturer along") + kEnd;
    run.reportText += std::string("with below listed NC-Drill database file") + kEnd + kEnd;
    run.reportText += "NC-Drill database file name: " + StripDriveAndPath(files_.ncPath) + kEnd;
    for (size_t i = 1; i < patches.size(); ++i)
      run.reportText +=
          "NC-Drill database file name: " + StripDriveAndPath(PatchFilePath(files_.ncPath, patches[i])) +
          kEnd;
    run.reportText += kEnd;
    SetUpFormatter(s);
    for (size_t i = 0; i < patches.size() && error_ == 0; ++i) {
      const int32_t p = patches[i];
      const int32_t count = db.ToolCount(p);
      if (count > kMostTools) {
        frame::ShowMessageBox(
            "Too many tools in patch" + rt::Str(p) + ": " + rt::CStr(count) + " (tool codes end at T99)",
            frame::kButtonsOk + frame::kIconCritical, PostMessageTitle());
        error_ = 1;
        return;
      }
      if (i > 0) {
        const std::string path = PatchFilePath(files_.ncPath, p);
        frame::CurrentFileName() = path;
        if (files_.openPatchFile) {
          files_.openPatchFile(error_, fileNumber_, path);
        } else {
          error_ = 1;
        }
        if (error_ != 0) return;
      }
      Line("M48");
      WriteTapeLabel(s, i == 0);
      WritePatch(s, p);
    }
  }

 private:
  static constexpr const char* kEnd = "\r\n";

  void SetUpFormatter(const DrillSettings& s) {
    OutputNumberFormat& f = NumberFormat();
    f.unitFactor = UnitConstants().unitFactor[s.XYcunit == 1 ? 1 : 0];
    f.integerDigits = s.XYFormB;
    f.decimalDigits = s.XYFormA;
    f.zeroOmission = s.OMZeros;
    f.scale = 1.0;
    SetupNumberFormat();
    // The film margins of the panel with its CAM extras; the step arithmetic
    // then uses the board's own frame.
    FilmPlacement& film = Film();
    film = FilmPlacement{};
    const StepPanel p = StepCopyPanel();
    Extent extent;
    GetCamExtrasExtent(extent, film.camShiftX, film.camShiftY, CamExtras().record, p.w, p.h, p.xmin, p.ymin,
                       p.xmax, p.ymax);
    layed::UpdateBoardFrame();
  }

  void Line(const std::string& text) {
    if (error_ != 0 || text.empty()) return;
    frame::WriteFileLine(error_, fileNumber_, AppendLineEnd(text, 0));
  }

  // A comment line of the file (when comments are on and it is not blank)
  // and the same line of the report. Names from the design may hold line
  // ends and other control bytes: blanks in their place keep the comment
  // one line, so that it never becomes a drilling block.
  void Comment(const std::string& line, bool toReport = true) {
    if (error_ != 0) return;
    const std::string text = OneLine(line);
    if (toReport) DrillRun().reportText += text + kEnd;
    if (OutputSettings().drill.Comments != 0 && !rt::Trim(text).empty())
      frame::WriteFileLine(error_, fileNumber_, ";" + text + kEnd);
  }

  // The report takes the label once; every file begins with it.
  void WriteTapeLabel(const DrillSettings& s, bool toReport) {
    const ProductIdentity& id = OutputSettings().product;
    const OutputCodeTables& t = CodeTables();
    const size_t unit = s.XYcunit == 1 ? 1 : 0;
    const std::string lines[] = {
        "NC OUTPUT FROM: " + id.SysName + " (VER. " + id.Ver + " REV. " + id.Rev + ")   ",
        "BOARD " + frame::Design().databaseName + "    ",
        DrillRun().MainHead + "   ",
        DrillRun().secondHeader + "   ",
        t.outputCodeName[0] + "  " + t.unitName[unit] + "  ",
        "FORMAT" + rt::Str(s.XYFormB) + "." + rt::Str(s.XYFormA) + " " +
            t.zeroOmissionName[s.OMZeros == 1 ? 1 : 0] + "  ",
    };
    if (toReport) {
      for (const std::string& l : lines) DrillRun().reportText += l + kEnd;
      DrillRun().reportText += kEnd;
    }
    if (s.Comments == 0) return;
    ShowDrillAction(frame::GetMessageText("Outputing Tape Label", "15329"));
    for (const std::string& l : lines) Comment(l, false);
  }

  void WritePatch(const DrillSettings& s, int32_t p) {
    const NcDrillDatabase& db = DrillDatabase();
    const OutputCodeTables& t = CodeTables();
    const auto pi = static_cast<size_t>(p);
    const int32_t count = db.ToolCount(p);
    const int32_t toolUnit = ToolUnit(s);
    const int32_t otherUnit = 1 - toolUnit;
    const int32_t copies = StepRepeat().copiesX * StepRepeat().copiesY;
    const int32_t magazine = MagazineSize(s);

    Comment("PATCH-" + rt::Str(p) + "  " + DrillRun().PatchHead[pi] + "  ");
    Comment("TOOLS USED (" + t.toolUnitName[static_cast<size_t>(toolUnit)] + " / " +
            t.toolUnitName[static_cast<size_t>(otherUnit)] + ")  ");
    // Each tool by the number the program calls it with; a full magazine
    // still ends its run of tools with a STOP line.
    int32_t k = 1;
    for (int32_t j = 1; j <= count; ++j) {
      if (k > magazine) {
        Comment("STOP ");
        k = 1;
      }
      const int32_t d = db.ToolDiameter[pi][static_cast<size_t>(j)];
      Comment(TwoDigitToolCode(j) + "-" + ToolDiameterText(d, toolUnit) + " / " +
              ToolDiameterText(d, otherUnit) + " (" + rt::Str(db.DrilledHoles(p, j, copies)) + ")   ");
      ++k;
    }
    Comment("STOP ");
    DrillRun().reportText += kEnd;

    const int32_t xyUnit = s.XYcunit == 1 ? 1 : 0;
    Line("FMAT,2");
    Line(t.unitName[static_cast<size_t>(xyUnit)] + "," + t.drillZeroCode[s.OMZeros == 1 ? 1 : 0]);
    for (int32_t j = 1; j <= count; ++j)
      Line(TwoDigitToolCode(j) + "C" + ToolDiameterText(db.ToolDiameter[pi][static_cast<size_t>(j)], xyUnit));
    Line("%");
    Line(t.drillUnitCode[static_cast<size_t>(xyUnit)]);
    Line("G90");
    // The program calls each tool by its number in the table above: a
    // reader ends the program at "M00" and would take a magazine position
    // called again for the table's first tools, so the magazine's reloads
    // stay in the comments and the report.
    for (int32_t j = 1; j <= count && error_ == 0; ++j) {
      Line(TwoDigitToolCode(j));
      const int32_t d = db.ToolDiameter[pi][static_cast<size_t>(j)];
      DrillHoles(p, d, 1, 1, 1);
      for (int32_t c = 1; c <= StepRepeat().copiesX; ++c)
        for (int32_t r = 1; r <= StepRepeat().copiesY; ++r) DrillHoles(p, d, 0, c, r);
    }
    Line("M30");
    Line("\tM00");
  }

  void DrillHoles(int32_t p, int32_t d, int32_t once, int32_t column, int32_t row) {
    const std::vector<DrillHoleRecord>& holes = DrillDatabase().holes;
    for (size_t i = 1; i < holes.size() && error_ == 0; ++i) {
      if (DrillCancelled()) {
        error_ = 1;
        return;
      }
      const DrillHoleRecord& h = holes[i];
      if (h.Patch != p || h.Diameter != d || h.OncePerFilm != once) continue;
      int32_t x = h.X, y = h.Y;
      std::string text;
      if (rt::Try([&] { TransformOutputPoint(column, row, x, y, 0); }) != 0) {
        ShowPostMessage(1, "");
        error_ = 1;
        return;
      }
      FormatCoordinateXY(error_, text, x, y);
      Line(text);
    }
  }

  int32_t& error_;
  const NcDrillOutputFiles& files_;
  int16_t fileNumber_;  // the file of the patch being written
};

}  // namespace

std::string PatchFilePath(const std::string& ncPath, int32_t patch) {
  const size_t dot = ExtensionStart(ncPath);
  return ncPath.substr(0, dot) + "_P" + rt::CStr(patch) + ncPath.substr(dot);
}

std::vector<std::string> PatchFilesNotWritten(const std::string& ncPath) {
  const std::vector<int32_t> patches = PatchesWithTools();
  std::vector<std::string> paths;
  for (int32_t p = 1; p < kPatchCount; ++p)
    if (std::find(patches.begin() + (patches.empty() ? 0 : 1), patches.end(), p) == patches.end())
      paths.push_back(PatchFilePath(ncPath, p));
  return paths;
}

std::string TwoDigitToolCode(int32_t n) { return "T" + rt::Right("00" + rt::CStr(n), 2); }

void WriteNcDrillFile(int32_t& error, const NcDrillOutputFiles& files) {
  error = 0;
  NcWriter(error, files).Write();
}

}  // namespace layps
