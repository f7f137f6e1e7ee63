// Object paths of job scripts: FORM, FORM.CONTROL, FORM.CONTROL(INDEX), with
// "LIBRARY!FORM" where a form name is ambiguous, and ".PROPERTY" in checks.
// Forms are looked up among the loaded forms of every library, never loaded.
#pragma once

#include <string>

namespace rt {
class Form;
class Object;
}  // namespace rt

namespace host {

class JobRunner;

struct ObjectPath {
  std::string form;      // with its "LIBRARY!" when given
  std::string control;   // "" for the form itself
  std::string property;  // "" when not asked for
};

// Splits at the dots outside parentheses; with `withProperty` the last part
// is the property. A script error when the shape is wrong.
ObjectPath SplitObjectPath(JobRunner& r, const std::string& text, bool withProperty);

// The loaded form, or a script error naming it.
rt::Form& NeedForm(JobRunner& r, const std::string& name);
// The form or the control a path names, or a script error.
rt::Object& NeedObject(JobRunner& r, const ObjectPath& path);
rt::Object& NeedObject(JobRunner& r, const std::string& text);

// The object as kind K, or a script error naming what the command needs.
template <class K>
K& NeedKind(JobRunner& r, const std::string& text, const char* what);

}  // namespace host
