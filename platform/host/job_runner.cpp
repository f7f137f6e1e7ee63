/*
 * Reads a job script, parses it into commands and looks up each verb in one table, filled at
 * construction with the host, input, check and display commands. RunFile goes through
 * RunScriptText, which an include calls again for a nested script, and RunCommands then carries
 * out the lines, settling after each one at top level. Commands with an after or when prefix are
 * queued instead and come back through RunDelivered. The depth counted there decides how a script
 * error leaves: as ScriptStop at top level, as a runtime fault inside a delivery. RunFile turns
 * either into an exit status.
 */
#include "platform/host/job_runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/host/protocol/text_fields.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/user/user.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Runs a script's lines with the process in the script's folder, so that its
// relative paths (and those of the settings file it names) are its own.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) {
    std::error_code ec;
    previous_ = fs::current_path(ec);
    if (!folder.empty()) fs::current_path(folder, ec);
    ok_ = !ec;
  }
  // Runs when an exception passes as well, so a failing script does not leave the process in its
  // folder. The error_code form is used because a destructor must not throw.
  ~InFolder() {
    std::error_code ec;
    if (!previous_.empty()) fs::current_path(previous_, ec);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool Ok() const { return ok_; }

 private:
  fs::path previous_;
  bool ok_ = true;
};

// The script's text; false with the cause when it is no readable file (a
// folder opens but holds no script).
bool ReadWhole(const std::string& path, std::string& text, std::string& cause) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    cause = std::strerror(EISDIR);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    cause = std::strerror(errno);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

JobRunner::JobRunner(ClassHost& classes, std::ostream& out, std::ostream& err)
    : classes_(classes), out_(out), err_(err) {
  AddHostCommands(table_);
  AddInputCommands(table_);
  AddCheckCommands(table_);
  AddDisplayCommands(table_);
}

std::string JobRunner::Where() const {
  return (files_.empty() ? std::string("(script)") : files_.back()) + ":" + std::to_string(line_);
}

void JobRunner::FailScript(const std::string& message) {
  // The first message is kept in pendingError_; finding it there is what lets RunFile return 2 and
  // not 3 when the fault arrives.
  if (delivered_ > 0) {
    // Inside a pump: only a fault unwinds the runtime's loops safely.
    if (pendingError_.empty()) pendingError_ = Where() + ": error: " + message;
    throw rt::ScriptFault(Where() + ": " + message);
  }
  throw ScriptStop{Where(), message};
}

void JobRunner::Failure(const std::string& message) {
  ++failures_;
  err_ << Where() << ": " << message << std::endl;
}

std::string JobRunner::Text(const Command& c, size_t i) {
  if (!Has(c, i)) FailScript("\"" + c.verb + "\" lacks an argument");
  const Token& t = c.args[i];
  return t.kind == Token::String ? rt::FromUtf8(t.text) : t.text;
}

std::string JobRunner::Word(const Command& c, size_t i) {
  if (!Has(c, i)) return {};
  if (c.args[i].kind != Token::Word) return {};
  return Lower(c.args[i].text);
}

double JobRunner::ParseNumber(const std::string& t, const std::string& what) {
  char* end = nullptr;
  // A successful strtod leaves errno alone, so an old ERANGE would make a good number fail. The
  // test of *end refuses trailing text such as "12px".
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (t.empty() || end == t.c_str() || *end != '\0' || errno == ERANGE)
    FailScript(what + " must be a number, not \"" + t + "\"");
  return v;
}

