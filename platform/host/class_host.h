// The host's side of the class protocol: loading class libraries by path,
// creating classes by program id through the registry file, calling their
// members, and routing the commands they raise through NotifyServer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace host {

// One class library, opened with dlopen and its four entry points bound.
// Libraries stay loaded for the life of the process: their runtime projects
// and forms may outlive any one class object.
struct ServerLibrary {
  std::string path;
  void* handle = nullptr;
  QrtRegisterServerFn registerServer = nullptr;
  QrtUnregisterServerFn unregisterServer = nullptr;
  QrtGetClassObjectFn getClassObject = nullptr;
  QrtCanUnloadNowFn canUnloadNow = nullptr;
};

// What the host needs from its surroundings: the kernel's string settings
// and the runtime's queue of host input items (run at a later pump, after
// the handler that asked for them has returned).
struct HostServices {
  std::function<void(const std::string& name, const std::string& value)> setString;
  std::function<void(std::function<void()> action, std::string label)> post;
  // Brings a running library's main window forward ("SHELL" while it runs).
  std::function<void(const std::string& registryName)> activate;
  // Told of every note (see Notes()) as it is made.
  std::function<void(const std::string& text)> note;
  // Runs a call into a library: nothing but a script fault may leave it;
  // returns false when the call failed with an error (already recorded).
  std::function<bool(const std::function<void()>& call, const std::string& where)> guard;
};

class ClassHost {
 public:
  // The registry names of the suite's libraries, in "AllAps" order.
  static const std::vector<std::string>& SuiteNames();

  ClassHost(std::string registryFile, HostServices services);
  ~ClassHost();
  ClassHost(const ClassHost&) = delete;
  ClassHost& operator=(const ClassHost&) = delete;

  const std::string& RegistryFile() const { return registryFile_; }
  // The folder the host gives a class it starts itself ("SHELL") as SeverPath.
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  const std::string& ProgramFolder() const { return programFolder_; }

  // Writes "AllAps"; called once at start.
  void PublishSuite();

  // dlopen by path and bind the four entry points; null with `error` set.
  ServerLibrary* OpenLibrary(const std::string& path, std::string& error);
  // Opens the library and calls its register entry point.
  bool RegisterLibrary(const std::string& path, std::string& error);
  bool UnregisterLibrary(const std::string& path, std::string& error);

  // Creates the class of `progId` under `alias` (default: its registry name).
  bool Create(const std::string& progId, const std::string& alias, std::string& error);
  bool Exists(const std::string& alias) const;
  bool SetSeverPath(const std::string& alias, const std::string& path, std::string& error);
  bool GetSeverPath(const std::string& alias, std::string& path, std::string& error);
  // Load(mode); `result` is the class's answer (false when the call failed).
  bool Load(const std::string& alias, int16_t mode, bool& result, std::string& error);
  bool NotifyMe(const std::string& alias, const std::string& Aname, const std::string& command,
                std::string& error);
  // Drops the host's reference (the class's release steps run now).
  bool Release(const std::string& alias, std::string& error);
  // Releases every class, last created first; an exception out of one
  // release is rethrown after the others were released.
  void ReleaseAll();

  // The loaded libraries whose can-unload entry point says objects of them
  // are still alive (after ReleaseAll: a class that outlived its release).
  std::vector<std::string> LibrariesInUse();

  // Routes a command as if `sender` had raised it: by its first field to a
  // running library, "All" to every running one.
  void Send(const std::string& sender, const std::string& command);

  // Requests the host could not serve (another program to start, a target
  // that is not running), and failures of the host's own queued work.
  const std::vector<std::string>& Notes() const { return notes_; }
  int32_t Failures() const { return failures_; }

  bool IsRunning(const std::string& registryName) const;

 private:
  struct Object;
  bool Registration(const std::string& path, bool enter, std::string& error);
  void OnNotifyServer(Object& from, std::string& Aname, std::string& sCommand);
  void Forward(const std::string& senderName, const std::string& command);
  void Shell(const std::string& program, const std::string& command);
  void StartLibrary(const std::string& registryName, int16_t mode);
  void ShutDown(Object& from);
  void SetRunning(Object& o, bool running);
  void Note(std::string text);
  std::shared_ptr<Object> Find(const std::string& alias) const;
  // Find, or null with `error` naming the alias nothing was created as.
  std::shared_ptr<Object> Need(const std::string& alias, std::string& error) const;
  bool Guarded(const std::function<void()>& call, const std::string& where);

  std::string registryFile_;
  HostServices services_;
  std::string programFolder_;
  std::map<std::string, std::unique_ptr<ServerLibrary>> libraries_;  // by path
  std::vector<std::shared_ptr<Object>> objects_;                     // creation order
  std::vector<std::string> notes_;
  int32_t failures_ = 0;
};

}  // namespace host
