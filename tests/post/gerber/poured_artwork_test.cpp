// An artwork with a copper pour area through the whole Gerber run: the pour
// filled, every foreign pad, via and trace cut out by its clearance, the
// pour's own pad joined through its heat-relief spokes; as a negative and a
// positive file or as one mixed-polarity RS-274-X file, and in RS-274-D.
// gerbv's picture of the files is compared with an exact model of the copper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "post/drill/cam_extras.h"
#include "post/gerber/apertures.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/heat_relief_items.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"
#include "tests/post/copper_model.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"
#include "tests/post/units_per_inch.h"

namespace layps {
namespace {

namespace fs = std::filesystem;
using testing::CopperModel;
using testing::Pt;
using testing::ReadText;
using testing::Shape;

constexpr int kDpi = 200;
constexpr double kBoardWidth = 5000000, kBoardHeight = 4000000;

// The board (50 x 40 mm) on layer 29: a GND pour with a cut corner; J1 of
// GND in it with a round drilled pad and its relief ring; U1 of SIG with a
// square drilled pad; U2, no net, with a hole wider than its pad; a SIG via;
// a SIG trace that enters the pour from outside and leaves it upwards.
class PouredArtwork : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    testing::StartPlotting();
    MakeBoard();
  }
  void TearDown() override {
    frame::Tables().defaultGaps[0] = savedGap_;
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }

