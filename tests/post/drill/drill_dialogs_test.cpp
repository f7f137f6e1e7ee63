// The NC-drill output and set-up dialogs over the fixture board: a
// buried-via sandwich run through the sandwich map, the failures of a run,
// and the set-up's choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/app_registry.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "layout/dialogs/postdvia.h"
#include "platform/kernel.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/drill/postdrle.h"
#include "post/drill/postdrlp.h"
#include "post/drill/target_holes.h"
#include "post/services/host_services.h"
#include "post/services/output_settings.h"
#include "post/services/window_link.h"
#include "tests/frame/test_main_window.h"
#include "tests/post/drill/drill_test_board.h"
#include "tests/post/drill/gerbv_check.h"

namespace layps {
namespace {

namespace fs = std::filesystem;

class DrillDialogs : public testing::DrillBoard {
 protected:
  void SetUp() override {
    DrillBoard::SetUp();
    frame::Registry() = frame::AppRegistry{};
    WindowLink() = PostWindowLink{};
    WindowLink().shell = [this](const std::string& name, int16_t, const std::string& argument) {
      viewer_.push_back(name + "|" + argument);
    };
    WindowLink().enableEnvironment = [this](int32_t index, bool enabled) {
      environments_.push_back(std::to_string(index) + (enabled ? "+" : "-"));
    };
    MakeBoard();
    layed::Vias().viaSpans.assign(1, 0);
    scope_.main().Show(0);
  }
  void TearDown() override {
    WindowLink() = PostWindowLink{};
    rt::Release<POSTDRLE>();
    rt::Release<POSTDRLP>();
    rt::Release<layed::POSTDVIA>();
    DrillBoard::TearDown();
  }
  static std::string C(const std::string& name) { return rt::testing::Fixture::DriveC() + "/" + name; }
  // Opens the output dialog, lets `run` act on it and closes it again.
  void RunOutput(const std::function<void(POSTDRLE&)>& run) {
    rt::TheUser().OnShown("POSTDRLE", [&](rt::Form& f) {
      POSTDRLE& d = static_cast<POSTDRLE&>(f);
      run(d);
      if (d.Visible()) rt::TheUser().Click(d.F_Return);
    });
    ShowDialogAndWait(rt::Default<POSTDRLE>());
  }
  frame_test::MainWindowScope scope_;
  std::vector<std::string> viewer_;
  std::vector<std::string> environments_;
};

TEST_F(DrillDialogs, BuriedViaSandwichChosenInTheMap) {
  OutputSettings().drill.BurdVia = 1;
  OutputSettings().drill.CmpHole = 0;
  OutputSettings().drill.ThruVia = 0;
  std::vector<std::string> column;
  RunOutput([&](POSTDRLE& d) {
    rt::TheUser().OnShown("POSTDVIA", [&](rt::Form& f) {
      auto& map = static_cast<layed::POSTDVIA&>(f);
      for (int32_t r = 1; r <= 5; ++r) column.push_back(map.F_Layer.TextMatrix(r, 1));
      rt::TheUser().GridClick(map.F_Layer, 1, 1);
      EXPECT_EQ(map.F_Message.Caption(), "Sandwich #1 - layers from: Component Side to Inner 3");
      rt::TheUser().Click(map.F_Accept);
    });
    rt::TheUser().AnswerFile(C("BOARD.N01"));
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_JFname.Caption(), "C:\\BOARD.D01");
    // Cancel in the map: nothing is written, the dialog stays ready.
    rt::TheUser().OnShown(
        "POSTDVIA", [](rt::Form& f) { rt::TheUser().Click(static_cast<layed::POSTDVIA&>(f).F_Cancel); });
    rt::TheUser().Click(d.F_Continue);
    EXPECT_TRUE(d.F_Continue.Visible());
  });
  EXPECT_EQ(column, (std::vector<std::string>{"x", "x", "x", "x", ""}));
  ASSERT_EQ(rt::TheUser().FileDialogs().size(), 1u);
  EXPECT_NE(rt::TheUser().FileDialogs()[0].question.find("BOARD.N01"), std::string::npos);
  const std::string nc = ReadFile(C("BOARD.N01"));
  EXPECT_NE(nc.find(";BURIED VIAS  SANDWICH #1 - LAYERS FROM: COMPONENT SIDE TO INNER 3   \r\n"),
            std::string::npos);
  EXPECT_NE(nc.find("X031496Y007874\r\n"), std::string::npos);  // the buried via alone
  EXPECT_NE(ReadFile(C("BOARD.D01")).find("BURIED VIAS  SANDWICH #1"), std::string::npos);
  EXPECT_EQ(viewer_.size(), 1u);
  EXPECT_EQ(environments_, (std::vector<std::string>{"4-", "4+", "2+"}));
}

// Vias buried by their traces on a four-layer board (component side, inner
// 1 and 2, solder side), with the drill settings a settings file gives when
// it only switches buried vias on: each sandwich's NC file holds exactly its
// vias, no pin and no through via, and the through run none of them; gerbv
// reads each file back.
TEST_F(DrillDialogs, EachSandwichDrillsItsViasAlone) {
  OutputSettings().drill.CmpHole = OutputSettings().drill.ThruVia = 1;
  struct Met {
    int32_t x, arriving, leaving;  // mm; leaving 0: the trace ends at the via
  };
  const Met vias[] = {{20, 2, 3}, {35, 3, 4}, {50, 4, 29}, {65, 2, 29}, {80, 3, 0}};
  const int32_t y = 7000000, mm = 100000;
  std::vector<int32_t> ids;
  for (const Met& m : vias) {
    const int32_t via = V_CreateVia(0, 0, m.x * mm, y, 1, KRN_VIA_THROUGH_MASK);
    ASSERT_NE(via, 0);
    ids.push_back(via);
    const int32_t trace = T_CreateTrace(0, 1, 0);
    const auto bend = [&](int32_t x, int32_t layer) {
      ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, y), layer, 25400), 0);
    };
    bend(m.x * mm - 2 * mm, m.arriving);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_VIA | 1, via, m.leaving != 0 ? m.leaving : m.arriving, 25400),
              0);
    if (m.leaving != 0) bend(m.x * mm + 2 * mm, m.leaving);
  }
  // The last via is also met on inner 2 by a second trace that starts there.
  const int32_t second = T_CreateTrace(0, 1, 0);
  ASSERT_NE(T_InsertRecord(second, 0, KRN_REC_VIA | 1, ids[4], 4, 25400), 0);
  ASSERT_NE(T_InsertRecord(second, 0, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 82 * mm, y), 4, 25400), 0);
  layed::BuryVias(-1);

  struct Sandwich {
    std::string layers;
    std::vector<std::pair<int32_t, int32_t>> vias;
  };
  const std::vector<Sandwich> sandwiches = {
      {"COMPONENT SIDE TO INNER 1", {{20 * mm, y}}},
      {"INNER 1 TO INNER 2", {{35 * mm, y}, {80 * mm, y}}},
      {"COMPONENT SIDE TO INNER 3", {{8000000, 2000000}}},  // the fixture's
      {"INNER 2 TO SOLDER SIDE", {{50 * mm, y}}}};
  const auto run = [this](const std::string& name, int32_t sandwich) {
    OutputSettings().drill.BurdVia = sandwich != 0 ? 1 : 0;
    RunOutput([&](POSTDRLE& d) {
      if (sandwich != 0) {
        rt::TheUser().OnShown("POSTDVIA", [&](rt::Form& f) {
          auto& map = static_cast<layed::POSTDVIA&>(f);
          rt::TheUser().GridClick(map.F_Layer, 1, sandwich);
          rt::TheUser().Click(map.F_Accept);
        });
      }
      rt::TheUser().AnswerFile(C(name));
      rt::TheUser().Click(d.F_Continue);
      EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
    });
  };
  const auto inches = [](int32_t v) { return v / 2540000.0; };
  for (int32_t n = 1; n <= static_cast<int32_t>(sandwiches.size()); ++n) {
    const Sandwich& sandwich = sandwiches[static_cast<size_t>(n - 1)];
    const std::string number = "0" + std::to_string(n);
    run("BOARD.N" + number, n);
    std::vector<testing::DrillHit> expected;
    for (const auto& [x, yy] : sandwich.vias) expected.push_back({inches(x), inches(yy), 0.4 / 25.4});
    EXPECT_EQ(DrillDatabase().HoleCount(), static_cast<int32_t>(expected.size())) << number;
    EXPECT_EQ(DrillDatabase().zeroDiameterCount, 0) << number;
    const std::string report = ReadFile(C("BOARD.D" + number));
    EXPECT_NE(
        report.find("BURIED VIAS  SANDWICH #" + std::to_string(n) + " - LAYERS FROM: " + sandwich.layers),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("T01-0.4 / 0.016 ( " + std::to_string(expected.size()) + ")   \r\nSTOP"),
              std::string::npos)
        << report;
    if (testing::GerbvInstalled())
      testing::ExpectGerbvReadsHoles(C("BOARD.N" + number), expected, rt::testing::Fixture::TempRoot());
  }
  run("BOARD.NCD", 0);
  if (!testing::GerbvInstalled()) return;
  const std::vector<testing::DrillHit> through =
      testing::GerbvDrillExport(C("BOARD.NCD"), rt::testing::Fixture::TempRoot());
  EXPECT_EQ(through.size(), 24u + 2u + 3u);  // DIP8 pins, R1, the three through vias
  const auto drilledAt = [&through](double x, double yy) {
    return std::any_of(through.begin(), through.end(), [&](const testing::DrillHit& h) {
      return std::fabs(h.x - x) < 1.5e-4 && std::fabs(h.y - yy) < 1.5e-4;
    });
  };
  EXPECT_TRUE(drilledAt(inches(65 * mm), inches(y)));
  for (const Sandwich& sandwich : sandwiches)
    for (const auto& [x, yy] : sandwich.vias) EXPECT_FALSE(drilledAt(inches(x), inches(yy))) << x;
}

