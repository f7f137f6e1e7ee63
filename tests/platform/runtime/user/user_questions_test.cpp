// The User's answers: boxes, popups, file, printer and input dialogs, modal
// forms, waits, window actions, unused answers, the file system lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/display_observer.h"
#include "platform/runtime/win32/win32.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace {

using forms_test::Dlg;
using forms_test::ErrorOf;
using forms_test::FaultOf;
using forms_test::Main;
using Lines = std::vector<std::string>;

// Checks how scripted answers stand in for a person when the program opens a message box, popup,
// dialog or modal form, or waits for something. A test queues its answers first and then runs the
// code that asks, because the question is settled inside that call. A question with no fitting
// answer faults with its own text, and an answer nobody used fails the fixture at its end. The
// later tests cover waits and pump limits, window buttons and the lists of the file system.
class Asker : public rt::Form {
 public:
  // M_Pop is hidden, so it serves as a popup and not as an entry of the menu bar. M_Query carries
  // a question as its caption, and the popup test looks for that text. M_Yes and M_No are left
  // without captions.
  Asker() : rt::Form("Asker") {
    SetCaption("Asker");
    Move(0, 0, 6000, 4000);
    Files.Move(0, 0, 100, 100);
    M_Pop.SetVisible(false);
    M_Query.SetCaption("Delete net GND?");
    M_Sub.SetCaption("More");
    M_Deep.SetCaption("Deep");
  }
  rt::CommonDialog Files{this, "Files"};
  rt::Menu M_Pop{this, "M_Pop"};
  rt::Menu M_Query{&M_Pop, "M_Query"};
  rt::Menu M_Yes{&M_Pop, "M_Yes"};
  rt::Menu M_No{&M_Pop, "M_No"};
  rt::Menu M_Sub{&M_Pop, "M_Sub"};
  rt::Menu M_Deep{&M_Sub, "M_Deep"};
};

TEST(UserQuestions, EveryQuestionWithoutAnAnswerFaultsNamingIt) {
  struct Case {
    const char* name;
    std::function<void(Asker&)> ask;
    const char* named;
  };
  // Each entry asks one kind of question with nothing queued. The last column is the part of the
  // fault by which a maintainer would find the question: its prompt, title or name.
  std::vector<Case> cases = {
      {"box", [](Asker&) { rt::MsgBox("Replace Existing File?", rt::vbYesNo); }, "Replace Existing File?"},
      {"popup", [](Asker& a) { a.PopupMenu(a.M_Pop); }, "Asker.M_Pop"},
      {"open",
       [](Asker& a) {
         a.Files.SetDialogTitle("Load design");
         a.Files.ShowOpen();
       },
       "Load design"},
      {"printer", [](Asker& a) { a.Files.ShowPrinter(); }, "Printer dialog"},
      {"input", [](Asker&) { rt::InputBox("Net name"); }, "Net name"},
      {"modal form", [](Asker&) { rt::Default<Dlg>().Show(1); }, "modal form Dlg"},
  };
  for (auto& c : cases) {
    // A fresh fixture for each case, so that a fault or a form left open by one question cannot
    // affect the next.
    rt::testing::Fixture fx;
    auto& a = rt::Default<Asker>();
    a.Show();
    std::string fault = FaultOf([&] { c.ask(a); });
    EXPECT_NE(fault.find(c.named), std::string::npos) << c.name << ": " << fault;
  }
  // A box with only an OK button leaves nothing to choose, so it needs no queued answer. It is
  // still recorded, marked as automatic.
  rt::testing::Fixture fx;
  EXPECT_EQ(rt::MsgBox("Done"), rt::vbOK) << "an OK-only box is answered OK";
  EXPECT_EQ(rt::TheUser().Boxes()[0].how, "automatic");
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, "Runtime Test");
}

