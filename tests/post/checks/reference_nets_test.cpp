// The reference nets of the solder side's artwork (GND and VCC poured on
// layer 29): POSTRNET from Define Artworks' copper-pour column switching
// the heat-relief flags, kept only by Accept and stored when the list
// closes; POSTSNET from the connectivity check choosing one of them.
#include "post/checks/reference_nets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/postgbra.h"
#include "post/print/postptsh.h"
#include "post/services/artworks.h"
#include "tests/form_shown.h"
#include "tests/post/pour_area.h"
#include "tests/post/window/post_window.h"

namespace {

constexpr int32_t kMm = 100000;

rt::User& U() { return rt::TheUser(); }

class ReferenceNets : public layps::testing::PostWindow {
 protected:
  void SetUp() override {
    PostWindow::SetUp();
    MakeOutline(100 * kMm, 60 * kMm);
    main_ = &Start();
    for (const char* name : {"GND", "VCC"}) {
      const int32_t net = N_CreateNet(0, 1, name);
      const double x0 = name[0] == 'G' ? 10 : 60;
      layps::testing::AddPourArea(
          net, 29, {{x0 * kMm, 10.0 * kMm}, {(x0 + 30) * kMm, 10.0 * kMm}, {(x0 + 30) * kMm, 30.0 * kMm}});
    }
    layps::Artworks().push_back(layps::NewArtwork(29, "Solder"));
    InDefineArtworks([](layps::POSTGBRA&) {}, main_->M_FSI(1));
    ASSERT_EQ(layps::Artworks()[1].referenceNetCount, 2);
    // GND: HR-pads no, SMD-pads yes; VCC: neither.
    for (auto& [row, hr, smd] : {std::tuple{1, 0, -1}, {2, 0, 0}}) {
      layps::Artworks()[1].referenceNets[static_cast<size_t>(row)].hrPads = hr;
      layps::Artworks()[1].referenceNets[static_cast<size_t>(row)].smdPads = smd;
    }
    layps::SaveArtworkList();
  }
  // Define Artworks shown by `menu`, `act`, then Close (which stores the list).
  void InDefineArtworks(const std::function<void(layps::POSTGBRA&)>& act, rt::Menu& menu) {
    U().OnShown("POSTGBRA", [act](rt::Form& f) {
      auto& d = static_cast<layps::POSTGBRA&>(f);
      act(d);
      U().Click(d.F_Return);
    });
    U().ClickMenu(menu);
  }
  // POSTRNET from the copper-pour column of the first artwork.
  void InReferenceNets(const std::function<void(layps::POSTRNET&)>& act) {
    InDefineArtworks(
        [act](layps::POSTGBRA& d) {
          formtest::ActWhenShown<layps::POSTRNET>(
              "POSTRNET", [&d] { U().GridDblClick(d.F_Player, 2, 2); }, act);
        },
        main_->M_DefArt);
  }
  static layps::ReferenceNetEntry Stored(int32_t row) {
    layps::LoadArtworkList();
    return layps::Artworks()[1].referenceNets[static_cast<size_t>(row)];
  }