// A template run builds the database and its grid, writes no file and makes
// the template environments available.
TEST_F(DrillDialogs, TemplateRunShowsTheDatabase) {
  ASSERT_NE(L_CreateComponent(6, "U13", 1, 0, 1, 0, 1000000, 5000000, 0), 0);  // on top of U12
  std::vector<std::vector<std::string>> rows;
  RunOutput([&rows](POSTDRLE& d) {
    rt::TheUser().Click(d.F_Mcheck);
    rt::TheUser().Click(d.F_Template);
    EXPECT_EQ(d.F_Output.Caption(), "Template");
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
    for (int32_t r = 0; r < d.F_Tools.Rows(); ++r)
      rows.push_back({d.F_Tools.TextMatrix(r, 0), d.F_Tools.TextMatrix(r, 1), d.F_Tools.TextMatrix(r, 2),
                      d.F_Tools.TextMatrix(r, 3)});
  });
  EXPECT_TRUE(rt::TheUser().FileDialogs().empty());
  EXPECT_TRUE(fs::is_empty(rt::testing::Fixture::DriveC()));
  ASSERT_GE(rows.size(), 19u);
  using Row = std::vector<std::string>;
  EXPECT_EQ(rows[1], (Row{"Patch 0", "Start", "", ""}));
  EXPECT_EQ(rows[3], (Row{"", "T02", "0.8mm", " 24"}));
  EXPECT_EQ(rows[6], (Row{"", "Total:", "", " 28"}));
  EXPECT_EQ(rows[11], (Row{"Same XY", "position:", "", " 8"}));
  EXPECT_EQ(rows[12], (Row{"found", " in coords:", "X   ", "Y   "}));
  EXPECT_EQ(rows[13], (Row{"", "U13/1", "0.3937\"", "1.9685\""}));
  EXPECT_EQ(environments_, (std::vector<std::string>{"4-", "4+", "2+"}));
  EXPECT_TRUE(DrillRun().multipleHoleCheck);  // kept for the next opening
}

