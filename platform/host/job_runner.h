// Runs job scripts: each command acts through the kernel, the host's class
// registry or the runtime's User, exactly as a person at the screen would.
// Exit status: 0 success; 1 a check or a design, library or file command
// failed (the run goes on); 2 a script error (ends the run); 3 a script fault
// of the runtime (ends the run); 4 unhandled run-time errors were recorded and
// nothing worse happened, unless the script said allow-errors.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/host/class_host.h"
#include "platform/host/script_parser.h"

namespace host {

class JobRunner;
using CommandFn = std::function<void(JobRunner&, const Command&)>;
using CommandTable = std::map<std::string, CommandFn>;

// The commands, by the file that implements them.
void AddHostCommands(CommandTable& table);     // design, strings, classes, files, flow
void AddInputCommands(CommandTable& table);    // the user's input and answers
void AddCheckCommands(CommandTable& table);    // check, clear, records, images
void AddDisplayCommands(CommandTable& table);  // interact (display_host.cpp)

// Queues a command with an "after" or "when" prefix as a host input item;
// settles after a top-level command (input commands settle themselves).
void QueueCommand(JobRunner& runner, const Command& c);
void Settle();

// Thrown to end the run with a script error (exit status 2).
struct ScriptStop {
  std::string where;  // "file:line"
  std::string message;
};

class JobRunner {
 public:
  JobRunner(ClassHost& classes, std::ostream& out, std::ostream& err);

  // Parses and runs the script at `path` with the process in `folder` (the
  // script's own folder when empty); the exit status.
  int32_t RunFile(const std::string& path, const std::string& folder = {});

  // The status of what ran so far, were it to end now without an error.
  int32_t ExitStatus() const;

  // ---- for the commands -------------------------------------------------
  ClassHost& Classes() { return classes_; }
  std::ostream& Out() { return out_; }
  // Ends the run: a script error naming the current line.
  [[noreturn]] void FailScript(const std::string& message);
  // A failed check or command: reported with its line, the run goes on.
  void Failure(const std::string& message);
  // Runs the lines of a block inside a delivered input item (a form shown,
  // a queued command): no settling, and a script error ends the run through
  // the runtime as a fault.
  void RunDelivered(const std::vector<Command>& commands);
  void RunDelivered(const Command& c) { RunDelivered(std::vector<Command>{c}); }
  // The lines of another script, run here; its relative paths are its own.
  void RunInclude(const std::string& path);
  void AllowErrors() { allowErrors_ = true; }
  void Stop() { stopped_ = true; }
  std::string Where() const;  // "file:line" of the command being run
  // The design file last opened or saved ("" when none).
  std::string& DesignPath() { return designPath_; }

  // Argument helpers: text of argument i (strings converted to Windows-1252),
  // whether it exists, and numbers (a script error when not a number).
  static bool Has(const Command& c, size_t i) { return i < c.args.size(); }
  std::string Text(const Command& c, size_t i);
  std::string Word(const Command& c, size_t i);  // lower case, words only
  int32_t Int(const Command& c, size_t i, const std::string& what) { return ParseInt(Text(c, i), what); }
  double Number(const Command& c, size_t i, const std::string& what) { return ParseNumber(Text(c, i), what); }
  int32_t ParseInt(const std::string& text, const std::string& what);
  double ParseNumber(const std::string& text, const std::string& what);

 private:
  void Run(const Command& c);
  void RunNow(const Command& c);
  void RunCommands(const std::vector<Command>& commands, bool settle);
  void RunScriptText(const std::string& shown, const std::string& path, bool enterFolder);

  ClassHost& classes_;
  std::ostream& out_;
  std::ostream& err_;
  CommandTable table_;
  std::vector<std::string> files_;    // the script being run, innermost last
  std::vector<std::string> running_;  // the same by their canonical paths
  int32_t line_ = 0;
  int32_t failures_ = 0;
  int32_t delivered_ = 0;     // depth of runs inside delivered items
  std::string pendingError_;  // a script error that ends the run as a fault
  std::string faultWhere_;    // where a script fault was raised
  bool allowErrors_ = false;
  bool stopped_ = false;
  std::string designPath_;
};

}  // namespace host