  static int32_t PadStack(int32_t hole) {
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, hole, 0);
    return stack;
  }
  static void AddPadItem(int32_t stack, int32_t kind, int32_t size, int32_t gap) {
    for (int32_t layer : {2, 29}) {
      ItemRecord r;
      r.kind = kind;
      r.status = KRN_PAD_ITEM;
      r.style = KRN_ITEM_FILLED;
      r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
      r.gap = gap;
      if (kind == KRN_ITEM_CIRCLE) {
        r.shape1 = size / 2;
      } else {
        r.x = r.y = -size / 2;
        r.shape1 = r.shape2 = size;
      }
      ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(r)), 0);
    }
  }
  static void Package(int32_t id, const char* name, int32_t stack) {
    ASSERT_EQ(S_CreateSymbol(id, name), id);
    OM_Add(S_SymbolPadStackMap(id), stack, 1);
    ASSERT_EQ(S_InsertEntry(id, 0, 0, 0), 1);
    S_ChangeEntryPA(id, 1, 1, 0, 0);
  }
  void MakeBoard() {
    MakeOutline(0, 0, 5000000, 4000000);  // kBoardWidth x kBoardHeight

    ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
    ASSERT_NE(N_CreateNet(2, 4, "SIG"), 0);
    relief_ = PadStack(120000);
    AddPadItem(relief_, KRN_ITEM_CIRCLE, 500000, 60000);
    int32_t error = 0, connection = 0;
    CreateHeatReliefPattern(error, relief_, 500000, 0, 0, 0, 100000, connection);
    ASSERT_EQ(error, 0);
    const int32_t square = PadStack(80000);
    AddPadItem(square, KRN_ITEM_RECTANGLE, 400000, 60000);
    Package(1, "PTH", relief_);
    Package(2, "SQ", square);
    // A hole wider than its pad: cut out as one disc of the hole and the gap.
    const int32_t wide = PadStack(150000);
    AddPadItem(wide, KRN_ITEM_RECTANGLE, 100000, 20000);
    Package(3, "WIDE", wide);
    savedGap_ = frame::Tables().defaultGaps[0];
    frame::Tables().defaultGaps[0] = 70000;
    ASSERT_NE(L_CreateComponent(1, "J1", 1, 0, 1, 0, 1500000, 2000000, 0), 0);
    ASSERT_NE(L_CreateComponent(2, "U1", 1, 0, 2, 0, 3000000, 2000000, 0), 0);
    ASSERT_NE(N_CreateNode(1, 1, 0, 0, 1, 1), 0);
    ASSERT_NE(N_CreateNode(2, 2, 0, 0, 2, 1), 0);
    ASSERT_NE(L_CreateComponent(3, "U2", 1, 0, 3, 0, 3500000, 1000000, 0), 0);

    const int32_t via = PadStack(60000);
    AddPadItem(via, KRN_ITEM_CIRCLE, 300000, 50000);
    OM_Add(DB_PadStackMap(), via, 1);
    ASSERT_NE(V_CreateVia(1, 0, 2500000, 1000000, 1, KRN_VIA_THROUGH_MASK), 0);

    const int32_t path[][2] = {{200000, 3000000}, {2000000, 3000000}, {2000000, 3800000}};
    ASSERT_NE(T_CreateTrace(1, 1, 2), 0);
    for (int32_t k = 0; k < 3; ++k) {
      ASSERT_NE(T_CreateBendPoint(k + 1, 0, path[k][0], path[k][1]), 0);
      T_InsertRecord(1, -1, KRN_REC_BEND, k + 1, 29, 100000);
      T_ChangeRecordGap(1, k + 1, 80000);
    }
    OM_MaskAll(DB_TraceMap(), 1, 1);

    pour_ = {{500000, 500000}, {500000, 3500000}, {4000000, 3500000}, {4500000, 3000000}, {4500000, 500000}};
    std::vector<std::array<double, 2>> outline;
    for (const Pt& p : pour_) outline.push_back({p.x, p.y});
    AddPourArea(1, 29, outline);

    testing::UsePouredArtwork(29, "Solder Side", {"GND"});
  }

  // The copper the files must make, from the design's own numbers; the
  // relief arcs are read from J1's pad stack.
  CopperModel Model() const {
    CopperModel m;
    m.pour = pour_;
    const Pt j1{1500000, 2000000}, u1{3000000, 2000000}, u2{3500000, 1000000}, via{2500000, 1000000};
    const Pt trace[] = {{200000, 3000000}, {2000000, 3000000}, {2000000, 3800000}};
    m.copper = {{Shape::kDisc, j1, {}, 250000},
                {Shape::kSquare, u1, {}, 200000},
                {Shape::kSquare, u2, {}, 50000},
                {Shape::kDisc, via, {}, 150000},
                {Shape::kStroke, trace[0], trace[1], 50000},
                {Shape::kStroke, trace[1], trace[2], 50000}};
    m.openings = {{Shape::kSquare, u1, {}, 260000},
                  {Shape::kDisc, u2, {}, 75000 + 70000},
                  {Shape::kDisc, via, {}, 200000},
                  {Shape::kStroke, trace[0], trace[1], 130000},
                  {Shape::kStroke, trace[1], trace[2], 130000}};
    const int32_t items = S_PadStackItemArray(relief_);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, i), r) == 0 || r.status != 0) continue;
      EXPECT_EQ(r.kind, KRN_ITEM_ARC);
      Shape arc{Shape::kArc, {j1.x + r.x, j1.y + r.y}, {}, r.width / 2.0};
      arc.radius = r.shape1;
      arc.start = r.shape2 / 1000.0;
      arc.sweep = r.shape3 / 1000.0;
      m.openings.push_back(arc);
    }
    EXPECT_EQ(m.openings.size(), 9u);
    m.copper.insert(m.copper.end(), extraCopper_.begin(), extraCopper_.end());
    m.openings.insert(m.openings.end(), extraOpenings_.begin(), extraOpenings_.end());
    return m;
  }

  static std::string C(const std::string& name) { return rt::testing::Fixture::DriveC() + "/" + name; }

  // Every pixel of gerbv's picture on the board agrees with the model, or a
  // pixel within one pixel of it has the model's value (edges). Off the
  // board a negative image is dark as far as gerbv's frame of it goes.
  void ExpectPictureOfModel(const std::vector<std::string>& files, const std::string& name) {
    const std::optional<rt::gdi::Image> image =
        testing::GerbvPicture(files, kDpi, 2, 1.6, rt::testing::Fixture::TempRoot() + "/" + name);
    ASSERT_TRUE(image.has_value());
    const CopperModel model = Model();
    const testing::PictureComparison c = testing::ComparePicture(
        *image, kDpi,
        [](double x, double y) {
          return x * kUnitsPerInch <= kBoardWidth && y * kUnitsPerInch <= kBoardHeight;
        },
        [&](double x, double y) {
          return model.At({x * kUnitsPerInch, y * kUnitsPerInch});
        });
    EXPECT_GT(c.lit, 10000);
    EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel in " << name;
  }

  // An RS-274-D file with the run's apertures put in front, as a board
  // house would from the aperture list.
  static std::string WithApertures(const std::string& path) {
    std::string d = "%FSTAX24Y24*%\r\n%MOIN*%\r\n";
    for (size_t i = 1; i < ApertureTable().size(); ++i) {
      const ApertureEntry& e = ApertureTable()[i];
      d += "%" + FormatApertureDefinition({1, e.lineDcode, e.size, 0}) + "%\r\n";
      d += "%" + FormatApertureDefinition({2, e.squareDcode, e.size, e.size}) + "%\r\n";
    }
    const std::string out = path + ".withapertures";
    std::ofstream(out, std::ios::binary) << d << ReadText(path);
    return out;
  }

  std::vector<Pt> pour_;
  std::vector<Shape> extraCopper_, extraOpenings_;  // what a test adds to the board
  int32_t relief_ = 0;
  int32_t savedGap_ = 0;
};

