/*
 * Keeps two tables, the opened libraries by path and the created classes in creation order, and
 * carries calls from the host into them and commands back out. A class raises a command through
 * the sink given to it by Create; OnNotifyServer then starts a library, releases the class or
 * forwards the command to running ones. A class counts as running once its Load has answered true,
 * and that flag decides who receives forwarded commands. Starts and releases asked for by a class
 * go through the post service when there is one, so they run after the class's own call has
 * returned.
 */
#include "platform/host/class_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "platform/host/protocol/registry_file.h"
#include "platform/host/protocol/text_fields.h"

namespace host {

// The host's record of one class and, at the same time, the sink the class raises its commands on.
// Destroying a record does not release cls; ClassHost::Release has to do that, so a record must
// not simply be dropped from the table.
struct ClassHost::Object final : NotifySink {
  ClassHost* owner = nullptr;
  std::string alias;
  std::string progId;
  std::string registryName;
  ComClass* cls = nullptr;
  bool running = false;

  void NotifyServer(std::string& Aname, std::string& sCommand) override {
    owner->OnNotifyServer(*this, Aname, sCommand);
  }
};

namespace {

// Holds one more reference to a class while the host calls into it, so that
// a release inside the call cannot pull the object away under it.
class CallReference {
 public:
  // The pointer must not be null; Create stores a record only when the factory returned a class.
  explicit CallReference(ComClass* c) : cls_(c) { cls_->AddRef(); }
  ~CallReference() { cls_->Release(); }
  CallReference(const CallReference&) = delete;
  CallReference& operator=(const CallReference&) = delete;

 private:
  ComClass* cls_;
};

}  // namespace

const std::vector<std::string>& ClassHost::SuiteNames() {
  // Shell compares these with an upper-cased program name by plain equality, so an entry with a
  // lower-case letter would not be found.
  static const std::vector<std::string> names{"QRTLAYED", "QRTLAYPS", "QRTLAYRT"};
  return names;
}

ClassHost::ClassHost(std::string registryFile, HostServices services)
    : registryFile_(std::move(registryFile)), services_(std::move(services)) {}

ClassHost::~ClassHost() {
  try {
    // Needed because destroying objects_ would free the records without giving back the references
    // they hold.
    ReleaseAll();
  } catch (...) {
    // A destructor cannot report; the run has already ended with its status.
  }
}

void ClassHost::PublishSuite() {
  std::string all;
  // The comma goes before each name but the first, which gives "QRTLAYED,QRTLAYPS,QRTLAYRT".
  for (const auto& n : SuiteNames()) all += (all.empty() ? "" : ",") + n;
  if (services_.setString) services_.setString("AllAps", all);
}

// Without a guard service a std::exception becomes a note and false, while an exception of another
// type passes through. A failed call leaves its outputs as they were, so callers preset them to
// the value that means failure or no answer.
bool ClassHost::Guarded(const std::function<void()>& call, const std::string& where) {
  if (services_.guard) return services_.guard(call, where);
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    Note(where + " failed: " + e.what());
    return false;
  }
}

void ClassHost::Note(std::string text) {
  // The service gets the text before it is moved into notes_; afterwards the string no longer has
  // a dependable value.
  if (services_.note) services_.note(text);
  notes_.push_back(std::move(text));
}

ServerLibrary* ClassHost::OpenLibrary(const std::string& path, std::string& error) {
  // The key is the path exactly as given. A library opened before is returned without touching
  // `error`.
  if (auto it = libraries_.find(path); it != libraries_.end()) return it->second.get();
  ::dlerror();
  // RTLD_NOW makes unresolved symbols fail here instead of at some later call, and RTLD_LOCAL
  // keeps one library's symbols from satisfying another's.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = "cannot load the library " + path + ": " + (why != nullptr ? why : "unknown reason");
    return nullptr;
  }
  auto lib = std::make_unique<ServerLibrary>();
  lib->path = path;
  lib->handle = handle;
  const auto bind = [&](const char* name) -> void* {
    void* p = ::dlsym(handle, name);
    // Only the first missing entry point is named; later ones do not overwrite it.
    if (p == nullptr && error.empty()) error = "the library " + path + " lacks the entry point " + name;
    return p;
  };
  // The text doubles as the failure flag below. Anything a caller left in it would get a complete
  // library closed as if an entry point were missing.
  error.clear();
  lib->registerServer = reinterpret_cast<QrtRegisterServerFn>(bind(QRT_ENTRY_REGISTER));
  lib->unregisterServer = reinterpret_cast<QrtUnregisterServerFn>(bind(QRT_ENTRY_UNREGISTER));
  lib->getClassObject = reinterpret_cast<QrtGetClassObjectFn>(bind(QRT_ENTRY_FACTORY));
  lib->canUnloadNow = reinterpret_cast<QrtCanUnloadNowFn>(bind(QRT_ENTRY_CAN_UNLOAD));
  if (!error.empty()) {
    // Nothing of it ran but its static constructors; it is no class library.
    ::dlclose(handle);
    return nullptr;
  }
  // The pointer stays valid as long as the host, since nothing is erased from libraries_ and the
  // map owns each library through a unique_ptr.
  return libraries_.emplace(path, std::move(lib)).first->second.get();
}

