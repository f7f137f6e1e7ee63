// The example in the post-processor for the Gerber tests: its settings
// with the output folder in the test's temporary root, the window loaded,
// the menu commands that run the dialogs, and gerbv to read the files back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/drill/postdrle.h"
#include "post/drill/postdrlp.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/run_state.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "qrt_paths.h"
#include "tests/post/kept_process_state.h"

namespace gerber_test {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

inline bool HaveGerbv() { return std::system("command -v gerbv >/dev/null 2>&1") == 0; }

// Runs gerbv; returns what it wrote on its error stream.
inline std::string Gerbv(const std::string& arguments) {
  const std::string err = rt::testing::Fixture::TempRoot() + "/gerbv.err";
  const int rc = std::system(("gerbv " + arguments + " 2>'" + err + "' >/dev/null").c_str());
  std::string text = ReadAll(err);
  if (rc != 0) text += "gerbv exit " + std::to_string(rc);
  return text;
}

// The copper as gerbv draws it: the board and a margin at 200 dpi (or the
// given), white on black; several files laid over each other. gerbv draws
// no line thinner than a pixel.
inline rt::gdi::Image Render(const std::vector<std::string>& gerbers, const std::string& png, int dpi = 200) {
  std::string colours, files;
  for (const std::string& g : gerbers) {
    colours += " -f '#FFFFFFFF'";
    files += " '" + g + "'";
  }
  const std::string err =
      Gerbv("-x png -B 0 -D " + std::to_string(dpi) + " -W 4.2x3.4 -O -0.1x-0.1 -b '#000000'" + colours +
            " -o '" + png + "'" + files);
  EXPECT_EQ(err.find("arning"), std::string::npos) << files << ": " << err;
  auto image = rt::gdi::ReadPng(png);
  EXPECT_TRUE(image.has_value()) << png;
  return image.value_or(rt::gdi::Image{});
}
inline rt::gdi::Image Render(const std::string& gerber, const std::string& png) {
  return Render(std::vector<std::string>{gerber}, png);
}

// Pixels that differ lie on an edge of the reference (within `reach` pixels).
inline int DifferencesOffEdges(const rt::gdi::Image& a, const rt::gdi::Image& b, int32_t reach = 1) {
  if (a.width != b.width || a.height != b.height) return -1;
  int off = 0;
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      bool edge = false;
      for (int32_t dy = -reach; dy <= reach && !edge; ++dy)
        for (int32_t dx = -reach; dx <= reach && !edge; ++dx) {
          const int32_t nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < a.width && ny < a.height && a.At(nx, ny) != a.At(x, y)) edge = true;
        }
      if (!edge) ++off;
    }
  }
  return off;
}

inline int Lit(const rt::gdi::Image& a) {
  int n = 0;
  for (rt::gdi::COLORREF c : a.pixels) n += (c & 0xFFFFFF) != 0 ? 1 : 0;
  return n;
}

struct Sink : host::NotifySink {
  void NotifyServer(std::string&, std::string&) override {}
};

// The first object of a design map (its first positive id), or 0.
inline int32_t First(int32_t map) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    if (id > 0) return id;
  return 0;
}

class ExampleGerber : public ::testing::Test {
 public:
  // A command of the window's menus; a script fault fails the test.
  static void ClickMenu(rt::Menu& menu) {
    try {
      rt::TheUser().ClickMenu(menu);
    } catch (const rt::ScriptFault& f) {
      ADD_FAILURE() << f.Message();
    }
  }

 protected:
  void SetUp() override {
    KRN_ResetForTests();
    layps::GerberNames() = layps::GerberOutputNames{};
    out_ = rt::testing::Fixture::TempRoot() + "/out";
    fs::create_directories(out_);
    std::string ini = ReadAll(QRT_SOURCE_DIR "/examples/settings/QARTO32.INI");
    ini = std::regex_replace(ini, std::regex("JobDir=[^\r]*"), "JobDir=" + out_);
    ini = std::regex_replace(ini, std::regex("SysDir=[^\r]*"), "SysDir=" QRT_SOURCE_DIR "/examples/program");
    ini = std::regex_replace(ini, std::regex("LibDir=[^\r]*"), "LibDir=" QRT_SOURCE_DIR "/examples/lib");
    const std::string iniPath = rt::testing::Fixture::TempRoot() + "/QARTO32.INI";
    std::ofstream(iniPath, std::ios::binary) << ini;
    ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
    ChangeDesign();
    E_SetString("IniFile", iniPath.c_str());
    cls_ = new layps::clsQrtlayps();
    cls_->Advise(&sink_);
    cls_->SetSeverPath(QRT_SOURCE_DIR "/examples/program");
    int16_t mode = 2;
    ASSERT_TRUE(cls_->Load(mode));
  }
  void TearDown() override {
    cls_->Release();
    KRN_ResetForTests();
  }
  // The one change a test makes to the example before the post-processor
  // reads it.
  virtual void ChangeDesign() {}
  std::string Out(const std::string& name) const { return out_ + "/" + name; }
  // When the output dialog shows: `during`, Continue, then Close.
  static void AnswerOutputDialog(const std::function<void()>& during = {}) {
    rt::TheUser().OnShown("POSTGBRE", [during](rt::Form&) {
      auto& d = rt::Default<layps::POSTGBRE>();
      if (during) during();
      rt::TheUser().Click(d.F_Continue);
      LastAction() = d.F_Action.Caption();
      rt::TheUser().Click(d.F_Return);
    });
  }
  // Gerber > Execute(Artworks) through the output dialog.
  void Execute(const std::function<void()>& during = {}) {
    AnswerOutputDialog(during);
    ClickMenu(rt::Default<layps::POSTMAIN>().M_ExeGbr);
  }
  // Drill > Setup, Execute through the drill dialogs: Continue, then Close.
  static void ExecuteDrill() {
    rt::User& u = rt::TheUser();
    u.OnShown("POSTDRLP", [&u](rt::Form& f) { u.Click(static_cast<layps::POSTDRLP&>(f).F_Exec); });
    u.OnShown("POSTDRLE", [&u](rt::Form& f) {
      auto& d = static_cast<layps::POSTDRLE&>(f);
      u.Click(d.F_Continue);
      u.Click(d.F_Return);
    });
    ClickMenu(rt::Default<layps::POSTMAIN>().M_DrlSetup);
  }
  static std::string Action() { return rt::Default<layps::POSTGBRE>().F_Action.Caption(); }
  // The action line as the last Execute's run left it.
  static std::string& LastAction() {
    static std::string text;
    return text;
  }

  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
  Sink sink_;
  host::ComClass* cls_ = nullptr;
  std::string out_;
};

}  // namespace gerber_test