int32_t JobRunner::ParseInt(const std::string& t, const std::string& what) {
  char* end = nullptr;
  errno = 0;
  // The base is fixed at 10: "010" is 10, and "0x10" is refused at the x. A long may be wider than
  // 32 bits, so the bounds are tested besides errno.
  const long v = std::strtol(t.c_str(), &end, 10);
  if (t.empty() || end == t.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    FailScript(what + " must be a whole number, not \"" + t + "\"");
  return static_cast<int32_t>(v);
}

void JobRunner::RunNow(const Command& c) {
  const int32_t saved = line_;
  line_ = c.line;
  const auto it = table_.find(c.verb);
  if (it == table_.end()) FailScript("unknown command \"" + c.verb + "\"");
  try {
    it->second(*this, c);
  } catch (const rt::ScriptFault&) {
    // Commands nest, so the innermost RunNow fills this first and the outer ones leave it as it
    // is.
    if (faultWhere_.empty()) faultWhere_ = Where();
    throw;
  }
  line_ = saved;
}

void JobRunner::Run(const Command& c) {
  if (c.prefix == Command::After || c.prefix == Command::When) {
    line_ = c.line;
    QueueCommand(*this, c);
  } else {
    RunNow(c);
  }
}

void JobRunner::RunCommands(const std::vector<Command>& commands, bool settle) {
  for (const auto& c : commands) {
    if (stopped_) return;
    Run(c);
    if (settle && !stopped_) {
      // RunNow has put back the line from before the command; it is set again so that a fault
      // while settling names this command.
      line_ = c.line;
      Settle();
    }
  }
}

void JobRunner::RunDelivered(const std::vector<Command>& commands) {
  ++delivered_;
  const int32_t saved = line_;
  try {
    RunCommands(commands, false);
  } catch (...) {
    // The depth must drop on a throw too, or later top-level errors would be treated as delivered
    // ones.
    --delivered_;
    throw;
  }
  --delivered_;
  line_ = saved;
}

void JobRunner::RunScriptText(const std::string& shown, const std::string& path, bool enterFolder) {
  std::string text, cause;
  if (!ReadWhole(path, text, cause)) FailScript("cannot read the script " + shown + ": " + cause);
  // A script that is already running would include itself without end.
  std::error_code ec;
  // One file reached as a.job, as ./a.job or through a link gets one identity; comparing the paths
  // as written would miss such a cycle.
  std::string identity = fs::weakly_canonical(fs::absolute(path, ec), ec).string();
  if (ec) identity = path;
  if (std::find(running_.begin(), running_.end(), identity) != running_.end())
    FailScript("include " + shown + ": the script is already running (it includes itself)");
  ScriptSyntaxError parseError;
  auto commands = ParseScript(text, parseError);
  // Pushed before a parse error is reported, so that Where names this script and not the one
  // including it.
  files_.push_back(shown);
  running_.push_back(identity);
  const int32_t saved = line_;
  if (!commands) {
    line_ = parseError.line;
    FailScript(parseError.message);
  }
  {
    InFolder folder(enterFolder ? fs::path(path).parent_path() : fs::path());
    if (!folder.Ok()) FailScript("cannot enter the folder of " + shown);
    // A script included from a delivered block is already running inside a pump, so it must not
    // settle.
    RunCommands(*commands, delivered_ == 0);
  }
  running_.pop_back();
  files_.pop_back();
  line_ = saved;
}

void JobRunner::RunInclude(const std::string& path) { RunScriptText(path, path, true); }

int32_t JobRunner::ExitStatus() const {
  if (failures_ > 0 || classes_.Failures() > 0) return 1;
  if (!allowErrors_ && !rt::UnhandledErrors().empty()) return 4;
  return 0;
}

int32_t JobRunner::RunFile(const std::string& path, const std::string& folder) {
  try {
    std::error_code ec;
    // Made absolute before InFolder changes the directory; afterwards a relative path would be
    // looked up from the new folder.
    const std::string script = fs::absolute(path, ec).string();
    if (!fs::is_regular_file(script, ec)) {
      err_ << "qarto32: cannot read the script " << path << ": " << (ec ? ec.message() : "no such file")
           << std::endl;
      return 2;
    }
    InFolder in{fs::path(folder)};
    if (!in.Ok()) {
      err_ << path << ": error: cannot enter the folder " << folder << std::endl;
      return 2;
    }
    RunScriptText(path, script, folder.empty());
  } catch (const ScriptStop& s) {
    err_ << s.where << ": error: " << s.message << std::endl;
    return 2;
  } catch (const rt::ScriptFault& f) {
    if (!pendingError_.empty()) {
      err_ << pendingError_ << std::endl;
      return 2;
    }
    err_ << (faultWhere_.empty() ? Where() : faultWhere_) << ": script fault: " << f.Message() << std::endl;
    return 3;
  }
  return ExitStatus();
}

}  // namespace host
