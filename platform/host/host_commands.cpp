// Job commands on the design, the string settings, the host's classes, files
// and the run itself.
#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/host/job_runner.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The kernel's last error as a tail for a message, such as ": disk full", or nothing when the
// kernel has no text, so callers can append it without a test.
std::string KernelError() {
  const char* e = DB_GetLastError();
  return e != nullptr && *e != '\0' ? std::string(": ") + e : std::string();
}

void NewDesign(JobRunner& r, const Command& c) {
  const std::string name = JobRunner::Has(c, 0) ? r.Text(c, 0) : "Untitled";
  if (DB_CreateDataBase(name.c_str(), "MAINHIER", "MAINPAGE") == 0)
    r.Failure("cannot create a new design" + KernelError());
  // Without this a later `save` with no path would overwrite the file of the design opened before.
  r.DesignPath().clear();
}

void Open(JobRunner& r, const Command& c) {
  const std::string path = r.Text(c, 0);
  if (DB_LoadDataBase(path.c_str()) == 0) {
    r.Failure("cannot open the design " + path + KernelError());
    return;
  }
  // Remembered only after a successful load; a failed `open` leaves the default path for `save`
  // unchanged.
  r.DesignPath() = path;
  // Text left by a load that succeeded is taken as a report of repairs. It is printed, but it does
  // not count as a failure.
  if (const char* repairs = DB_GetLastError(); repairs != nullptr && *repairs != '\0')
    r.Out() << "opened " << path << " with repairs: " << repairs << std::endl;
}

void Save(JobRunner& r, const Command& c) {
  const std::string path = JobRunner::Has(c, 0) ? r.Text(c, 0) : r.DesignPath();
  if (path.empty()) {
    r.Failure("save: no path given and no design file was opened or saved before");
    return;
  }
  if (DB_SaveDataBase(path.c_str()) == 0) {
    r.Failure("cannot save the design to " + path + KernelError());
    return;
  }
  // A `save` to a new path makes that path the default for the next one.
  r.DesignPath() = path;
}

void SetString(JobRunner& r, const Command& c) {
  const std::string name = r.Text(c, 0), value = r.Text(c, 1);
  if (E_SetString(name.c_str(), value.c_str()) == 0) r.FailScript("a string setting needs a name");
}

void MakeFolder(JobRunner& r, const Command& c) {
  const std::string path = r.Text(c, 0);
  std::string linux;
  // MapPath reports a bad path as a run-time error, which Try turns into a number so that the
  // command fails with the error's text.
  if (const int32_t n = rt::Try([&] { linux = rt::MapPath(path); }); n != 0) {
    r.Failure("mkdir " + path + ": " + rt::Err().Description());
    return;
  }
  std::error_code ec;
  // A folder that already exists is no error, so the command can be repeated.
  fs::create_directories(linux, ec);
  if (ec || !fs::is_directory(linux))
    r.Failure("mkdir " + path + ": " + (ec ? ec.message() : "not a folder"));
}

void Create(JobRunner& r, const Command& c) {
  const std::string progId = r.Text(c, 0);
  // Left empty when no alias is given, and ClassHost::Create then uses the registry name.
  std::string alias;
  if (JobRunner::Has(c, 1)) {
    if (r.Word(c, 1) != "as" || !JobRunner::Has(c, 2)) r.FailScript("create PROGID [as ALIAS]");
    alias = r.Text(c, 2);
  }
  std::string error;
  if (!r.Classes().Create(progId, alias, error)) r.Failure("create " + progId + ": " + error);
}

void SeverPath(JobRunner& r, const Command& c) {
  const std::string alias = r.Text(c, 0), folder = r.Text(c, 1);
  std::string error;
  // The program folder below changes only once the class has taken the path.
  if (!r.Classes().SetSeverPath(alias, folder, error)) {
    r.Failure("severpath: " + error);
    return;
  }
  // Libraries the host starts itself on request find their files there too.
  r.Classes().SetProgramFolder(folder);
}

void Load(JobRunner& r, const Command& c) {
  const std::string alias = r.Text(c, 0);
  const int32_t mode = r.Int(c, 1, "the window mode");
  // Checked before the cast to int16_t further down, so that the cast cannot change the value.
  if (mode < 0 || mode > 2) r.FailScript("the window mode is 0, 1 or 2");
  bool expected = true;
  if (JobRunner::Has(c, 2)) {
    const std::string v = r.Word(c, 3);
    if (r.Word(c, 2) != "expect" || (v != "false" && v != "true"))
      r.FailScript("load ALIAS MODE [expect false]");
    expected = v == "true";
  }
  std::string error;
  bool result = false;
  // False here means an unknown alias. A call that failed inside the class arrives as a false
  // `result`, and so is judged against `expected`: after "load ED 1 expect false" an answer of
  // false passes and true is a failure.
  if (!r.Classes().Load(alias, static_cast<int16_t>(mode), result, error)) {
    r.Failure("load: " + error);
    return;
  }
  if (result != expected)
    r.Failure("load " + alias + " returned " + (result ? "true" : "false") + ", expected " +
              (expected ? "true" : "false"));
}

void Notify(JobRunner& r, const Command& c) {
  std::string error;
  if (!r.Classes().NotifyMe(r.Text(c, 0), r.Text(c, 1), r.Text(c, 2), error)) r.Failure("notify: " + error);
}

void Send(JobRunner& r, const Command& c) {
  // The command comes first and the sender is optional, the reverse of the order in
  // ClassHost::Send.
  const std::string sender = JobRunner::Has(c, 1) ? r.Text(c, 1) : "HOST";
  r.Classes().Send(sender, r.Text(c, 0));
}

void Release(JobRunner& r, const Command& c) {
  std::string error;
  if (!r.Classes().Release(r.Text(c, 0), error)) r.Failure("release: " + error);
}

void Log(JobRunner& r, const Command& c) { r.Out() << rt::ToUtf8(r.Text(c, 0)) << std::endl; }

void Include(JobRunner& r, const Command& c) {
  std::string linux;
  const std::string path = r.Text(c, 0);
  // A path that cannot be mapped is a script error here, while `mkdir` reports the same case as a
  // failed command.
  if (rt::Try([&] { linux = rt::MapPath(path); }) != 0)
    r.FailScript("include " + path + ": " + rt::Err().Description());
  r.RunInclude(linux);
}

}  // namespace

// Fills the table by assignment, so a command of the same name added earlier is replaced and one
// added later replaces these.
void AddHostCommands(CommandTable& t) {
  t["new-design"] = NewDesign;
  t["open"] = Open;
  t["save"] = Save;
  t["set-string"] = SetString;
  t["mkdir"] = MakeFolder;
  t["create"] = Create;
  t["severpath"] = SeverPath;
  t["load"] = Load;
  t["notify"] = Notify;
  t["send"] = Send;
  t["release"] = Release;
  t["log"] = Log;
  t["include"] = Include;
  t["allow-errors"] = [](JobRunner& r, const Command&) { r.AllowErrors(); };
  t["stop"] = [](JobRunner& r, const Command&) { r.Stop(); };
}

}  // namespace host