// Two copies across and a locating-pin target right of the panel's foot; a
// tooling hole H1 of the punch hole's size off the board, where the second
// copy puts it on that target. With the multiple-hole check the drill file
// drills the place once and the grid lists the target.
TEST_F(DrillDialogs, ATargetOnAHoleOfALaterCopyIsDrilledOnce) {
  OutputSettings().drill.CmpHole = 1;
  OutputSettings().drill.ThruVia = OutputSettings().drill.BurdVia = 0;
  StepAndRepeat& s = StepRepeat();
  s.copiesX = 2;
  s.stepX = 5;
  ConvertOffsetsToUnits();
  CamExtrasRecord& cam = CamExtras().record;
  cam.PinTargetFlags = 8;
  cam.PunchHoleDiameter = 320000;
  const StepPanel p = StepCopyPanel();
  const CamPoint target = PinTargetPlace(cam, 3, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
  MakePackage(7, "TOOLING", 1, cam.PunchHoleDiameter);
  ASSERT_NE(L_CreateComponent(7, "H1", 1, 0, 7, 0, target.x - (layed::Board().boardWidth + s.stepXUnits),
                              target.y, 0),
            0);
  std::vector<std::string> listed;
  RunOutput([&listed](POSTDRLE& d) {
    rt::TheUser().Click(d.F_Mcheck);
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
    for (int32_t r = 0; r < d.F_Tools.Rows(); ++r) listed.push_back(d.F_Tools.TextMatrix(r, 1));
  });
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "PTARGET"), 1);
  // 24 DIP8 pins, R1's two and H1 in each copy.
  std::vector<std::string> hits;
  for (const std::string& line : Lines(ReadFile(C("BOARD.NCD"))))
    if (!line.empty() && line[0] == 'X') hits.push_back(line);
  EXPECT_EQ(hits.size(), 54u);
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(std::adjacent_find(hits.begin(), hits.end()), hits.end());
  if (testing::GerbvInstalled()) {
    EXPECT_EQ(testing::GerbvDrillExport(C("BOARD.NCD"), rt::testing::Fixture::TempRoot()).size(), 54u);
  }
}

