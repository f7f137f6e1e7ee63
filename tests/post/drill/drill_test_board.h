// A small board for the NC-drill and pick-and-place tests: a 100 x 80 mm
// outline, packages with drilled and surface pads, components on both sides
// and through and buried vias; the settings as the design load leaves them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"
#include "tests/post/post_test_design.h"

namespace layps::testing {

class DrillBoard : public PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    frame::UseLibrary(frame::kPostProcessor);
    InitUnitConstants();
    InitOutputCodeTables();
    LoadDrillSettings();
    LoadPickPlaceSettings();
    ReadProductIdentity();
    OutputSettings().drill.Toolunt = 1;
    StepRepeat() = StepAndRepeat{};
    StepRepeat().copiesX = StepRepeat().copiesY = 1;
    Film() = FilmPlacement{};
    CamExtras() = CamExtrasState{};
    DrillRun() = DrillRunState{};
    DrillDatabase() = NcDrillDatabase{};
    CancelRequested() = false;
    auto& layers = frame::LayerTable();
    layers[2].Name = "Component Side";
    layers[3].Name = "Inner 1";
    layers[4].Name = "Inner 2";
    layers[5].Name = "Inner 3";
    layers[29].Name = "Solder Side";
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }

  // A package of `pins` entries in a row at a 2.54 mm pitch, each on pad
  // stack 1 of its map with the hole given (0: a surface pad).
  static int32_t MakePackage(int32_t id, const char* name, int32_t pins, int32_t hole, int32_t category = 0) {
    EXPECT_NE(S_CreateSymbol(id, name), 0);
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, hole, category);
    OM_Add(S_SymbolPadStackMap(id), stack, 1);
    for (int32_t k = 1; k <= pins; ++k) {
      EXPECT_EQ(S_InsertEntry(id, k - 1, (k - 1) * 254000, 0), k);
      S_ChangeEntryPA(id, k, 1, 0, 0);
    }
    return id;
  }
  // A via pad stack of the design's map under `number`.
  static void MakeViaPadStack(int32_t number, int32_t hole) {
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, hole, 0);
    OM_Add(DB_PadStackMap(), stack, number);
  }
  // The fixture board: U1, U2, U12 (eight 0.8 mm pins each), R1 (two 1.0 mm
  // pins, solder side), C1 (two surface pads), two through vias of 0.4 mm and
  // a buried via over layers 2 to 5.
  static void MakeBoard() {
    MakeOutline(0, 0, 10000000, 8000000);
    MakePackage(1, "DIP8", 8, 80000);
    MakePackage(2, "AXIAL", 2, 100000);
    MakePackage(3, "C0805", 2, 0);
    ASSERT_NE(L_CreateComponent(1, "U1", 1, 0, 1, 0, 1000000, 1000000, 0), 0);
    ASSERT_NE(L_CreateComponent(2, "U2", 1, 0, 1, 0, 1000000, 3000000, 0), 0);
    ASSERT_NE(L_CreateComponent(3, "U12", 1, 0, 1, 0, 1000000, 5000000, 0), 0);
    ASSERT_NE(L_CreateComponent(4, "R1", 1 | KRN_COMP_SOLDER_SIDE, 0, 2, 0, 6000000, 1000000, 0), 0);
    ASSERT_NE(L_CreateComponent(5, "C1", 1, 0, 3, 0, 6000000, 6000000, 90000), 0);
    MakeViaPadStack(1, 40000);
    ASSERT_NE(V_CreateVia(1, 0, 5000000, 4000000, 1, KRN_VIA_THROUGH_MASK), 0);
    ASSERT_NE(V_CreateVia(2, 0, 7000000, 4000000, 1, KRN_VIA_THROUGH_MASK), 0);
    ASSERT_NE(V_CreateVia(3, 0, 8000000, 2000000, 1, 0x3C), 0);
  }

  static bool BoxShown(const std::string& text) {
    for (const auto& b : rt::TheUser().Boxes().Entries())
      if (b.prompt.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }
};

}  // namespace layps::testing