TEST(UserQuestions, BoxAnswersMatchButtonsAndExpectedTexts) {
  rt::testing::Fixture fx;
  // The second argument is a part of the text that the box must contain, which ties the answer to
  // its question.
  rt::TheUser().AnswerBox(rt::vbYes, "will overwrite");
  EXPECT_EQ(rt::MsgBox("This will overwrite the board", rt::vbYesNo + rt::vbQuestion), rt::vbYes);
  rt::TheUser().AnswerBox(rt::vbRetry);
  EXPECT_NE(FaultOf([] { rt::MsgBox("Save?", rt::vbYesNo); }), "") << "Retry is not a button of Yes/No";
  // Empties the queue after the deliberate fault. A leftover answer could meet the next box or be
  // reported as unused when the fixture ends.
  rt::TheUser().AnswerQueue("box").clear();
  rt::TheUser().AnswerBox(rt::vbNo, "Merge");
  EXPECT_NE(FaultOf([] { rt::MsgBox("Delete?", rt::vbYesNo); }), "");
  rt::TheUser().AnswerQueue("box").clear();
  // With true as last argument one answer serves repeated boxes, here three in a row.
  rt::TheUser().AnswerBox(rt::vbYes, "Replace Existing File?", true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rt::MsgBox("Replace Existing File?", rt::vbYesNo), rt::vbYes);
  // Type 0 is a box with OK alone, so it is answered without a script and returns 1, the Windows
  // code for OK. A null caption gives the title "Error".
  EXPECT_EQ(win::MessageBoxA(0, "engine failed", nullptr, 0), 1);
  EXPECT_EQ(rt::TheUser().Boxes().back().title, "Error");
  win::MessageBoxA(0, "engine failed", "", 0);
  EXPECT_EQ(rt::TheUser().Boxes().back().title, "") << "an empty caption stays empty";
}

TEST(UserQuestions, PopupAnswersByNameAndExpectedText) {
  rt::testing::Fixture fx;
  auto& a = rt::Default<Asker>();
  a.Show();
  std::vector<std::string> clicks;
  // The pointer is captured by value because the loop variable changes with each pass; the list is
  // captured by reference so that the handlers share it.
  for (rt::Menu* m : {&a.M_Pop, &a.M_Yes, &a.M_Sub, &a.M_Deep})
    m->Click.connect([&clicks, m] { clicks.push_back(m->Name()); });
  // The expected text is looked for in the captions of the whole popup, not just in the chosen
  // item: "Delete net" is found in M_Query while M_Yes is chosen.
  rt::TheUser().AnswerPopup("M_Yes", -1, "Delete net");
  a.PopupMenu(a.M_Pop);
  EXPECT_EQ(clicks, (Lines{"M_Pop", "M_Yes"})) << "the chosen item's Click ran before PopupMenu returned";
  clicks.clear();
  // Choosing an item in a submenu raises the Click of each menu opened on the way, from the
  // outside in.
  rt::TheUser().AnswerPopup("M_Deep");
  a.PopupMenu(a.M_Pop);
  EXPECT_EQ(clicks, (Lines{"M_Pop", "M_Sub", "M_Deep"}));
  rt::TheUser().AnswerPopup("M_Yes", -1, "Merge");
  EXPECT_NE(FaultOf([&] { a.PopupMenu(a.M_Pop); }), "") << "the expected text is in no caption";
  rt::TheUser().AnswerQueue("popup").clear();
  a.M_No.SetEnabled(false);
  rt::TheUser().AnswerPopup("M_No");
  EXPECT_NE(FaultOf([&] { a.PopupMenu(a.M_Pop); }), "") << "a greyed item cannot be chosen";
  rt::TheUser().AnswerQueue("popup").clear();
  rt::TheUser().DismissPopup();
  // The popup's own Click runs when it opens, before any choice, so it is there even when the
  // popup is dismissed.
  clicks.clear();
  a.PopupMenu(a.M_Pop);
  EXPECT_EQ(clicks, Lines{"M_Pop"});
  // The record of a popup lists its items with their state, so a disabled item can be seen there.
  EXPECT_NE(rt::TheUser().Popups().back().question.find("M_No \"\" greyed"), std::string::npos);
  a.Hide();
  // A popup needs a visible form; on a hidden one the call raises error 5.
  EXPECT_EQ(ErrorOf([&] { a.PopupMenu(a.M_Pop); }), 5);
}

