#include "post/gerber/line_writer.h"

#include <cmath>

#include "frame/design_attach.h"
#include "frame/file_routines.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/dialogs/postdvia.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/win32/screen.h"
#include "post/gerber/run_state.h"
#include "post/services/artworks.h"
#include "post/services/file_helpers.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/text_helpers.h"

namespace layps {

namespace {

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

// Names go into "G04" comments, which end at the first "*" and at the line
// end; a "%" would open a parameter block. Stars and percent signs are
// taken out, control bytes become blanks.
std::string CommentSafe(const std::string& text) {
  std::string out;
  for (char c : OneLine(text))
    if (c != '*' && c != '%') out += c;
  return out;
}

std::string TwoDigits(int32_t n) {
  std::string s = rt::CStr(std::abs(n));
  return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

// A length in the Gerber output unit, as the unit's number format gives it.
std::string UnitText(double units) {
  const int32_t unit = OutputSettings().gerber.XYcunit == 1 ? 1 : 0;
  const double v = units / 100000.0 * UnitConstants().unitFactor[unit];
  return rt::Trim(frame::ReplaceCommaByPoint(rt::Format(v, frame::Formats().unitFormat[unit])));
}

void Write(int32_t& stop, std::string text) { WriteGerberLine(stop, text); }

}  // namespace

OutputFileSet& GerberRunFiles() {
  // Never destroyed: files left open at exit belong to a table already gone.
  static auto* files = new OutputFileSet;
  return *files;
}

std::string NameBase6() { return SafeFileName(rt::Left(GerberNames().nameBase + "------", 6)); }

void NormaliseGerberNames() {
  GerberOutputNames& n = GerberNames();
  if (n.nameBase.empty()) n.nameBase = frame::Design().databaseName;
  n.nameBase = NameBase6() + "xx";
  if (n.outputDirectory.empty()) n.outputDirectory = frame::Settings().jobDir;
}

int32_t TemplateViaSandwich() {
  return OutputSettings().drill.BurdVia != 0 ? layed::SandwichMap().chosen : 0;
}

void MakeGerberFileName(int32_t kindOrArtwork, int32_t layerOffset, std::string& name) {
  const std::string base = NameBase6();
  switch (kindOrArtwork) {
    case -1:
      if (OutputSettings().drill.BurdVia != 0) {
        name = base + "TM.G" + TwoDigits(TemplateViaSandwich());
      } else {
        name = base + "TM.GBR";
      }
      return;
    case -2: name = base + "90.GBR"; return;
    case -29: name = base + "91.GBR"; return;
    default: break;
  }
  int32_t offset = layerOffset;
  if (OutputSettings().gerber.OutFormat == 1 && OutputSettings().gerber.PosNegSingle != 0) offset = 0;
  const auto& list = Artworks();
  const int32_t layer =
      kindOrArtwork >= 1 && kindOrArtwork < static_cast<int32_t>(list.size()) ? list[kindOrArtwork].layer : 0;
  name = base + TwoDigits(layer + offset) + ".GBR";
}

void WriteGerberLine(int32_t& stop, std::string& text) {
  stop = 0;
  if (CancelRequested()) {
    stop = 1;
    return;
  }
  rt::DoEvents();
  if (CancelRequested()) {
    stop = 1;
    return;
  }
  const size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) return;
  text = rt::UCase(text);
  // Blanks are allowed in comments only; the padding of a select ("D10* ")
  // would start the next block with one.
  std::string& line = GerberRun().line;
  line.assign(text, 0, last + 1);
  line += "\r\n";
  frame::WriteFileLine(stop, GerberRun().outputFile, line);
}

void WriteGerberHeader(int32_t& stop, int32_t kind, int32_t negative, int32_t plane) {
  const GerberSettings& g = OutputSettings().gerber;
  const ProductIdentity& p = OutputSettings().product;
  const GerberRunState& run = GerberRun();
  Write(stop, "G04 GERBER ASCII OUTPUT FROM: " + CommentSafe(p.SysName) + " (VER. " + CommentSafe(p.Ver) +
                  " REV. " + CommentSafe(p.Rev) + ")*");
  if (stop != 0) return;
  Write(stop, g.OutFormat == 1 ? "G04 GERBER FORMAT: RX-274-X*" : "G04 GERBER FORMAT: RX-274-D*");
  if (stop != 0) return;
  Write(stop, "G04 Board: " + CommentSafe(frame::Design().databaseName) + "*");
  if (stop != 0) return;
  std::string suffix;
  switch (kind) {
    case 1: {
      std::string polarity;
      if (g.OutFormat == 1 && plane != 0 && g.PosNegSingle != 0) {
        polarity = "Positive superimposed on Negative";
        suffix = "NEGPOS";
      } else if (negative == 0) {
        polarity = " Positive";
        suffix = "POS";
      } else {
        polarity = " Negative";
        suffix = "NEG";
      }
      Write(stop, "G04 Artwork of " + CommentSafe(RemoveFirstStar(run.caption)) + polarity + "*");
      break;
    }
    case 2: Write(stop, "G04 NC Drill Template*"); break;
    default: Write(stop, "G04 Mechanical Plot: *"); break;
  }
  if (stop != 0 || g.OutFormat != 1) return;
  const std::string digits = rt::CStr(g.XYFormB) + rt::CStr(g.XYFormA);
  std::string offsetA = "0", offsetB = "0";
  if (kind == 1 && g.StepCmdEmbeded != 0) {
    offsetA = UnitText(StepRepeat().offsetXUnits);
    offsetB = UnitText(StepRepeat().offsetYUnits);
  }
  // No image justification block: readers take "%IJA0B0*%" as lower-left
  // justification and move each image to its own bounding box. The
  // coordinates carry the film scale already; readers multiply them by the
  // scale block's factors, so a scale there would apply twice.
  const std::string blocks[] = {
      "%ASAXBY*%",
      std::string("%FS") + (g.OMZeros == 1 ? "LA" : "TA") + "X" + digits + "Y" + digits + "*%",
      "%MIA0B0*%",
      std::string("%MO") + (g.XYcunit == 1 ? "MM" : "IN") + "*%",
      "%OFA" + offsetA + "B" + offsetB + "*%",
      "%SFA1B1*%",
      "%IN" + rt::UCase(run.layerTag) + (kind == 1 ? suffix : "") + "*%",
      "%IOA0B0*%",
      std::string("%IP") + ((plane != 0 && g.PosNegSingle != 0) || negative == 0 ? "POS" : "NEG") + "*%",
      "%IR0*%"};
  for (const std::string& b : blocks) {
    Write(stop, b);
    if (stop != 0) return;
  }
}

void WriteLayerStart(int32_t& stop, const std::string& name, int32_t polarity) {
  const std::string letter = polarity == 0 ? "D" : "C";
  Write(stop, "%LNL" + name + letter + "*%");
  if (stop == 0) Write(stop, "%LP" + letter + "*%");
}

void WriteStepAndRepeat(int32_t& stop) {
  stop = 0;
  const StepAndRepeat& s = StepRepeat();
  if ((s.copiesX <= 1 && s.copiesY <= 1) || OutputSettings().gerber.StepCmdEmbeded == 0) return;
  const layed::BoardFacts& b = layed::Board();
  // The copies lie on the film as far apart as the scaled coordinates of
  // copies written out one by one.
  const double scale = OutputSettings().gerber.XYScale;
  const std::string i = UnitText((static_cast<double>(s.stepXUnits) + b.boardWidth) * scale);
  const std::string j = UnitText((static_cast<double>(s.stepYUnits) + b.boardHeight) * scale);
  Write(stop, "%SRX" + rt::CStr(s.copiesX) + "Y" + rt::CStr(s.copiesY) + "I" + i + "J" + j + "*%");
  if (stop == 0) {
    GerberRun().stepsAcross = 1;
    GerberRun().stepsUp = 1;
  }
}

void OpenGerberOutputFile(int32_t& stop) {
  stop = 0;
  GerberRunState& run = GerberRun();
  ShowGerberAction(M("Opening Output Channel", "15315"));
  if (OutputSettings().gerber.Overwrt == 0) {
    int32_t answer = 0;
    ConfirmOverwrite(answer, rt::FreeFile(), run.outputPath);
    if (answer != 0) {
      stop = 1;
      return;
    }
  }
  frame::CurrentFileName() = run.outputPath;
  GerberRunFiles().Open(stop, run.outputFile, run.outputPath);
  if (stop == 0) run.fileOpen = 1;
}

void WriteGerberFileEnd(int32_t& stop) { Write(stop, "M02*"); }

}  // namespace layps