// A magazine of one tool: the grid names each tool as the program calls it,
// a Stop between the runs.
TEST_F(DrillDialogs, TheGridNamesToolsAsTheProgram) {
  OutputSettings().drill.MagSize = 1;
  std::vector<std::string> tools;
  RunOutput([&tools](POSTDRLE& d) {
    rt::TheUser().Click(d.F_Template);
    rt::TheUser().Click(d.F_Continue);
    for (int32_t r = 2; r < d.F_Tools.Rows() && d.F_Tools.TextMatrix(r, 1) != "End"; ++r)
      tools.push_back(d.F_Tools.TextMatrix(r, 1));
  });
  ASSERT_GE(tools.size(), 3u);
  EXPECT_EQ(tools[0], "T01");
  EXPECT_EQ(tools[1], "Stop");
  EXPECT_EQ(tools[2], "T02");
}

TEST_F(DrillDialogs, NoSandwichIsReportedAndCloses) {
  OM_Delete(DB_ViaMap(), 3);
  OutputSettings().drill.BurdVia = 1;
  RunOutput([](POSTDRLE& d) { rt::TheUser().Click(d.F_Continue); });
  EXPECT_TRUE(BoxShown("Buried Vias not found"));
  EXPECT_FALSE(rt::Default<POSTDRLE>().Loaded());
}

TEST_F(DrillDialogs, FailedFilesLoseNothing) {
  // A cancelled file dialog writes nothing.
  RunOutput([](POSTDRLE& d) {
    rt::TheUser().CancelFile();
    rt::TheUser().Click(d.F_Continue);
    EXPECT_NE(d.F_Action.Caption().find("NC-Drill Output Cancelled"), std::string::npos);
  });
  EXPECT_FALSE(fs::exists(C("BOARD.NCD")));

  // An NC file named with the report's extension, which its report would
  // replace, is refused before anything is written.
  RunOutput([](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("board.djr"));
    rt::TheUser().Click(d.F_Continue);
    EXPECT_NE(d.F_Action.Caption().find("NC-Drill Output Cancelled"), std::string::npos);
  });
  EXPECT_TRUE(BoxShown("The job report board.DJR would replace the NC-drill file"));
  EXPECT_TRUE(fs::is_empty(rt::testing::Fixture::DriveC()));

  // A complete run: the NC file and its report.
  RunOutput([this](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().Click(d.F_Continue);
  });
  const std::string before = ReadFile(C("BOARD.NCD")), report = ReadFile(C("BOARD.DJR"));
  ASSERT_NE(before.find("M30"), std::string::npos);
  viewer_.clear();

  // The report of the next run cannot be written: neither file of that run
  // takes the place of the pair before, and the viewer is skipped.
  OutputSettings().drill.Comments = OutputSettings().drill.Comments == 0 ? 1 : 0;
  rt::testing::Fixture::FailFileOpen("*.DJR", 75);
  RunOutput([this](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().Click(d.F_Continue);
    EXPECT_NE(d.F_Action.Caption().find("Cancelled"), std::string::npos);
  });
  rt::detail::ClearInjectedOpenErrors();
  EXPECT_TRUE(BoxShown("Can't create/write to file: "));
  EXPECT_EQ(ReadFile(C("BOARD.NCD")), before);
  EXPECT_EQ(ReadFile(C("BOARD.DJR")), report);
  EXPECT_TRUE(viewer_.empty());
  for (const fs::directory_entry& e : fs::directory_iterator(rt::testing::Fixture::DriveC()))
    EXPECT_NE(e.path().filename().string().rfind(".~", 0), 0u) << "left over: " << e.path();

  // Cancel during the sort: no file, and the existing one untouched.
  OutputSettings().drill.OptType = 1;
  RunOutput([this](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().AnswerBox(rt::vbYes, "Cancel");
    rt::TheUser()
        .Queued()
        .When([&d] { return d.F_Action.Caption().rfind("Optimalization", 0) == 0; }, "sorting")
        .Click(d.F_Cancel);
    rt::TheUser().Click(d.F_Continue);
    EXPECT_NE(d.F_Action.Caption().find("Cancelled"), std::string::npos);
  });
  EXPECT_EQ(ReadFile(C("BOARD.NCD")), before);
}