TEST_F(PouredArtwork, OneMixedPolarityFile) {
  OutputSettings().gerber.PosNegSingle = -1;
  RunGerberOutput();
  EXPECT_FALSE(fs::exists(C("BOARD-79.GBR")));
  const std::string text = ReadText(C("BOARD-29.GBR"));
  const size_t pour = text.find("%LNLLAYER29CPOURD*%\r\n%LPD*%\r\n");
  const size_t relieve = text.find("%LNLLAYER29CRELIEVEC*%\r\n%LPC*%\r\n");
  const size_t fill = text.find("%LNLLAYER29CFILLD*%\r\n%LPD*%\r\n");
  ASSERT_NE(pour, std::string::npos);
  ASSERT_NE(relieve, std::string::npos);
  ASSERT_NE(fill, std::string::npos);
  EXPECT_LT(pour, relieve);
  EXPECT_LT(relieve, fill);
  EXPECT_NE(text.find("%IPPOS*%"), std::string::npos);
  EXPECT_NE(text.find("G04 ARTWORK OF SOLDER SIDEPOSITIVE SUPERIMPOSED ON NEGATIVE*"), std::string::npos);
  EXPECT_EQ(text.find("M02*"), text.size() - 6);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  ExpectPictureOfModel({C("BOARD-29.GBR")}, "single.png");
}

TEST_F(PouredArtwork, NegativeAndPositiveFiles) {
  struct Case {
    int32_t format, autofill;
  };
  for (const Case c : {Case{1, -1}, Case{1, 0}, Case{0, -1}}) {
    SCOPED_TRACE(c.format * 10 + c.autofill);
    OutputSettings().gerber.OutFormat = c.format;
    OutputSettings().gerber.Autofill = c.autofill;
    RunGerberOutput();
    const std::string negative = ReadText(C("BOARD-79.GBR"));
    const std::string positive = ReadText(C("BOARD-29.GBR"));
    EXPECT_NE(negative.find("G04 ARTWORK OF SOLDER SIDE NEGATIVE*"), std::string::npos);
    EXPECT_NE(positive.find("G04 ARTWORK OF SOLDER SIDE POSITIVE*"), std::string::npos);
    EXPECT_EQ(negative.find("%LN"), std::string::npos);
    if (c.format == 1) {
      EXPECT_NE(negative.find("%IPNEG*%"), std::string::npos);
      EXPECT_NE(positive.find("%IPPOS*%"), std::string::npos);
    } else {
      EXPECT_EQ(negative.find('%'), std::string::npos);
    }
    if (!testing::GerbvInstalled()) continue;
    if (c.format == 1) {
      ExpectPictureOfModel({C("BOARD-79.GBR"), C("BOARD-29.GBR")}, "apart.png");
    } else {
      // gerbv takes a file without image polarity as positive: the
      // negative one is told so.
      std::string neg = WithApertures(C("BOARD-79.GBR"));
      std::string text = ReadText(neg);
      text.insert(0, "%IPNEG*%\r\n");
      std::ofstream(neg, std::ios::binary) << text;
      ExpectPictureOfModel({neg, WithApertures(C("BOARD-29.GBR"))}, "apart_d.png");
    }
  }
}

// A SIG trace beside the pour's right side (x 4,500,000) whose end, with
// its round cap and gap, reaches 70,000 units into the pour while its sides
// stay clear of it: the opening is cut there too.
TEST_F(PouredArtwork, TraceEndNearThePourIsCutOut) {
  const Pt from{4800000, 2000000}, to{4560000, 2000000};
  ASSERT_NE(T_CreateTrace(2, 1, 2), 0);
  int32_t bend = 10;
  for (const Pt& p : {from, to}) {
    ASSERT_NE(T_CreateBendPoint(++bend, 0, int32_t(p.x), int32_t(p.y)), 0);
    T_InsertRecord(2, -1, KRN_REC_BEND, bend, 29, 100000);
    T_ChangeRecordGap(2, bend - 10, 80000);
  }
  OM_MaskAll(DB_TraceMap(), 1, 1);
  extraCopper_ = {{Shape::kStroke, from, to, 50000}};
  extraOpenings_ = {{Shape::kStroke, from, to, 130000}};
  OutputSettings().gerber.PosNegSingle = -1;
  RunGerberOutput();
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  ExpectPictureOfModel({C("BOARD-29.GBR")}, "trace_end.png");
}

