// Copper pour areas of GND on both copper sides of a 50 x 40 mm board, in
// gerbv: drilled GND parts turned by 0, 90 and 30 degrees on either side,
// their two rectangular pads off the part's origin joined through their
// relief lines; SIG drilled and surface parts inside the pour and surface
// pads beside it whose clearance alone reaches in; a free via and a GND via
// at the end of a GND trace that leaves J4 on the solder side (that pad is
// then cut out there); SIG traces of two widths and gaps, one with an arc; a
// relieve square over J6's pin on the solder side and a relieve disc on the
// component side. Each film, as one file, as a negative and a positive file
// and as mirrored copies in a step-and-repeat block, is compared with the
// exact copper taken from the design's numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "frame/library.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/airgaps.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/heat_relief_items.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "tests/post/copper_model.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"
#include "tests/post/pour_area.h"
#include "tests/post/units_per_inch.h"

namespace layps {
namespace {

using testing::CopperModel;
using testing::Pt;
using testing::Shape;

constexpr int kDpi = 200;

// A part: rotation in 1/1000 degree, side 1 for the solder side, package 1
// drilled (two pins), 2 a surface pad.
struct Placed {
  const char* name;
  int32_t x, y, rotation, side, net = 1, package = 1;
};
const Placed kParts[] = {{"J1", 1000000, 1000000, 0, 0},           {"J2", 2500000, 1000000, 90000, 0},
                         {"J3", 4000000, 1000000, 30000, 0},       {"J4", 1000000, 2800000, 0, 1},
                         {"J5", 2500000, 2800000, 90000, 1},       {"J6", 4000000, 2800000, 30000, 1},
                         {"U1", 1000000, 1900000, 30000, 0, 2},    {"U2", 2500000, 1900000, 30000, 1, 2},
                         {"S1", 3500000, 1900000, 0, 0, 2, 2},     {"S2", 4300000, 1900000, 30000, 0, 2, 2},
                         {"S3", 3500000, 3400000, 90000, 1, 2, 2}, {"S4", 1700000, 3400000, 30000, 1, 2, 2},
                         {"S5", 3000000, 600000, 30000, 1, 1, 2},  {"S6", 1800000, 600000, 30000, 0, 1, 2},
                         {"S7", 4650000, 1850000, 0, 0, 2, 2},     {"S8", 4650000, 3700000, 0, 0, 2, 2},
                         {"S9", 4650000, 1850000, 0, 1, 2, 2}};

class PouredBothSides : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    testing::StartPlotting().PosNegSingle = -1;
    MakeOutline(0, 0, 5000000, 4000000);
    ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
    ASSERT_NE(N_CreateNet(2, 4, "SIG"), 0);
    stack_ = S_MakePadStack();
    S_ChangePadStackHole(stack_, 100000, 0);
    for (int32_t layer : {2, 29}) AddPad(stack_, Box(layer, kCx, kCy, kW, kH), 60000);
    int32_t error = 0, g = 80000;
    CreateHeatReliefPattern(error, stack_, kW, kH, kCx, kCy, 100000, g);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(S_CreateSymbol(1, "RECT"), 1);
    OM_Add(S_SymbolPadStackMap(1), stack_, 1);
    ASSERT_EQ(S_InsertEntry(1, 0, 0, 0), 1);
    S_ChangeEntryPA(1, 1, 1, 0, 0);
    ASSERT_EQ(S_InsertEntry(1, 1, kPin2, 0), 2);
    S_ChangeEntryPA(1, 2, 1, 0, 0);
    smd_ = S_MakePadStack();
    AddPad(smd_, Box(2, kSx, kSy, kSw, kSh), 50000);
    ASSERT_EQ(S_CreateSymbol(2, "SMD"), 2);
    OM_Add(S_SymbolPadStackMap(2), smd_, 1);
    ASSERT_EQ(S_InsertEntry(2, 0, 0, 0), 1);
    S_ChangeEntryPA(2, 1, 1, 0, 0);
    int32_t id = 1;
    for (const Placed& p : kParts) {
      ASSERT_NE(L_CreateComponent(id, p.name, 1 | (p.side ? KRN_COMP_SOLDER_SIDE : 0), 0, p.package, 0, p.x,
                                  p.y, p.rotation),
                0);
      ASSERT_NE(N_CreateNode(p.net, id, 0, 0, id, 1), 0);
      if (p.net == 1 && p.package == 1) {
        ASSERT_NE(N_CreateNode(1, 100 + id, 0, 0, id, 2), 0);
      }
      ++id;
    }
    // V1 free, V2 at the end of a GND trace from J4 on the solder side.
    const int32_t via = S_MakePadStack();
    S_ChangePadStackHole(via, 100000, 0);
    for (int32_t layer : {2, 29}) AddPad(via, Disc(layer, 0, 0, 150000), 50000);
    OM_Add(DB_PadStackMap(), via, 1);
    ASSERT_NE(V_CreateVia(1, 0, 1500000, 2300000, 1, KRN_VIA_THROUGH_MASK), 0);
    ASSERT_NE(V_CreateVia(2, 0, 600000, 2300000, 1, KRN_VIA_THROUGH_MASK), 0);
    ASSERT_NE(T_CreateTrace(1, 1, 1), 0);
    ASSERT_NE(T_InsertRecord(1, -1, KRN_REC_NODE, 4, 29, 100000), 0);
    T_ChangeRecordGap(1, 1, 80000);
    ASSERT_NE(T_InsertRecord(1, -1, KRN_REC_VIA, 2, 29, 100000), 0);
    // SIG: a wide trace on the solder side, a thin one with an arc on the
    // component side.
    ASSERT_NE(T_CreateTrace(2, 1, 2), 0);
    for (int32_t x : {300000, 4700000}) {
      ASSERT_NE(T_InsertRecord(2, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, 1500000), 29, 150000), 0);
    }
    T_ChangeRecordGap(2, 1, 100000);
    ASSERT_NE(T_CreateTrace(3, 1, 2), 0);
    for (int32_t x : {2900000, 3300000, 3700000}) {
      ASSERT_NE(T_InsertRecord(3, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, 2300000), 2, 100000), 0);
      if (x == 3300000) {
        ASSERT_NE(T_InsertArcRecord(3, -1, 0, 200000, 0, 200000), 0);
      }
    }
    T_ChangeRecordGap(3, 1, 60000);
    T_ChangeRecordGap(3, 2, 60000);
    OM_MaskAll(DB_TraceMap(), 1, 1);
    {
      const int32_t mask = SpecialSymbolId(SpecialSymbol::kAirgapMask);
      if (S_Symbol(mask) == 0) {
        ASSERT_EQ(S_CreateSymbol(mask, SpecialSymbolName(SpecialSymbol::kAirgapMask)), mask);
      }
      for (ItemRecord r : {Box(29, 4050000, 2850000, 300000, 300000), Disc(2, 1750000, 3350000, 150000)}) {
        r.status = 2;
        ASSERT_NE(OA_Add(S_SymbolItemArray(mask), I_MakeItem(r)), 0);
      }
    }
    pour_ = {{200000, 200000},   {200000, 3800000},  {4300000, 3800000},
             {4800000, 3300000}, {4800000, 2000000}, {4500000, 2000000},
             {4500000, 1700000}, {4800000, 1700000}, {4800000, 200000}};
    Artworks().assign(1, ArtworkRecord{});
    for (int32_t layer : {2, 29}) {
      testing::AddPourArea(1, layer, PourOutline());
      ArtworkRecord a = NewArtwork(layer, layer == 2 ? "Top" : "Bottom");
      a.copperPourAreas = -1;
      a.pmdPads = a.smdPads = a.viaPads = a.traceSegments = -1;
      a.boardOutline = a.graphicPrimitives = a.copperPlanes = a.texts = 0;
      a.referenceNetCount = 1;
      a.referenceNets[1] = {-1, -1, "GND"};
      Artworks().push_back(a);
    }
  }
  // Filled items on a layer: a rectangle of centre and sides, a circle of
  // centre and radius.
  static ItemRecord Box(int32_t layer, int32_t cx, int32_t cy, int32_t w, int32_t h) {
    ItemRecord r;
    r.kind = KRN_ITEM_RECTANGLE;
    r.style = KRN_ITEM_FILLED;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    r.x = cx - w / 2;
    r.y = cy - h / 2;
    r.shape1 = w;
    r.shape2 = h;
    return r;
  }
  static ItemRecord Disc(int32_t layer, int32_t x, int32_t y, int32_t radius) {
    ItemRecord r;
    r.kind = KRN_ITEM_CIRCLE;
    r.style = KRN_ITEM_FILLED;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    r.x = x;
    r.y = y;
    r.shape1 = radius;
    return r;
  }
  static void AddPad(int32_t stack, ItemRecord r, int32_t gap) {
    r.status = KRN_PAD_ITEM;
    r.gap = gap;
    ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(r)), 0);
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
  // The copper of a side: the pads, traces and vias on it, the pour less
  // the foreign copper grown by its gaps (those of the pads as given), the
  // relief lines and the relieve items; with a conductor gap, also the
  // surface parts' package conductor and its opening.
  CopperModel Model(int32_t layer, int32_t drilledGap = 60000, int32_t surfaceGap = 50000,
                    int32_t conductorGap = -1) const {
    CopperModel m;
    m.pour = pour_;
    for (const Placed& p : kParts) {
      const double t = p.rotation / 1000.0 * std::numbers::pi / 180;
      const auto place = [&](double x, double y) {
        const double u = x * std::cos(t) - y * std::sin(t), v = x * std::sin(t) + y * std::cos(t);
        return Pt{p.x + (p.side ? -u : u), p.y + v};
      };
      const auto rect = [&](double cx, double cy, double w, double h) {
        Shape pad{Shape::kPolygon};
        for (const Pt& d : {Pt{-1, -1}, Pt{1, -1}, Pt{1, 1}, Pt{-1, 1}})
          pad.corners.push_back(place(cx + d.x * w / 2, cy + d.y * h / 2));
        return pad;
      };
      if (p.package == 2) {
        if ((layer == 2) == (p.side == 0)) {
          m.copper.push_back(rect(kSx, kSy, kSw, kSh));
          if (p.net != 1) m.openings.push_back(rect(kSx, kSy, kSw + 2 * surfaceGap, kSh + 2 * surfaceGap));
          if (conductorGap >= 0) {
            m.copper.push_back(rect(kLx, kLy, kLw, kLh));
            m.openings.push_back(rect(kLx, kLy, kLw + 2 * conductorGap, kLh + 2 * conductorGap));
          }
        }
        continue;
      }
      for (int pin = 1; pin <= 2; ++pin) {
        const double ox = pin == 2 ? kPin2 : 0;
        m.copper.push_back(rect(ox + kCx, kCy, kW, kH));
        // A foreign pad, and J4's first pin where a GND trace leaves it, are
        // cut out with their gap; J6's first pin under the relieve square
        // has no relief.
        const bool solderPin1 = layer == 29 && pin == 1;
        if (p.net != 1 || (solderPin1 && std::string(p.name) == "J4")) {
          m.openings.push_back(rect(ox + kCx, kCy, kW + 2 * drilledGap, kH + 2 * drilledGap));
          continue;
        }
        if (solderPin1 && std::string(p.name) == "J6") continue;
        const int32_t items = S_PadStackItemArray(stack_);
        for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
          ItemRecord r;
          if (I_ReadItem(OA_Object(items, i), r) == 0 || r.status != 0) continue;
          EXPECT_EQ(r.kind, KRN_ITEM_LINE);
          m.openings.push_back({Shape::kStroke, place(ox + r.x, r.y),
                                place(ox + r.x + r.shape1, r.y + r.shape2), r.width / 2.0});
        }
      }
    }
    if (layer == 29) {
      m.openings.push_back({Shape::kBox, {4050000, 2850000}, {150000, 150000}});
      m.copper.push_back({Shape::kStroke, {300000, 1500000}, {4700000, 1500000}, 75000});
      m.openings.push_back({Shape::kStroke, {300000, 1500000}, {4700000, 1500000}, 175000});
      m.copper.push_back({Shape::kStroke, {1000000, 2800000}, {600000, 2300000}, 50000});
      m.openings.push_back({Shape::kStroke, {1000000, 2800000}, {600000, 2300000}, 130000});
    } else {
      m.openings.push_back({Shape::kDisc, {1750000, 3350000}, {}, 150000});
      m.copper.push_back({Shape::kStroke, {2900000, 2300000}, {3300000, 2300000}, 50000});
      m.openings.push_back({Shape::kStroke, {2900000, 2300000}, {3300000, 2300000}, 110000});
      Shape arc{Shape::kArc, {3500000, 2300000}, {}, 50000};
      arc.radius = 200000;
      arc.start = 180;
      arc.sweep = 180;
      m.copper.push_back(arc);
      arc.size = 110000;
      m.openings.push_back(arc);
    }
    m.copper.push_back({Shape::kDisc, {1500000, 2300000}, {}, 150000});
    m.openings.push_back({Shape::kDisc, {1500000, 2300000}, {}, 200000});
    m.copper.push_back({Shape::kDisc, {600000, 2300000}, {}, 150000});
    return m;
  }
  // The film of the layer as gerbv shows it (one file, or a negative and a
  // positive one; the board mirrored; copies across) against the model.
  void CheckFilm(int32_t layer, const CopperModel& model, bool oneFile, bool mirror, int32_t copies) const {
    const layed::BoardFacts& board = layed::Board();
    const std::string c = rt::testing::Fixture::DriveC();
    std::vector<std::string> files{c + (layer == 2 ? "/BOARD-02.GBR" : "/BOARD-29.GBR")};
    if (!oneFile) files.insert(files.begin(), c + (layer == 2 ? "/BOARD-52.GBR" : "/BOARD-79.GBR"));
    // A film point (inches) in a copy: its board point.
    const auto boardAt = [&](double x, double y) -> std::optional<Pt> {
      const double v = y * kUnitsPerInch;
      for (int32_t copy = 0; copy < copies; ++copy) {
        const double u = x * kUnitsPerInch - copy * (board.boardWidth + 400000.0);
        if (u < 0 || u > board.boardWidth || v < 0 || v > board.boardHeight) continue;
        return Pt{mirror ? board.boardFrame[2] - u : board.boardFrame[0] + u, board.boardFrame[1] + v};
      }
      return std::nullopt;
    };
    const std::optional<rt::gdi::Image> image = testing::GerbvPicture(
        files, kDpi, copies * 2.1, 1.6, rt::testing::Fixture::TempRoot() + "/both_sides.png");
    ASSERT_TRUE(image.has_value());
    const testing::PictureComparison r = testing::ComparePicture(
        *image, kDpi, [&](double x, double y) { return boardAt(x, y).has_value(); },
        [&](double x, double y) {
          const std::optional<Pt> p = boardAt(x, y);
          return p.has_value() && model.At(*p);
        });
    EXPECT_GT(r.lit, copies * 50000);
    EXPECT_EQ(r.bad, 0) << "pixels off by more than one pixel";
    // gerbv draws the shapes' 1 mil lines a pixel wide, so only the
    // regions tell a gap one pixel narrow.
    if (OutputSettings().gerber.Autofill != 0) {
      EXPECT_NEAR(r.shown, r.lit, r.compared / 625);
    }
  }
  // The GND pour's corners.
  std::vector<std::array<double, 2>> PourOutline() const {
    std::vector<std::array<double, 2>> outline;
    for (const Pt& p : pour_) outline.push_back({p.x, p.y});
    return outline;
  }
  // gerbv's picture of the inner film.
  static std::optional<rt::gdi::Image> InnerPicture() {
    return testing::GerbvPicture({rt::testing::Fixture::DriveC() + "/BOARD-15.GBR"}, kDpi, 2.1, 1.6,
                                 rt::testing::Fixture::TempRoot() + "/inner.png");
  }
  // Whether gerbv lights the inner film at a board point; empty when gerbv
  // gave no picture.
  static std::function<bool(double, double)> InnerFilm() {
    const std::optional<rt::gdi::Image> image = InnerPicture();
    if (!image) return {};
    return [image](double x, double y) {
      const uint32_t c = image->At(static_cast<int>(x / kUnitsPerInch * kDpi),
                                   image->height - 1 - static_cast<int>(y / kUnitsPerInch * kDpi));
      return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) > 3 * 128;
    };
  }
  static constexpr int32_t kInner = 15;
  // A SIG pour in the GND pour's notch.
  static inline const std::vector<std::array<double, 2>> kNotchPour{
      {4550000, 1750000}, {4750000, 1750000}, {4750000, 1950000}, {4550000, 1950000}};
  // The part airgaps of each film, as the airgap dialog sets them; the
  // artworks then also plot the package conductors.
  struct FilmGaps {
    int32_t layer, drilled, surface, conductors;
  };
  static constexpr FilmGaps kFilms[] = {{2, 30000, 20000, 25000}, {29, 100000, 80000, 90000}};
  static void SetPartAirgaps() {
    for (const FilmGaps& f : kFilms) {
      Airgaps() = AirgapSettings{};
      Airgaps().values[0] = -1;
      Airgaps().values[2] = f.drilled;
      Airgaps().values[3] = f.surface;
      Airgaps().values[4] = f.conductors;
      ArtworkRecord& a = Artworks()[f.layer == 2 ? 1 : 2];
      a.graphicPrimitives = -1;
      SetLayerObjectAirgaps(a, f.layer == 2 ? 1 : 2);
    }
    Airgaps() = AirgapSettings{};
  }
  static constexpr int32_t kW = 600000, kH = 300000, kCx = 100000, kCy = 50000;     // drilled pad
  static constexpr int32_t kPin2 = -550000;                                         // its second pin's x
  static constexpr int32_t kSw = 400000, kSh = 200000, kSx = 150000, kSy = -40000;  // surface pad
  static constexpr int32_t kLw = 300000, kLh = 100000, kLx = 100000, kLy = 300000;  // package conductor
  int32_t stack_ = 0, smd_ = 0;
  std::vector<Pt> pour_;
};

