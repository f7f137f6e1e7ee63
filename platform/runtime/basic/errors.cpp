/*
 * Turns failures into numbered Basic errors and keeps a record of them. Raise throws a BasicError,
 * which takes its text from ErrorDescription when the caller gives none. Code that catches an
 * error copies it into the calling thread's Err object, after ToBasicError has given other
 * standard exceptions a number. Errors that went unhandled are copied into one log for the whole
 * process, which grows until it is cleared.
 */
#include "platform/runtime/basic/errors.h"

#include <utility>

namespace rt {

std::string ErrorDescription(int32_t number) {
  switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 340: return "Control array element 'n' doesn't exist";
    case 360: return "Object already loaded";
    case 362: return "Can't unload controls created at design time";
    case 364: return "Object was unloaded";
    case 380: return "Invalid property value";
    case 381: return "Invalid property array index";
    case 383: return "'Text' property is read-only";
    case 396: return "Property cannot be set within a page";
    case 400: return "Form already displayed; can't show modally";
    case 438: return "Object doesn't support this property or method";
    case 481: return "Invalid picture";
    case 482: return "Printer error";
    case 32755: return "Cancel was selected.";
    default: return "Application-defined or object-defined error";
  }
}

BasicError::BasicError(int32_t number, std::string description, std::string source)
    : number_(number),
      description_(description.empty() ? ErrorDescription(number) : std::move(description)),
      source_(std::move(source)) {
  // Built once from the final description, so that what(), which is noexcept, only has to return a
  // pointer into it.
  what_ = "Run-time error " + std::to_string(number_) + ": " + description_;
}

void Raise(int32_t number, std::string_view description, std::string_view source) {
  throw BasicError(number, std::string(description), std::string(source));
}

void ErrObject::Clear() {
  number_ = 0;
  description_.clear();
  source_.clear();
}

void ErrObject::Set(const BasicError& e) {
  number_ = e.Number();
  description_ = e.Description();
  source_ = e.Source();
}

ErrObject& Err() {
  // Each thread has its own object, so an error caught on one thread does not show in the Err of
  // another.
  thread_local ErrObject err;
  return err;
}

BasicError ToBasicError(const std::exception& e) {
  // Tested first so that a BasicError keeps its own number, text and source; it would otherwise
  // end as 51.
  if (auto* b = dynamic_cast<const BasicError*>(&e)) return *b;
  if (dynamic_cast<const std::bad_alloc*>(&e)) return BasicError(7);
  if (dynamic_cast<const std::out_of_range*>(&e)) return BasicError(9);
  return BasicError(51);
}

namespace {
std::vector<UnhandledError>& UnhandledLog() {
  static std::vector<UnhandledError> log;
  return log;
}
}  // namespace

void RecordUnhandledError(const BasicError& e, std::string where) {
  // The source of the error is not kept; where takes its place in telling the origin.
  UnhandledLog().push_back({e.Number(), e.Description(), std::move(where)});
}

// Returns the live log and not a copy: recording or clearing can invalidate references to its
// entries.
const std::vector<UnhandledError>& UnhandledErrors() { return UnhandledLog(); }

void ClearUnhandledErrors() { UnhandledLog().clear(); }

}  // namespace rt
