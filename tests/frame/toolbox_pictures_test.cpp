// The toolbox pictures: every cell the shipped menu profiles name is drawn,
// the functions of one mode look different, and a cell a profile names in
// vain leaves its button with the hint as text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frame/menu_profile.h"
#include "frame/toolbox_pictures.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace {

// The pictures come from two sides that have to agree: the strips drawn for a window and the cell
// numbers its menu profile gives. This form holds one strip for functions and the option strips 1
// to 9, numbered by mode, so modes 10 and 11 have none.
class Toolbox : public rt::Form {
 public:
  Toolbox() : rt::Form("Toolbox") { Move(0, 0, 3000, 3000); }
  rt::PictureClip P_FSI{this, "P_FSI"};
  rt::ControlArray<rt::PictureClip> P_OST{this, "P_OST", 1, 9};
  rt::SSRibbon Button{this, "Button"};
};

frame::ToolboxTable ReadShippedProfile(const std::string& name) {
  frame::ToolboxTable table;
  std::ifstream in(std::string(QRT_SOURCE_DIR) + "/examples/program/" + name);
  // The stopping ASSERT macros need a function without a result, so a missing file is only noted
  // here and an empty table is returned.
  EXPECT_TRUE(in) << name;
  std::string line;
  while (std::getline(in, line)) {
    // Profiles may have CR LF line ends, and std::getline leaves the CR, which would otherwise end
    // up in the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (frame::ApplyMenuProfileLine(line, table) == frame::ProfileLine::End) break;
  }
  return table;
}

// The name picks the strips to build and the profile the cells they must contain; the two have to
// belong to the same window.
struct Window {
  const char* name;
  const char* profile;
};

class ShippedProfiles : public ::testing::TestWithParam<Window> {};

// Walks every enabled function and option of a profile and looks up its cell. The report at the
// end has to agree with the walk by being empty.
TEST_P(ShippedProfiles, EveryNamedCellIsDrawnAndNoTwoFunctionsOfAModeLookAlike) {
  rt::testing::Fixture fixture;
  Toolbox& form = rt::Default<Toolbox>();
  form.Load();
  frame::BuildToolboxStrips(GetParam().name, form.P_FSI, form.P_OST);
  frame::ToolboxModes() = ReadShippedProfile(GetParam().profile);
  int32_t functionsSeen = 0;
  for (int32_t m = 1; m <= 11; ++m) {
    const frame::ToolboxModeRecord& mode = frame::ToolboxModes()[static_cast<size_t>(m)];
    // Function numbers with their pixels, collected anew for each mode, so two modes may share a
    // picture.
    std::vector<std::pair<int32_t, std::vector<uint32_t>>> shown;
    for (int32_t f = 0; f <= 10; ++f) {
      const frame::ToolboxFunctionEntry& e = mode.Functions[static_cast<size_t>(f)];
      if (e.Enabled == 0) continue;
      ++functionsSeen;
      // Functions take consecutive cells from the mode's first picture: with a first picture of
      // 10, function 2 is cell 12.
      const int32_t cell = mode.FirstPicture + f;
      // Stops the test on a missing cell, because its pixels are read next.
      ASSERT_TRUE(frame::StripHasCell(form.P_FSI, cell))
          << "mode " << m << " function " << f << " " << e.Hint;
      const std::vector<uint32_t> pixels = form.P_FSI.GraphicCell(cell).Pixels();
      for (const auto& [other, seen] : shown)
        EXPECT_NE(seen, pixels) << "mode " << m << ": functions " << other << " and " << f
                                << " share a picture";
      shown.emplace_back(f, pixels);
      for (int32_t o = 0; o <= 10; ++o) {
        if (e.Options[static_cast<size_t>(o)].Enabled == 0) continue;
        // Options are looked up in the strip with the mode's number, so an enabled option in mode
        // 10 or 11 would stop here.
        ASSERT_TRUE(form.P_OST.Exists(m));
        EXPECT_TRUE(frame::StripHasCell(form.P_OST(m), e.FirstOptionPicture + o))
            << "mode " << m << " function " << f << " option " << o << " "
            << e.Options[static_cast<size_t>(o)].Hint;
      }
    }
  }
  // Without this an empty or unread profile would pass, as the loops would check nothing.
  EXPECT_GT(functionsSeen, 0);
  EXPECT_EQ(frame::MissingPicturesReport(form.P_FSI, form.P_OST, GetParam().profile), "");
  form.Unload();
}

