// Gerber > Execute(Artworks) on the bundled example: one file per artwork
// that gerbv reads without a word; the same copper in inch and millimetres,
// either zero omission and RS-274-D; every round or square pad a flash; and
// the ways a run stops, keeping the files it finished.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

bool HaveGerbv() { return std::system("command -v gerbv >/dev/null 2>&1") == 0; }

// Runs gerbv; returns what it wrote on its error stream.
std::string Gerbv(const std::string& arguments) {
  const std::string err = rt::testing::Fixture::TempRoot() + "/gerbv.err";
  const int rc = std::system(("gerbv " + arguments + " 2>'" + err + "' >/dev/null").c_str());
  std::string text = ReadAll(err);
  if (rc != 0) text += "gerbv exit " + std::to_string(rc);
  return text;
}

// The copper as gerbv draws it: the board and a margin at 200 dpi, white
// on black.
rt::gdi::Image Render(const std::string& gerber, const std::string& png) {
  const std::string err =
      Gerbv("-x png -B 0 -D 200 -W 4.2x3.4 -O -0.1x-0.1 -b '#000000' -f '#FFFFFFFF' -o '" + png + "' '" +
            gerber + "'");
  EXPECT_EQ(err.find("arning"), std::string::npos) << gerber << ": " << err;
  auto image = rt::gdi::ReadPng(png);
  EXPECT_TRUE(image.has_value()) << png;
  return image.value_or(rt::gdi::Image{});
}

// Pixels that differ lie on an edge of the reference (within one pixel).
int DifferencesOffEdges(const rt::gdi::Image& a, const rt::gdi::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int off = 0;
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      bool edge = false;
      for (int32_t dy = -1; dy <= 1 && !edge; ++dy)
        for (int32_t dx = -1; dx <= 1 && !edge; ++dx) {
          const int32_t nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < a.width && ny < a.height && a.At(nx, ny) != a.At(x, y)) edge = true;
        }
      if (!edge) ++off;
    }
  }
  return off;
}

int Lit(const rt::gdi::Image& a) {
  int n = 0;
  for (rt::gdi::COLORREF c : a.pixels) n += (c & 0xFFFFFF) != 0 ? 1 : 0;
  return n;
}

struct Sink : host::NotifySink {
  void NotifyServer(std::string&, std::string&) override {}
};

class ExampleGerber : public ::testing::Test {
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
  std::string Out(const std::string& name) const { return out_ + "/" + name; }
  // Gerber > Execute(Artworks), Continue, then Close; `during` runs while
  // the dialog is up, before Continue.
  void Execute(const std::function<void()>& during = {}) {
    rt::User& u = rt::TheUser();
    u.OnShown("POSTGBRE", [during](rt::Form&) {
      auto& d = rt::Default<layps::POSTGBRE>();
      if (during) during();
      rt::TheUser().Click(d.F_Continue);
      rt::TheUser().Click(d.F_Return);
    });
    try {
      u.ClickMenu(rt::Default<layps::POSTMAIN>().M_ExeGbr);
    } catch (const rt::ScriptFault& f) {
      ADD_FAILURE() << f.Message();
    }
  }
  static std::string Action() { return rt::Default<layps::POSTGBRE>().F_Action.Caption(); }

  rt::testing::Fixture fixture_;
  Sink sink_;
  host::ComClass* cls_ = nullptr;
  std::string out_;
};

const char* const kFiles[] = {"EXAMPL00.GBR", "EXAMPL01.GBR", "EXAMPL02.GBR",
                              "EXAMPL29.GBR", "EXAMPL30.GBR", "EXAMPL31.GBR"};

