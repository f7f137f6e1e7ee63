/*
 * Computes where everything on the drill template lies and makes the symbols it is drawn with. The
 * functions share g_template: ComputeTemplateGeometry must come first, because copy shifts, panel
 * points and the legend all start from its left and bottom edges. PrepareToolSymbols then measures
 * the symbols, whose largest size sets the legend's columns and rows. LayOutDrillLegend in turn
 * sets the legend's right and bottom edges, which TemplateFilmExtent reads.
 */
#include "post/drill/drill_template.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "frame/design_attach.h"
#include "frame/geometry.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/libraries.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/excellon_writer.h"
#include "post/drill/target_holes.h"
#include "post/services/display_tables.h"
#include "post/services/layout_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/picking.h"

namespace layps {

namespace {

constexpr int32_t kTemplateGap = 254000;  // legend beside the template, line and row spacing
// The trace number under which the board outline's vertices are read.
constexpr int32_t kOutline = -1;
constexpr int32_t kTargetReach = 450000;
// A patch symbol made in place of a missing one: a circle whose radius
// grows with the patch number, so that the holes of two patches drilled
// with tools of one number are told apart on the drawing and in the legend.
constexpr int32_t kCopyToolRadius = 76200;
// From 76200 for patch 0 up to 76200 + 7 * 38100 = 342900 for patch 7.
constexpr int32_t kCopyToolRadiusStep = 38100;

TemplateViewSettings g_template;
// The tool and patch symbols this window put into the design; only these go
// again when it unloads (the design's own stay).
std::set<int32_t> g_madeSymbols;

// Coordinates are summed in double and converted here at the end, so intermediate sums cannot
// overflow 32 bits.
int32_t L(double v) { return rt::ClampLng(v); }
// A copy count of 0 or less means one copy, which also keeps the number of gaps, n - 1, from going
// negative.
int32_t Copies(int32_t n) { return std::max(1, n); }

// Tool 3 gives "3@TO" and patch 3 "3@PT". The patch is not part of a tool symbol's name, so tools
// of the same number in several patches share one symbol.
std::string ToolSymbolName(int32_t kind, int32_t number) {
  return std::to_string(number) + (kind != 0 ? "@PT" : "@TO");
}

std::string ToolLibraryPath() {
  std::string dir = frame::Settings().libDir;
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir + "@TOOLS.PACKAGE";
}

using CopyShift = TemplateCopyShift;

// Subtracting the frame's corner puts the board's lower-left at the copy's place. With a frame at
// x 1000, width 8000, step 2000, two columns and no offset or margins, the template runs from
// -9000 to 9000; column 1 gets dx -10000 and column 2 dx 0, so the boards start at -9000 and 1000.
// The step is the gap between boards, not their pitch.
CopyShift ShiftOfCopy(int32_t i, int32_t j, const FilmMargins& m) {
  const layed::BoardFacts& b = layed::Board();
  const StepAndRepeat& s = StepRepeat();
  const TemplateViewSettings& t = g_template;
  return {L(double(t.left) + s.offsetXUnits + double(i - 1) * (double(b.boardWidth) + s.stepXUnits) -
            b.boardFrame[0] + m.left),
          L(double(t.bottom) + s.offsetYUnits + double(j - 1) * (double(b.boardHeight) + s.stepYUnits) -
            b.boardFrame[1] + m.bottom)};
}

// A panel point (the frame's lower-left corner at x1, y1) on the template,
// moved by the output offset with the boards, as the drill program and the
// films move it.
TemplateTarget PanelPoint(double x, double y, const FilmMargins& m) {
  const layed::BoardFacts& b = layed::Board();
  const StepAndRepeat& s = StepRepeat();
  return {L(x - b.boardFrame[0] + g_template.left + s.offsetXUnits + m.left),
          L(y - b.boardFrame[1] + g_template.bottom + s.offsetYUnits + m.bottom)};
}

void AddItem(int32_t& error, const ItemRecord& r) {
  int32_t index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, kTemplateOutlineSymbol, r, "", index);
}

// Walks the outline records with p as the start of the current segment. A plain record q is the
// end of a straight segment; an arc record q holds the centre relative to p, and the record after
// it is the arc's end. So k advances by 1 for a line and by 2 for an arc.
void AddOutlineCopy(int32_t& error, const ItemRecord& base, const CopyShift& d, bool whole) {
  TraceVertexRecord p, q, n;
  int32_t k = 1;
  if (T_ReadRecord(kOutline, k, p) == 0) return;
  while (error == 0 && T_ReadRecord(kOutline, k + 1, q) != 0) {
    ItemRecord r = base;
    if (q.IsArc()) {
      if (T_ReadRecord(kOutline, k + 2, n) == 0) break;
      const double cx = double(p.x) + q.CentreDx(), cy = double(p.y) + q.CentreDy();
      // An arc without a centre offset adds no item, but the walk still moves on past it.
      if (q.CentreDx() != 0 || q.CentreDy() != 0) {
        const bool clockwise = (q.flags & KRN_REC_CLOCKWISE) != 0;
        // The item holds a start angle and a counterclockwise sweep, so a clockwise arc is entered
        // from its end back to its start.
        const TraceVertexRecord& a = clockwise ? p : n;
        const TraceVertexRecord& b = clockwise ? n : p;
        const double startAngle = frame::GetVectorAngle(b.x - cx, b.y - cy);
        double sweep = frame::GetVectorAngle(a.x - cx, a.y - cy) - startAngle;
        // An arc passing through angle 0 gives a negative difference: from 350 to 10 degrees is
        // -340, which becomes 20.
        if (sweep < 0) sweep += 360;
        r.kind = 5;
        r.x = L(cx + d.dx);
        r.y = L(cy + d.dy);
        r.shape1 = q.Radius();
        r.shape2 = G_AngleAdj(L(startAngle * 1000));
        r.shape3 = G_AngleAdj(L(sweep * 1000));
        AddItem(error, r);
      }
      p = n;
      k += 2;
      continue;
    }
    r.kind = 1;
    if (whole) {
      r.x = L(double(p.x) + d.dx);
      r.y = L(double(p.y) + d.dy);
      // A line item holds its start point and the vector to its other end, not a second point.
      r.shape1 = L(double(q.x) - p.x);
      r.shape2 = L(double(q.y) - p.y);
      AddItem(error, r);
    } else {
      // One mark starts at each end and points inwards, hence the reversed sign at q: a segment
      // 300000 long to the right gets the vectors 100000 at p and -100000 at q.
      const auto m = CornerMarkVector(p.x, p.y, q.x, q.y);
      for (const auto& [from, sign] : {std::pair{&p, 1}, std::pair{&q, -1}}) {
        if (error != 0) break;
        r.x = L(double(from->x) + d.dx);
        r.y = L(double(from->y) + d.dy);
        r.shape1 = sign * m[0];
        r.shape2 = sign * m[1];
        AddItem(error, r);
      }
    }
    p = q;
    ++k;
  }
}

// Right-aligned text that is too long is kept whole, so that no digits of a number are lost;
// left-aligned text is cut to n.
std::string Padded(const std::string& text, size_t n, bool right) {
  if (text.size() >= n) return right ? text : text.substr(0, n);
  const std::string blanks(n - text.size(), ' ');
  return right ? blanks + text : text + blanks;
}

// The blank takes the place of a minus sign, so that columns line up.
std::string Signed(int64_t v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }

void DeleteMadeSymbols() {
  for (const int32_t id : g_madeSymbols) OM_Delete(DB_SymbMap(), id);
  g_madeSymbols.clear();
}

}  // namespace

