// The class protocol seen from the host: registry file, creation by program
// id, members, routing of NotifyServer commands, "SHELL" and "SHUTDOWN".
#include "platform/host/class_host.h"
#include "qrt_paths.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/host/protocol/registry_file.h"

namespace fs = std::filesystem;

namespace {

// Drives a ClassHost against real shared libraries and reads what it did from two sides: the host
// services record strings, posted work and activations in the fixture, and each class library
// keeps its own call log. Tests that use the fixture register the libraries, create and load
// classes, send commands, and then compare log text exactly. Posted work runs only when a test
// calls Pump, so the state before and after it can be checked separately.
const std::string kBin = std::string(QRT_BINARY_DIR) + "/bin/";
const std::string kLayed = kBin + "libtestcom_layed.so";
const std::string kLayrt = kBin + "libtestcom_layrt.so";
const std::string kBare = kBin + "libtestcom_bare.so";

// Returns and empties the call log kept inside a library. RTLD_NOLOAD yields a handle only when
// the library is already in the process, so asking for a log never loads anything. Use it for
// kLayed and kLayrt only; kBare exports no TestCom_TakeLog.
std::string TakeLog(const std::string& library) {
  void* h = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return "(not loaded)";
  auto take = reinterpret_cast<void (*)(std::string*)>(::dlsym(h, "TestCom_TakeLog"));
  std::string log;
  // The handle taken above counts as a reference, which the dlclose after this call gives back.
  take(&log);
  ::dlclose(h);
  return log;
}

class ClassHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes that run side by side out of each other's
    // registry.
    dir_ = fs::temp_directory_path() / ("qarto32_host_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    registry_ = (dir_ / "classes.reg").string();
    host::HostServices s;
    s.setString = [this](const std::string& k, const std::string& v) { strings_[k] = v; };
    // Posted work is queued rather than run, so a test can look at the state while a start or
    // release is still pending.
    s.post = [this](std::function<void()> f, std::string label) {
      queue_.push_back(std::move(f));
      posted_.push_back(std::move(label));
    };
    s.activate = [this](const std::string& name) { activated_.push_back(name); };
    hostObj_ = std::make_unique<host::ClassHost>(registry_, s);
    // The log is a static in the library and can outlive a test, so leftovers are dropped here.
    TakeLog(kLayed);
    TakeLog(kLayrt);
  }
  void TearDown() override {
    // The host goes first: a class released with it may still raise SHUTDOWN, and that calls the
    // lambdas writing to strings_ and queue_. Work posted now is never run.
    hostObj_.reset();
    TakeLog(kLayed);
    TakeLog(kLayrt);
    fs::remove_all(dir_);
  }
  // Runs one round of posted work. The queue is moved out first because a running item may post
  // again; such an item waits for the next Pump, and the loop's iterators stay valid.
  void Pump() {
    auto items = std::move(queue_);
    queue_.clear();
    for (auto& f : items) f();
  }
  void RegisterBoth() {
    std::string error;
    ASSERT_TRUE(hostObj_->RegisterLibrary(kLayed, error)) << error;
    ASSERT_TRUE(hostObj_->RegisterLibrary(kLayrt, error)) << error;
  }
  // Creates without an alias, so the class goes by its registry name QRTLAYED. SeverPath is not
  // set, hence the log afterwards is "create" and "Load(2)". A failed ASSERT leaves only this
  // helper, not the calling test.
  void StartEditor() {
    std::string error;
    bool up = false;
    ASSERT_TRUE(hostObj_->Create("Qrtlayed.clsQrtlayed", "", error)) << error;
    ASSERT_TRUE(hostObj_->Load("QRTLAYED", 2, up, error)) << error;
    ASSERT_TRUE(up);
  }

  fs::path dir_;
  std::string registry_;
  std::map<std::string, std::string> strings_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::string> posted_, activated_;
  std::unique_ptr<host::ClassHost> hostObj_;
};

