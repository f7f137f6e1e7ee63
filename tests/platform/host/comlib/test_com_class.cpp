// A class library for the host's tests. Its class logs every member call and
// understands a few commands (after the target field) that make it raise
// NotifyServer the way the suite's libraries do:
//   SHELLME,name,mode   asks the host to start `name` ("SHELL,mode")
//   SEND,target,...     sends "target,..." to another library
//   EX                  closes its window: "SHUTDOWN"
//   THROW               fails inside NotifyMe
// Load fails when SeverPath contains "fail". Releasing a loaded class raises
// "SHUTDOWN" first, as a main window closed by the release does.
#include <stdexcept>
#include <string>

#include "platform/host.h"
#include "platform/host/protocol/text_fields.h"

namespace {

std::string& Log() {
  static std::string log;
  return log;
}

void Write(const std::string& line) { Log() += line + "\n"; }

class TestClass : public host::ComClass {
 public:
  TestClass() { Write("create"); }
  ~TestClass() override {
    if (up_) ShutDown();
    Write("released");
  }

  void NotifyMe(std::string& Aname, std::string& sCommand) override {
    Write("NotifyMe(" + Aname + "|" + sCommand + ")");
    const auto f = host::SplitFields(sCommand);
    const std::string self = host::RegistryNameOf(TESTCOM_PROGID);
    if (f.size() < 2 || (host::Upper(f[0]) != self && host::Upper(f[0]) != "ALL")) return;
    if (f[1] == "SHELLME" && f.size() >= 4) {
      std::string name = f[2], cmd = "SHELL," + f[3];
      NotifyServer(name, cmd);
      Write("shell-requested");
    } else if (f[1] == "SEND" && f.size() >= 3) {
      std::string target = f[2], cmd;
      for (size_t i = 2; i < f.size(); ++i) cmd += (i > 2 ? "," : "") + f[i];
      NotifyServer(target, cmd);
    } else if (f[1] == "EX") {
      ShutDown();
    } else if (f[1] == "THROW") {
      throw std::runtime_error("test failure inside NotifyMe");
    }
  }
  std::string SeverPath() override { return path_; }
  void SetSeverPath(const std::string& path) override {
    Write("SeverPath=" + path);
    path_ = path;
  }
  bool Load(int16_t& iMode) override {
    Write("Load(" + std::to_string(iMode) + ")");
    up_ = path_.find("fail") == std::string::npos;
    return up_;
  }

 private:
  void ShutDown() {
    up_ = false;
    std::string name = host::RegistryNameOf(TESTCOM_PROGID), cmd = "SHUTDOWN";
    NotifyServer(name, cmd);
  }
  std::string path_;
  bool up_ = false;
};

}  // namespace

QRT_COM_SERVER(TESTCOM_PROGID, TestClass)

// The call log of this library, for the tests; cleared by the call.
extern "C" __attribute__((visibility("default"))) void TestCom_TakeLog(std::string* out) {
  *out = Log();
  Log().clear();
}