TEST_F(PouredBothSides, EachFilmShowsTheExactCopper) {
  struct Film {
    const char* what;
    bool oneFile, autofill, mirror;
    int32_t copies;
  };
  GerberSettings& g = OutputSettings().gerber;
  g.Overwrt = -1;
  for (const Film& f : {Film{"one file", true, true, false, 1},
                        Film{"negative and positive, filled by shapes", false, false, false, 1},
                        Film{"mirrored copies in a step-and-repeat block", true, true, true, 2}}) {
    SCOPED_TRACE(f.what);
    g.PosNegSingle = f.oneFile ? -1 : 0;
    g.Autofill = f.autofill ? -1 : 0;
    g.StepCmdEmbeded = f.copies > 1 ? -1 : 0;
    StepAndRepeat& step = StepRepeat();
    step.offsetX = step.offsetY = 0;
    step.copiesX = f.copies;
    step.copiesY = 1;
    step.stepX = 4;
    step.stepY = 0;
    for (ArtworkRecord& a : Artworks()) a.mirror = f.mirror ? -1 : 0;
    RunGerberOutput();
    if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
    for (int32_t layer : {2, 29}) {
      SCOPED_TRACE(::testing::Message() << "layer " << layer);
      CheckFilm(layer, Model(layer), f.oneFile, f.mirror, f.copies);
    }
  }
}

