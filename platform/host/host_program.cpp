/*
 * Turns a command line into one run of the host and an exit status. Display, locale, drive root
 * and registry path are settled first, because the later steps depend on them. The run then
 * registers libraries, runs a job script, or does both in that order. Services connects ClassHost
 * to the kernel's settings and to the runtime's queue, guard and notes. After the script the
 * classes are released before the final status is read, so that errors raised while windows close
 * still count.
 */
#include "platform/host/host_program.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "platform/host/class_host.h"
#include "platform/host/display_host.h"
#include "platform/host/job_runner.h"
#include "platform/host/protocol/registry_file.h"
#include "platform/host/protocol/text_fields.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"

RT_PROJECT("qarto32", "Qarto32")

namespace host {
namespace {

namespace fs = std::filesystem;

// The options and exit statuses described here are carried out by ParseArgs and RunProgram and
// have to change together with them.
const char* const kUsage =
    "Usage: qarto32 [options] SCRIPT\n"
    "       qarto32 [--registry FILE] --register LIBRARY... | --unregister LIBRARY...\n"
    "\n"
    "The host of the board-layout suite. It runs a job script: a list of\n"
    "commands that open designs, start the suite's libraries and drive their\n"
    "windows exactly as a person at the screen would, and check the results.\n"
    "Relative paths in the script are relative to the script's folder.\n"
    "\n"
    "Options:\n"
    "  --cwd DIR          run the script with DIR as current folder instead\n"
    "  --drive-c DIR      the Linux folder that stands for drive C:\n"
    "                     (default $XDG_DATA_HOME/qarto32/c)\n"
    "  --lcid HEX[,HEX]   the system (and user) locale, e.g. 0407 for German\n"
    "  --draw-log         record every drawing call\n"
    "  --display          show the windows on the X display ($DISPLAY) for a\n"
    "                     person at the screen (the job command interact)\n"
    "  --registry FILE    the class registry to use (a relative FILE is the\n"
    "                     invocation folder's); without it the registry is\n"
    "                     qarto32.reg beside the program, where the suite's\n"
    "                     libraries found beside the program are registered at\n"
    "                     every start\n"
    "  --register LIB     register the class library LIB and exit\n"
    "  --unregister LIB   remove the class library LIB from the registry and exit\n"
    "  --help             show this text\n"
    "\n"
    "Exit status: 0 success; 1 a check, or a design, library or file command\n"
    "failed (the job went on); 2 a script error (syntax, unknown command, form\n"
    "or control); 3 a script fault (input no user could give, a question\n"
    "without an answer), an internal failure of the host, or with --display no\n"
    "display to show the windows on or a display that went away; 4 unhandled\n"
    "run-time errors were recorded.\n";

// The folder of the running program.
fs::path ProgramFolder() {
  std::error_code ec;
  // The link names the running file itself, so the result does not depend on the current folder or
  // on how the program was started. If it cannot be read, the current folder is used.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// An empty string means that the option was not given. The two locale ids count only when `lcid`
// is not empty.
struct Options {
  std::string script, cwd, driveC, lcid, registry;
  uint32_t systemLcid = 0, userLcid = 0;
  bool drawLog = false;
  bool display = false;
  std::vector<std::string> registerLibs, unregisterLibs;
};

// "HEX" or "HEX,HEX": the system and the user locale.
bool ParseLcid(const std::string& text, uint32_t& system, uint32_t& user) {
  const auto hex = [](const std::string& t, uint32_t& out) {
    // At most eight hex digits fit 32 bits, so stoul below can neither throw nor lose digits.
    // "0407" gives 1031; zero is refused.
    if (t.empty() || t.size() > 8 || t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    out = static_cast<uint32_t>(std::stoul(t, nullptr, 16));
    return out != 0;
  };
  const auto comma = text.find(',');
  if (!hex(text.substr(0, comma), system)) return false;
  // A single id serves for both. "0409,0407" gives system 1033 and user 1031, while "0407," fails
  // on its empty second part and a third id fails on the extra comma.
  user = system;
  return comma == std::string::npos || hex(text.substr(comma + 1), user);
}

bool ParseArgs(const std::vector<std::string>& args, Options& o, std::ostream& err, bool& help) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, even one that starts with a dash, and moves
    // the loop's index past it.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        err << "qarto32: " << a << " needs a value\n";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a wrong option after --help is still reported as an error.
      help = true;
    } else if (a == "--cwd") {
      if (!value(o.cwd)) return false;
    } else if (a == "--drive-c") {
      if (!value(o.driveC)) return false;
    } else if (a == "--lcid") {
      if (!value(o.lcid)) return false;
      if (!ParseLcid(o.lcid, o.systemLcid, o.userLcid)) {
        err << "qarto32: --lcid takes one or two hexadecimal locale ids (0407 or 0409,0407), not " << o.lcid
            << "\n";
        return false;
      }
    } else if (a == "--registry") {
      if (!value(o.registry)) return false;
    } else if (a == "--register" || a == "--unregister") {
      if (!value(v)) return false;
      (a == "--register" ? o.registerLibs : o.unregisterLibs).push_back(v);
    } else if (a == "--draw-log") {
      o.drawLog = true;
    } else if (a == "--display") {
      o.display = true;
    } else if (!a.empty() && a[0] == '-') {
      err << "qarto32: unknown option " << a << "\n";
      return false;
    } else if (o.script.empty()) {
      o.script = a;
    } else {
      err << "qarto32: only one script can run at a time (" << o.script << ", " << a << ")\n";
      return false;
    }
  }
  return true;
}

// The first run of a new user: drive C: with the default folders of the
// suite's settings.
void PrepareDriveC(std::ostream& err) {
  // Runs before each script; folders that exist are left as they are. A mapping error ends the
  // loop, while a folder that cannot be created is reported and the next one is tried.
  for (const char* folder : {"\\Qarto32\\JOB", "\\Qarto32\\LIB", "\\Qarto32\\SYS"}) {
    std::string linux;
    if (rt::Try([&] { linux = rt::MapPath(folder); }) != 0) {
      err << "qarto32: drive C: " << rt::Err().Description() << "\n";
      return;
    }
    std::error_code ec;
    fs::create_directories(linux, ec);
    if (ec) err << "qarto32: cannot create " << linux << ": " << ec.message() << "\n";
  }
}

// Registers (enter) or unregisters one class library; false with the reason
// written to `err`.
bool Registration(ClassHost& classes, const std::string& path, bool enter, std::ostream& err) {
  std::string error;
  if (enter ? classes.RegisterLibrary(path, error) : classes.UnregisterLibrary(path, error)) return true;
  err << "qarto32: " << error << "\n";
  return false;
}

// Registers the suite's libraries that lie beside the program, as an
// installation would; returns how many could not be registered.
int RegisterSuiteBeside(ClassHost& classes, std::ostream& err) {
  int failed = 0;
  for (const char* file : {"libqrtlayed.so", "libqrtlayps.so", "libqrtlayrt.so"}) {
    const fs::path lib = ProgramFolder() / file;
    // A library that is not there is passed over and does not count as a failure.
    if (fs::exists(lib) && !Registration(classes, lib.string(), true, err)) ++failed;
  }
  return failed;
}

// The main window of a running library: the first loaded form of its project.
rt::Form* MainFormOf(const std::string& registryName) {
  // Only the project's name is upper-cased, so the caller must pass an upper-case name. A project
  // without forms is skipped, and null means there is no window to bring forward.
  for (rt::Project* p : rt::Project::All())
    if (Upper(p->Name()) == registryName && p->Forms().Count() > 0) return &p->Forms()(0);
  return nullptr;
}

// The note service keeps a reference to `err`, so the stream must outlive the ClassHost that
// receives these services.
HostServices Services(std::ostream& err) {
  HostServices s;
  s.setString = [](const std::string& k, const std::string& v) { E_SetString(k.c_str(), v.c_str()); };
  // HostCall queues the action, so a class that asks for a start or its own release has left its
  // handler before the action runs.
  s.post = [](std::function<void()> action, std::string label) {
    rt::TheUser().Queued().HostCall(std::move(action), std::move(label));
  };
  s.guard = [](const std::function<void()>& call, const std::string& where) {
    // The lambda answers true once the call has returned; the false passed along is the answer for
    // a call that failed.
    return rt::GuardExport(
        [&] {
          call();
          return true;
        },
        false, where);
  };
  // Copies the services as they stand at this point. `guard` must therefore be assigned above;
  // what is set later, such as `note`, is empty in the copy.
  s.activate = [s](const std::string& name) {
    rt::Form* f = MainFormOf(name);
    if (f == nullptr) return;
    s.guard(
        [f] {
          if (f->WindowState() == 1) f->SetWindowState(0);
          f->Show(0);
        },
        name + " activate");
  };
  s.note = [&err](const std::string& text) {
    rt::RecordNote(text);
    err << "qarto32: note: " << text << "\n";
  };
  return s;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  bool help = false;
  if (!ParseArgs(args, o, err, help)) {
    err << "Try qarto32 --help\n";
    return 2;
  }
  if (help) {
    out << kUsage;
    return 0;
  }
  const bool registering = !o.registerLibs.empty() || !o.unregisterLibs.empty();
  // A run needs a script or something to register; with neither, the usage text goes to the error
  // stream and the status is 2.
  if (o.script.empty() && !registering) {
    err << kUsage;
    return 2;
  }
  if (o.display) {
    std::string why;
    if (!OpenDisplay(ProgramFolder().string(), why)) {
      err << "qarto32: --display: " << why << "\n";
      return 3;
    }
  }
  if (!o.lcid.empty()) rt::SetLocale(o.systemLcid, o.userLcid);
  // Read once by the runtime at first use: set before anything draws.
  if (o.drawLog) ::setenv("QARTO32_DRAWLOG", "1", 1);
  if (!o.driveC.empty()) {
    std::error_code ec;
    fs::create_directories(o.driveC, ec);
    // Made absolute because the script runs in its own folder, where a relative root would point
    // elsewhere.
    rt::SetDriveRoot('C', fs::absolute(o.driveC).string());
  }
  // A relative registry is the invocation folder's, for reading and writing
  // alike: the script runs in its own folder.
  const std::string registry =
      o.registry.empty() ? (ProgramFolder() / "qarto32.reg").string() : fs::absolute(o.registry).string();

  // Declared before the runner, which works on it by reference, so it is destroyed after the
  // runner.
  ClassHost classes(registry, Services(err));
  if (registering) {
    // One library that fails does not keep the others from being tried. Registering comes before
    // unregistering, so a library named for both ends up unregistered.
    int failed = 0;
    for (const auto& lib : o.registerLibs)
      if (!Registration(classes, fs::absolute(lib).string(), true, err)) ++failed;
    for (const auto& lib : o.unregisterLibs)
      if (!Registration(classes, fs::absolute(lib).string(), false, err)) ++failed;
    if (o.script.empty()) return failed > 0 ? 1 : 0;
  }

  PrepareDriveC(err);
  // Only the default registry is filled from beside the program; one named with --registry is used
  // as it is.
  const int unregistered = o.registry.empty() ? RegisterSuiteBeside(classes, err) : 0;
  // Has to come before the script, whose libraries may read the setting.
  classes.PublishSuite();

  JobRunner runner(classes, out, err);
  int status = runner.RunFile(o.script, o.cwd);
  // The classes still held are released as the host ends, which closes their
  // windows; what that raises still counts.
  try {
    classes.ReleaseAll();
  } catch (const rt::ScriptFault& f) {
    err << "qarto32: script fault while closing the libraries: " << f.Message() << "\n";
    // A script error, status 2, is kept; any other status gives way to the fault.
    if (status != 2) status = 3;
  }
  // Asked only after the release, when a class still alive has outlived the host's reference.
  for (const auto& lib : classes.LibrariesInUse())
    err << "qarto32: note: " << lib << " still holds objects of its class after the host released them\n";
  // Closing windows may have added failures or run-time errors since RunFile returned, so 0 and 4
  // are worked out again. Statuses 1, 2 and 3 stand.
  if (status == 0 || status == 4) status = runner.ExitStatus();
  // A suite library that could not be registered spoils only a success; it does not hide a more
  // telling status.
  if (status == 0 && unregistered > 0) status = 1;
  // Comes after the release, because the windows closed by it may still need the display.
  CloseDisplay();
  return status;
}

}  // namespace host
