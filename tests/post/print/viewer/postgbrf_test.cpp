// "Gerber Viewer Setup" from the post-processor's menu: the pairing check of
// superimposed files, a file preprocessed into the display file with the
// parameters it sets shown at the next opening, and the runs that fail.
#include "post/print/viewer/postgbrf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/runtime/files/files.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/art_file.h"
#include "tests/form_shown.h"
#include "tests/post/window/post_window.h"

namespace {

namespace fs = std::filesystem;
using layps::POSTGBRF;

rt::User& U() { return rt::TheUser(); }

class GerberViewerSetup : public layps::testing::PostWindow {
 protected:
  void SetUp() override {
    PostWindow::SetUp();
    MakeOutline(10000000, 5000000);
    main_ = &Start();
    // A folder with a dot: suffixes come from the file's name only.
    folder_ = rt::testing::Fixture::TempRoot() + "/jobs.v2";
    fs::create_directories(folder_);
  }
  std::string Save(const std::string& name, const std::string& text = "D10*X0Y0D03*M02*") const {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Open(const std::function<void(POSTGBRF&)>& act) {
    formtest::ActWhenShown<POSTGBRF>("POSTGBRF", main_->M_Asetup, act);
  }
  static void Choose(POSTGBRF& d, int16_t n, const std::string& path) {
    U().AnswerFile(path);
    U().Click(d.F_FileSelect(n));
  }

  layps::POSTMAIN* main_ = nullptr;
  std::string folder_;
};

TEST_F(GerberViewerSetup, SuperimposedFilesArePairedByTheirNamesSuffixes) {
  const struct {
    const char* background;
    const char* superimposed;
    const char* question;  // "" when accepted without one
  } cases[] = {
      {"L52.GBR", "L02.GBR", ""},
      {"L52.GBR", "L03.GBR", "that selected files contain artworks\r\nof different layers."},
      {"L02.GBR", "L52.GBR", "wrongly selected background file.\r\nThe suffix should be in range 50-81."},
      {"L52.GBR", "L53.GBR", "wrongly selected superimposed file.\r\nThe suffix should be in range 00-31."},
      {"L52.GBR", "L52.GBR", "Attempt to superimpose same Gerber file!"},
  };
  Open([&](POSTGBRF& d) {
    U().Click(d.F_PosNeg);
    EXPECT_TRUE(d.F_SelectF(1).Visible());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.superimposed);
      Choose(d, 0, Save(c.background));
      Choose(d, 1, Save(c.superimposed));
      const size_t boxes = U().Boxes().size();
      if (*c.question != '\0') {
        // No: nothing is preprocessed (the same file twice only tells).
        if (std::string(c.background) != c.superimposed) U().AnswerBox(7, c.question);
      } else {
        U().CancelFile();  // accepted: the display file is asked for next
      }
      U().Click(d.F_Preprocess);
      ASSERT_EQ(U().Boxes().size() - boxes, *c.question != '\0' ? 1u : 0u);
      if (*c.question != '\0') {
        EXPECT_NE(U().Boxes().back().prompt.find(c.question), std::string::npos);
      }
      EXPECT_EQ(d.F_MsgLine.Caption(), "");
    }
    // Unchecking forgets the superimposed file.
    U().Click(d.F_PosNeg);
    EXPECT_FALSE(d.F_SelectF(1).Visible());
    EXPECT_TRUE(layps::GerberViewer().superimposedPath.empty());
    U().Click(d.F_Accept);
  });
}

TEST_F(GerberViewerSetup, PreprocessingWritesTheDisplayFileAndItsParametersStay) {
  const std::string art = folder_ + "/TOP.ART";
  Open([&](POSTGBRF& d) {
    EXPECT_EQ(d.F_OutFormat(0).ListIndex(), 0);  // the design's 2.3
    // A scale typed with a decimal comma; 0 beeps and keeps it.
    const size_t beeps = U().Beeps().size();
    U().SetText(d.F_ScaleF(0), "2,5");
    U().Keys("~");
    EXPECT_EQ(d.F_ScaleF(0).Text(), "2.5");
    U().SetText(d.F_ScaleF(0), "0");
    U().Keys("~");
    EXPECT_EQ(U().Beeps().size() - beeps, 1u);
    EXPECT_EQ(d.F_ScaleF(0).Text(), "2.5");
    EXPECT_EQ(layps::GerberViewer().scale[0], 2.5);
    U().SetText(d.F_ScaleF(0), "1");
    U().Keys("~");

    Choose(d, 0, Save("TOP.L02.GBR", "%FSLAX34Y34*%%MOMM*%%ADD10C,0.5*%D10*X10000Y20000D03*M02*"));
    EXPECT_EQ(d.F_FileName(0).Caption(), "TOP.L02.GBR");
    EXPECT_EQ(d.F_FileName(2).Caption(), "TOP.ART");  // proposed, not yet chosen
    U().AnswerFile(art);
    U().Click(d.F_Preprocess);
    EXPECT_EQ(d.F_MsgLine.Caption(), " Completed OK");
    // The file read is opened from nothing, the display file saved under the proposed name.
    const rt::Records<rt::QuestionRecord>& boxes = U().FileDialogs();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].question.rfind("Open dialog", 0), 0u);
    EXPECT_NE(boxes[boxes.size() - 2].question.find(" - Select Gerber ASCII File\" (file \"\""),
              std::string::npos)
        << boxes[boxes.size() - 2].question;
    EXPECT_EQ(boxes.back().question.rfind("Save dialog", 0), 0u);
    EXPECT_NE(boxes.back().question.find(" - Select/Define Artwork File Name\" (file \"TOP.ART\""),
              std::string::npos)
        << boxes.back().question;
    U().Click(d.F_Accept);
  });
  EXPECT_TRUE(fs::exists(art));
  EXPECT_EQ(fs::path(rt::MapPath(layps::CurrentArtFile().path)), fs::path(art));
  Open([&](POSTGBRF& d) {
    EXPECT_EQ(d.F_OutFormat(0).ListIndex(), 4);  // "3.4"
    EXPECT_EQ(d.F_OutFormat(1).ListIndex(), 4);
    EXPECT_TRUE(d.F_Zeros(1).Value());
    EXPECT_TRUE(d.F_OutUnit(1).Value());
    EXPECT_EQ(d.F_FileName(2).Caption(), "TOP.ART");
    U().Click(d.F_Accept);
  });
}