TemplateViewSettings& TemplateView() { return g_template; }

// Left and bottom come straight from GetCamExtrasExtent; right and top are how far the returned
// extent passes the panel, so an extent ending at 12500 on a panel ending at 10000 gives 2500.
FilmMargins TemplateFilmMargins() {
  layed::UpdateBoardFrame();
  const StepPanel f = StepCopyPanel();
  Extent e;
  FilmMargins m;
  GetCamExtrasExtent(e, m.left, m.bottom, CamExtras().record, f.w, f.h, f.xmin, f.ymin, f.xmax, f.ymax);
  m.right = L(double(e.xmax) - f.xmax);
  m.top = L(double(e.ymax) - f.ymax);
  return m;
}

void ComputeTemplateGeometry() {
  // The sums below read the offsets in units, so the conversion has to come first.
  ConvertOffsetsToUnits();
  const FilmMargins m = TemplateFilmMargins();
  const layed::BoardFacts& b = layed::Board();
  const StepAndRepeat& s = StepRepeat();
  const double nx = Copies(s.copiesX), ny = Copies(s.copiesY);
  TemplateViewSettings& t = g_template;
  // n copies have n - 1 gaps: three boards of 8000 with a step of 2000 make 28000, before offset
  // and margins.
  t.width = L(s.offsetXUnits + nx * b.boardWidth + (nx - 1) * s.stepXUnits + m.left + m.right);
  t.height = L(s.offsetYUnits + ny * b.boardHeight + (ny - 1) * s.stepYUnits + m.bottom + m.top);
  // Centres the template on the origin: a width of 28000 gives left -14000.
  t.left = L(-t.width / 2.0);
  t.bottom = L(-t.height / 2.0);
  t.legendLeft = L(double(t.left) + t.width + kTemplateGap);
  t.legendTop = L(double(t.bottom) + t.height);
}