// The window's name becomes part of the test name, so a failure shows which profile it concerns.
INSTANTIATE_TEST_SUITE_P(Windows, ShippedProfiles,
                         ::testing::Values(Window{"LAYMAIN", "LAYFSI.MEN"}, Window{"POSTMAIN", "PSTFSI.MEN"},
                                           Window{"RTMAIN", "ROUTFSI.MEN"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolboxPictures, ACellTheStripLacksShowsTheHintAsTextAndIsReportedOnce) {
  rt::testing::Fixture fixture;
  Toolbox& form = rt::Default<Toolbox>();
  form.Load();
  frame::BuildToolboxStrips("RTMAIN", form.P_FSI, form.P_OST);
  frame::ToolboxModes() = ReadShippedProfile("ROUTFSI.MEN");

  // A drawn cell: its picture, no caption, the hint as tooltip.
  const frame::ToolboxModeRecord& loaded = frame::ToolboxModes()[2];
  // A drawn cell is shown first, so the first case below also has to remove a picture already on
  // the button.
  frame::ShowToolboxCell(form.Button, &form.P_FSI, loaded.FirstPicture + 2, "Passes");
  EXPECT_FALSE(form.Button.GetPicture().Empty());
  EXPECT_EQ(form.Button.Caption(), "");
  EXPECT_EQ(form.Button.ToolTipText(), "Passes");

  struct Case {
    const char* what;
    const rt::PictureClip* strip;
    int32_t cell;
  };
  // Cell 3 lies within the strip but has no drawing, so a check of the range alone would not be
  // enough.
  const Case cases[] = {
      {"beyond the strip", &form.P_FSI, 5000},
      {"inside the strip, not drawn", &form.P_FSI, 3},
      {"no strip at all", nullptr, 0},
      {"an option strip without cells", &form.P_OST(7), 0},
  };
  for (const Case& c : cases) {
    frame::ShowToolboxCell(form.Button, c.strip, c.cell, "Route then test and clean up");
    EXPECT_TRUE(form.Button.GetPicture().Empty()) << c.what;
    EXPECT_EQ(form.Button.Caption(), "Route then test and clean up") << c.what;
    EXPECT_EQ(form.Button.ToolTipText(), "Route then test and clean up") << c.what;
  }

  // A profile whose "Loaded" group starts past the strip (functions 0 and 2
  // left enabled: two cells), and a function of mode 11 on the undrawn cell
  // 0 with an option of a mode without an option strip (two more).
  frame::ToolboxTable& table = frame::ToolboxModes();
  // Only the mode's own fields change here; its functions stay as the shipped profile set them,
  // which is why the loop switches most of them off. Functions 0 and 2 now ask for cells 90 and
  // 92.
  ASSERT_EQ(frame::ApplyMenuProfileLine("FSI,2,90,0,Loaded", table), frame::ProfileLine::Stored);
  for (int32_t f = 0; f <= 10; ++f)
    if (f != 0 && f != 2) table[2].Functions[static_cast<size_t>(f)].Enabled = 0;
  ASSERT_EQ(frame::ApplyMenuProfileLine("FSIKEY,11,0,0,1,0,0,0,Somewhere else,SE,0", table),
            frame::ProfileLine::Stored);
  ASSERT_EQ(frame::ApplyMenuProfileLine("OSTKEY,11,0,0,1,1,0,An option of no strip", table),
            frame::ProfileLine::Stored);
  // Two functions of mode 2, one function of mode 11 and its option make 4, given as one message
  // rather than one for each cell.
  EXPECT_EQ(
      frame::MissingPicturesReport(form.P_FSI, form.P_OST, "ROUTFSI.MEN"),
      "The menu profile ROUTFSI.MEN names 4 toolbox pictures that are missing; their buttons show their "
      "hints.");
  form.Unload();
}

}  // namespace