// The airgaps of pads and of the packages' conductors set for each film:
// every such piece of copper on it, of a component-side or a solder-side
// part, keeps that film's clearance from the pour, while the pad stacks
// and packages, shared by both sides, keep their own gaps.
TEST_F(PouredBothSides, PartAirgapsFollowTheFilmOnEitherSide) {
  ItemRecord logo = Box(2, kLx, kLy, kLw, kLh);  // a conductor of the surface parts' package
  logo.status = 1;
  logo.gap = 40000;
  const int32_t logoItem = I_MakeItem(logo);
  ASSERT_NE(OA_Add(S_SymbolItemArray(2), logoItem), 0);
  SetPartAirgaps();
  RunGerberOutput();
  for (int32_t stack : {stack_, smd_}) {
    const int32_t items = S_PadStackItemArray(stack);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
      if (r.status == KRN_PAD_ITEM) {
        EXPECT_EQ(r.gap, stack == stack_ ? 60000 : 50000);
      }
    }
  }
  ItemRecord kept;
  ASSERT_NE(I_ReadItem(logoItem, kept), 0);
  EXPECT_EQ(kept.gap, 40000);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  for (const FilmGaps& f : kFilms) {
    SCOPED_TRACE(::testing::Message() << "layer " << f.layer);
    CheckFilm(f.layer, Model(f.layer, f.drilled, f.surface, f.conductors), true, false, 1);
  }
}

