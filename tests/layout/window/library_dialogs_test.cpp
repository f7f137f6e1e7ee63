// The class and the two library dialogs: which dialog is active, the relay
// of their events, and the answers of the library search application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/window/cls_qrtlayed.h"
#include "layout/window/library_dialogs.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"

namespace {

// Stands for a library dialog: the events the class listens to.
class Dialog : public rt::Form {
 public:
  Dialog() : rt::Form("Dialog") {}
  rt::Event<> Initialise{this, "Initialise"};
  rt::Event<> Terminate{this, "Terminate"};
  rt::Event<std::string&, std::string&> NotifyClass{this, "NotifyClass"};
};
// Two separate types give rt::Default a form for each kind, so the part and the symbol events can
// be raised independently.
class PartDialog : public Dialog {};
class SymbolDialog : public Dialog {};

// Keeps what the class tells the host as "name|command" in order of arrival, so a test can compare
// the whole traffic at once.
struct Sink : host::NotifySink {
  void NotifyServer(std::string& Aname, std::string& sCommand) override {
    received.push_back(Aname + "|" + sCommand);
  }
  std::vector<std::string> received;
};

class LibraryDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    // Both hooks are set before the class object is created, and the sink is advised before the
    // two forms load.
    layed::LibraryDialogs().bind = [](layed::clsQrtlayed& cls) {
      PartDialog& part = rt::Default<PartDialog>();
      SymbolDialog& symbol = rt::Default<SymbolDialog>();
      cls.BindNotifyClass(part);
      cls.BindNotifyClass(symbol);
      // Initialise needs a handler for each kind because it decides whether OpenLibraryDialog
      // answers "PART" or "SYMBOL"; Terminate of either form goes to one shared handler that
      // leaves the answer empty.
      cls.ConnectWhileAlive(part.Initialise, [&cls] { cls.PartDialogInitialise(); });
      cls.ConnectWhileAlive(symbol.Initialise, [&cls] { cls.SymbolDialogInitialise(); });
      cls.ConnectWhileAlive(part.Terminate, [&cls] { cls.LibraryDialogTerminate(); });
      cls.ConnectWhileAlive(symbol.Terminate, [&cls] { cls.LibraryDialogTerminate(); });
    };
    layed::LibraryDialogs().takeName = [this](const std::string& kind, const std::string& name) {
      taken_.push_back(kind + ":" + name);
    };
    cls_ = new layed::clsQrtlayed();
    cls_->Advise(&sink_);
    rt::Default<PartDialog>().Load();
    rt::Default<SymbolDialog>().Load();
  }
  // The class is released first, while the forms its handlers were connected to still exist. The
  // hooks must not outlive the test, because takeName holds the address of this fixture.
  void TearDown() override {
    cls_->Release();
    rt::Release<PartDialog>();
    rt::Release<SymbolDialog>();
    layed::LibraryDialogs() = {};
    KRN_ResetForTests();
  }
  // The parameters are taken by value so that literals from a case table become named strings that
  // NotifyMe can work on.
  void Notify(std::string aname, std::string command) { cls_->NotifyMe(aname, command); }

  rt::testing::Fixture fixture_;
  layed::clsQrtlayed* cls_ = nullptr;
  Sink sink_;
  std::vector<std::string> taken_;
};

TEST_F(LibraryDialogs, AnswersGoToTheActiveDialog) {
  struct Case {
    const char* active;  // "PART", "SYMBOL" or ""
    const char* aname;
    const char* command;
    const char* taken;  // null: nothing taken
  };
  // The sender is matched without regard to case or outer blanks, and the name is the first field,
  // trimmed: " 74HC00 ,QRTLAYED" gives "74HC00". A first field equal to QRTLIBSC marks a command
  // and not an answer.
  const Case cases[] = {
      {"SYMBOL", "QRTLIBSC", "QRTLIBSC,SD", nullptr},  // the search's own command: dropped
      {"PART", "QRTLIBSC", "QRTLIBSC,SL", nullptr},
      {"SYMBOL", " qrtlibsc ", " SO-14 ", "SYMBOL:SO-14"},
      {"PART", "QRTLIBSC", " 74HC00 ,QRTLAYED", "PART:74HC00"},
      {"PART", "QRTLIBSC", "74HC00,SD,1", "PART:74HC00"},  // three fields are an answer
      {"PART", "QRTLAYPS", "74HC00,XX", nullptr},          // not the library search
      {"", "QRTLIBSC", "74HC00,XX", nullptr},              // no dialog active
      {"PART", "QRTLIBSC", "", nullptr},
  };
  for (const Case& c : cases) {
    taken_.clear();
    const std::string active = c.active;
    if (active == "PART") rt::Default<PartDialog>().Initialise.raise();
    if (active == "SYMBOL") rt::Default<SymbolDialog>().Initialise.raise();
    // The case before left "PART" active, so the part dialog's Terminate is what empties the
    // active name here.
    if (active.empty()) rt::Default<PartDialog>().Terminate.raise();
    EXPECT_EQ(cls_->OpenLibraryDialog(), active);
    Notify(c.aname, c.command);
    if (c.taken == nullptr) {
      EXPECT_TRUE(taken_.empty()) << c.aname << " " << c.command;
    } else {
      EXPECT_EQ(taken_, (std::vector<std::string>{c.taken})) << c.aname << " " << c.command;
    }
  }
}

// No Initialise is raised, so the relay to the host must work with no active dialog, and relaying
// must not make the sender active.
TEST_F(LibraryDialogs, EventsOfTheDialogsReachTheHost) {
  std::string aname = "QRTLIBSC";
  std::string command = "QRTLIBSC,SD";
  rt::Default<SymbolDialog>().NotifyClass.raise(aname, command);
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLIBSC|QRTLIBSC,SD"}));
  EXPECT_EQ(cls_->OpenLibraryDialog(), "");
}

}  // namespace