TEST(RegistryFile, RegisterReplaceUnregister) {
  const fs::path file = fs::temp_directory_path() / ("qarto32_reg_" + std::to_string(::getpid()));
  { std::ofstream(file) << "# comment\nnot a line\n=nothing\nOther.cls = /lib/other.so \n"; }
  const std::string f = file.string();
  ASSERT_EQ(host::RegisterClassFile(f.c_str(), "Qrtlayed.clsQrtlayed", "/a/liblayed.so"), 1);
  // Same id in other case: the entry must be replaced, not added.
  ASSERT_EQ(host::RegisterClassFile(f.c_str(), "QRTLAYED.CLSQRTLAYED", "/b/liblayed.so"), 1);
  std::string error;
  auto entries = host::ReadRegistryFile(f, error);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);  // the malformed lines are skipped, the id replaced in place
  // Lookup ignores case, and the blank after the path in the file is gone.
  EXPECT_EQ(host::FindRegisteredLibrary(*entries, "other.CLS"), "/lib/other.so");
  EXPECT_EQ(host::FindRegisteredLibrary(*entries, "qrtlayed.clsqrtlayed"), "/b/liblayed.so");
  // Entries are removed by library path, not by program id.
  ASSERT_EQ(host::UnregisterClassFile(f.c_str(), "/b/liblayed.so"), 1);
  entries = host::ReadRegistryFile(f, error);
  ASSERT_TRUE(entries);
  EXPECT_EQ(host::FindRegisteredLibrary(*entries, "Qrtlayed.clsQrtlayed"), "");
  EXPECT_EQ(entries->size(), 1u);
  // A registry in a folder that does not exist cannot be written and stays absent.
  EXPECT_EQ(host::RegisterClassFile((f + "_missing/x.reg").c_str(), "A.b", "/x.so"), 0);
  fs::remove(file);
}

TEST(RegistryFile, RegistryNames) {
  EXPECT_EQ(host::RegistryNameOf("Qrtlayed.clsQrtlayed"), "QRTLAYED");
  EXPECT_EQ(host::RegistryNameOf(" qrtlayrt.clsQrtlayrt"), "QRTLAYRT");
  EXPECT_EQ(host::RegistryNameOf("NoDot"), "NODOT");
}

TEST_F(ClassHostTest, CreatesByProgramIdAndCallsTheMembers) {
  RegisterBoth();
  hostObj_->PublishSuite();
  EXPECT_EQ(strings_["AllAps"], "QRTLAYED,QRTLAYPS,QRTLAYRT");

  std::string error, path;
  ASSERT_TRUE(hostObj_->Create("qrtlayed.CLSQRTLAYED", "ED", error)) << error;
  EXPECT_FALSE(hostObj_->Create("Qrtlayed.clsQrtlayed", "ed", error));  // the alias is taken
  ASSERT_TRUE(hostObj_->SetSeverPath("ED", "/prog", error));
  ASSERT_TRUE(hostObj_->GetSeverPath("ED", path, error));
  EXPECT_EQ(path, "/prog");
  // The flag appears only once Load succeeds, and is named after the registry name, not the alias
  // ED. count is used since strings_[...] would insert the key.
  EXPECT_EQ(strings_.count("MW_QRTLAYED"), 0u);
  bool up = false;
  ASSERT_TRUE(hostObj_->Load("ED", 2, up, error));
  EXPECT_TRUE(up);
  EXPECT_EQ(strings_["MW_QRTLAYED"], "1");
  ASSERT_TRUE(hostObj_->NotifyMe("ED", "HOST", "QRTLAYED,RD", error));
  // A single "create" shows that the refused second Create built no object.
  EXPECT_EQ(TakeLog(kLayed), "create\nSeverPath=/prog\nLoad(2)\nNotifyMe(HOST|QRTLAYED,RD)\n");
}

// Load succeeds as a call while `up` carries the library's own answer. `up` starts as true, so the
// test notices if it is not written.
TEST_F(ClassHostTest, LoadReturningFalseLeavesTheLibraryNotRunning) {
  RegisterBoth();
  std::string error;
  bool up = true;
  ASSERT_TRUE(hostObj_->Create("Qrtlayrt.clsQrtlayrt", "", error));
  ASSERT_TRUE(hostObj_->SetSeverPath("QRTLAYRT", "/fail", error));
  ASSERT_TRUE(hostObj_->Load("QRTLAYRT", 0, up, error));
  EXPECT_FALSE(up);
  EXPECT_FALSE(hostObj_->IsRunning("QRTLAYRT"));
  EXPECT_EQ(strings_.count("MW_QRTLAYRT"), 0u);
}