bool ClassHost::RegisterLibrary(const std::string& path, std::string& error) {
  return Registration(path, true, error);
}

bool ClassHost::UnregisterLibrary(const std::string& path, std::string& error) {
  return Registration(path, false, error);
}

bool ClassHost::Registration(const std::string& path, bool enter, std::string& error) {
  ServerLibrary* lib = OpenLibrary(path, error);
  if (lib == nullptr) return false;
  // Stays 0 when the call fails, so a failed call and an entry point that answers 0 end in the
  // same message.
  int32_t ok = 0;
  const auto call = [&] {
    ok = enter ? lib->registerServer(registryFile_.c_str()) : lib->unregisterServer(registryFile_.c_str());
  };
  if (!Guarded(call, path + (enter ? " register" : " unregister")) || ok == 0) {
    error = "the library " + path +
            (enter ? " could not register itself in " : " could not unregister itself from ") + registryFile_;
    return false;
  }
  return true;
}

// Ignores case, so "Ed" and "ED" are one alias. The shared pointer returned keeps the record alive
// even if the class is released while the caller works with it.
std::shared_ptr<ClassHost::Object> ClassHost::Find(const std::string& alias) const {
  for (const auto& o : objects_)
    if (Upper(o->alias) == Upper(alias)) return o;
  return nullptr;
}

bool ClassHost::Exists(const std::string& alias) const { return Find(alias) != nullptr; }

bool ClassHost::IsRunning(const std::string& registryName) const {
  return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) {
    // Only the argument is trimmed and upper-cased; the stored name is compared as RegistryNameOf
    // made it.
    return o->running && o->registryName == Upper(Trim(registryName));
  });
}

bool ClassHost::Create(const std::string& progId, const std::string& aliasIn, std::string& error) {
  const std::string alias = aliasIn.empty() ? RegistryNameOf(progId) : aliasIn;
  // Checked before the registry is read or a library loaded, so a duplicate alias has no side
  // effects.
  if (Find(alias) != nullptr) {
    error = "the name " + alias + " already holds a class";
    return false;
  }
  auto entries = ReadRegistryFile(registryFile_, error);
  if (!entries) return false;
  const std::string path = FindRegisteredLibrary(*entries, progId);
  if (path.empty()) {
    error = "the class " + progId + " is not registered in " + registryFile_;
    return false;
  }
  ServerLibrary* lib = OpenLibrary(path, error);
  if (lib == nullptr) return false;
  // Remains null both when the factory fails and when it returns nothing; either way no record is
  // made.
  ComClass* cls = nullptr;
  Guarded([&] { cls = lib->getClassObject(progId.c_str()); }, progId + " class factory");
  if (cls == nullptr) {
    error = "the library " + path + " could not create the class " + progId;
    return false;
  }
  auto o = std::make_shared<Object>();
  o->owner = this;
  o->alias = alias;
  o->progId = progId;
  o->registryName = RegistryNameOf(progId);
  // The host's one reference is the pointer the factory returned: there is no AddRef here, and
  // ClassHost::Release gives back exactly one.
  o->cls = cls;
  // The class receives a raw pointer to the record. The table keeps the record alive from here on,
  // and Release holds it until the class has been let go.
  cls->Advise(o.get());
  objects_.push_back(std::move(o));
  return true;
}

