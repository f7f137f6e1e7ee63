/*
 * Manages the life of projects and their forms. A project enters a process-wide registry when it
 * is built and leaves it on destruction, after closing its forms. It owns its default forms, while
 * the list of loaded forms holds bare pointers. Unloading and the Initialize and Terminate events
 * can run handlers that change these lists, so positions are checked or looked up again
 * afterwards.
 */
#include "platform/runtime/forms/project.h"

#include <dlfcn.h>

#include <algorithm>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/forms.h"

namespace rt {

namespace {
std::vector<Project*>& Registry() {
  // Never deleted, so a project destroyed during process exit still finds the registry.
  static auto* r = new std::vector<Project*>;
  return *r;
}

std::string LibraryFile(const void* anchor) {
  Dl_info info{};
  // Yields an empty name when the anchor is null or belongs to no known library file.
  if (anchor && dladdr(anchor, &info) && info.dli_fname) return info.dli_fname;
  return {};
}
}  // namespace

Project::Project(std::string name, std::string title, const void* anchor)
    : name_(std::move(name)), app_(*this), anchor_(anchor) {
  app_.title_ = std::move(title);
  Registry().push_back(this);
}

Project::~Project() {
  // A ScriptFault leaving a destructor would end the process; swallowing it also lets the project
  // leave the registry.
  try {
    CloseAll();
  } catch (const ScriptFault&) {}
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Project*>& Project::All() { return Registry(); }

Form* Project::FindDefault(std::type_index t) const {
  for (auto& [type, form] : defaults_)
    if (type == t) return form.get();
  return nullptr;
}

Form& Project::MakeDefault(std::type_index t, const std::function<std::unique_ptr<Form>()>& make) {
  // Stored before Initialize is raised, so a handler asking for the default finds this form
  // instead of making a second. The reference is to the form itself and survives growth of the
  // vector.
  defaults_.emplace_back(t, make());
  Form& f = *defaults_.back().second;
  f.Initialize.raise();
  return f;
}

bool Project::ReleaseDefault(std::type_index t) {
  auto it = std::find_if(defaults_.begin(), defaults_.end(), [t](auto& e) { return e.first == t; });
  if (it == defaults_.end()) return true;
  Form* f = it->second.get();
  if (f->Loaded()) {
    f->DoUnload(1);
    // Still loaded means the unload did not go through: the form keeps its entry and the caller
    // gets false.
    if (f->Loaded()) return false;
  }
  f->Terminate.raise();
  // The handlers may have released other forms: find it again.
  it = std::find_if(defaults_.begin(), defaults_.end(), [t](auto& e) { return e.first == t; });
  if (it != defaults_.end()) {
    // Moved out first, so the form is destroyed only after its entry has gone.
    std::unique_ptr<Form> gone = std::move(it->second);
    defaults_.erase(it);
  }
  return true;
}

void Project::CloseAll() {
  // Goes backwards and rechecks the index, because one unload may remove several forms: if 4
  // shrink to 1, indexes 2 and 1 are skipped and 0 is next.
  for (int32_t i = static_cast<int32_t>(forms_.forms_.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int32_t>(forms_.forms_.size())) continue;
    forms_.forms_[static_cast<size_t>(i)]->DoUnload(2, true);
  }
  while (!defaults_.empty()) {
    // Taken off the list before its handlers run, so they no longer find it as a default. The loop
    // also catches defaults they create.
    std::unique_ptr<Form> f = std::move(defaults_.back().second);
    defaults_.pop_back();
    if (f->Loaded()) f->DoUnload(2, true);
    f->Terminate.raise();
  }
}

// ---------------------------------------------------------------------------

std::string AppObject::Path() const {
  std::string file = LibraryFile(project_.Anchor());
  auto slash = file.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
  // A library directly under the root leaves an empty folder name, which stands for "/".
  if (dir.empty()) dir = "/";
  return ToWindowsPath(dir);
}

std::string AppObject::EXEName() const {
  std::string file = LibraryFile(project_.Anchor());
  auto slash = file.rfind('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  // "libdemo.so" gives "demo"; without the ".so" ending the name stays whole, "lib" included.
  if (name.size() > 3 && name.ends_with(".so")) {
    name.resize(name.size() - 3);
    if (name.starts_with("lib")) name = name.substr(3);
  }
  return name;
}

bool AppObject::PrevInstance() const { return project_.Instances() > 1; }

Form& FormsCollection::operator()(int32_t i) const {
  if (i < 0 || i >= Count()) Raise(9);
  return *forms_[static_cast<size_t>(i)];
}

InstanceToken::InstanceToken(Project* p) : project_(p) {
  if (project_) ++project_->instances_;
}
InstanceToken& InstanceToken::operator=(InstanceToken&& o) noexcept {
  if (this != &o) {
    // Gives up the count held so far. The project taken over keeps its count, since the token only
    // changes hands.
    if (project_) --project_->instances_;
    project_ = o.project_;
    o.project_ = nullptr;
  }
  return *this;
}
InstanceToken::~InstanceToken() {
  if (project_) --project_->instances_;
}

}  // namespace rt