TEST_F(ExampleGerber, EveryArtworkAFileGerbvReadsTheSameCopperInEveryFormat) {
  std::string action;
  Execute([&action] {});
  for (const char* name : kFiles) {
    const std::string text = ReadAll(Out(name));
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.rfind("M02*\r\n"), text.size() - 6) << name;
    EXPECT_EQ(text.find("%IJ"), std::string::npos) << name;
    EXPECT_NE(text.find("%FSTAX24Y24*%"), std::string::npos) << name;
  }
  const std::string top = ReadAll(Out("EXAMPL02.GBR"));
  EXPECT_NE(top.find("%INLAYER2POS*%"), std::string::npos);
  // The first draw of a file starts with a move.
  const size_t firstBlock = top.find("G04*\r\n") + 6;
  const std::string afterList =
      top.substr(firstBlock, top.find("\r\n", top.find("\r\n", firstBlock) + 2) - firstBlock);
  EXPECT_TRUE(afterList.find("D02*") != std::string::npos || afterList.find("G36*") != std::string::npos)
      << afterList;

  // Every round or square pad of the top side is one flash, every other pad
  // one region.
  int roundOrSquare = 0, other = 0;
  std::vector<ItemRecord> pads;  // placed on the board
  const int32_t components = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(components);
  for (int32_t c = OM_SearchMask(components, cursor, 0, 0); c != 0;
       c = OM_SearchMask(components, cursor, 0, 0)) {
    LayoutComponentRecord comp;
    SymbolRecord package;
    if (c < 0 || L_ReadComponent(c, comp) == 0 || S_ReadSymbol(comp.packageId, package) == 0) continue;
    const int32_t layer = (comp.status & KRN_COMP_SOLDER_SIDE) != 0 ? 29 : 2;
    for (int32_t k = 1; k <= package.entryCount; ++k) {
      SymbolEntryRecord e;
      S_ReadEntry(comp.packageId, k, e);
      S_SetCompLocation(comp.x, comp.y, comp.rotation, (comp.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0);
      S_SetPadLocation(e.x, e.y, e.rotation);
      const int32_t items =
          S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(comp.packageId), e.padStackIndex));
      for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
        ItemRecord r;
        I_ReadItem(OA_Object(items, i), r);
        if ((r.layerByte & 31) != layer || (r.status & 1) == 0) continue;
        const bool square = r.kind == KRN_ITEM_RECTANGLE && std::abs(r.shape1) == std::abs(r.shape2);
        (r.kind == KRN_ITEM_CIRCLE || square ? roundOrSquare : other) += 1;
        ItemRecord placed;
        I_ReadItemAbs(OA_Object(items, i), placed);
        pads.push_back(placed);
      }
    }
  }
  auto count = [&top](const std::string& what) {
    int n = 0;
    for (size_t at = top.find(what); at != std::string::npos; at = top.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_GT(roundOrSquare, 0);
  EXPECT_EQ(count("D03*"), roundOrSquare);
  EXPECT_EQ(count("G36*"), other);

  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  for (const char* name : kFiles)
    EXPECT_EQ(Gerbv("-x rs274x -o /dev/null '" + Out(name) + "'").find("arning"), std::string::npos) << name;
  const std::string tmp = rt::testing::Fixture::TempRoot();
  // gerbv reads the same flashes back.
  Gerbv("-x rs274x -o '" + tmp + "/export.gbr' '" + Out("EXAMPL02.GBR") + "'");
  const std::string exported = ReadAll(tmp + "/export.gbr");
  int flashes = 0;
  for (size_t at = exported.find("D03*"); at != std::string::npos; at = exported.find("D03*", at + 1))
    ++flashes;
  EXPECT_EQ(flashes, roundOrSquare);
  fs::copy_file(Out("EXAMPL02.GBR"), tmp + "/inch.gbr");
  const rt::gdi::Image inch = Render(tmp + "/inch.gbr", tmp + "/inch.png");
  EXPECT_GT(Lit(inch), 1000);
  // Our own raster of the same pads from the kernel's placed geometry, at
  // the same scale and origin as gerbv's picture.
  rt::gdi::Image own = inch;
  const layed::BoardFacts& board = layed::Board();
  for (int32_t py = 0; py < own.height; ++py) {
    for (int32_t px = 0; px < own.width; ++px) {
      const double x = (-0.1 + (px + 0.5) / 200.0) * 2540000 + board.boardFrame[0];
      const double y = (-0.1 + (own.height - py - 0.5) / 200.0) * 2540000 + board.boardFrame[1];
      bool lit = false;
      for (const ItemRecord& r : pads) {
        if (r.kind == KRN_ITEM_CIRCLE) {
          lit = std::hypot(x - r.x, y - r.y) <= r.shape1;
        } else {
          const double a = r.rotation / 1000.0 * std::numbers::pi / 180;
          const double u = (x - r.x) * std::cos(a) + (y - r.y) * std::sin(a);
          const double v = -(x - r.x) * std::sin(a) + (y - r.y) * std::cos(a);
          lit = u * r.shape1 >= 0 && std::abs(u) <= std::abs(r.shape1) && v * r.shape2 >= 0 &&
                std::abs(v) <= std::abs(r.shape2);
        }
        if (lit) break;
      }
      own.pixels[static_cast<size_t>(py) * own.width + px] = lit ? 0xFFFFFF : 0;
    }
  }
  rt::gdi::Image seen = inch;
  for (auto& c : seen.pixels) c = (c & 0xFF) > 127 ? 0xFFFFFF : 0;
  EXPECT_EQ(DifferencesOffEdges(own, seen), 0);

  // Millimetres 3.3, leading zeros omitted.
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  rt::TheUser().AnswerBox(6, "Replace Existing File?", true);
  g.XYcunit = 1;
  g.XYFormB = 3;
  g.XYFormA = 3;
  g.OMZeros = 1;
  Execute();
  EXPECT_NE(ReadAll(Out("EXAMPL02.GBR")).find("%FSLAX33Y33*%"), std::string::npos);
  EXPECT_EQ(DifferencesOffEdges(inch, Render(Out("EXAMPL02.GBR"), tmp + "/mm.png")), 0);

  // RS-274-D with the example's table; gerbv gets the table's blocks first.
  g.XYcunit = 0;
  g.XYFormB = 2;
  g.XYFormA = 4;
  g.OMZeros = 0;
  g.OutFormat = 0;
  g.AutoApt = 0;
  Execute();
  std::string d = "%FSTAX24Y24*%\r\n%MOIN*%\r\n";
  for (size_t i = 1; i < layps::ApertureTable().size(); ++i) {
    const layps::ApertureEntry& e = layps::ApertureTable()[i];
    d += "%" + layps::FormatApertureDefinition({1, e.lineDcode, e.size, 0}) + "%\r\n";
    d += "%" + layps::FormatApertureDefinition({2, e.squareDcode, e.size, e.size}) + "%\r\n";
  }
  const std::string dFile = ReadAll(Out("EXAMPL02.GBR"));
  EXPECT_EQ(dFile.find('%'), std::string::npos);
  std::ofstream(tmp + "/d.gbr", std::ios::binary) << d << dFile;
  EXPECT_EQ(DifferencesOffEdges(inch, Render(tmp + "/d.gbr", tmp + "/d.png")), 0);
}

TEST_F(ExampleGerber, AStoppedRunKeepsTheFilesItFinished) {
  rt::User& u = rt::TheUser();
  // Cancel while the third file is written: only that file goes.
  Execute([] {
    rt::TheUser()
        .Queued()
        .When([] { return fs::exists(rt::testing::Fixture::TempRoot() + "/out/EXAMPL02.GBR"); }, "third file")
        .Click(rt::Default<layps::POSTGBRE>().F_Cancel);
    rt::TheUser().AnswerBox(6, "Cancel");
  });
  EXPECT_TRUE(fs::exists(Out("EXAMPL00.GBR")));
  EXPECT_TRUE(fs::exists(Out("EXAMPL01.GBR")));
  EXPECT_FALSE(fs::exists(Out("EXAMPL02.GBR")));
  EXPECT_FALSE(fs::exists(Out("EXAMPL29.GBR")));

  // Not replacing an existing file stops the run there.
  u.AnswerBox(7, "Replace Existing File?");
  Execute();
  EXPECT_TRUE(fs::exists(Out("EXAMPL00.GBR")));
  EXPECT_FALSE(fs::exists(Out("EXAMPL02.GBR")));

  // A file that cannot be written ends the run; the one before stays.
  layps::OutputSettings().gerber.Overwrt = -1;
  fs::remove(Out("EXAMPL00.GBR"));
  fs::remove(Out("EXAMPL01.GBR"));
  rt::testing::Fixture::FailFileOpen("EXAMPL01.GBR", 75);
  u.AnswerBox(1);
  Execute();
  EXPECT_TRUE(fs::exists(Out("EXAMPL00.GBR")));
  EXPECT_FALSE(fs::exists(Out("EXAMPL01.GBR")));
  EXPECT_FALSE(fs::exists(Out("EXAMPL02.GBR")));
}

TEST_F(ExampleGerber, BadInputWritesNothingOrDeletesTheFile) {
  rt::User& u = rt::TheUser();
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  g.Overwrt = -1;
  // A board of 100 mm does not fit 1.3 in millimetres.
  g.XYcunit = 1;
  g.XYFormB = 1;
  g.XYFormA = 3;
  u.AnswerBox(1, "Range Error - format:");
  Execute();

  EXPECT_TRUE(fs::exists(Out("EXAMPL00.GBR")));  // no coordinate in it
  EXPECT_FALSE(fs::exists(Out("EXAMPL01.GBR")));
  fs::remove(Out("EXAMPL00.GBR"));

  // An aperture table that cannot be read: the loader's message, no file.
  g.OutFormat = 0;
  g.AutoApt = 0;
  layps::OutputSettings().apertureTableName = "NONE";
  u.AnswerBox(1, "NONE.APT");
  Execute();
  EXPECT_TRUE(fs::is_empty(out_));

  // No artworks.
  layps::Artworks().assign(1, layps::ArtworkRecord{});
  u.AnswerBox(1, "No Artwork to Plot");
  Execute();
  EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