std::shared_ptr<ClassHost::Object> ClassHost::Need(const std::string& alias, std::string& error) const {
  auto o = Find(alias);
  if (!o) error = "no class has been created as " + alias;
  return o;
}

bool ClassHost::SetSeverPath(const std::string& alias, const std::string& path, std::string& error) {
  auto o = Need(alias, error);
  if (!o) return false;
  CallReference hold(o->cls);
  return Guarded([&] { o->cls->SetSeverPath(path); }, o->registryName + ".SeverPath");
}

bool ClassHost::GetSeverPath(const std::string& alias, std::string& path, std::string& error) {
  auto o = Need(alias, error);
  if (!o) return false;
  CallReference hold(o->cls);
  // If the call fails, `path` keeps its earlier value.
  return Guarded([&] { path = o->cls->SeverPath(); }, o->registryName + ".SeverPath");
}

// True means only that the alias exists. A call that failed and a class that answered false both
// show in `result` alone.
bool ClassHost::Load(const std::string& alias, int16_t mode, bool& result, std::string& error) {
  result = false;
  auto o = Need(alias, error);
  if (!o) return false;
  {
    CallReference hold(o->cls);
    int16_t iMode = mode;
    Guarded([&] { result = o->cls->Load(iMode); }, o->registryName + ".Load");
  }
  // Set only after a true answer, so a class that refused to load receives no forwarded commands.
  if (result) SetRunning(*o, true);
  return true;
}

bool ClassHost::NotifyMe(const std::string& alias, const std::string& Aname, const std::string& command,
                         std::string& error) {
  auto o = Need(alias, error);
  if (!o) return false;
  CallReference hold(o->cls);
  // The class works on copies, so nothing it does to them reaches the caller's strings.
  std::string a = Aname, c = command;
  return Guarded([&] { o->cls->NotifyMe(a, c); }, o->registryName + ".NotifyMe");
}

bool ClassHost::Release(const std::string& alias, std::string& error) {
  auto o = Need(alias, error);
  if (!o) return false;
  objects_.erase(std::find(objects_.begin(), objects_.end(), o));
  // Out of the table first: a "SHUTDOWN" raised by the release finds nothing
  // left to release. The record lives on until the class is gone.
  Guarded([&] { o->cls->Release(); }, o->registryName + " release");
  // After a "SHUTDOWN" the flag is already down, and the setting is not written a second time.
  if (o->running) SetRunning(*o, false);
  return true;
}