TEST(UserQuestions, FileDialogAnswers) {
  rt::testing::Fixture fx;
  auto& a = rt::Default<Asker>();
  a.Show();
  std::filesystem::create_directories(rt::testing::Fixture::DriveC() + "/Qarto32/JOB");
  std::ofstream(rt::testing::Fixture::DriveC() + "/Qarto32/JOB/board.qdb") << "x";
  // The folder is written in another case than on disk. The expected result has the spelling of
  // the disk, so the path is looked up and not just joined.
  a.Files.SetInitDir("C:\\QARTO32\\job");
  a.Files.SetDefaultExt("QDB");
  // 6148 is 4096 + 2048 + 4. In the common dialog's flags 4096 demands an existing file, and so
  // the answer "missing" faults further down.
  a.Files.SetFlags(6148);
  rt::TheUser().AnswerFile("BOARD");
  a.Files.ShowOpen();
  EXPECT_EQ(a.Files.FileName(), "C:\\Qarto32\\JOB\\board.qdb") << "joined, extended, found ignoring case";
  EXPECT_EQ(a.Files.FileTitle(), "board.qdb");
  rt::TheUser().AnswerFile("missing");
  EXPECT_NE(FaultOf([&] { a.Files.ShowOpen(); }).find("must exist"), std::string::npos);
  a.Files.SetFileName("*.ELB");
  // 8198 is 8192 + 4 + 2. The 8192 asks before a new file is created, which matters for the last
  // ShowSave of this test.
  a.Files.SetFlags(8198);
  // Accepts the name the dialog already holds. That is "*.ELB" here, a pattern, so there is no
  // file to return.
  rt::TheUser().AnswerFileDefault();
  EXPECT_NE(FaultOf([&] { a.Files.ShowSave(); }), "") << "a pattern is no file name";
  rt::TheUser().CancelFile();
  // With CancelError set, a cancelled dialog raises error 32755 instead of returning quietly. It
  // is switched off again before the last dialog.
  a.Files.SetCancelError(true);
  EXPECT_EQ(ErrorOf([&] { a.Files.ShowSave(); }), 32755);
  rt::TheUser().AnswerPrinter(2, 2);
  // Setting Action to 5 opens the printer dialog, just as ShowPrinter does, and takes the queued 2
  // copies and orientation 2. Action 3 raises error 5.
  a.Files.SetAction(5);
  EXPECT_EQ(a.Files.Copies(), 2);
  EXPECT_EQ(a.Files.Orientation(), 2);
  EXPECT_EQ(ErrorOf([&] { a.Files.SetAction(3); }), 5);
  // A relative InitDir (a job folder "..\out") still gives a full Windows path.
  namespace fs = std::filesystem;
  // The current folder belongs to the whole process, so it is kept here and put back after the
  // dialog; otherwise later tests would start in this fixture's drive.
  fs::path old = fs::current_path();
  fs::create_directories(rt::testing::Fixture::DriveC() + "/work/jobs");
  fs::create_directories(rt::testing::Fixture::DriveC() + "/work/out");
  fs::current_path(rt::testing::Fixture::DriveC() + "/work/jobs");
  // Seen from work/jobs this is work/out. The default extension is emptied as well, since the
  // answer brings its own.
  a.Files.SetInitDir("..\\out");
  a.Files.SetDefaultExt("");
  a.Files.SetCancelError(false);
  rt::TheUser().AnswerFile("EXAMPLE.NCD");
  a.Files.ShowSave();
  fs::current_path(old);
  EXPECT_EQ(a.Files.FileName(), "C:\\work\\out\\EXAMPLE.NCD");
  // The file does not exist yet, so the flag 8192 set above leads to a create prompt. It needs no
  // answer of its own but leaves one note.
  EXPECT_EQ(rt::TheUser().Notes().size(), 1u) << "the create prompt counts as answered";
}

TEST(UserQuestions, WaitsFaultUnlessSomethingCanStillArrive) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Show();
  bool done = false;
  // Nothing is queued that could change the flag, so waiting on would never end. The fault carries
  // the name given to the wait.
  EXPECT_NE(FaultOf([&] { rt::WaitWhile([&] { return !done; }, "the test's wait"); }).find("the test's wait"),
            std::string::npos);
  // An item that is due only after 1500 pumps still counts as something to come, so the wait goes
  // on until it sets the flag.
  rt::TheUser().Queued().AfterPumps(1500).HostCall([&] { done = true; }, "late answer");
  EXPECT_EQ(FaultOf([&] { rt::WaitWhile([&] { return !done; }, "a maturing item"); }), "");
  done = false;
  rt::TheUser().AsyncKeyPress(121, 3);
  // Counts the queries that found no key and ends the wait at 100000, so a key that never arrives
  // fails the check below instead of hanging the test.
  int polls = 0;
  EXPECT_EQ(FaultOf([&] {
              rt::WaitWhile([&] { return (win::GetAsyncKeyState(121) & 1) == 0 && ++polls < 100000; }, "F10");
            }),
            "");
  EXPECT_LT(polls, 100000) << "a scheduled asynchronous key ends the wait";
}

