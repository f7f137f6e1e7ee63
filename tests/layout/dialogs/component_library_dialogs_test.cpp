// The part and package library dialogs opened by the Components mode on the
// example (in millimetres): a part of the second part library with its
// package, prefix, next free name, gates and pins; Accept makes it and its
// symbols permanent objects under kernel-chosen ids, Cancel leaves nothing;
// the entry fields' limits; the package libraries listed under ".PACKAGE";
// the search application's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "layout/data/library_dialog_exchange.h"
#include "layout/dialogs/component_dialogs.h"
#include "layout/dialogs/layicmpd.h"
#include "layout/dialogs/layicmps.h"
#include "layout/dialogs/laymdev.h"
#include "layout/editing/component_command.h"
#include "platform/runtime/forms/metrics.h"
#include "platform/runtime/testing/testing.h"
#include "tests/layout/modes/components_fixture.h"

namespace layedtest {
namespace {

using layed::Command;

// Coordinates count 100,000 to the millimetre, as the pitch cases below show (25.4 mm is
// 2,540,000), so one grid step is 1.27 mm.
constexpr int32_t kGrid = 127000;
constexpr int16_t kEnter = 13;

rt::User& U() { return rt::TheUser(); }

int32_t CountComponents() { return OM_GetCount(DB_LayCompMap()); }

// Drives the dialogs through the Components mode: a function and a board click open one, the test
// acts on it while it is shown, and a further board click places what was accepted.
class ComponentLibraryDialogs : public ComponentsMode {
 protected:
  // Function 0 (part) or 1 (package) and a click open the dialog; `act`
  // runs on it.
  template <class Dialog>
  void Open(int16_t function, const std::function<void(Dialog&)>& act) {
    // The function decides which form appears, so the template argument must agree with it:
    // LAYICMPD for 0, LAYICMPS for 1. The cast below does not check this. The handler is
    // registered before the click that shows the form.
    Function(function);
    U().OnShown(function == 0 ? "LAYICMPD" : "LAYICMPS",
                [&act](rt::Form& f) { act(static_cast<Dialog&>(f)); });
    ClickBoard(x_, y_);
  }
  // While a dialog is open, a library pick lives in the design under negative ids, the part under
  // -1. Once the dialog has been accepted and the component placed, or cancelled, none of these
  // ids may still be taken.
  static bool NoTemporaryObjects() {
    return OM_Object(DB_DeviceMap(), -1) == 0 && OM_Object(DB_SymbMap(), -1) == 0 &&
           OM_Object(DB_SymbMap(), -2) == 0;
  }
  // Types `text` into `box` and presses Enter.
  static void Enter(rt::TextBox& box, const std::string& text) {
    U().SetText(box, text);
    if (text.empty()) U().Type(box, "{BS}");  // the old text, selected, goes
    U().Key(kEnter);
  }