// Plated pins and the unplated holes of hole category 1: a reader ends a
// file at its program's end, so each patch is a program of its own file,
// both named in the report and read back whole by gerbv; a further file
// that cannot be written leaves neither.
TEST_F(DrillDialogs, EachPatchIsAFileOfItsOwn) {
  MakePackage(6, "MOUNT", 2, 320000, 1);
  ASSERT_NE(L_CreateComponent(6, "H1", 1, 0, 6, 0, 9000000, 7000000, 0), 0);
  RunOutput([](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
  });
  const std::string report = ReadFile(C("BOARD.DJR"));
  EXPECT_NE(
      report.find(
          "NC-Drill database file name: BOARD.NCD\r\nNC-Drill database file name: BOARD_P1.NCD\r\n\r\n"),
      std::string::npos)
      << report;
  for (int32_t patch : {0, 1}) {
    const std::string path = C(patch == 0 ? "BOARD.NCD" : "BOARD_P1.NCD");
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("M48"), text.rfind("M48")) << path;
    EXPECT_NE(text.find(";PATCH- " + std::to_string(patch)), std::string::npos) << path;
    std::vector<testing::DrillHit> expected;
    for (const DrillHoleRecord& h : DrillDatabase().holes)
      if (&h != &DrillDatabase().holes[0] && h.Patch == patch)
        expected.push_back({h.X / 2540000.0, h.Y / 2540000.0, h.Diameter / 2540000.0});
    EXPECT_EQ(expected.size(), patch == 0 ? 28u : 2u);
    if (testing::GerbvInstalled())
      testing::ExpectGerbvReadsHoles(path, expected, rt::testing::Fixture::TempRoot());
  }

  fs::remove(C("BOARD.NCD"));
  fs::remove(C("BOARD_P1.NCD"));
  rt::testing::Fixture::FailFileOpen("*_P1.NCD", 75);
  RunOutput([](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().Click(d.F_Continue);
    EXPECT_NE(d.F_Action.Caption().find("Cancelled"), std::string::npos);
  });
  rt::detail::ClearInjectedOpenErrors();
  EXPECT_TRUE(BoxShown("Can't create/write to file: "));
  EXPECT_FALSE(fs::exists(C("BOARD.NCD")));
  EXPECT_FALSE(fs::exists(C("BOARD_P1.NCD")));
}