// A loop that pumps without end faults once; what runs after the fault
// (unloading its forms) pumps on without faulting again.
TEST(UserQuestions, EndlessPumpingFaultsOnce) {
  rt::testing::Fixture fx;
  rt::testing::Fixture::SetPumpLimits(1000, 50);
  EXPECT_NE(FaultOf([] {
              for (int i = 0; i < 100; ++i) rt::DoEvents();
            }).find("50 times in a row"),
            std::string::npos);
  // 49 pumps are one below the limit of 50, so this loop passes as long as the count of the
  // faulted loop is not carried over.
  EXPECT_EQ(FaultOf([] {
              for (int i = 0; i < 49; ++i) rt::DoEvents();
            }),
            "");
}

// A wait that the person at the screen ends counts the time it waits for
// them as no endless pumping, however long they take.
TEST(UserQuestions, AWaitForThePersonNeverRunsOutOfPumps) {
  rt::testing::Fixture fx;
  rt::testing::Fixture::SetPumpLimits(10, 100);
  // Stands for a person who is present but slow: each wait reports that someone is there and gives
  // no answer. The count in waits is what finally ends the loop.
  struct Person : rt::DisplayObserver {
    int waits = 0;
    void FormChanged(rt::Form&) override {}
    void Pump() override {}
    bool WaitForPerson() override { return ++waits > 0; }
    std::optional<int32_t> AskBox(const std::string&, int32_t, const std::string&) override {
      return std::nullopt;
    }
    std::optional<std::string> AskInput(const std::string&, const std::string&, const std::string&) override {
      return std::nullopt;
    }
  } person;
  rt::SetDisplayObserver(&person);
  // It takes 50 waits to end this, well past the first limit of 10.
  EXPECT_EQ(FaultOf([&] { rt::WaitWhile([&] { return person.waits < 50; }, "the person"); }), "");
  // The observer is a local object held by pointer, so it is taken out before it goes out of
  // scope.
  rt::SetDisplayObserver(nullptr);
}

TEST(UserQuestions, OnShownAnswersModalAndModelessForms) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& d = rt::Default<Dlg>();
  m.Show();
  d.Accept.Click.connect([&] { d.Hide(); });
  // Registered before Show, because a modal Show returns only after the form is hidden. The action
  // fills the field and clicks Accept, whose handler hides the form and so lets Show return.
  rt::TheUser().OnShown("RuntimeTest!Dlg", [&](rt::Form&) {
    rt::TheUser().SetText(d.Field, "42");
    rt::TheUser().Click(d.Accept);
  });
  d.Show(1);
  EXPECT_EQ(d.Field.Text(), "42");
  // A modeless form with a wait.
  rt::TheUser().OnShown("Dlg", [&](rt::Form&) { rt::TheUser().Click(d.Accept); });
  d.Show();
  // A modeless Show returns without waiting for the dialog, so the test itself has to pump until
  // the action has hidden it.
  rt::WaitWhile([&] { return d.RawVisible(); }, "the dialog");
  EXPECT_FALSE(d.RawVisible());
}

// A user can do to a window only what its frame offers. Removing the control box blocks closing,
// removing the minimise button blocks state 1, and a fixed border blocks resizing.
TEST(UserQuestions, WindowActionsNeedTheirButtons) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& d = rt::Default<Dlg>();
  m.Show();
  d.SetControlBox(false);
  d.Show();
  EXPECT_NE(FaultOf([&] { rt::TheUser().Close(d); }).find("no close box"), std::string::npos);
  d.SetControlBox(true);
  d.SetMinButton(false);
  EXPECT_NE(FaultOf([&] { rt::TheUser().SetWindowState(d, 1); }), "");
  EXPECT_NE(FaultOf([&] { rt::TheUser().Resize(d, 3000, 3000); }), "") << "a fixed border";
  rt::TheUser().SetWindowState(m, 1);
  rt::TheUser().SetWindowState(m, 0);  // restoring always works
  EXPECT_EQ(m.WindowState(), 0);
  rt::TheUser().Close(d);
  EXPECT_FALSE(d.Loaded());
}

