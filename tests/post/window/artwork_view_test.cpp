// The artwork environment on a board with a GND pour on the solder side: the
// artworks chosen in their dialog, a layer without artwork reported, the
// black background swapping the two colours, the panel overview crossing
// the copies after the first, the copper symbol's drawn bits kept, and the
// clearance check's error markers left out as the films leave them out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/window_services.h"
#include "layout/data/item_groups.h"
#include "layout/data/view_state.h"
#include "layout/verify/check_markers.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "post/gerber/postgbra.h"
#include "post/gerber/postgbrp.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/layout_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/window_link.h"
#include "post/window/artwork_display.h"
#include "tests/post/pour_area.h"
#include "tests/post/window/post_window.h"

namespace {

constexpr int32_t kMm = 100000;
using layps::testing::PixelAt;

class ArtworkView : public layps::testing::PostWindow {
 protected:
  // A 100 x 60 mm board, GND poured over its lower left 40 x 30 mm on layer
  // 29, and the artwork of layer 29 chosen in the artwork environment.
  layps::POSTMAIN& StartInArtworks() {
    MakeOutline(100 * kMm, 60 * kMm);
    layps::POSTMAIN& main = Start();
    const int32_t net = N_CreateNet(0, 1, "GND");
    layps::testing::AddPourArea(
        net, 29, {{10 * kMm, 10 * kMm}, {50 * kMm, 10 * kMm}, {50 * kMm, 40 * kMm}, {10 * kMm, 40 * kMm}});
    layps::Artworks().push_back(layps::NewArtwork(29, "Solder"));
    rt::TheUser().OnShown("POSTGBRA",
                          [](rt::Form&) { rt::TheUser().Click(rt::Default<layps::POSTGBRA>().F_Return); });
    rt::TheUser().ClickMenu(main.M_FSI(1));
    main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), 404 * 15, 304 * 15);
    rt::TheUser().Choose(main.ZoomMode, "Board");
    return main;
  }
};

TEST_F(ArtworkView, TheChosenArtworkShowsAndALayerWithoutOneIsReported) {
  layps::POSTMAIN& main = StartInArtworks();
  ASSERT_EQ(main.CurrentEnvironment, 1);
  EXPECT_TRUE(main.M_SelLayS(18).Checked());
  EXPECT_EQ(frame::Startup().currentLayers[1], 29);
  EXPECT_EQ(layps::ArtworkView().currentArtwork, 1);
  EXPECT_FALSE(main.M_ArtNegative.Checked());
  EXPECT_FALSE(main.M_PanelOverview.Checked());
  EXPECT_FALSE(main.M_ArtThin.Checked());
  EXPECT_TRUE(main.M_ArtworkView.Enabled());
  EXPECT_EQ(main.M_PlaceLayer.Caption(), "Edit Artwork Layer:");

  rt::TheUser().Beeps().Clear();
  rt::TheUser().ClickMenu(main.M_SelLayC(2));
  EXPECT_EQ(rt::TheUser().Beeps().size(), 1u);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Artwork of layer: " + frame::LayerTable()[2].Name + " not selected.");
  EXPECT_EQ(layps::ArtworkView().currentArtwork, 0);
}

// Choosing the layer of an artwork with a reference net shows, with the
// hourglass, that its heat-relief pads are being prepared, and clears the
// line and the pointer after.
TEST_F(ArtworkView, ChoosingAPouredArtworkTellsItsReliefPadsAreBeingPrepared) {
  layps::POSTMAIN& main = StartInArtworks();
  layps::SyncReferenceNets(layps::SpecialSymbols().copperPour, layps::Artworks()[1]);
  ASSERT_EQ(layps::Artworks()[1].referenceNetCount, 1);
  // What the window is asked to show, with the pointer at the time.
  std::vector<std::pair<std::string, int16_t>> shown;
  struct Recorder {
    std::function<void(const std::string&)>& line = layps::WindowLink().messageLine;
    const std::function<void(const std::string&)> window = line;
    explicit Recorder(std::vector<std::pair<std::string, int16_t>>& shown) {
      line = [this, &shown](const std::string& text) {
        shown.emplace_back(text, rt::Screen().MousePointer());
        window(text);
      };
    }
    ~Recorder() { line = window; }
  } recorder(shown);
  rt::TheUser().ClickMenu(main.M_SelLayS(18));
  const std::vector<std::pair<std::string, int16_t>> expected = {
      {"Preparing HR Pads Display", frame::kHourglass}, {"", frame::kHourglass}};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(rt::Screen().MousePointer(), frame::kDefaultPointer);
  EXPECT_EQ(main.F_MsgLine.Caption(), " ");
}