// In a job folder outside every drive (a Linux folder) the report still
// names the files the board house receives by their names alone, as does
// the refusal of an NC file that its report would replace.
TEST_F(DrillDialogs, ALinuxJobFolderIsLeftOutOfTheNames) {
  MakePackage(6, "MOUNT", 2, 320000, 1);
  ASSERT_NE(L_CreateComponent(6, "H1", 1, 0, 6, 0, 9000000, 7000000, 0), 0);
  const std::string folder = rt::testing::Fixture::TempRoot() + "/jobs";
  fs::create_directories(folder);
  RunOutput([&folder](POSTDRLE& d) {
    rt::TheUser().AnswerFile(folder + "/board.djr");
    rt::TheUser().Click(d.F_Continue);
    EXPECT_NE(d.F_Action.Caption().find("NC-Drill Output Cancelled"), std::string::npos);
  });
  EXPECT_TRUE(BoxShown("The job report board.DJR would replace the NC-drill file"));
  RunOutput([&folder](POSTDRLE& d) {
    rt::TheUser().AnswerFile(folder + "/BOARD.NCD");
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
  });
  const std::string report = ReadFile(folder + "/BOARD.DJR");
  EXPECT_NE(report.find("\r\n\r\nNC-Drill database file name: BOARD.NCD\r\n"
                        "NC-Drill database file name: BOARD_P1.NCD\r\n\r\n"),
            std::string::npos)
      << report;
}

// A later run with fewer hole categories leaves no file of a category it
// no longer drills beside its own, which the board house would drill too;
// files of other names stay.
TEST_F(DrillDialogs, ALaterRunWithFewerPatchesLeavesNoStaleFile) {
  MakePackage(6, "MOUNT", 2, 320000, 1);
  MakePackage(7, "SLOT", 1, 250000, 3);
  ASSERT_NE(L_CreateComponent(6, "H1", 1, 0, 6, 0, 9000000, 7000000, 0), 0);
  ASSERT_NE(L_CreateComponent(7, "H2", 1, 0, 7, 0, 9000000, 5000000, 0), 0);
  auto run = [this] {
    RunOutput([](POSTDRLE& d) {
      rt::TheUser().AnswerFile(C("BOARD.NCD"));
      rt::TheUser().Click(d.F_Continue);
      EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
    });
  };
  run();
  ASSERT_TRUE(fs::exists(C("BOARD_P1.NCD")));
  ASSERT_TRUE(fs::exists(C("BOARD_P3.NCD")));
  for (const char* other : {"BOARD_P1.DJR", "BOARD_P12.NCD", "OTHER_P3.NCD"})
    std::ofstream(C(other)) << "kept";
  OM_Delete(DB_LayCompMap(), 6);
  run();
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(rt::testing::Fixture::DriveC()))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"BOARD.DJR", "BOARD.NCD", "BOARD_P1.DJR", "BOARD_P12.NCD",
                                          "BOARD_P3.NCD", "OTHER_P3.NCD"}));
  // Patch 0 gone too: patch 3 is the NC file itself now.
  OutPatch()[0] = 0;
  run();
  EXPECT_FALSE(fs::exists(C("BOARD_P3.NCD")));
  EXPECT_NE(ReadFile(C("BOARD.NCD")).find(";PATCH- 3"), std::string::npos);
  EXPECT_TRUE(fs::exists(C("BOARD_P12.NCD")));
}

// A drilled pad stack whose hole category is none of the eight patches
// stops the run with a message naming it; its holes are never silently left
// out, and the files of the run before stay as they were.
TEST_F(DrillDialogs, HoleCategoryOutsideThePatchesStopsTheRun) {
  RunOutput([](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().Click(d.F_Continue);
  });
  const std::string before = ReadFile(C("BOARD.NCD"));
  ASSERT_NE(before.find("M30"), std::string::npos);
  struct Case {
    std::function<void()> make;
    std::string named;
  };
  const Case cases[] = {
      {[] {
         MakePackage(6, "MOUNT", 2, 320000, 9);
         ASSERT_NE(L_CreateComponent(6, "H1", 1, 0, 6, 0, 9000000, 7000000, 0), 0);
       },
       "Hole category 9 of pad stack 1 of package MOUNT (hole H1/1)"},
      {[] {
         MakeViaPadStack(2, 30000);
         S_ChangePadStackHole(OM_Object(DB_PadStackMap(), 2), 30000, -1);
         ASSERT_NE(V_CreateVia(4, 0, 9000000, 1000000, 2, KRN_VIA_THROUGH_MASK), 0);
       },
       "Hole category -1 of via pad stack 2 (hole Via)"},
  };
  for (const Case& c : cases) {
    c.make();
    rt::TheUser().Boxes().Clear();
    RunOutput([](POSTDRLE& d) {
      rt::TheUser().AnswerFile(C("BOARD.NCD"));
      rt::TheUser().Click(d.F_Continue);
      EXPECT_NE(d.F_Action.Caption().find("Cancelled"), std::string::npos);
    });
    EXPECT_TRUE(BoxShown(c.named)) << c.named;
    EXPECT_EQ(ReadFile(C("BOARD.NCD")), before);
    OM_Delete(DB_LayCompMap(), 6);
  }
}