// The maxima only grow here, so PrepareToolSymbols sets them to 0 before a new tool table. A
// symbol without items leaves them as they are.
void MeasureToolSymbol(int32_t symbolId) {
  int32_t frame[4] = {};
  if (S_FrameSymbolItems(symbolId, 0, frame) <= 0) return;
  g_template.symbolWidth = std::max(g_template.symbolWidth, L(double(frame[2]) - frame[0]));
  g_template.symbolHeight = std::max(g_template.symbolHeight, L(double(frame[3]) - frame[1]));
}

void MakeToolSymbol(int32_t mode, int32_t kind, int32_t number, int32_t size, int32_t& symbolId) {
  const std::string name = ToolSymbolName(kind, number);
  int32_t error = 1;
  FindSymbolByNameMask(error, 1, symbolId, name);
  if (mode == 1) {
    // A symbol that is not in g_madeSymbols belongs to the design and is left alone, though
    // symbolId comes back as 0 either way.
    if (error == 0 && g_madeSymbols.erase(symbolId) != 0) OM_Delete(DB_SymbMap(), symbolId);
    symbolId = 0;
    return;
  }
  // The design's own symbol is used as it stands and not entered in g_madeSymbols, so it outlives
  // the window.
  if (error == 0) return;
  symbolId = 0;
  layed::LoadSymbolFromLibrary(error, symbolId, ToolLibraryPath(), name);
  if (error == 0) {
    g_madeSymbols.insert(symbolId);
    return;
  }
  symbolId = S_CreateSymbol(0, name.c_str());
  if (symbolId == 0) return;
  ItemRecord circle;
  circle.kind = 4;
  circle.status = 1;
  circle.layerByte = static_cast<uint8_t>(Colours().item);
  circle.width = 1;
  // A patch's size is already a radius, while a tool's is its diameter: 1000 gives a circle of
  // radius 500.
  circle.shape1 = kind != 0 ? size : L(size / 2.0);
  int32_t index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbolId, circle, "", index);
  // An empty symbol left behind would be found by its name next time and taken for a finished one.
  if (error != 0) {
    OM_Delete(DB_SymbMap(), symbolId);
    symbolId = 0;
    return;
  }
  g_madeSymbols.insert(symbolId);
}

