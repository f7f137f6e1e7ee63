// The bundled example with one odd change a colleague's design may carry:
// every output run still writes its files into the output folder and
// nowhere else, with comments that stay comments, or refuses what the
// board cannot hold, naming it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/drill/postdrle.h"
#include "post/drill/postpick.h"
#include "post/services/artworks.h"
#include "post/services/output_settings.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// Changes bytes of the stored artwork list: `bytes` at `offset` of record
// `record` (from 0).
void PatchArtworkList(int32_t record, int32_t offset, const void* bytes, int32_t n) {
  const int32_t id = OM_FindName(DB_FileMap(), layps::kArtworkObjectName);
  ASSERT_GT(id, 0);
  F_Seek(id, record * layps::kStoredArtworkBytes + offset, 0);
  ASSERT_EQ(F_Write(id, bytes, n), n);
}

// The example's design is named "../../".
class ExampleNamedUpward : public ExampleGerber {
 protected:
  void ChangeDesign() override { ASSERT_NE(O_Rename(DB_DataBase(), "../../"), 0); }
};

// Gerber files, aperture list and job report, NC file and drill report, and
// the pick-and-place list all land in the output folder under a name made
// from the design's name; nothing is written above it.
TEST_F(ExampleNamedUpward, EveryOutputStaysInTheOutputFolder) {
  const std::set<std::string> root = Names(rt::testing::Fixture::TempRoot());
  layps::OutputSettings().gerber.AptsLst = -1;
  Execute();
  EXPECT_EQ(LastAction(), "GERBER ASCII Output Completed");
  rt::User& u = rt::TheUser();
  layps::POSTMAIN& w = rt::Default<layps::POSTMAIN>();
  u.OnShown("POSTDRLE", [&u](rt::Form& f) {
    auto& d = static_cast<layps::POSTDRLE&>(f);
    u.AnswerFileDefault();
    u.Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
    u.Click(d.F_Return);
  });
  ClickMenu(w.M_ExeDrl);
  u.OnShown("POSTPICK", [&u](rt::Form& f) {
    auto& d = static_cast<layps::POSTPICK&>(f);
    u.AnswerFileDefault();
    u.Click(d.F_Continue);
    u.Click(d.F_Cancel);
  });
  ClickMenu(w.M_PickGeneric);
  EXPECT_EQ(Names(rt::testing::Fixture::TempRoot()), root);
  EXPECT_EQ(Names(out_),
            (std::set<std::string>{"______00.GBR", "______01.GBR", "______02.GBR", "______29.GBR",
                                   "______30.GBR", "______31.GBR", "______AW.ALS", "______AW.GJR",
                                   "______.NCD", "______.DJR", "______.PCK"}));
  EXPECT_NE(ReadAll(Out("______02.GBR")).find("G04 BOARD: ../../*\r\n"), std::string::npos);
}

// The design's name holds a line end and a drilling block.
class ExampleNamedWithLineEnd : public ExampleGerber {
 protected:
  void ChangeDesign() override { ASSERT_NE(O_Rename(DB_DataBase(), "EX\r\nT01C9.9"), 0); }
};

// The name stays one comment line in the Gerber and the NC-drill files,
// and the files are named without the line end.
TEST_F(ExampleNamedWithLineEnd, TheNameStaysAComment) {
  Execute();
  const std::string gerber = ReadAll(Out("EX__T002.GBR"));
  EXPECT_NE(gerber.find("\r\nG04 BOARD: EX  T01C9.9*\r\n"), std::string::npos);
  layps::OutputSettings().drill.Comments = 1;
  rt::TheUser().OnShown("POSTDRLE", [](rt::Form& f) {
    auto& d = static_cast<layps::POSTDRLE&>(f);
    rt::TheUser().AnswerFileDefault();
    rt::TheUser().Click(d.F_Continue);
    rt::TheUser().Click(d.F_Return);
  });
  ClickMenu(rt::Default<layps::POSTMAIN>().M_ExeDrl);
  const std::string nc = ReadAll(Out("EX__T01C9.9.NCD"));
  EXPECT_NE(nc.find("\r\n;BOARD EX  T01C9.9    \r\n"), std::string::npos) << nc.substr(0, 300);
  EXPECT_EQ(nc.find("\nT01C9.9"), std::string::npos);
}

// The name of the top copper's artwork holds a line end.
class ExampleLayerNameWithLineEnd : public ExampleGerber {
 protected:
  void ChangeDesign() override { PatchArtworkList(2, 52, "TOP\r\nSIDE\0\0\0\0\0\0", 15); }
};

// The comment stays one line: gerbv reads the file without a word.
TEST_F(ExampleLayerNameWithLineEnd, TheCommentStaysOneLine) {
  Execute();
  const std::string text = ReadAll(Out("EXAMPL02.GBR"));
  EXPECT_NE(text.find("\r\nG04 ARTWORK OF TOP  SIDE POSITIVE*\r\n"), std::string::npos);
  // Every line of the file is one whole block.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = text.substr(at, end - at);
    EXPECT_TRUE(!line.empty() && (line.back() == '*' || line.back() == '%' || line.back() == ' ')) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  if (HaveGerbv()) {
    EXPECT_EQ(Gerbv("-x rs274x -o /dev/null '" + Out("EXAMPL02.GBR") + "'").find("arning"),
              std::string::npos);
  }
}

// The stored list is damaged: the second artwork's layer reads -50.
class ExampleDamagedArtworkList : public ExampleGerber {
 protected:
  void ChangeDesign() override {
    const int32_t layer = -50;
    PatchArtworkList(1, 0, &layer, 4);
    rt::TheUser().AnswerBox(1, "Artwork 2 (Top Mask): layer -50 is not a layer of the board");
  }
};

// The post-processor names the record and leaves it out; the run writes
// the other artworks, no file named after the damaged bytes.
TEST_F(ExampleDamagedArtworkList, TheDamagedArtworkIsLeftOutAndNamed) {
  EXPECT_EQ(layps::ArtworkCount(), 5);
  Execute();
  EXPECT_EQ(Names(out_),
            (std::set<std::string>{"EXAMPL00.GBR", "EXAMPL02.GBR", "EXAMPL29.GBR", "EXAMPL30.GBR",
                                   "EXAMPL31.GBR", "EXAMPLAW.ALS", "EXAMPLAW.GJR"}));
}

}  // namespace