  layps::POSTMAIN* main_ = nullptr;
};

TEST_F(ReferenceNets, FlagsSwitchInTheGridAndOnlyAcceptKeepsThem) {
  InReferenceNets([](layps::POSTRNET& d) {
    EXPECT_EQ(d.Caption(), "Nets with defined Copper Pour Areas:");
    EXPECT_EQ(d.F_Lname.Caption(), "Solder");
    ASSERT_EQ(d.F_Player.Rows(), 3);
    EXPECT_EQ(rt::Trim(d.F_Player.TextMatrix(1, 0)), "GND");
    EXPECT_EQ(d.F_Player.TextMatrix(1, 1), "No ");
    EXPECT_EQ(d.F_Player.TextMatrix(1, 2), "Yes");
    // Names to the left, flags and headers centred (0 left, 1 right, 2 centre).
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(d.F_Player.ColAlignment(c), c == 0 ? 0 : 2) << c;
      EXPECT_EQ(d.F_Player.FixedAlignment(c), 2) << c;
    }
    U().GridClick(d.F_Player, 1, 1);
    U().GridClick(d.F_Player, 1, 1);
    EXPECT_EQ(d.F_Player.TextMatrix(1, 1), "No ");
    U().GridClick(d.F_Player, 2, 2);
    U().GridClick(d.F_Player, 2, 0);  // the name only selects
    EXPECT_EQ(rt::Trim(d.F_Player.TextMatrix(2, 0)), "VCC");
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(Stored(2).smdPads, 0);

  InReferenceNets([](layps::POSTRNET& d) {
    U().GridClick(d.F_Player, 1, 1);
    U().GridClick(d.F_Player, 2, 2);
    U().Click(d.F_Accept);
  });
  EXPECT_EQ(Stored(1).hrPads, -1);
  EXPECT_EQ(Stored(1).smdPads, -1);
  EXPECT_EQ(Stored(2).hrPads, 0);
  EXPECT_EQ(Stored(2).smdPads, -1);
}

// From the print scheduler's artwork job: what POSTRNET accepts reaches the
// job being set up, the job once accepted and the stored list; Cancel there
// changes nothing.
TEST_F(ReferenceNets, TheSchedulersReferenceNetsReachTheJobAndTheStoredList) {
  layps::Artworks()[1].copperPourAreas = -1;
  layps::SaveArtworkList();
  const auto flags = [](const layps::ArtworkRecord& a) {
    std::vector<int32_t> f;
    for (size_t row = 1; row <= 2; ++row)
      f.insert(f.end(), {a.referenceNets[row].hrPads, a.referenceNets[row].smdPads});
    return f;
  };
  const std::vector<int32_t> before{0, -1, 0, 0}, after{-1, -1, 0, -1};
  layps::ArtworkRecord cancelled, edited, accepted;
  U().OnShown("POSTPTSH", [&](rt::Form& f) {
    auto& s = static_cast<layps::POSTPTSH&>(f);
    U().GridClick(s.F_PrintPageSetup, 4, 0);
    ASSERT_TRUE(s.F_AddNets.Enabled());
    const auto inReferenceNets = [&s](bool accept) {
      U().OnShown("POSTRNET", [accept](rt::Form& d) {
        auto& r = static_cast<layps::POSTRNET&>(d);
        U().GridClick(r.F_Player, 1, 1);
        U().GridClick(r.F_Player, 2, 2);
        U().Click(accept ? r.F_Accept : r.F_Cancel);
      });
      U().Click(s.F_AddNets);
    };
    inReferenceNets(false);
    cancelled = s.EditedJob.artwork;
    inReferenceNets(true);
    edited = s.EditedJob.artwork;
    U().OnShown("KRNPSCAL", [](rt::Form& k) {
      for (rt::Control* c : k.AllControls())
        if (c->Name() == "F_OK") U().Click(*c);
    });
    U().Click(s.F_Set);
    U().Click(s.F_Accept);
    accepted = s.PrintJobList[5].artwork;
    U().Click(s.F_Close);
  });
  U().ClickMenu(main_->M_PrintSchd);
  EXPECT_EQ(flags(cancelled), before);
  EXPECT_EQ(flags(edited), after);
  EXPECT_EQ(flags(accepted), after);
  layps::LoadArtworkList();
  EXPECT_EQ(flags(layps::Artworks()[1]), after);
}

// Two poured nets whose long names begin alike: the name column shows each
// whole, and the flags still lie inside the grid.
TEST_F(ReferenceNets, LongNamesShowWholeBesideTheFlags) {
  const char* names[] = {"SUPPLY_VOLTAGE_3V3_DIGITAL", "SUPPLY_VOLTAGE_3V3_ANALOG"};
  for (int i = 0; i < 2; ++i) {
    const double x0 = 10 + 50 * i;
    layps::testing::AddPourArea(
        N_CreateNet(0, 1, names[i]), 29,
        {{x0 * kMm, 35.0 * kMm}, {(x0 + 30) * kMm, 35.0 * kMm}, {x0 * kMm, 55.0 * kMm}});
  }
  InReferenceNets([&names](layps::POSTRNET& d) {
    const rt::MSGrid& g = d.F_Player;
    ASSERT_EQ(g.Rows(), 5);
    for (const char* name : names) {
      int32_t row = 1;
      while (row < 5 && rt::Trim(g.TextMatrix(row, 0)) != name) ++row;
      ASSERT_LT(row, 5) << name;
      EXPECT_GE(g.ColWidth(0), d.TextWidth(name)) << name;
    }
    EXPECT_LE(g.ColWidth(0) + g.ColWidth(1) + g.ColWidth(2), g.Width());
    U().Click(d.F_Cancel);
  });
}

TEST_F(ReferenceNets, TheConnectivityCheckChoosesOneOfThem) {
  const auto choose = [this](const std::function<void(layps::POSTSNET&)>& act) {
    formtest::ActWhenShown<layps::POSTSNET>(
        "POSTSNET",
        [this] {
          main_->F_FSI(8).SetValue(true);
          main_->F_OST(0).SetValue(true);
          U().ClickAt(main_->ViewPicture, 1, 0, 20, 20);  // the check starts at a click
        },
        act);
  };
  choose([](layps::POSTSNET& d) {
    ASSERT_EQ(d.F_RefNets.ListCount(), 2);
    EXPECT_FALSE(d.F_Accept.Enabled());
    U().Choose(d.F_RefNets, 1);
    EXPECT_TRUE(d.F_Accept.Enabled());
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(layps::ChosenReferenceNet().net, 0);
  EXPECT_EQ(main_->ReferenceNet, 0);

  choose([](layps::POSTSNET& d) {
    U().Choose(d.F_RefNets, 1);
    U().Click(d.F_Accept);
  });
  EXPECT_EQ(main_->ReferenceNet, OM_FindName(DB_NetMap(), "VCC"));
  EXPECT_EQ(layps::ChosenReferenceNet().artwork, 1);
}

}  // namespace
