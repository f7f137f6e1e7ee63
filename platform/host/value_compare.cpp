/*
 * Compares two texts under a script operator and evaluates the conditions of scripts.
 * ParseCondition turns three tokens into a Condition; Holds then finds the object, reads the
 * property and passes the result to Compare. A wrong path shape or operator fails the script while
 * parsing, whereas an absent object or unreadable property only makes Holds false, so it can be
 * asked again later.
 */
#include "platform/host/value_compare.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/host/job_runner.h"
#include "platform/host/protocol/text_fields.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/user/user.h"

namespace host {
namespace {

// The whole text must be a number, with spaces allowed around it: " 12 " is one, "12x" is not.
// Values out of range are refused and so compared as text.
bool AsNumber(const std::string& s, double& v) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str() + first, &end);
  if (end == s.c_str() + first || errno == ERANGE) return false;
  while (*end == ' ') ++end;
  return *end == '\0';
}

}  // namespace

bool Compare(const std::string& actual, const std::string& op, const std::string& expected) {
  if (op == "contains") return actual.find(expected) != std::string::npos;
  if (op == "starts-with") return actual.compare(0, expected.size(), expected) == 0;
  if (op == "ends-with")
    return actual.size() >= expected.size() &&
           actual.compare(actual.size() - expected.size(), expected.size(), expected) == 0;
  double a = 0, e = 0;
  // One side that is no number makes both compare as text: "10" is greater than "9" but less than
  // "9a".
  const bool numeric = AsNumber(actual, a) && AsNumber(expected, e);
  const int order = numeric                        ? (a < e ? -1 : (a > e ? 1 : 0))
                    : actual.compare(expected) < 0 ? -1
                                                   : (actual == expected ? 0 : 1);
  if (op == "=") return order == 0;
  if (op == "<>") return order != 0;
  if (op == "<") return order < 0;
  if (op == "<=") return order <= 0;
  if (op == ">") return order > 0;
  // This is ">=", and also where an operator not named above would end up.
  return order >= 0;
}

bool Condition::Holds() const {
  // The form is looked up anew on each call, so no pointer to a form outlives its unloading.
  rt::Form* f = rt::FindLoadedForm(path.form);
  if (f == nullptr) return false;
  const rt::Object* o = f;
  if (!path.control.empty()) {
    o = rt::FindControl(*f, path.control);
    if (o == nullptr) return false;
  }
  std::string actual;
  if (rt::Try([&] { actual = rt::Inspect(*o, path.property); }) != 0) return false;
  return Compare(actual, op, value);
}

Condition ParseCondition(JobRunner& r, const std::vector<Token>& tokens) {
  Condition c;
  // at() throws if fewer than three tokens are passed.
  c.path = SplitObjectPath(r, tokens.at(0).text, true);
  c.op = Lower(tokens.at(1).text);
  if (!IsOperator(c.op)) r.FailScript("unknown operator " + tokens.at(1).text);
  // Only a quoted value is converted from UTF-8; a bare word is compared as it stands.
  c.value = tokens.at(2).kind == Token::String ? rt::FromUtf8(tokens.at(2).text) : tokens.at(2).text;
  return c;
}

}  // namespace host