// Two superimposed files each flash with their own apertures, as both
// number theirs from D10: the second file's took the sizes of the first
// one's (its square D10 a round pad of 0.1 in, its D12 the size of the
// D12 the first file defined and never used).
TEST_F(GerberViewerSetup, SuperimposedFilesFlashWithTheirOwnApertures) {
  const std::string head = "%FSLAX24Y24*%%MOIN*%";
  const std::string back =
      Save("L52.GBR", head + "%ADD10C,0.100*%%ADD11C,0.300*%%ADD12C,0.040*%D10*X0Y0D03*D11*X10000Y0D03*M02*");
  const std::string front =
      Save("L02.GBR", head + "%ADD12C,0.020*%%ADD10R,0.050X0.050*%D10*X0Y5000D03*D12*X10000Y5000D03*M02*");
  Open([&](POSTGBRF& d) {
    U().Click(d.F_PosNeg);
    Choose(d, 0, back);
    Choose(d, 1, front);
    U().AnswerFile(folder_ + "/PAIR.ART");
    U().Click(d.F_Preprocess);
    EXPECT_EQ(d.F_MsgLine.Caption(), " Completed OK");
    U().Click(d.F_Accept);
  });
  rt::gdi::ClearDrawLog(main_->ViewPicture.hDC());
  U().ClickMenu(main_->M_FSI(7));
  // The 1 x 0.5 in image about the origin.
  const std::string log = rt::gdi::DrawLogText(main_->ViewPicture.hDC());
  for (const char* flash :
       {"G_Circle(-1270000, -635000, 127000)", "G_Circle(1270000, -635000, 381000)",
        "G_Rectangle(-1333500, 571500, 127000, 127000, 0)", "G_Circle(1270000, 635000, 25400)"})
    EXPECT_NE(log.find(flash), std::string::npos) << flash << "\n" << log;
}

TEST_F(GerberViewerSetup, FailedRunsLeaveNoDisplayFile) {
  Open([&](POSTGBRF& d) {
    // The file is gone by the time it is read.
    const std::string gone = Save("GONE.GBR");
    Choose(d, 0, gone);
    fs::remove(gone);
    U().AnswerFile(folder_ + "/GONE.ART");
    U().AnswerBox(1, "Can't read file: ");
    U().Click(d.F_Preprocess);
    EXPECT_EQ(d.F_MsgLine.Caption(), " Cancelled");
    EXPECT_EQ(d.F_FileName(2).Caption(), "");
    EXPECT_FALSE(fs::exists(folder_ + "/GONE.ART"));
    EXPECT_TRUE(layps::CurrentArtFile().path.empty());

    // No M02: the file is named as cut off, and nothing is shown.
    Choose(d, 0, Save("CUT.GBR", "D10*X0Y0D03*"));
    U().AnswerFile(folder_ + "/CUT.ART");
    U().AnswerBox(1, "CUT.GBR ends before its end code M02");
    U().Click(d.F_Preprocess);
    EXPECT_EQ(d.F_MsgLine.Caption(), " Cancelled");
    EXPECT_FALSE(fs::exists(folder_ + "/CUT.ART"));

    // A display file chosen to be replaced stays as it was when the run
    // fails, with nothing left beside it.
    std::ofstream(folder_ + "/KEPT.ART") << "old";
    U().AnswerFile(folder_ + "/KEPT.ART");
    U().AnswerBox(1, "CUT.GBR ends before its end code M02");
    U().Click(d.F_Preprocess);
    EXPECT_EQ(d.F_MsgLine.Caption(), " Cancelled");
    std::ifstream kept(folder_ + "/KEPT.ART");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "old");
    for (const fs::directory_entry& e : fs::directory_iterator(folder_))
      EXPECT_NE(e.path().filename().string().rfind(".~", 0), 0u) << e.path();

    // A display file that cannot be created: its message, no "Cancelled".
    d.F_MsgLine.SetCaption("");
    Choose(d, 0, Save("GOOD.GBR"));
    U().AnswerFile(folder_ + "/no-folder/GOOD.ART");
    U().AnswerBox(1, "Can't create/write to file: ");
    U().Click(d.F_Preprocess);
    EXPECT_EQ(d.F_MsgLine.Caption(), "");
    EXPECT_TRUE(layps::CurrentArtFile().path.empty());
    U().Click(d.F_Accept);
  });
}

}  // namespace
