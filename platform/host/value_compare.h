// Comparisons of job scripts: numeric when both sides read fully as
// numbers, else on the texts; and the conditions of "when ... do".
#pragma once

#include <string>
#include <vector>

#include "platform/host/object_paths.h"
#include "platform/host/script_parser.h"

namespace host {

class JobRunner;

// `op` is one of = <> < <= > >= contains starts-with ends-with.
bool Compare(const std::string& actual, const std::string& op, const std::string& expected);

// PATH.PROPERTY OPERATOR VALUE, read through rt::Inspect.
struct Condition {
  ObjectPath path;
  std::string op;
  std::string value;
  // False while the form is not loaded or the property cannot be read.
  bool Holds() const;
};
Condition ParseCondition(JobRunner& r, const std::vector<Token>& tokens);

}  // namespace host
