// Projects: what the Basic runtime held once per library (App, Forms, default
// form instances). Each library defines its own with RT_PROJECT in one source
// file; ThisProject() has hidden visibility so every library gets its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace rt {

class Form;
class Project;

class AppObject {
 public:
  explicit AppObject(Project& project) : project_(project) {}
  std::string Path() const;     // Windows form of the library file's folder
  std::string EXEName() const;  // library file name without "lib" and ".so"
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  bool PrevInstance() const;

 private:
  friend class Project;
  Project& project_;
  std::string title_;
};

// The loaded forms of one library, in load order.
class FormsCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(forms_.size()); }
  Form& operator()(int32_t i) const;
  std::vector<Form*>::const_iterator begin() const { return forms_.begin(); }
  std::vector<Form*>::const_iterator end() const { return forms_.end(); }

 private:
  friend class Form;
  friend class Project;
  std::vector<Form*> forms_;
};

// Held by each object of the library's class; more than one alive makes
// App().PrevInstance() true.
class InstanceToken {
 public:
  InstanceToken() = default;
  explicit InstanceToken(Project* p);
  InstanceToken(InstanceToken&& o) noexcept : project_(o.project_) { o.project_ = nullptr; }
  InstanceToken& operator=(InstanceToken&& o) noexcept;
  InstanceToken(const InstanceToken&) = delete;
  InstanceToken& operator=(const InstanceToken&) = delete;
  ~InstanceToken();

 private:
  Project* project_ = nullptr;
};

class Project {
 public:
  // `anchor` is an address inside the library (for App().Path()).
  Project(std::string name, std::string title, const void* anchor);
  ~Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  const std::string& Name() const { return name_; }
  AppObject& App() { return app_; }
  FormsCollection& Forms() { return forms_; }
  InstanceToken AddInstance() { return InstanceToken(this); }
  int32_t Instances() const { return instances_; }
  const void* Anchor() const { return anchor_; }

  // Default instances, keyed by form class.
  Form* FindDefault(std::type_index t) const;
  Form& MakeDefault(std::type_index t, const std::function<std::unique_ptr<Form>()>& make);
  bool ReleaseDefault(std::type_index t);
  // Unloads every form (mode 2, Cancel ignored) and releases every default
  // instance (fixture end, library unload).
  void CloseAll();

  // Every project alive in the process, in creation order.
  static const std::vector<Project*>& All();

 private:
  friend class InstanceToken;
  friend class Form;
  std::string name_;
  AppObject app_;
  FormsCollection forms_;
  const void* anchor_;
  int32_t instances_ = 0;
  std::vector<std::pair<std::type_index, std::unique_ptr<Form>>> defaults_;
};

// Defined by RT_PROJECT in each library, hidden there.
__attribute__((visibility("hidden"))) Project& ThisProject();

inline AppObject& App() { return ThisProject().App(); }
inline FormsCollection& Forms() { return ThisProject().Forms(); }

// Makes a form of class F outside the default instance (a second window of
// the same design); its design is recorded like a default instance's.
template <class F>
std::unique_ptr<F> NewForm() {
  auto f = std::make_unique<F>();
  f->EndDesign();
  f->Initialize.raise();
  return f;
}

template <class F>
F& Default() {
  Form* f = ThisProject().FindDefault(typeid(F));
  if (f) return static_cast<F&>(*f);
  return static_cast<F&>(ThisProject().MakeDefault(typeid(F), [] {
    auto p = std::make_unique<F>();
    p->EndDesign();
    return std::unique_ptr<Form>(std::move(p));
  }));
}
template <class F>
bool Release() {
  return ThisProject().ReleaseDefault(typeid(F));
}
template <class F>
bool Exists() {
  return ThisProject().FindDefault(typeid(F)) != nullptr;
}

}  // namespace rt

#define RT_PROJECT(name, title)                                                       \
  namespace rt {                                                                      \
  __attribute__((visibility("hidden"))) Project& ThisProject() {                      \
    static Project project(name, title, reinterpret_cast<const void*>(&ThisProject)); \
    return project;                                                                   \
  }                                                                                   \
  }