TEST_F(ClassHostTest, LibrariesThatCannotServeGiveClearErrors) {
  struct Case {
    std::string what, library, progId, expected;
  };
  // Order matters: Nothing.clsNothing is tried before it has an entry, and the last case replaces
  // the kBare entry of Bare.clsBare with a library whose class has another id.
  const std::vector<Case> cases{
      {"not registered", "", "Nothing.clsNothing", "is not registered"},
      {"missing file", "/nonexistent/libnothing.so", "Nothing.clsNothing", "cannot load the library"},
      {"no entry points", kBare, "Bare.clsBare", "lacks the entry point DllRegisterServer"},
      {"wrong class", kLayed, "Bare.clsBare", "could not create the class Bare.clsBare"},
  };
  for (const auto& c : cases) {
    if (!c.library.empty()) {
      // Written straight to the file, because RegisterLibrary itself refuses a library without
      // entry points. Create must therefore see entries added after the host was built.
      ASSERT_EQ(host::RegisterClassFile(registry_.c_str(), c.progId.c_str(), c.library.c_str()), 1);
    }
    std::string error;
    EXPECT_FALSE(hostObj_->Create(c.progId, "", error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(hostObj_->RegisterLibrary(kBare, error));
  EXPECT_NE(error.find("lacks the entry point"), std::string::npos) << error;
  EXPECT_FALSE(hostObj_->NotifyMe("NOBODY", "HOST", "X,RD", error));
  EXPECT_NE(error.find("no class has been created as NOBODY"), std::string::npos) << error;
}

TEST_F(ClassHostTest, CommandsGoToTheAddressedLibraryAndAllToEveryRunningOne) {
  RegisterBoth();
  StartEditor();
  std::string error;
  bool up = false;
  ASSERT_TRUE(hostObj_->Create("Qrtlayrt.clsQrtlayrt", "", error));
  ASSERT_TRUE(hostObj_->Load("QRTLAYRT", 0, up, error));
  TakeLog(kLayed);
  TakeLog(kLayrt);

  // The editor sends to the router: the router gets it with the sender's name.
  ASSERT_TRUE(hostObj_->NotifyMe("QRTLAYED", "HOST", "QRTLAYED,SEND,QRTLAYRT,RD", error));
  // The test class splits the command, takes field 2 as target and sends fields 2 onward,
  // "QRTLAYRT,RD". Delivery is immediate, without a Pump.
  EXPECT_EQ(TakeLog(kLayrt), "NotifyMe(QRTLAYED|QRTLAYRT,RD)\n");
  EXPECT_EQ(TakeLog(kLayed), "NotifyMe(HOST|QRTLAYED,SEND,QRTLAYRT,RD)\n");

  hostObj_->Send("HOST", "All,UP");
  EXPECT_EQ(TakeLog(kLayed), "NotifyMe(HOST|All,UP)\n");
  EXPECT_EQ(TakeLog(kLayrt), "NotifyMe(HOST|All,UP)\n");

  // A target that is not running: nothing is called, the host notes it.
  hostObj_->Send("HOST", "QRTLAYPS,RD");
  EXPECT_EQ(TakeLog(kLayed), "");
  ASSERT_FALSE(hostObj_->Notes().empty());
  EXPECT_NE(hostObj_->Notes().back().find("QRTLAYPS is not running"), std::string::npos);
}

TEST_F(ClassHostTest, ShellStartsTheSecondLibraryAfterTheHandlerReturned) {
  RegisterBoth();
  hostObj_->SetProgramFolder("/suite/program");
  StartEditor();
  TakeLog(kLayed);
  std::string error;
  ASSERT_TRUE(hostObj_->NotifyMe("QRTLAYED", "HOST", "QRTLAYED,SHELLME,QRTLAYRT,1", error));
  // Nothing started inside the handler: the start waits for the next pump.
  EXPECT_EQ(TakeLog(kLayed), "NotifyMe(HOST|QRTLAYED,SHELLME,QRTLAYRT,1)\nshell-requested\n");
  EXPECT_FALSE(hostObj_->Exists("QRTLAYRT"));
  ASSERT_EQ(posted_, std::vector<std::string>{"SHELL QRTLAYRT"});
  Pump();
  // The program folder arrives as SeverPath before Load, and the mode is the 1 that ended the
  // SHELLME command.
  EXPECT_EQ(TakeLog(kLayrt), "create\nSeverPath=/suite/program\nLoad(1)\n");
  EXPECT_EQ(strings_["MW_QRTLAYRT"], "1");

  // Asked again while it runs, the host brings it forward instead.
  ASSERT_TRUE(hostObj_->NotifyMe("QRTLAYED", "HOST", "QRTLAYED,SHELLME,qrtlayrt,0", error));
  Pump();
  // The name was sent in lower case and comes back in upper case.
  EXPECT_EQ(activated_, std::vector<std::string>{"QRTLAYRT"});
  EXPECT_EQ(TakeLog(kLayrt), "");

  // Another program of the suite that is not here: noted, nothing started.
  ASSERT_TRUE(hostObj_->NotifyMe("QRTLAYED", "HOST", "QRTLAYED,SHELLME,QRTSPCVR,0", error));
  Pump();
  EXPECT_NE(hostObj_->Notes().back().find("SHELL request for QRTSPCVR"), std::string::npos);
}

TEST_F(ClassHostTest, ShutdownClearsTheFlagAndReleasesTheClassAtTheNextPump) {
  RegisterBoth();
  StartEditor();
  TakeLog(kLayed);
  std::string error;
  ASSERT_TRUE(hostObj_->NotifyMe("QRTLAYED", "HOST", "QRTLAYED,EX", error));
  EXPECT_EQ(strings_["MW_QRTLAYED"], "");
  // The object is still there because SHUTDOWN was raised from inside its own NotifyMe; destroying
  // it at once would pull it from under the running handler.
  EXPECT_TRUE(hostObj_->Exists("QRTLAYED"));
  EXPECT_EQ(TakeLog(kLayed), "NotifyMe(HOST|QRTLAYED,EX)\n");
  Pump();
  EXPECT_FALSE(hostObj_->Exists("QRTLAYED"));
  // No second SHUTDOWN comes from the destructor, as EX already reset up_. The log can still be
  // read, so the library stays loaded after its class is gone.
  EXPECT_EQ(TakeLog(kLayed), "released\n");
}

TEST_F(ClassHostTest, ReleasingARunningClassTellsTheHostShutdownFirst) {
  RegisterBoth();
  StartEditor();
  EXPECT_EQ(hostObj_->LibrariesInUse(), std::vector<std::string>{kLayed});
  std::string error;
  // Here the destructor finds up_ still set and raises SHUTDOWN itself, which clears the flag and
  // queues another release.
  ASSERT_TRUE(hostObj_->Release("QRTLAYED", error));
  EXPECT_EQ(strings_["MW_QRTLAYED"], "");
  EXPECT_FALSE(hostObj_->Exists("QRTLAYED"));
  Pump();  // the queued release finds the class already gone
  // One "released" only: the queued release did nothing more.
  EXPECT_EQ(TakeLog(kLayed), "create\nLoad(2)\nreleased\n");
  EXPECT_TRUE(hostObj_->LibrariesInUse().empty());
}

TEST_F(ClassHostTest, AFailureInsideAMemberIsContained) {
  RegisterBoth();
  StartEditor();
  std::string error;
  // The exception thrown in the library ends as a false result and a note, and the class keeps
  // running.
  EXPECT_FALSE(hostObj_->NotifyMe("QRTLAYED", "HOST", "QRTLAYED,THROW", error));
  ASSERT_FALSE(hostObj_->Notes().empty());
  EXPECT_NE(hostObj_->Notes().back().find("test failure inside NotifyMe"), std::string::npos);
  EXPECT_TRUE(hostObj_->IsRunning("QRTLAYED"));
}

}  // namespace