TEST_F(DrillDialogs, UnwritableNcFileIsDeleted) {
  rt::testing::Fixture::FailFileOpen("*.NCD", 75);
  RunOutput([this](POSTDRLE& d) {
    rt::TheUser().AnswerFile(C("BOARD.NCD"));
    rt::TheUser().Click(d.F_Continue);
  });
  EXPECT_TRUE(BoxShown("Can't create/write to file: "));
  EXPECT_FALSE(fs::exists(C("BOARD.NCD")));
  EXPECT_FALSE(fs::exists(C("BOARD.DJR")));
}

TEST_F(DrillDialogs, SetupStoresEachChoice) {
  rt::TheUser().OnShown("POSTDRLP", [](rt::Form& f) {
    POSTDRLP& p = static_cast<POSTDRLP&>(f);
    rt::User& u = rt::TheUser();
    u.Click(p.F_BViaH);
    EXPECT_EQ(p.F_CompH.Value(), 0);
    EXPECT_EQ(p.F_TViaH.Value(), 0);
    EXPECT_EQ(OutputSettings().drill.CmpHole, 0);
    u.Click(p.F_CompH);
    EXPECT_EQ(p.F_BViaH.Value(), 0);
    EXPECT_EQ(p.F_TViaH.Value(), 0);
    // Offsets in inches: 4 in is taken, 4.001 in is refused with a beep, 0
    // is taken.
    u.Click(p.F_ODUnit(0));
    u.SetText(p.F_Offset(0), "4");
    u.Key(13);
    EXPECT_DOUBLE_EQ(StepRepeat().offsetX, 101.6);
    const size_t beeps = u.Beeps().size();
    u.SetText(p.F_Offset(0), "4.001");
    u.Key(13);
    EXPECT_DOUBLE_EQ(StepRepeat().offsetX, 101.6);
    EXPECT_EQ(u.Beeps().size(), beeps + 1);
    u.SetText(p.F_Dist(1), "0");
    u.Key(13);
    EXPECT_DOUBLE_EQ(StepRepeat().stepY, 0.0);
    u.SetText(p.F_Step(0), "2,5");
    u.Key(13);
    EXPECT_EQ(StepRepeat().copiesX, 2);
    // Each tool unit keeps its precision.
    u.Click(p.F_ToolUnit(0));
    EXPECT_EQ(p.F_ToolPrec.ListIndex(), 3);
    u.Click(p.F_ToolUnit(1));
    EXPECT_EQ(p.F_ToolPrec.ListIndex(), 1);
    u.Click(p.F_Return);
  });
  OutputSettings().drill.BurdVia = 0;
  ShowDialogModal(rt::Default<POSTDRLP>());
  EXPECT_EQ(OutputSettings().drill.CmpHole, 1);
  EXPECT_EQ(OutputSettings().drill.BurdVia, 0);
}