TEST_F(ArtworkView, WithoutArtworksTheEnvironmentGoesBack) {
  MakeOutline(100 * kMm, 60 * kMm);
  layps::POSTMAIN& main = Start();
  rt::TheUser().OnShown("POSTGBRA",
                        [](rt::Form&) { rt::TheUser().Click(rt::Default<layps::POSTGBRA>().F_Return); });
  rt::TheUser().ClickMenu(main.M_FSI(1));
  EXPECT_EQ(main.CurrentEnvironment, 3);
  EXPECT_TRUE(main.M_FSI(3).Checked());
  EXPECT_FALSE(main.M_FSI(1).Checked());
}

TEST_F(ArtworkView, TheBlackBackgroundSwapsTheTwoColours) {
  layps::POSTMAIN& main = StartInArtworks();
  const std::pair<int32_t, int32_t> copper{30 * kMm, 25 * kMm}, bare{80 * kMm, 45 * kMm};
  const uint32_t copperPlain = PixelAt(main, copper.first, copper.second);
  const uint32_t barePlain = PixelAt(main, bare.first, bare.second);
  EXPECT_NE(copperPlain, barePlain);
  rt::TheUser().ClickMenu(main.M_ArtNegative);
  EXPECT_TRUE(main.M_ArtNegative.Checked());
  EXPECT_EQ(PixelAt(main, copper.first, copper.second), barePlain);
  EXPECT_EQ(PixelAt(main, bare.first, bare.second), copperPlain);
}

TEST_F(ArtworkView, ThePanelOverviewCrossesTheCopiesAfterTheFirst) {
  layps::POSTMAIN& main = StartInArtworks();
  layps::StepAndRepeat& s = layps::StepRepeat();
  s.copiesX = 2;
  s.copiesY = 1;
  s.stepX = 5;
  s.stepY = 0;
  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  rt::TheUser().ClickMenu(main.M_PanelOverview);
  const std::string log = rt::gdi::DrawLogText(main.ViewPicture.hDC());
  const std::string second = "G_Rectangle(" + std::to_string(105 * kMm) + ", 0, " +
                             std::to_string(100 * kMm) + ", " + std::to_string(60 * kMm) + ", 0)";
  EXPECT_NE(log.find(second), std::string::npos);
  EXPECT_NE(log.find("G_Line(" + std::to_string(105 * kMm) + ", 0, " + std::to_string(205 * kMm) + ", " +
                     std::to_string(60 * kMm) + ")"),
            std::string::npos);
  EXPECT_EQ(log.find("G_Rectangle(0, 0, " + std::to_string(100 * kMm)), std::string::npos);

  s.copiesX = 1;
  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  main.RedrawScreen();
  EXPECT_EQ(rt::gdi::DrawLogText(main.ViewPicture.hDC())
                .find(", " + std::to_string(100 * kMm) + ", " + std::to_string(60 * kMm) + ", 0)"),
            std::string::npos);
}

