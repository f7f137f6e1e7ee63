// Basic run-time errors in C++: BasicError, Raise, Err, Try, GuardExport and
// the ScriptFault that ends a test or a job script.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The standard text of a Basic error number; "Application-defined or
// object-defined error" for a number without one.
std::string ErrorDescription(int32_t number);

// A Basic run-time error: what "On Error" catches.
class BasicError : public std::exception {
 public:
  BasicError(int32_t number, std::string description = {}, std::string source = {});
  int32_t Number() const { return number_; }
  const std::string& Description() const { return description_; }
  const std::string& Source() const { return source_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int32_t number_;
  std::string description_;
  std::string source_;
  std::string what_;
};

// Throws BasicError(number); an empty description takes the standard text.
[[noreturn]] void Raise(int32_t number, std::string_view description = {}, std::string_view source = {});

// A script or a test asked for something a real user could not do, or left a
// question unanswered. Deliberately not a std::exception: no Basic error
// handler and no guard may swallow it.
class ScriptFault {
 public:
  explicit ScriptFault(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept { return message_.c_str(); }

 private:
  std::string message_;
};

// Basic's Err object: the last error caught.
class ErrObject {
 public:
  int32_t Number() const { return number_; }
  const std::string& Description() const { return description_; }
  const std::string& Source() const { return source_; }
  void Clear();
  void Set(const BasicError& e);

 private:
  int32_t number_ = 0;
  std::string description_;
  std::string source_;
};
ErrObject& Err();

// A C++ exception that is not a BasicError as the Basic runtime would have
// reported it: bad_alloc 7, out_of_range 9, anything else 51.
BasicError ToBasicError(const std::exception& e);

// Errors that left a handler or an export without being handled.
struct UnhandledError {
  int32_t number = 0;
  std::string description;
  std::string where;  // the event or export whose code let it out
};
void RecordUnhandledError(const BasicError& e, std::string where);
const std::vector<UnhandledError>& UnhandledErrors();
void ClearUnhandledErrors();

// "On Error Resume Next" around one statement: 0, or the error number with
// Err() set. A ScriptFault passes.
template <class F>
int32_t Try(F&& statement) {
  try {
    statement();
    return 0;
  } catch (const BasicError& e) {
    Err().Set(e);
    return e.Number();
  } catch (const std::exception& e) {
    BasicError b = ToBasicError(e);
    Err().Set(b);
    return b.Number();
  }
}
// Variadic so that a braced block with commas stays one statement.
#define RT_TRY(...) ::rt::Try([&]() { __VA_ARGS__; })

// The body of an export or a class member called by the host: nothing but a
// ScriptFault leaves it; any other failure is recorded as unhandled and
// failResult returned.
template <class F, class R>
R GuardExport(F&& body, R failResult, std::string_view where = "export") {
  try {
    return body();
  } catch (const ScriptFault&) {
    throw;
  } catch (const BasicError& e) {
    RecordUnhandledError(e, std::string(where));
  } catch (const std::exception& e) {
    RecordUnhandledError(ToBasicError(e), std::string(where));
  } catch (...) {
    RecordUnhandledError(BasicError(51), std::string(where));
  }
  return failResult;
}

}  // namespace rt
