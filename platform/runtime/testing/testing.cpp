// The fixture's registry of parts, and the parts owned by the Basic core:
// the temporary folder with drive C:, the locale and the unhandled errors.
#include "platform/runtime/testing/testing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace rt::testing {

namespace detail {

namespace {

// The list is a function-local static because parts register from namespace-scope initialisers in
// several source files, and the order of those across files is not fixed. The first caller builds
// it, whichever file that is in.
std::vector<FixturePart>& Parts() {
  static std::vector<FixturePart> parts;
  return parts;
}

// Sorts a copy, so the list itself keeps its registration order. The sort is stable: parts of
// equal order begin in the order in which they registered.
std::vector<FixturePart> Sorted() {
  std::vector<FixturePart> parts = Parts();
  std::stable_sort(parts.begin(), parts.end(),
                   [](const FixturePart& a, const FixturePart& b) { return a.order < b.order; });
  return parts;
}

}  // namespace

bool RegisterFixturePart(const FixturePart& part) {
  Parts().push_back(part);
  return true;
}

void BeginFixture() {
  for (const FixturePart& p : Sorted()) {
    if (p.begin) p.begin();
  }
}

std::vector<std::string> EndFixture() {
  std::vector<std::string> failures;
  std::vector<FixturePart> parts = Sorted();
  // Walks the same sorted list backwards, so parts of equal order also end in the reverse of their
  // beginning. A null end, as the locale part has, is skipped.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->end) it->end(failures);
  }
  return failures;
}

}  // namespace detail

// ---- Temporary folders and drives ------------------------------------------

namespace {

std::string& TempRootPath() {
  static std::string root;
  return root;
}

void BeginFolders() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X in place, so templ
  // holds the real folder name afterwards.
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/qarto32-test-XXXXXX";
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot create the fixture's temporary folder");
  TempRootPath() = templ;
  std::filesystem::create_directories(templ + "/c");
  // Only drive C: is mapped, whatever the environment says.
  for (char letter = 'D'; letter <= 'Z'; ++letter) SetDriveRoot(letter, "");
  SetDriveRoot('C', templ + "/c");
}

void EndFolders(std::vector<std::string>& /*failures*/) {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing, and the failure is not reported.
  // An empty root means that no folder was made, so there is nothing to remove.
  if (!TempRootPath().empty()) std::filesystem::remove_all(TempRootPath(), ec);
  TempRootPath().clear();
  ResetDrives();
}

const bool kFolders = detail::RegisterFixturePart({"folders", 0, BeginFolders, EndFolders});

// ---- Locale ------------------------------------------------------------------

void BeginLocale() { rt::SetLocale(0x0409, 0x0409); }
const bool kLocale = detail::RegisterFixturePart({"locale", 1, BeginLocale, nullptr});

// ---- Run-time errors -----------------------------------------------------------

std::vector<int32_t>& ExpectedUnhandled() {
  static std::vector<int32_t> expected;
  return expected;
}

void BeginErrors() {
  rt::ClearUnhandledErrors();
  rt::Err().Clear();
  ExpectedUnhandled().clear();
}

void EndErrors(std::vector<std::string>& failures) {
  // Each error strikes one equal number from this copy. With 13 expected twice and raised once,
  // the 13 left over is reported below; raised three times, the third is reported as unhandled.
  std::vector<int32_t> expected = ExpectedUnhandled();
  for (const UnhandledError& e : rt::UnhandledErrors()) {
    auto it = std::find(expected.begin(), expected.end(), e.number);
    if (it != expected.end()) {
      expected.erase(it);
      continue;
    }
    failures.push_back("unhandled run-time error " + std::to_string(e.number) + " (" + e.description +
                       ") in " + e.where);
  }
  for (int32_t n : expected) {
    failures.push_back("expected unhandled run-time error " + std::to_string(n) + " did not occur");
  }
  BeginErrors();
}

// Ends after every other part, so errors raised while they release are seen.
const bool kErrors = detail::RegisterFixturePart({"errors", 2, BeginErrors, EndErrors});

}  // namespace

std::string Fixture::TempRoot() { return TempRootPath(); }
std::string Fixture::DriveC() { return TempRootPath() + "/c"; }
void Fixture::SetLocale(uint32_t systemLcid, uint32_t userLcid) { rt::SetLocale(systemLcid, userLcid); }
void Fixture::ExpectUnhandled(int32_t number) { ExpectedUnhandled().push_back(number); }

}  // namespace rt::testing