// The panel overview shown, a second copy set in Gerber > Setup: closing
// the setup shows the copy crossed, 5 mm right of the board.
TEST_F(ArtworkView, ACopyAddedInTheGerberSetupShowsInThePanelOverview) {
  layps::POSTMAIN& main = StartInArtworks();
  layps::StepAndRepeat& s = layps::StepRepeat();
  s.copiesX = s.copiesY = 1;
  s.stepX = 5;
  s.stepY = 0;
  rt::TheUser().ClickMenu(main.M_PanelOverview);
  ASSERT_TRUE(main.M_PanelOverview.Checked());
  // 0.6 mm a pixel about the panel of two boards.
  layed::View().viewZoom = 60000;
  layed::View().viewCentreX = 105 * kMm;
  layed::View().viewCentreNegY = -30 * kMm;
  main.RedrawScreen();
  // The pixels about the crossing of the second copy's diagonals that are
  // not the board's bare film.
  const uint32_t bare = PixelAt(main, 80 * kMm, 50 * kMm);
  const auto crossed = [&main, bare] {
    int32_t n = 0;
    for (int32_t dx = -2; dx <= 2; ++dx)
      for (int32_t dy = -2; dy <= 2; ++dy)
        n += PixelAt(main, (155 + dx) * kMm, (30 + dy) * kMm) != bare ? 1 : 0;
    return n;
  };
  ASSERT_EQ(crossed(), 0);
  rt::TheUser().OnShown("POSTGBRP", [](rt::Form& f) {
    auto& d = static_cast<layps::POSTGBRP&>(f);
    rt::TheUser().SetText(d.F_Step(0), "2");
    rt::TheUser().Key(13);
    rt::TheUser().Click(d.F_Return);
  });
  rt::TheUser().ClickMenu(main.M_GbrSetup);
  ASSERT_EQ(s.copiesX, 2);
  EXPECT_GT(crossed(), 0);
}

// Drawing the poured artwork, plain and as centrelines, leaves each item of
// the copper symbol with the drawn bit it had.
TEST_F(ArtworkView, DrawingKeepsTheCopperSymbolsDrawnBits) {
  layps::POSTMAIN& main = StartInArtworks();
  const int32_t items = S_SymbolItemArray(layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour));
  std::vector<int32_t> before;
  for (int32_t i = 1; OA_Object(items, i) != 0; ++i) {
    O_Mask(OA_Object(items, i), i % 2, 1);
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
    before.push_back(r.status);
  }
  ASSERT_GE(before.size(), 4u);
  main.RedrawScreen();
  rt::TheUser().ClickMenu(main.M_ArtThin);
  EXPECT_EQ(layps::LayoutDrawing().centrelines, 160);
  for (size_t i = 0; i < before.size(); ++i) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, static_cast<int32_t>(i) + 1), r), 0);
    EXPECT_EQ(r.status, before[i]) << i;
  }
}

// An error marker of the clearance check is a note on the layout, not
// copper: the artwork view (whose drawing the printouts and the
// connectivity bitmap share) shows the layer as the film has it, plain and
// poured, the same with the marker as without it; a copper text in its place
// does show.
TEST_F(ArtworkView, AClearanceMarkerIsNoCopper) {
  layps::POSTMAIN& main = StartInArtworks();
  const auto addText = [](int32_t status, int32_t x, int32_t y) {
    ItemRecord r;
    r.kind = KRN_ITEM_TEXT;
    r.status = status;
    r.link = 5;
    r.x = x;
    r.y = y;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE + 29;
    r.width = 20000;
    r.shape1 = r.shape2 = 5 * kMm;
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, r, "Err 5", index);
    EXPECT_EQ(error, 0);
  };
  // Zoomed anew, so that the view is drawn from the design again.
  const auto picture = [&main] {
    rt::TheUser().Choose(main.ZoomMode, "Board");
    return rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels;
  };
  for (const int32_t poured : {0, -1}) {
    SCOPED_TRACE(poured);
    layps::Artworks()[1].copperPourAreas = poured;
    const std::vector<uint32_t> bare = picture();
    // One in the pour, one on bare board.
    addText(layed::kMarkerAttributes, 30 * kMm, 25 * kMm);
    addText(layed::kMarkerAttributes, 70 * kMm, 45 * kMm);
    EXPECT_EQ(picture(), bare);
    addText(1, 70 * kMm, 45 * kMm);
    EXPECT_NE(picture(), bare);
    layed::DeleteMarkedItems(layed::kOwnerLayoutTexts, 0, 1);
    ASSERT_EQ(OA_GetCount(DB_LayoutTextArray()), 0);
  }
}

}  // namespace