TEST(UserQuestions, UnusedAnswersAndInputFailTheFixture) {
  // The fixture is begun and ended by hand so that its failures come back as a list to inspect and
  // do not fail this test.
  rt::testing::detail::BeginFixture();
  rt::TheUser().AnswerBox(rt::vbYes, "never asked");
  rt::TheUser().AnswerFile("x.txt");
  rt::TheUser().OnShown("Nobody", [](rt::Form&) {});
  auto& m = rt::Default<Main>();
  m.Show();
  // Due after 50 pumps that never take place, so the click is still waiting when the fixture ends.
  rt::TheUser().Queued().AfterPumps(50).Click(m.OK);
  std::vector<std::string> failures = rt::testing::detail::EndFixture();
  std::string all;
  // Joined into one text, so the checks do not depend on the order of the reports. The 6 in the
  // box message is the value of vbYes.
  for (auto& f : failures) all += f + "\n";
  EXPECT_NE(all.find("unused box answer 6"), std::string::npos) << all;
  EXPECT_NE(all.find("unused file answer"), std::string::npos) << all;
  EXPECT_NE(all.find("Nobody"), std::string::npos) << all;
  EXPECT_NE(all.find("click Main.OK"), std::string::npos) << all;
  // The reference m must not be used after EndFixture, since the form behind it is gone.
  EXPECT_FALSE(rt::Exists<Main>()) << "the fixture released the default instances";
}

TEST(UserQuestions, FileSystemListsStartOnDriveCWithoutEvents) {
  rt::testing::Fixture fx;
  namespace fs = std::filesystem;
  fs::path root = rt::testing::Fixture::DriveC();
  fs::create_directories(root / "work" / "Sub");
  fs::create_directories(root / "work" / "alpha");
  std::ofstream(root / "work" / "b.BMP") << "x";
  std::ofstream(root / "work" / "a.dib") << "x";
  std::ofstream(root / "work" / "c.txt") << "x";
  fs::path old = fs::current_path();
  // Set before the form is built, because the lists take their starting folder from the current
  // one.
  fs::current_path(root / "work");
  struct Lists : rt::Form {
    Lists() : rt::Form("Lists") {}
    rt::DriveListBox Drives{this, "Drives"};
    rt::DirListBox Dirs{this, "Dirs"};
    rt::FileListBox Files{this, "Files"};
  };
  auto l = rt::NewForm<Lists>();
  size_t t0 = forms_test::Mark();
  l->Load();
  // The lists fill themselves without raising events of their own, so the form's Load is the whole
  // trace.
  EXPECT_EQ(forms_test::TraceFrom(t0), Lines{"Lists.Load"});
  EXPECT_EQ(l->Drives.Drive(), "c: [DRIVE_C]");
  EXPECT_EQ(l->Dirs.Path(), "C:\\work");
  // Negative indexes go up the path: -1 is the current folder and -2 the one above it, here the
  // root.
  EXPECT_EQ(l->Dirs.List(-2), "C:\\");
  // Sorted ignoring case; by plain character codes "Sub" would come before "alpha".
  EXPECT_EQ(l->Dirs.List(0), "C:\\work\\alpha");
  EXPECT_EQ(l->Dirs.List(1), "C:\\work\\Sub");
  // Patterns are separated by semicolons and ignore case, so b.BMP matches and c.txt does not.
  l->Files.SetPattern("*.bmp;*.dib");
  EXPECT_EQ(l->Files.ListCount(), 2);
  EXPECT_EQ(l->Files.List(0), "a.dib");
  // A folder that does not exist gives error 76, an unknown drive error 68.
  EXPECT_EQ(ErrorOf([&] { l->Dirs.SetPath("C:\\nowhere"); }), 76);
  EXPECT_EQ(ErrorOf([&] { l->Drives.SetDrive("q:"); }), 68);
  fs::current_path(old);
}

}  // namespace