void PrepareToolSymbols(int32_t mode) {
  g_template.symbolWidth = 0;
  g_template.symbolHeight = 0;
  // A circle made for an earlier drill run has the size its tool number had
  // then: what this window made is made again for the present tool table.
  if (mode == 0) DeleteMadeSymbols();
  const NcDrillDatabase& db = DrillDatabase();
  // Mode 1 stops after the deletion; mode 0 goes on to measure and recolour the symbol, unless
  // none could be made.
  auto make = [mode](int32_t kind, int32_t number, int32_t size) {
    int32_t id = 0;
    MakeToolSymbol(mode, kind, number, size, id);
    if (mode != 0 || id == 0) return;
    MeasureToolSymbol(id);
    RecolourSymbolItems(id);
  };
  // As patches share tool symbols, a circle made for tool 1 has the diameter of tool 1 in the
  // first patch that has tools; later patches find it by name.
  for (int32_t p = 0; p < kPatchCount; ++p) {
    const int32_t n = db.ToolCount(p);
    if (n <= 0) continue;
    make(1, p, kCopyToolRadius + p * kCopyToolRadiusStep);
    for (int32_t t = 1; t <= n; ++t)
      make(0, t, db.ToolDiameter[static_cast<size_t>(p)][static_cast<size_t>(t)]);
  }
}

void DeleteTemplateSymbols() {
  DeleteMadeSymbols();
  if (S_Symbol(kTemplateOutlineSymbol) != 0) OM_Delete(DB_SymbMap(), kTemplateOutlineSymbol);
}

// Replaces any earlier outline symbol. ComputeTemplateGeometry must have run for the present
// settings, as the copy shifts start from the template's left and bottom edges.
void BuildTemplateOutlineSymbol(int32_t& error) {
  error = 0;
  layed::UpdateBoardFrame();
  if (S_Symbol(kTemplateOutlineSymbol) != 0) OM_Delete(DB_SymbMap(), kTemplateOutlineSymbol);
  // The number matters, not just success: AddItem puts the items into this fixed symbol.
  if (S_CreateSymbol(kTemplateOutlineSymbol, "") != kTemplateOutlineSymbol) {
    error = 1;
    return;
  }
  O_Mask(S_Symbol(kTemplateOutlineSymbol), 2, 2);
  ItemRecord base;
  base.status = 1;
  base.layerByte = static_cast<uint8_t>(Colours().item);
  TraceVertexRecord first;
  // All items take the line width of the first outline vertex. Without an outline the symbol stays
  // empty and no error is set.
  if (T_ReadRecord(kOutline, 1, first) != 0) base.width = first.width;
  const bool whole = g_template.fullBoardOutline != 0;
  for (const CopyShift& shift : TemplateCopyShifts())
    if (error == 0) AddOutlineCopy(error, base, shift, whole);
}

// Gives at least one shift. Two by two copies come in the order (1,1), (1,2), (2,1), (2,2), column
// first.
std::vector<TemplateCopyShift> TemplateCopyShifts() {
  const FilmMargins m = TemplateFilmMargins();
  const StepAndRepeat& s = StepRepeat();
  std::vector<TemplateCopyShift> shifts;
  for (int32_t i = 1; i <= Copies(s.copiesX); ++i)
    for (int32_t j = 1; j <= Copies(s.copiesY); ++j) shifts.push_back(ShiftOfCopy(i, j, m));
  return shifts;
}

// The legend's right and bottom edges are those of the last LayOutDrillLegend call, so the legend
// must be laid out before its extent is used.
TemplateExtent TemplateFilmExtent(int32_t notesSymbol) {
  const TemplateViewSettings& t = g_template;
  if (t.holesShown == 0) return {t.legendLeft, t.legendBottom, t.legendRight, t.legendTop};
  TemplateExtent e{t.left, t.bottom, L(double(t.left) + t.width), L(double(t.bottom) + t.height)};
  auto widen = [&e](int32_t left, int32_t bottom, int32_t right, int32_t top) {
    e = {std::min(e.left, left), std::min(e.bottom, bottom), std::max(e.right, right), std::max(e.top, top)};
  };
  int32_t frame[4] = {};
  if (notesSymbol != 0 && S_Symbol(notesSymbol) != 0 && S_FrameSymbolItems(notesSymbol, 1, frame) > 0)
    widen(frame[0], frame[1], frame[2], frame[3]);
  if (t.legendShown != 0) widen(t.legendLeft, t.legendBottom, t.legendRight, t.legendTop);
  return e;
}