  // Both are whole grid steps, 63.5 mm and 69.85 mm.
  const int32_t x_ = 50 * kGrid, y_ = 55 * kGrid;
};

TEST_F(ComponentLibraryDialogs, APartOfTheSecondLibraryBecomesAComponentWithItsGates) {
  Start();
  // The design must not hold the part yet, or finding it at the end would not prove that it came
  // from the library.
  ASSERT_EQ(OM_FindName(DB_DeviceMap(), "LM393"), 0);
  // Filled inside the dialog and used after it has closed: the proposed name depends on the
  // example's components, so the test takes it over instead of fixing one.
  std::string name;
  Open<layed::LAYICMPD>(0, [&name](layed::LAYICMPD& f) {
    EXPECT_EQ(f.F_Libs.TextMatrix(2, 1), "EXPARTS2.QDL");
    U().GridClick(f.F_Libs, 2, 1);
    EXPECT_EQ(f.F_LibName.Caption(), "EXPARTS2.QDL");
    U().Choose(f.F_BrowseList(0), "LM393");
    EXPECT_EQ(f.F_Cref.Text(), "LM393");
    // -1 marks a part loaded from a library but not yet made permanent.
    EXPECT_EQ(f.PartId(), -1);
    EXPECT_EQ(f.F_Cprefix.Caption(), "U");
    name = f.F_Cname.Text();
    EXPECT_EQ(name.substr(0, 1), "U");
    EXPECT_EQ(OM_FindName(DB_LayCompMap(), name.c_str()), 0);
    EXPECT_EQ(f.F_SmbFrame(1).Caption(), "Package: SOIC8");
    EXPECT_EQ(f.F_Slibname(1).Caption(), "Local library");
    // The gate chooser opens on top of the part dialog, so its handler is registered before
    // F_DevInfo is clicked.
    U().OnShown("LAYMDEV", [](rt::Form& g) {
      auto& chooser = static_cast<layed::LAYMDEV&>(g);
      EXPECT_EQ(chooser.F_Device.TextMatrix(1, 1), "Power/Gnd");
      EXPECT_EQ(chooser.F_Device.TextMatrix(2, 0), "A");
      EXPECT_EQ(chooser.F_Device.TextMatrix(3, 0), "B");
      EXPECT_EQ(chooser.F_Pins.TextMatrix(1, 0), "VDD");  // the supply pins first
      EXPECT_EQ(chooser.F_Pins.TextMatrix(1, 1), " 8");
      // Row 3 is gate B. The pin list follows the selected row, so its first pin changes from 8, a
      // supply pin, to 5. Pin numbers are padded to two places.
      U().GridClick(chooser.F_Device, 3, 0);
      EXPECT_EQ(chooser.F_Pins.TextMatrix(1, 1), " 5");
      U().Click(chooser.F_Accept);
    });
    U().Click(f.F_DevInfo);
    EXPECT_EQ(f.F_SmbFrame(0).Caption(), "Symbol: OPAMP");
    U().Click(f.F_Accept);
  });
  // Accept only arms the placing state; the component comes into being with the next board click.
  ASSERT_EQ(Command().CommandState, layed::kPlacePartState);
  ClickBoard(x_, y_);
  const int32_t id = Component(name.c_str());
  ASSERT_NE(id, 0) << name;
  const LayoutComponentRecord r = Read(id);
  const int32_t lm393 = OM_FindName(DB_DeviceMap(), "LM393");
  // A permanent object has a positive id, unlike the -1 it had in the dialog.
  EXPECT_GT(lm393, 0);
  EXPECT_EQ(r.partId, lm393);
  EXPECT_EQ(r.packageId, OM_FindName(DB_SymbMap(), "SOIC8"));
  ASSERT_EQ(r.gateCount, 2);
  // Gates count from 1. Each has its own schematic component, which must point back to the layout
  // component and have a permanent symbol.
  for (int32_t g = 1; g <= 2; ++g) {
    SchematicComponentRecord s;
    ASSERT_NE(C_ReadComponent(L_GetSchCompId(id, g), s), 0) << g;
    EXPECT_EQ(s.layoutComponentId, id);
    EXPECT_GT(s.symbolId, 0);
  }
  EXPECT_TRUE(NoTemporaryObjects());
}

TEST_F(ComponentLibraryDialogs, CancelAfterALibraryPickLeavesNothing) {
  Start();
  const int32_t before = CountComponents();
  Open<layed::LAYICMPD>(0, [](layed::LAYICMPD& f) {
    U().GridClick(f.F_Libs, 2, 1);
    U().Choose(f.F_BrowseList(0), "LM393");
    // Makes sure that the temporary part was really loaded, so that Cancel has something to
    // remove.
    EXPECT_EQ(f.PartId(), -1);
    U().Click(f.F_Cancel);
  });
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(CountComponents(), before);
  EXPECT_EQ(OM_FindName(DB_DeviceMap(), "LM393"), 0);
  EXPECT_TRUE(NoTemporaryObjects());
  EXPECT_FALSE(layed::LibraryDialog().accepted);
}

TEST_F(ComponentLibraryDialogs, EntriesAreTakenWithinTheirLimits) {
  Start();
  // The dialog writes its accepted entries into this shared exchange, so the cases can watch the
  // stored values while the dialog is still open.
  layed::LibraryDialogExchange& d = layed::LibraryDialog();
  Open<layed::LAYICMPD>(0, [&d](layed::LAYICMPD& f) {
    struct Case {
      const char* name;
      rt::TextBox* box;
      const char* typed;
      int32_t* stored;
      int32_t expected;  // what is stored afterwards
      bool beeps;
    };
    U().Click(f.F_Crepeat);
    // Unit 1 is millimetres and unit 0 inches; the pitch cases are typed in millimetres.
    U().Click(f.F_Mcunit(1));
    // No valid Y pitch is typed in this test, so the value the dialog started with is what must
    // survive the refused 25.41.
    int32_t pitchBefore = d.pitchY;
    // The order matters: a refused entry keeps the value of the case before it. Rotation is stored
    // in thousandths of a degree, so "45,5" gives 45,500, and the four refusals after it must all
    // leave 45,500. In the same way the refused column counts leave 100.
    const Case cases[] = {
        {"rotation 360", &f.F_Crot, "360", &d.rotation, 360000, false},
        {"rotation with a comma", &f.F_Crot, "45,5", &d.rotation, 45500, false},
        {"rotation below 0", &f.F_Crot, "-1", &d.rotation, 45500, true},
        {"rotation beyond 360", &f.F_Crot, "360.5", &d.rotation, 45500, true},
        {"rotation with a letter O for the zero", &f.F_Crot, "9O", &d.rotation, 45500, true},
        {"an empty rotation reads as 0", &f.F_Crot, "", &d.rotation, 0, false},
        {"100 columns", &f.F_Cstep(0), "100", &d.columns, 100, false},
        {"101 columns", &f.F_Cstep(0), "101", &d.columns, 100, true},
        {"0 columns", &f.F_Cstep(0), "0", &d.columns, 100, true},
        {"columns with a letter O for the zero", &f.F_Cstep(0), "1O", &d.columns, 100, true},
        {"0.4 rows rounds to none", &f.F_Cstep(1), "0.4", &d.rows, 1, true},
        {"pitch 25.4 mm", &f.F_Cpitch(0), "25.4", &d.pitchX, 2540000, false},
        {"pitch with a letter O for the zero", &f.F_Cpitch(0), "2O.32", &d.pitchX, 2540000, true},
        {"pitch with its unit", &f.F_Cpitch(0), "5.08mm", &d.pitchX, 508000, false},
        {"pitch 25.41 mm", &f.F_Cpitch(1), "25.41", &d.pitchY, pitchBefore, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const size_t beeps = U().Beeps().size();
      Enter(*c.box, c.typed);
      EXPECT_EQ(*c.stored, c.expected);
      // Only a rise in the count is checked, not how many beeps one refusal gives.
      EXPECT_EQ(U().Beeps().size() > beeps, c.beeps);
    }
    // Stored directly, past the entry field: choosing a unit must rewrite the field from the
    // stored pitch. 254,000 is 2.54 mm or 0.1 inch, while the last pitch typed here was 5.08 mm.
    d.pitchX = 254000;
    U().Click(f.F_Mcunit(0));
    EXPECT_EQ(f.F_Cpitch(0).Text(), "0.1000\"");
    U().Click(f.F_Mcunit(1));
    EXPECT_EQ(f.F_Cpitch(0).Text(), "2.540mm");
    // Names: the first word, 15 characters, never an existing name.
    Enter(f.F_Cname, "U77 X");
    EXPECT_EQ(d.name, "U77");
    Enter(f.F_Cname, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(d.name, "ABCDEFGHIJKLMNO");
    // The answer is queued first, because the message box comes up while the entry is still being
    // handled.
    U().AnswerBox(1);
    Enter(f.F_Cname, "U1");
    EXPECT_EQ(U().Boxes().back().prompt, "Component: U1 already exists");
    EXPECT_EQ(d.name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(f.F_Cname.Text(), "ABCDEFGHIJKLMNO");
    U().Click(f.F_Cancel);
  });
}

// Each multiple-create box has its caption left of it on its row, shown
// whole and on no other field.
TEST_F(ComponentLibraryDialogs, TheMultipleCreateBoxesAreCaptioned) {
  Start();
  Open<layed::LAYICMPD>(0, [](layed::LAYICMPD& f) {
    U().Click(f.F_Crepeat);
    // Captions are compared as a whole, so "X-pitch" has to stand here without the colon that the
    // other three have.
    const std::pair<const char*, rt::TextBox*> cases[] = {
        {"Columns:", &f.F_Cstep(0)},
        {"Rows:", &f.F_Cstep(1)},
        {"X-pitch", &f.F_Cpitch(0)},
        {"Y-pitch:", &f.F_Cpitch(1)},
    };
    for (const auto& [caption, box] : cases) {
      SCOPED_TRACE(caption);
      // The caption is found by its text among the frame's children; a missing one ends the test
      // at the assertion before the pointer is used.
      const rt::Control* label = nullptr;
      for (const rt::Control* c : f.F_Mcframe.Children())
        if (std::string(c->Kind()) == "Label" && c->Caption() == caption) label = c;
      ASSERT_NE(label, nullptr);
      ASSERT_TRUE(label->EffectivelyVisible());
      const rt::Window::RectPx r = label->OuterRectPx(), b = box->OuterRectPx();
      EXPECT_LE(r.right, b.left);
      // Two vertical spans overlap when each starts above the other's end, so caption and box
      // share a row even if their heights differ.
      EXPECT_TRUE(r.top < b.bottom && b.top < r.bottom);
      // A label narrower than its text would be cut off, so its width is measured against the text
      // in the label's own font size.
      EXPECT_GE(r.Width(), rt::TextWidthPx(caption, label->GetFont().Size));
      const rt::Window::RectPx frame = f.F_Mcframe.ClientRectPx();
      EXPECT_TRUE(r.left >= frame.left && r.right <= frame.right && r.bottom <= frame.bottom);
      for (const rt::Control* c : f.F_Mcframe.Children()) {
        // Only windowed children are compared. The caption itself must not be one, or it would be
        // found overlapping its own rectangle.
        if (c->Windowed()) {
          EXPECT_FALSE(r.Overlaps(c->OuterRectPx())) << c->Path();
        }
      }
    }
    U().Click(f.F_Cancel);
  });
}

TEST_F(ComponentLibraryDialogs, BadPartsEmptyTheDialog) {
  Start();
  Open<layed::LAYICMPD>(0, [](layed::LAYICMPD& f) {
    U().AnswerBox(1);
    Enter(f.F_Cref, "NOSUCHPART");
    EXPECT_EQ(U().Boxes().back().prompt, "Can't find Part: NOSUCHPART");
    // A failed search leaves id 0, meaning no part, as opposed to -1 for a loaded one; the package
    // slot is emptied along with it.
    EXPECT_EQ(f.PartId(), 0);
    EXPECT_EQ(f.F_Cref.Text(), "");
    EXPECT_EQ(f.Slot(1).id, 0);
    // Accept without a part beeps and stays open.
    const size_t beeps = U().Beeps().size();
    U().Click(f.F_Accept);
    EXPECT_GT(U().Beeps().size(), beeps);
    EXPECT_TRUE(f.Visible());
    // A part that reads no more closes the gate chooser not accepted.
    U().GridClick(f.F_Libs, 2, 1);
    U().Choose(f.F_BrowseList(0), "LM393");
    ASSERT_EQ(f.PartId(), -1);
    // Removes the temporary part behind the dialog's back: the dialog still holds id -1, but
    // reading it now fails.
    ASSERT_NE(OM_Delete(DB_DeviceMap(), -1), 0);
    U().AnswerBox(1);
    U().Click(f.F_DevInfo);
    EXPECT_EQ(U().Boxes().back().prompt, "Can't read Part: LM393");
    EXPECT_FALSE(layed::LibraryPick().accepted);
    // With the chooser not accepted, no symbol name follows the caption.
    EXPECT_EQ(f.F_SmbFrame(0).Caption(), "Symbol: ");
    U().Click(f.F_Cancel);
  });
}

// The first part library of the list, the user's own, was cut short by a
// failed copy; the second holds a part of the same name. The damaged file
// is named when its row is picked and when the part is searched, and the
// part is not taken from the second library: its pads and pins may be
// others.
TEST_F(ComponentLibraryDialogs, ADamagedLibraryIsNamedAndNoLaterOneStandsIn) {
  namespace fs = std::filesystem;
  const std::string examples = std::string(QRT_SOURCE_DIR) + "/examples/lib";
  const std::string lib = rt::testing::Fixture::TempRoot() + "/lib";
  fs::create_directories(lib);
  // The intact files are copied beside the damaged one because the settings below move the library
  // directory to the temporary folder.
  for (const char* file : {"EXPARTS2.QDL", "EXSCH.QSL", "EXPACK.PACKAGE"})
    fs::copy_file(examples + "/" + file, lib + "/" + file, fs::copy_options::overwrite_existing);
  std::ifstream in(examples + "/EXPARTS2.QDL", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half of the library that holds LM393, cut at a byte count. The unnamed stream closes at the
  // end of the statement, so the file is complete on disk before the editor starts.
  std::ofstream(lib + "/MYPARTS.QDL", std::ios::binary) << whole.substr(0, whole.size() / 2);
  std::string settings = ExampleLibrarySettings();
  settings.replace(settings.find(examples), examples.size(), lib);
  // 11 is the length of "EXPARTS.QDL". The first list entry becomes the damaged file and
  // EXPARTS2.QDL stays second. Both replacements must be made before Start() is given the
  // settings.
  settings.replace(settings.find("EXPARTS.QDL"), 11, "MYPARTS.QDL");
  Start(settings);
  Open<layed::LAYICMPD>(0, [](layed::LAYICMPD& f) {
    // Picking its row names it: an empty list alone does not tell a
    // damaged library from an empty one.
    size_t boxes = U().Boxes().size();
    U().AnswerBox(1);
    U().GridClick(f.F_Libs, 1, 1);
    EXPECT_EQ(U().Boxes().size(), boxes + 1);
    // The expectation above does not stop the test, so this check keeps back() from being called
    // on an empty list.
    if (U().Boxes().size() == boxes + 1) {
      const std::string named = U().Boxes().back().prompt;
      EXPECT_EQ(named.rfind("Can't read file: ", 0), 0u) << named;
      EXPECT_NE(named.find("MYPARTS.QDL"), std::string::npos) << named;
    }
    EXPECT_EQ(f.F_BrowseList(0).ListCount(), 0);
    EXPECT_EQ(f.F_LibName.Caption(), "");
    boxes = U().Boxes().size();
    // Two boxes follow from one search, first the unreadable file and then the part not found, so
    // two answers are queued.
    U().AnswerBox(1);
    U().AnswerBox(1);
    Enter(f.F_Cref, "LM393");
    EXPECT_EQ(U().Boxes().size(), boxes + 2);
    if (U().Boxes().size() == boxes + 2) {
      // The old count is the index of the first new box: with one box before, the new ones are at
      // 1 and 2.
      const std::string named = U().Boxes()[boxes].prompt;
      EXPECT_EQ(named.rfind("Can't read file: ", 0), 0u) << named;
      EXPECT_NE(named.find("MYPARTS.QDL"), std::string::npos) << named;
      EXPECT_EQ(U().Boxes().back().prompt, "Can't find Part: LM393");
    }
    EXPECT_EQ(f.PartId(), 0);
    EXPECT_EQ(f.Slot(1).id, 0);
    U().Click(f.F_Cancel);
  });
  EXPECT_EQ(OM_FindName(DB_DeviceMap(), "LM393"), 0);
  EXPECT_TRUE(NoTemporaryObjects());
}

TEST_F(ComponentLibraryDialogs, PackageLibrariesAreListedAndTakenAsPackages) {
  // An extension is replaced by ".PACKAGE", and a name without one gets it appended.
  EXPECT_EQ(layed::PackageLibraryFile("EXPACK.QSL"), "EXPACK.PACKAGE");
  EXPECT_EQ(layed::PackageLibraryFile("PADS"), "PADS.PACKAGE");
  Start();
  const int32_t before = CountComponents();
  Open<layed::LAYICMPS>(1, [](layed::LAYICMPS& f) {
    EXPECT_EQ(f.F_Libs.TextMatrix(1, 1), "EXPACK.PACKAGE");
    // Unlike the part dialog, this one proposes no name, so one has to be typed before Accept
    // works.
    EXPECT_EQ(f.F_Cname.Text(), "");
    U().GridClick(f.F_Libs, 1, 1);
    EXPECT_GT(f.F_BrowseList(0).ListCount(), 0);
    // Accept without a name beeps and stays open.
    const size_t beeps = U().Beeps().size();
    U().Click(f.F_Accept);
    EXPECT_GT(U().Beeps().size(), beeps);
    Enter(f.F_Cname, "P1");
    Enter(f.F_Cref, "DIP14");
    // The package is in slot 0 here; in the part dialog it is in slot 1.
    EXPECT_EQ(f.Slot(0).name, "DIP14");
    U().Click(f.F_Accept);
  });
  ASSERT_EQ(Command().CommandState, layed::kPlacePackageState);
  ClickBoard(x_, y_);
  EXPECT_EQ(CountComponents(), before + 1);
  const LayoutComponentRecord r = Read(Component("P1"));
  // A component made from a bare package has no part, which its record shows as part id 0.
  EXPECT_EQ(r.partId, 0);
  EXPECT_EQ(r.packageId, OM_FindName(DB_SymbMap(), "DIP14"));
  EXPECT_TRUE(NoTemporaryObjects());
}

TEST_F(ComponentLibraryDialogs, SearchAnswersLoadIntoTheOpenDialog) {
  Start();
  Open<layed::LAYICMPD>(0, [this](layed::LAYICMPD& f) {
    // Opening the part dialog publishes this mode for the search application.
    EXPECT_EQ(std::string(E_GetString("SEARCH_MODE")), "SD");
    std::string aname = "QRTLIBSC", command = "QRTLIBSC,SD";
    (*cls_)->NotifyMe(aname, command);  // the mode announcement: ignored
    EXPECT_NE(f.F_Cref.Text(), "LM393");
    // The text before the comma is the part name, and it loads as if it had been picked in the
    // dialog, prefix included.
    command = "LM393,x";
    (*cls_)->NotifyMe(aname, command);
    EXPECT_EQ(f.F_Cref.Text(), "LM393");
    EXPECT_EQ(f.F_Cprefix.Caption(), "U");
    U().Click(f.F_Cancel);
  });
  EXPECT_TRUE(NoTemporaryObjects());
}

}  // namespace
}  // namespace layedtest
