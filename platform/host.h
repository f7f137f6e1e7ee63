// The protocol between the host program qarto32 and the suite's class
// libraries: the class every library offers, the sink its events reach, and
// the four C entry points each library exports (register, unregister, class
// factory, can-unload), which the host binds by name after dlopen.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace host {

// Receives the NotifyServer events of one class object; the host attaches one
// to every object it creates.
class NotifySink {
 public:
  virtual void NotifyServer(std::string& Aname, std::string& sCommand) = 0;

 protected:
  ~NotifySink() = default;
};

// A library's creatable class. The library implements the four members; the
// host holds the object through references counted with AddRef and Release.
// Members run on the one user-interface thread and let no exception out.
class ComClass {
 public:
  ComClass() = default;
  ComClass(const ComClass&) = delete;
  ComClass& operator=(const ComClass&) = delete;

  virtual void NotifyMe(std::string& Aname, std::string& sCommand) = 0;
  virtual std::string SeverPath() = 0;
  virtual void SetSeverPath(const std::string& path) = 0;
  virtual bool Load(int16_t& iMode) = 0;

  // The host attaches its sink right after creation; null detaches.
  void Advise(NotifySink* sink) { sink_ = sink; }

  void AddRef() { ++refs_; }
  // Drops one reference; the last one destroys the object, which runs the
  // class's release steps in its destructor. Returns the references left.
  int32_t Release() {
    const int32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComClass() = default;

  // Raises NotifyServer: the host handles it before this returns.
  void NotifyServer(std::string& Aname, std::string& sCommand) {
    if (sink_ != nullptr) sink_->NotifyServer(Aname, sCommand);
  }

 private:
  NotifySink* sink_ = nullptr;
  int32_t refs_ = 1;
};

// The host's registry file: one line per class, "program id=library path".
// Program ids compare without regard to ASCII case. Writes are atomic.
// Returns 1 on success, 0 when the file could not be written (or, for a read,
// when it exists but cannot be read).
int32_t RegisterClassFile(const char* registryFile, const char* progId, const char* libraryPath);
int32_t UnregisterClassFile(const char* registryFile, const char* libraryPath);

// The absolute path of the shared library (or program) that holds `address`.
std::string LibraryPathOf(const void* address);

// The registry name of a program id: "Qrtlayed.clsQrtlayed" gives "QRTLAYED".
std::string RegistryNameOf(const std::string& progId);

// Program ids are equal ignoring ASCII case.
bool SameProgId(const std::string& a, const std::string& b);

}  // namespace host

// The four entry points, as the host looks them up with dlsym:
// - register: writes the library's program id and its own path into the
//   registry file; 1, or 0 when the file could not be written;
// - unregister: removes the lines of this library from the registry file;
// - class factory: a new object of the program id with one reference, or
//   null when the library has no such class or could not make it;
// - can-unload: 1 when no object of the library is alive.
// None lets an exception out.
extern "C" {
typedef int32_t (*QrtRegisterServerFn)(const char* registryFile);
typedef int32_t (*QrtUnregisterServerFn)(const char* registryFile);
typedef host::ComClass* (*QrtGetClassObjectFn)(const char* progId);
typedef int32_t (*QrtCanUnloadNowFn)(void);
}

#define QRT_ENTRY_REGISTER "DllRegisterServer"
#define QRT_ENTRY_UNREGISTER "DllUnregisterServer"
#define QRT_ENTRY_FACTORY "DllGetClassObject"
#define QRT_ENTRY_CAN_UNLOAD "DllCanUnloadNow"

// Defines the four entry points of a library with one creatable class `Cls`
// (default-constructible, derived from host::ComClass) under `PROGID`. Use it
// once, at namespace scope, in one source file of the library; the library
// links qrthostproto. A class whose construction fails gives a null object.
#define QRT_COM_SERVER(PROGID, Cls)                                                                         \
  namespace {                                                                                               \
  int32_t qrt_live_objects = 0;                                                                             \
  struct QrtCountedClass final : Cls {                                                                      \
    QrtCountedClass() { ++qrt_live_objects; }                                                               \
    ~QrtCountedClass() override { --qrt_live_objects; }                                                     \
  };                                                                                                        \
  }                                                                                                         \
  extern "C" __attribute__((visibility("default"))) int32_t DllRegisterServer(const char* registryFile) {   \
    try {                                                                                                   \
      const std::string self = host::LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));      \
      return host::RegisterClassFile(registryFile, PROGID, self.c_str());                                   \
    } catch (const std::exception&) {                                                                       \
      return 0;                                                                                             \
    }                                                                                                       \
  }                                                                                                         \
  extern "C" __attribute__((visibility("default"))) int32_t DllUnregisterServer(const char* registryFile) { \
    try {                                                                                                   \
      const std::string self = host::LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));      \
      return host::UnregisterClassFile(registryFile, self.c_str());                                         \
    } catch (const std::exception&) {                                                                       \
      return 0;                                                                                             \
    }                                                                                                       \
  }                                                                                                         \
  extern "C" __attribute__((visibility("default"))) host::ComClass* DllGetClassObject(const char* progId) { \
    try {                                                                                                   \
      if (progId == nullptr || !host::SameProgId(progId, PROGID)) return nullptr;                           \
      return new QrtCountedClass();                                                                         \
    } catch (const std::exception&) {                                                                       \
      return nullptr;                                                                                       \
    }                                                                                                       \
  }                                                                                                         \
  extern "C" __attribute__((visibility("default"))) int32_t DllCanUnloadNow() {                             \
    return qrt_live_objects == 0 ? 1 : 0;                                                                   \
  }