std::vector<TemplateTarget> TemplateTargets() {
  const FilmMargins m = TemplateFilmMargins();
  const StepPanel f = StepCopyPanel();
  const CamExtrasRecord& r = CamExtras().record;
  // a is measured inwards from the left or right panel edge, b outwards from the top or bottom
  // one. With AreaGap 100000 and no shifts they are 350000 and 550000. Positive shifts thus move
  // the targets mirror-wise, not all in one direction.
  const double a = double(kTargetReach) - r.AreaGap + r.AlignShiftX;
  const double b = double(r.AreaGap) + kTargetReach + r.AlignShiftY;
  const std::pair<double, double> corners[] = {
      {f.xmin + a, f.ymax + b}, {f.xmin + a, f.ymin - b}, {f.xmax - a, f.ymax + b}, {f.xmax - a, f.ymin - b}};
  std::vector<TemplateTarget> targets;
  layed::UpdateBoardFrame();
  // Bits 0 to 3 stand for top left, bottom left, top right and bottom right, in the order of
  // `corners`.
  for (int32_t bit = 0; bit < 4; ++bit)
    if ((r.AlignTargetFlags & (1 << bit)) != 0)
      targets.push_back(PanelPoint(corners[bit].first, corners[bit].second, m));
  return targets;
}

std::vector<TemplateMark> TemplateHoleMarks() {
  const FilmMargins m = TemplateFilmMargins();
  layed::UpdateBoardFrame();
  const NcDrillDatabase& db = DrillDatabase();
  const std::vector<TemplateCopyShift> shifts = TemplateCopyShifts();
  std::vector<TemplateMark> marks;
  for (int32_t p = 0; p < kPatchCount; ++p) {
    for (int32_t t = 1; t <= db.ToolCount(p); ++t) {
      const int32_t d = db.ToolDiameter[static_cast<size_t>(p)][static_cast<size_t>(t)];
      // Hole records carry no tool number, so a hole belongs to a tool by its patch and diameter;
      // the tool table must therefore match the hole list.
      auto takes = [&](const DrillHoleRecord& h, bool once) {
        return h.Patch == p && h.Diameter == d && (h.OncePerFilm != 0) == once;
      };
      for (size_t k = 1; k < db.holes.size(); ++k) {
        const DrillHoleRecord& h = db.holes[k];
        if (!takes(h, true)) continue;
        // A once-per-film hole is given in panel coordinates and gets one mark, without a copy's
        // step.
        const TemplateTarget q = PanelPoint(h.X, h.Y, m);
        marks.push_back({p, t, d, q.x, q.y, true});
      }
      // Ten board holes of a tool on a panel of two by two copies give 40 marks, copy after copy,
      // each copy in the order of the hole list.
      for (const CopyShift& shift : shifts) {
        for (size_t k = 1; k < db.holes.size(); ++k) {
          const DrillHoleRecord& h = db.holes[k];
          if (takes(h, false))
            marks.push_back({p, t, d, L(double(h.X) + shift.dx), L(double(h.Y) + shift.dy)});
        }
      }
    }
  }
  return marks;
}

LegendTextStyle CurrentLegendTextStyle() {
  // The styles used are entries 16 to 31 of the table; a size beyond 15 is held at 31.
  const size_t n = static_cast<size_t>(16 + std::clamp(CurrentTextSize(), 0, 15));
  const frame::TextSizeEntry& e = frame::Tables().textSizeTable[n];
  return {e.A, e.B, e.C};
}