void ClassHost::ReleaseAll() {
  std::exception_ptr first;
  // The loop ends even when releases throw, because Release takes the record out of the table
  // before it calls the class.
  while (!objects_.empty()) {
    std::string ignored;
    try {
      Release(objects_.back()->alias, ignored);
    } catch (...) {
      // Release the others all the same; the first failure is reported.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

std::vector<std::string> ClassHost::LibrariesInUse() {
  std::vector<std::string> inUse;
  for (const auto& [path, library] : libraries_) {
    // Starts as "can unload", so a library whose call fails is not reported as in use.
    int32_t canUnload = 1;
    const auto& lib = library;  // a lambda may not capture a structured binding in every compiler
    Guarded([&] { canUnload = lib->canUnloadNow(); }, path + " can-unload");
    if (canUnload == 0) inUse.push_back(path);
  }
  return inUse;
}

void ClassHost::SetRunning(Object& o, bool running) {
  o.running = running;
  if (services_.setString) services_.setString("MW_" + o.registryName, running ? "1" : "");
}

// The first field of the command picks the action, whatever its case. For "SHELL", Aname is the
// program to start, not the sender: "qrtlayps" becomes a request for QRTLAYPS. In the other cases
// Aname is ignored and the sender is known by its record.
void ClassHost::OnNotifyServer(Object& from, std::string& Aname, std::string& sCommand) {
  const auto fields = SplitFields(sCommand);
  const std::string verb = fields.empty() ? std::string() : Upper(Trim(fields[0]));
  if (verb == "SHELL") {
    Shell(Upper(Trim(Aname)), sCommand);
  } else if (verb == "SHUTDOWN") {
    ShutDown(from);
  } else {
    Forward(from.registryName, sCommand);
  }
}

// Bypasses OnNotifyServer, so a first field of "SHELL" or "SHUTDOWN" is looked up here as the name
// of a target, not carried out.
void ClassHost::Send(const std::string& sender, const std::string& command) { Forward(sender, command); }

void ClassHost::Forward(const std::string& senderName, const std::string& command) {
  const auto fields = SplitFields(command);
  const std::string target = fields.empty() ? std::string() : Upper(Trim(fields[0]));
  // A snapshot, because a receiver may create or release classes during its call and so change
  // objects_ under the loop. With "ALL" a running sender receives its own command too.
  std::vector<std::shared_ptr<Object>> targets;
  for (const auto& o : objects_)
    if (o->running && (target == "ALL" || o->registryName == target)) targets.push_back(o);
  if (targets.empty()) {
    Note("command \"" + command + "\" from " + senderName + ": " +
         (target == "ALL" ? std::string("no library is running") : target + " is not running"));
    return;
  }
  // Several aliases may hold the same class; a named target means the first created of those
  // running.
  if (target != "ALL") targets.resize(1);
  for (const auto& o : targets) {
    if (std::find(objects_.begin(), objects_.end(), o) == objects_.end()) continue;  // released meanwhile
    CallReference hold(o->cls);
    std::string a = senderName, c = command;
    Guarded([&] { o->cls->NotifyMe(a, c); }, o->registryName + ".NotifyMe");
  }
}

void ClassHost::Shell(const std::string& program, const std::string& command) {
  const auto& suite = SuiteNames();
  if (std::find(suite.begin(), suite.end(), program) == suite.end()) {
    Note("SHELL request for " + program + " (\"" + command + "\"): no such program here; nothing started");
    return;
  }
  const auto fields = SplitFields(command);
  // The second field is the window mode. A missing field or one that does not begin with a number
  // gives 0.
  const int16_t mode = fields.size() > 1 ? static_cast<int16_t>(std::atoi(Trim(fields[1]).c_str())) : 0;
  if (!services_.post) {
    StartLibrary(program, mode);
    return;
  }
  // The action holds copies of the name and mode, since the command is gone when it runs, and the
  // bare `this`, so the host must still exist then.
  services_.post([this, program, mode] { StartLibrary(program, mode); }, "SHELL " + program);
}

// A running library is only brought forward. One that was created but is not running is loaded
// again as it stands, and otherwise the class is first created from the registry.
void ClassHost::StartLibrary(const std::string& registryName, int16_t mode) {
  if (IsRunning(registryName)) {
    if (services_.activate) services_.activate(registryName);
    return;
  }
  std::shared_ptr<Object> o;
  for (const auto& x : objects_)
    if (x->registryName == registryName) o = x;
  std::string error;
  if (!o) {
    auto entries = ReadRegistryFile(registryFile_, error);
    std::string progId;
    if (entries)
      for (const auto& e : *entries)
        if (RegistryNameOf(e.progId) == registryName) progId = e.progId;
    if (progId.empty() && entries)
      error = "no class of " + registryName + " is registered in " + registryFile_;
    // The registry name serves as alias, which is why Find succeeds with it just below.
    if (progId.empty() || !Create(progId, registryName, error)) {
      ++failures_;
      Note("cannot start " + registryName + ": " + error);
      return;
    }
    o = Find(registryName);
  }
  if (!programFolder_.empty()) SetSeverPath(o->alias, programFolder_, error);
  bool result = false;
  // The return value is not needed: `result` is false in each case where Load did not succeed.
  Load(o->alias, mode, result, error);
  if (!result) {
    ++failures_;
    Note("cannot start " + registryName + ": its Load returned false");
  }
}

void ClassHost::ShutDown(Object& from) {
  // Done at once, so commands forwarded before the queued release no longer reach this class.
  SetRunning(from, false);
  // Other code may release the class before the queue gets here. Holding the record weakly, not
  // its alias, keeps this from releasing a newer class created under the same name.
  std::weak_ptr<Object> which;
  for (const auto& o : objects_)
    if (o.get() == &from) which = o;
  auto release = [this, which] {
    auto o = which.lock();
    if (!o || std::find(objects_.begin(), objects_.end(), o) == objects_.end()) return;
    std::string ignored;
    Release(o->alias, ignored);
  };
  if (services_.post)
    services_.post(release, "release " + from.registryName);
  else
    release();
}

}  // namespace host