// While a film is written its part airgaps are no part of the design: what
// the host or another application does with the design meanwhile (a save,
// a read of a pad, an edit of its gap) meets the pads' own gaps, and keeps
// what it did.
TEST_F(PouredBothSides, TheDesignKeepsItsOwnGapsWhileAFilmIsWritten) {
  SetPartAirgaps();
  // The drilled pad on the component side and the surface pad.
  const auto padItem = [](int32_t package) {
    const int32_t items = S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(package), 1));
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, i), r) != 0 && r.status == KRN_PAD_ITEM && (r.layerByte & 31) == 2)
        return OA_Object(items, i);
    }
    return 0;
  };
  const auto gapOf = [](int32_t item) {
    ItemRecord r;
    return I_ReadItem(item, r) != 0 ? r.gap : -1;
  };
  const std::string saved = rt::testing::Fixture::TempRoot() + "/saved_while_plotting.qdb";
  struct Road {
    const char* what;
    std::function<void(int32_t drilled, int32_t surface)> during, after;
  };
  const Road roads[] = {
      {"a read",
       [&](int32_t drilled, int32_t surface) {
         EXPECT_EQ(gapOf(drilled), 60000);
         EXPECT_EQ(gapOf(surface), 50000);
       },
       [](int32_t, int32_t) {}},
      {"an edit", [](int32_t drilled, int32_t) { I_ChangeItemGap(drilled, 12345); },
       [&](int32_t drilled, int32_t) { EXPECT_EQ(gapOf(drilled), 12345); }},
      {"a save", [&](int32_t, int32_t) { ASSERT_NE(DB_SaveDataBase(saved.c_str()), 0); },
       [&](int32_t, int32_t) {
         ASSERT_NE(DB_LoadDataBase(saved.c_str()), 0);
         EXPECT_EQ(gapOf(padItem(1)), 60000);
         EXPECT_EQ(gapOf(padItem(2)), 50000);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    const int32_t drilled = padItem(1), surface = padItem(2);
    ASSERT_NE(drilled, 0);
    ASSERT_NE(surface, 0);
    bool ran = false;
    rt::TheUser().Queued().AfterPumps(20).HostCall(
        [&] {
          ran = true;
          // Inside the component film's run, its airgaps in force.
          EXPECT_NE(GerberRun().running, 0);
          EXPECT_EQ(I_FilmGap(drilled), kFilms[0].drilled);
          road.during(drilled, surface);
        },
        road.what);
    RunGerberOutput();
    EXPECT_TRUE(ran);
    road.after(drilled, surface);
    I_ChangeItemGap(padItem(1), 60000);
  }
}

// An inner film poured with GND and, in the notch, with SIG, both reference
// nets: the SIG parts' pins in the GND pour, without pad copper on that
// layer, have their holes cleared out of it, as pins of other nets have.
TEST_F(PouredBothSides, HolesOfReferenceNetPinsWithoutPadsAreClearedOnInnerFilms) {
  testing::AddPourArea(1, kInner, PourOutline());
  testing::AddPourArea(2, kInner, kNotchPour);
  testing::UsePouredArtwork(kInner, "Inner", {"GND", "SIG"});
  RunGerberOutput();
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const auto lit = InnerFilm();
  ASSERT_TRUE(lit);
  const double pixel = kUnitsPerInch / kDpi, radius = 50000 + frame::Tables().defaultGaps[0];
  for (int32_t id : {7, 8}) {  // U1, U2: SIG, drilled, on either side
    for (int32_t entry : {1, 2}) {
      SymbolEntryRecord pin;
      ASSERT_NE(L_ReadEntry(id, entry, pin), 0);
      SCOPED_TRACE(::testing::Message() << "part " << id << " pin " << entry);
      EXPECT_TRUE(lit(pin.x + 3 * radius, pin.y)) << "the GND pour around it";
      for (const double r : {0.0, radius - 2 * pixel}) {
        EXPECT_FALSE(lit(pin.x + r, pin.y)) << "at " << r << " from the hole's centre";
        EXPECT_FALSE(lit(pin.x, pin.y - r)) << "at " << r << " from the hole's centre";
      }
    }
  }
}

// The surface pads' pad stack also holds pads on the inner layer and on its
// mirror layer. A surface pad has copper on the outer layer of its side
// only: the inner film, poured with GND and, in the notch, with SIG over
// surface parts of both sides and nets, is the same pixel for pixel as
// without those pads.
TEST_F(PouredBothSides, SurfacePadsHaveNoCopperOnInnerFilms) {
  testing::AddPourArea(1, kInner, PourOutline());
  testing::AddPourArea(2, kInner, kNotchPour);
  testing::UsePouredArtwork(kInner, "Inner", {"GND", "SIG"});
  RunGerberOutput();
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::optional<rt::gdi::Image> before = InnerPicture();
  for (int32_t layer : {kInner, 31 - kInner}) AddPad(smd_, Box(layer, kSx, kSy, kSw, kSh), 50000);
  RunGerberOutput();
  const std::optional<rt::gdi::Image> after = InnerPicture();
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->width, after->width);
  ASSERT_EQ(before->height, after->height);
  int lit = 0, changed = 0;
  for (int y = 0; y < before->height; ++y)
    for (int x = 0; x < before->width; ++x) {
      lit += (before->At(x, y) & 0xFF) > 128 ? 1 : 0;
      changed += before->At(x, y) != after->At(x, y) ? 1 : 0;
    }
  EXPECT_GT(lit, 50000);
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace layps