// Lays the legend out from the top down: the board block first, then one column for each patch
// with tools, side by side. x and y are a running position that `next` lowers, and the pieces are
// collected in drawing order. Needs the geometry and the measured symbols, and writes the legend's
// right and bottom edges back to g_template.
std::vector<LegendPiece> LayOutDrillLegend() {
  TemplateViewSettings& t = g_template;
  const FilmMargins m = TemplateFilmMargins();
  const layed::BoardFacts& b = layed::Board();
  const StepAndRepeat& s = StepRepeat();
  const DrillSettings& drill = OutputSettings().drill;
  const NcDrillDatabase& db = DrillDatabase();
  const DrillRunState& run = DrillRun();
  const LegendTextStyle style = CurrentLegendTextStyle();
  auto chars = [&style](int32_t n) {
    int32_t size[2] = {};
    G_GetTextSize(style.sizeA, style.sizeB, n, size);
    return size[0];
  };
  int32_t lineSize[2] = {};
  G_GetTextSize(style.sizeA, style.sizeB, 10, lineSize);

  // The widest line of the board block or of a patch header widens every
  // column: nothing of the legend runs past its frame (a printout ends there).
  const std::string boardLine = "BOARD:   " + frame::Design().databaseName;
  // 23 characters is the width of a tool row, the least a column needs.
  size_t longest = std::max<size_t>({23, boardLine.size(), run.MainHead.size(), run.secondHeader.size()});
  for (int32_t p = 0; p < kPatchCount; ++p)
    if (db.ToolCount(p) > 0) longest = std::max(longest, run.PatchHead[static_cast<size_t>(p)].size());

  const bool metric = ToolUnit(drill) == 1;
  const std::string unit = metric ? " mm " : " inch ";
  const std::string pattern =
      "##0." + std::string(static_cast<size_t>(ToolDecimals(drill, metric ? 1 : 0)), '0');
  // With a point whatever the regional settings, as the tool sizes beside
  // them and the NC file.
  auto size = [&](double units) {
    // A millimetre is 100000 units, so 2540000 is 25.4 mm or 1 inch.
    return frame::ReplaceCommaByPoint(rt::Format(units / 100000.0 * (metric ? 1.0 : 1 / 25.4), pattern));
  };
  // With the blank put before it, 1 + 6 + 10 + 6 = 23 characters, the same columns as the tool
  // rows and the total. A change of one width has to be made in all three and in w23.
  const std::string heading =
      "TOOLS:" + Padded(std::string(1, char(20)) + "(" + unit + ")", 10, true) + " Count";

  // lp is the pitch of plain text lines. Rows with symbols use rp, which is larger only when the
  // tallest symbol exceeds lp: with text 150000 high lp is 404000, and a symbol of 500000 raises
  // rp to 754000.
  const int32_t lp = L(double(lineSize[1]) + kTemplateGap);
  const int32_t rp = t.symbolHeight > lp ? L(double(t.symbolHeight) + kTemplateGap) : lp;
  const int32_t sw = t.symbolWidth, sh = t.symbolHeight;
  // The 3 extra characters make up for the indent at which x starts.
  const int32_t lw = L(double(sw) + chars(static_cast<int32_t>(longest) + 3));
  const int32_t w10 = chars(10), w23 = chars(23);

  std::vector<LegendPiece> pieces;
  auto text = [&pieces](int32_t x, int32_t y, std::string line) {
    pieces.push_back({LegendPiece::kText, x, y, 0, 0, std::move(line)});
  };
  auto line = [&pieces](int32_t x1, int32_t y, int32_t x2) {
    pieces.push_back({LegendPiece::kLine, x1, y, x2, y, ""});
  };
  auto symbol = [&pieces, sw, sh](int32_t kind, int32_t number, int32_t x, int32_t y) {
    // Callers pass the lower-left corner of a cell as large as the largest symbol; the piece holds
    // the centre, so smaller symbols sit in the middle of it.
    pieces.push_back({LegendPiece::kSymbol, L(x + sw / 2.0), L(y + sh / 2.0), 0, 0, "", kind, number, sw});
  };

  const double nx = Copies(s.copiesX), ny = Copies(s.copiesY);
  int32_t x = L(double(t.legendLeft) + chars(3));
  int32_t y = L(double(t.legendTop) - lp);
  auto next = [&y](int32_t step) { y = L(double(y) - step); };
  text(x, y, boardLine);
  next(lp);
  for (const std::string* header : {&run.MainHead, &run.secondHeader}) {
    // An empty header takes no line, so the block moves up.
    if (header->empty()) continue;
    text(x, y, *header);
    next(lp);
  }
  text(x, y, "X-Size:  " + size(b.boardWidth) + unit);
  next(lp);
  text(x, y, "Y-Size:  " + size(b.boardHeight) + unit);
  if (nx != 1 || ny != 1) {
    next(lp);
    // These two figures are the numbers of copies, not the step distances.
    text(x, y, "X-Step:  " + Signed(int64_t(nx)));
    next(lp);
    text(x, y, "Y-Step:  " + Signed(int64_t(ny)));
  }
  next(lp);
  // The same sum as the template width in ComputeTemplateGeometry, and the height below likewise;
  // the two places must be changed together.
  text(x, y,
       "X-Panel: " +
           size(nx * b.boardWidth + s.offsetXUnits + (nx - 1) * s.stepXUnits + double(m.left) + m.right) +
           unit);
  next(lp);
  text(x, y,
       "Y-Panel: " +
           size(ny * b.boardHeight + s.offsetYUnits + (ny - 1) * s.stepYUnits + double(m.bottom) + m.top) +
           unit);
  next(kTemplateGap);
  line(x, y, L(double(x) + w23));
  next(lp);
  // Edges of the board block alone, which stand when no patch has tools.
  t.legendBottom = y;
  t.legendRight = L(double(t.legendLeft) + lw);

  // Every patch column starts again from this height.
  const int32_t y0 = L(double(y) - rp);
  const int32_t magazine = MagazineSize(drill);
  for (int32_t p = 0; p < kPatchCount; ++p) {
    const int32_t n = db.ToolCount(p);
    if (n <= 0) continue;
    y = y0;
    int64_t total = 0;
    text(x, y, "PATCH-" + Signed(p));
    symbol(1, p, L(double(x) + w10), y);
    next(rp);
    text(x, y, Padded(run.PatchHead[static_cast<size_t>(p)], 25, false));
    next(rp);
    const int32_t xs = L(double(x) + sw);
    text(xs, y, " " + heading);
    next(kTemplateGap);
    line(x, y, L(double(xs) + w23));
    for (int32_t tool = 1, k = 1; tool <= n; ++tool, ++k) {
      // k counts the tools since the last magazine change. With a magazine of 2 and five tools,
      // STOP comes before tools 3 and 5.
      if (k > magazine) {
        next(rp);
        text(xs, y, "  STOP");
        k = 1;
      }
      const std::string label = TwoDigitToolCode(tool);
      const int32_t count = db.DrilledHoles(p, tool, L(nx * ny));
      total += count;
      next(rp);
      // Both symbols share one centre, so the row shows the same combined mark as the holes.
      symbol(0, tool, x, y);
      symbol(1, p, x, y);
      text(xs, y,
           " " + Padded(label, 6, false) +
               Padded(ToolDiameterText(db.ToolDiameter[static_cast<size_t>(p)][static_cast<size_t>(tool)],
                                       metric ? 1 : 0),
                      10, true) +
               Padded(Signed(count), 6, true));
    }
    next(kTemplateGap);
    line(x, y, L(double(xs) + w23));
    next(rp);
    text(xs, y, " Total " + Padded("holes:", 10, false) + Padded(Signed(total), 6, true));
    x = L(double(x) + lw);
    t.legendRight = x;
    // Columns differ in length; the longest sets the bottom edge.
    t.legendBottom = std::min(t.legendBottom, y);
  }
  t.legendBottom = L(double(t.legendBottom) - kTemplateGap);
  // Added last, because the edges are final only after all columns.
  pieces.push_back({LegendPiece::kFrame, t.legendLeft, t.legendBottom, t.legendRight, t.legendTop, ""});
  return pieces;
}

}  // namespace layps