// The hole types stored in the settings file, opened in the set-up and
// closed unchanged, stay what a run drills, and the set-up shows what the
// run then drills: a flag that is not 0 is on, as the run takes it, and
// buried vias, which a run takes alone, win over pins and through vias
// stored with them.
TEST_F(DrillDialogs, OpeningTheSetupKeepsTheStoredHoleTypes) {
  const std::string before = frame::ReadCString(E_GetString("IniFile"));
  const std::string ini = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
  E_SetString("IniFile", ini.c_str());
  frame::ReadIniFileName();
  struct Case {
    int32_t pins, thru, buried;  // stored
    int32_t keptPins, keptThru;  // after the set-up
  };
  for (const Case c : {Case{1, 1, 0, 1, 1}, Case{1, 0, 0, 1, 0}, Case{0, 1, 0, 0, 1}, Case{0, 0, 1, 0, 0},
                       Case{1, 0, 1, 0, 0}, Case{1, 1, 1, 0, 0}, Case{-1, 0, -1, 0, 0}, Case{2, 0, 0, 1, 0},
                       Case{0, -2, 0, 0, 1}, Case{1, 1, 2, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.pins) + "," + std::to_string(c.thru) + "," + std::to_string(c.buried));
    int32_t error = 0;
    WriteIniString("POSTDRL", "CmpHole", std::to_string(c.pins), error);
    WriteIniString("POSTDRL", "ThruVia", std::to_string(c.thru), error);
    WriteIniString("POSTDRL", "BurdVia", std::to_string(c.buried), error);
    ASSERT_EQ(error, 0);
    LoadDrillSettings();
    std::array<int32_t, 3> shown{};
    rt::TheUser().OnShown("POSTDRLP", [&shown](rt::Form& f) {
      POSTDRLP& setup = static_cast<POSTDRLP&>(f);
      shown = {setup.F_CompH.Value(), setup.F_TViaH.Value(), setup.F_BViaH.Value()};
      rt::TheUser().Click(setup.F_Return);
    });
    ShowDialogModal(rt::Default<POSTDRLP>());
    LoadDrillSettings();
    const DrillSettings& d = OutputSettings().drill;
    EXPECT_EQ(d.CmpHole, c.keptPins);
    EXPECT_EQ(d.ThruVia, c.keptThru);
    EXPECT_EQ(d.BurdVia, c.buried != 0 ? 1 : 0);
    // What a run drills: pins and through vias only without buried vias.
    const bool buried = d.BurdVia != 0;
    EXPECT_EQ(shown, (std::array<int32_t, 3>{!buried && d.CmpHole != 0, !buried && d.ThruVia != 0, buried}));
  }
  std::filesystem::remove(ini);
  E_SetString("IniFile", before.c_str());
  frame::ReadIniFileName();
}

// A tool unit or precision the set-up cannot offer, from a hand-edited
// settings file: a run drills and names the tools as the set-up shows them,
// so opening the set-up and closing it unchanged leaves the NC file's tool
// lines as they were.
TEST_F(DrillDialogs, AToolUnitOrPrecisionTheSetupCannotOfferDrillsAsItShows) {
  const std::string before = frame::ReadCString(E_GetString("IniFile"));
  const std::string ini = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
  E_SetString("IniFile", ini.c_str());
  frame::ReadIniFileName();
  // The tool lines of the comments and of the tool table of a run.
  auto toolLines = [this] {
    RunOutput([](POSTDRLE& d) {
      rt::TheUser().AnswerFile(C("BOARD.NCD"));
      rt::TheUser().Click(d.F_Continue);
    });
    std::vector<std::string> lines;
    for (const std::string& l : Lines(ReadFile(C("BOARD.NCD"))))
      if (l.rfind(";T0", 0) == 0 || (l.rfind("T0", 0) == 0 && l.find('C') != std::string::npos))
        lines.push_back(l);
    return lines;
  };
  struct Case {
    const char *unit, *inchDecimals, *mmDecimals;
    const char* firstTool;  // the 0.4 mm vias' comment line
  };
  for (const Case& c :
       {Case{"2", "3", "1", ";T01-0.4 / 0.016 ( 2)   "}, Case{"-1", "3", "1", ";T01-0.4 / 0.016 ( 2)   "},
        Case{"1", "3", "7", ";T01-0.4 / 0.016 ( 2)   "},
        Case{"0", "-2", "1", ";T01-0.016 / 0.4064 ( 2)   "}}) {
    SCOPED_TRACE(std::string(c.unit) + "," + c.inchDecimals + "," + c.mmDecimals);
    int32_t error = 0;
    WriteIniString("POSTDRL", "Toolunt", c.unit, error);
    WriteIniString("POSTDRL", "Tooldgtinch", c.inchDecimals, error);
    WriteIniString("POSTDRL", "Tooldgt", c.mmDecimals, error);
    ASSERT_EQ(error, 0);
    LoadDrillSettings();
    const std::vector<std::string> first = toolLines();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], c.firstTool);
    rt::TheUser().OnShown("POSTDRLP",
                          [](rt::Form& f) { rt::TheUser().Click(static_cast<POSTDRLP&>(f).F_Return); });
    ShowDialogModal(rt::Default<POSTDRLP>());
    LoadDrillSettings();
    EXPECT_EQ(toolLines(), first);
  }
  std::filesystem::remove(ini);
  E_SetString("IniFile", before.c_str());
  frame::ReadIniFileName();
}

}  // namespace
}  // namespace layps
