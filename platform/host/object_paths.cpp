/*
 * Turns a path text into names and then into a reference to a loaded runtime object. NeedKind
 * takes the text through NeedObject, which splits it with SplitObjectPath, finds the form with
 * NeedForm and then the control on it; the result is finally narrowed to the wanted kind. No state
 * is kept between calls. A failed lookup goes to JobRunner::FailScript, and the code behind it
 * uses the pointer at once, so it relies on FailScript not returning.
 */
#include "platform/host/object_paths.h"

#include "platform/host/job_runner.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/user/user.h"

namespace host {

ObjectPath SplitObjectPath(JobRunner& r, const std::string& text, bool withProperty) {
  // Starting with one empty part keeps parts.back() valid, and makes an empty text fail the check
  // for empty parts below.
  std::vector<std::string> parts{std::string()};
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // Dots inside an index belong to the part: "MAIN.LIST(3).TEXT" gives MAIN, LIST(3) and TEXT.
    if (c == '.' && depth == 0) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  // With a property 2 or 3 parts are accepted, without one 1 or 2; the extra part is the control.
  const size_t need = withProperty ? 2 : 1;
  bool ok = depth == 0 && parts.size() >= need && parts.size() <= need + 1;
  // "A..B" splits into A, "" and B and is refused here although three parts can be a legal count.
  for (const auto& p : parts) ok = ok && !p.empty();
  if (!ok)
    r.FailScript("\"" + text + "\" is no " +
                 (withProperty ? std::string("FORM[.CONTROL].PROPERTY") : std::string("FORM[.CONTROL]")) +
                 " path");
  ObjectPath path;
  path.form = parts[0];
  if (withProperty) {
    path.property = parts.back();
    if (parts.size() == 3) path.control = parts[1];
  } else if (parts.size() == 2) {
    path.control = parts[1];
  }
  return path;
}

rt::Form& NeedForm(JobRunner& r, const std::string& name) {
  rt::Form* f = rt::FindLoadedForm(name);
  if (f == nullptr) r.FailScript("the form " + name + " is not loaded");
  return *f;
}

rt::Object& NeedObject(JobRunner& r, const ObjectPath& path) {
  rt::Form& f = NeedForm(r, path.form);
  if (path.control.empty()) return f;
  rt::Control* c = rt::FindControl(f, path.control);
  if (c == nullptr) r.FailScript("the form " + path.form + " has no control " + path.control);
  return *c;
}

rt::Object& NeedObject(JobRunner& r, const std::string& text) {
  return NeedObject(r, SplitObjectPath(r, text, false));
}

template <class K>
K& NeedKind(JobRunner& r, const std::string& text, const char* what) {
  rt::Object& o = NeedObject(r, text);
  // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the message
  // can name the actual kind.
  K* k = dynamic_cast<K*>(&o);
  if (k == nullptr) r.FailScript(text + " is a " + o.Kind() + ", not " + what);
  return *k;
}

// The template body is visible only in this file, so a kind used elsewhere needs its instantiation
// here, or the link fails.
template rt::Form& NeedKind<rt::Form>(JobRunner&, const std::string&, const char*);
template rt::Control& NeedKind<rt::Control>(JobRunner&, const std::string&, const char*);
template rt::Window& NeedKind<rt::Window>(JobRunner&, const std::string&, const char*);
template rt::Menu& NeedKind<rt::Menu>(JobRunner&, const std::string&, const char*);
template rt::PictureBox& NeedKind<rt::PictureBox>(JobRunner&, const std::string&, const char*);
template rt::ListControl& NeedKind<rt::ListControl>(JobRunner&, const std::string&, const char*);
template rt::Grid& NeedKind<rt::Grid>(JobRunner&, const std::string&, const char*);
template rt::ScrollBar& NeedKind<rt::ScrollBar>(JobRunner&, const std::string&, const char*);

}  // namespace host
