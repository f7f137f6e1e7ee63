// The layout editor on the bundled example with the example's menu profile
// and libraries, in the Components mode, driven by the mouse in the view;
// the library dialogs answered as their Accept would leave the exchange.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/data/components.h"
#include "layout/data/libraries.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "qrt_paths.h"
#include "tests/layout/window/editor_fixture.h"

namespace layedtest {

// Settings with the example's libraries and packaging preferences.
// The free layout texts as the design holds them.
inline std::vector<ItemRecord> Texts() {
  std::vector<ItemRecord> texts;
  for (int32_t i = 1; i <= OA_GetCount(DB_LayoutTextArray()); ++i) {
    ItemRecord r;
    if (I_ReadItem(T_LayoutText(i), r) != 0) texts.push_back(r);
  }
  return texts;
}

inline std::string ExampleLibrarySettings() {
  return "[Qarto32]\r\nLibDir=" + std::string(QRT_SOURCE_DIR) +
         "/examples/lib\r\n[DEVLIBS]\r\n1=EXPARTS.QDL\r\n2=EXPARTS2.QDL\r\n[SCHLIBS]\r\n1=EXSCH.QSL\r\n"
         "[LAYLIBS]\r\n1=EXPACK.PACKAGE\r\n[PACKAGING]\r\nPREFCOMPNAME=1,0,1,0\r\n"
         "PREFPINOUT=1,1,0,1,0,0\r\nPREFDESCRIPTION=1,0,1,0,1,0,0,0,1,0\r\n[ShortCutsLay]\r\n1=1,0\r\n";
}

class ComponentsMode : public EditorTest {
 protected:
  void TearDown() override {
    layed::LibraryDialog() = {};
    EditorTest::TearDown();
  }

  // The editor on the example in millimetres, the board fitted into the view.
  layed::LAYMAIN& Start(const std::string& settings = ExampleLibrarySettings()) {
    const std::string root = QRT_SOURCE_DIR;
    WriteSettings(settings);
    EXPECT_NE(DB_LoadDataBase((root + "/examples/design/EXAMPLE.QDB").c_str()), 0) << DB_GetLastError();
    std::ifstream in(root + "/examples/program/LAYFSI.MEN", std::ios::binary);
    profile_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    cls_ = std::make_unique<Class>(sink_);
    StartNormal(*cls_, profile_.c_str());
    layed::LAYMAIN& main = rt::Default<layed::LAYMAIN>();
    if (frame::Startup().displayUnit != 1) rt::TheUser().ClickMenu(main.M_Mm);
    rt::TheUser().Choose(main.ZoomMode, "Board");
    return main;
  }
  static layed::LAYMAIN& Main() { return rt::Default<layed::LAYMAIN>(); }
  static void Function(int16_t index) { rt::TheUser().Click(Main().F_FSI(index)); }
  static void Option(int16_t index) { rt::TheUser().Click(Main().F_OST(index)); }

  // The view's pixel of a board point.
  static rt::gdi::Point Pixel(int32_t x, int32_t y) {
    rt::gdi::Point p{x, y};
    rt::gdi::LPtoDP(Main().ViewPicture.hDC(), &p, 1);
    return p;
  }
  // A move over the view to the point (no snap with Shift), twice, so that
  // the first snap of a new command is spent.
  static void MoveTo(int32_t x, int32_t y, int16_t shift = 0) {
    const rt::gdi::Point p = Pixel(x, y);
    for (int i = 0; i < 2; ++i)
      rt::TheUser().MouseMove(Main().ViewPicture, 0, shift, static_cast<float>(p.x), static_cast<float>(p.y));
  }
  static void ClickBoard(int32_t x, int32_t y) {
    MoveTo(x, y);
    const rt::gdi::Point p = Pixel(x, y);
    rt::TheUser().ClickAt(Main().ViewPicture, 1, 0, static_cast<float>(p.x), static_cast<float>(p.y));
  }

  // The library dialog answered as its Accept leaves the exchange: the
  // part (none when empty) and package, one gate row per gate of the part;
  // a new component is named `name`.
  static void AnswerLibraryDialog(const std::string& part, const std::string& package,
                                  const std::string& name) {
    layed::LibraryDialog().show = [=](int32_t) {
      int32_t error = 1, partId = 0, packageId = 0, index = 0;
      std::string source;
      layed::ComponentInfoRecord& info = layed::Components().currentComponentInfo;
      std::vector<layed::GateInfoRecord>& rows = layed::Components().gateInfoList;
      info.id = 0;
      rows.assign(1, layed::GateInfoRecord{});
      info.partId = 0;
      info.gateCount = 0;
      if (!part.empty()) {
        layed::FindOrLoadPart(error, part, partId, source, index);
        ASSERT_EQ(error, 0) << part;
        DeviceRecord d;
        ASSERT_NE(D_ReadDevice(partId, d), 0);
        info.partId = partId;
        info.partName = part;
        info.gateCount = d.gateCount;
        for (int32_t g = 1; g <= d.gateCount; ++g) {
          DeviceGroupRecord group;
          ASSERT_NE(D_ReadGroup(partId, g, group), 0);
          const std::string gateName = group.gateName, symbolName = group.symbolName;
          int32_t symbol = 0;
          layed::FindOrLoadSymbol(error, layed::kSchematicSymbol, symbolName, symbol, source, index);
          layed::GateInfoRecord row;
          row.symbolId = symbol;
          row.symbolName = symbolName;
          row.partId = partId;
          row.partName = part;
          row.gateNumber = g;
          row.partGateText = part + "," + gateName;
          rows.push_back(row);
        }
      }
      layed::FindOrLoadSymbol(error, layed::kPackage, package, packageId, source, index);
      ASSERT_EQ(error, 0) << package;
      info.packageId = packageId;
      info.packageName = package;
      if (!layed::LibraryDialog().exchangeMode) {
        info.status = 1;
        info.itemMask = 1;
        info.rotation = 0;
        info.name = name;
      }
      layed::LibraryDialog().accepted = true;
    };
  }

  // A new component of function 0 (part) or 1 (package) made by the
  // dialog's answer at (x, y) and placed there; its id.
  static int32_t PlaceNew(int16_t function, int32_t x, int32_t y, const char* name) {
    Function(function);
    ClickBoard(x, y);
    ClickBoard(x, y);
    return Component(name);
  }
  static int32_t Component(const char* name) { return OM_FindName(DB_LayCompMap(), name); }
  static LayoutComponentRecord Read(int32_t id) {
    LayoutComponentRecord r;
    EXPECT_NE(L_ReadComponent(id, r), 0) << id;
    return r;
  }
  static std::string LastBox() {
    const auto& boxes = rt::TheUser().Boxes();
    return boxes.empty() ? std::string() : boxes.back().prompt;
  }

  std::unique_ptr<Class> cls_;
  std::string profile_;
};

}  // namespace layedtest