// A drilled pin (U3, no net) and a SIG via whose pads lie on the component
// side only: their plated holes still go through the solder side's pour,
// which keeps half the hole and the current item gap off them.
TEST_F(PouredArtwork, HolesWithoutPadOnTheLayerAreCutOut) {
  const auto topPad = [](int32_t hole, int32_t size) {
    const int32_t stack = PadStack(hole);
    ItemRecord r;
    r.kind = KRN_ITEM_CIRCLE;
    r.status = KRN_PAD_ITEM;
    r.style = KRN_ITEM_FILLED;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    r.shape1 = size / 2;
    EXPECT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(r)), 0);
    return stack;
  };
  Package(4, "TOP", topPad(100000, 200000));
  ASSERT_NE(L_CreateComponent(4, "U3", 1, 0, 4, 0, 1000000, 1000000, 0), 0);
  OM_Add(DB_PadStackMap(), topPad(60000, 150000), 2);
  ASSERT_NE(V_CreateVia(2, 0, 2000000, 1500000, 2, KRN_VIA_THROUGH_MASK), 0);
  const double gap = frame::Tables().defaultGaps[0];
  extraOpenings_ = {{Shape::kDisc, {1000000, 1000000}, {}, 50000 + gap},
                    {Shape::kDisc, {2000000, 1500000}, {}, 30000 + gap}};
  OutputSettings().gerber.PosNegSingle = -1;
  RunGerberOutput();
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  ExpectPictureOfModel({C("BOARD-29.GBR")}, "holes.png");
}

// A GND via made at a layer change in the GND pour: the run marks the vias
// in the pour and clears the mark from every via after it, which leaves the
// via's automatic setting (256 of its status, as the layout editor's next
// save writes it) as it was.
TEST_F(PouredArtwork, TheRunLeavesAViasAutomaticSetting) {
  ASSERT_NE(V_CreateVia(2, 256 | 1, 1000000, 1000000, 1, KRN_VIA_THROUGH_MASK), 0);
  ASSERT_NE(T_CreateBendPoint(11, 0, 1000000, 1500000), 0);
  ASSERT_NE(T_CreateTrace(2, 1, 1), 0);
  ASSERT_NE(T_InsertRecord(2, -1, KRN_REC_VIA, 2, 29, 100000), 0);
  ASSERT_NE(T_InsertRecord(2, -1, KRN_REC_BEND, 11, 29, 100000), 0);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  OutputSettings().gerber.PosNegSingle = -1;
  RunGerberOutput();
  ASSERT_TRUE(fs::exists(C("BOARD-29.GBR")));
  ViaRecord v;
  ASSERT_EQ(V_ReadVia(2, v), 1);
  EXPECT_EQ(v.status, 256 | 1);
  EXPECT_EQ(OM_FindMask(DB_ViaMap(), 256, 256), 0);
}

// The pour areas written in the CPOUR layer of a single file, Autofill off.
std::string PourSection(const std::string& text) {
  const size_t from = text.find("%LPD*%", text.find("CPOURD*%"));
  const size_t to = text.find("%LN", from);
  return from == std::string::npos || to == std::string::npos ? "" : text.substr(from, to - from);
}

TEST_F(PouredArtwork, BadOutlinesAreLeftOutOrFilledAsTheirLoops) {
  GerberSettings& g = OutputSettings().gerber;
  g.PosNegSingle = -1;
  g.Autofill = 0;
  RunGerberOutput();
  const std::string alone = PourSection(ReadText(C("BOARD-29.GBR")));
  ASSERT_FALSE(alone.empty());

  // An area whose first item is no polyline: its outline cannot be read.
  const int32_t items = S_SymbolItemArray(SpecialSymbolId(SpecialSymbol::kCopperPour));
  ItemRecord broken;
  broken.kind = KRN_ITEM_CIRCLE;
  broken.status = 0x18;
  broken.link = 1;
  broken.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 29);
  broken.x = broken.y = 200000;
  broken.shape1 = 100000;
  ASSERT_NE(OA_Add(items, I_MakeItem(broken)), 0);
  RunGerberOutput();
  EXPECT_EQ(PourSection(ReadText(C("BOARD-29.GBR"))), alone);

  // A bow-tie beside the board's pour: filled as its two loops, and the run
  // ends with the file complete.
  AddPourArea(1, 29, {{4600000, 200000}, {4900000, 450000}, {4900000, 200000}, {4600000, 450000}});
  RunGerberOutput();
  const std::string text = ReadText(C("BOARD-29.GBR"));
  EXPECT_GT(PourSection(text).size(), alone.size());
  EXPECT_EQ(text.find("M02*"), text.size() - 6);
  EXPECT_NE(text.find("CFILLD*%"), std::string::npos);
}

}  // namespace
}  // namespace layps
