// The test fixture: one per test. It gives each test a fresh runtime (its own
// drive C:, the default locale, empty records) and reports at its end what the
// test left behind: unclaimed run-time errors, unused answers, leaks.
//
// Each part of the runtime that a fixture resets registers a FixturePart in
// its own source file; the fixture begins the parts in ascending `order` and
// ends them in the reverse order. Keep the class below in sections, one per
// part, each with its own heading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt::testing {

namespace detail {

struct FixturePart {
  const char* name;
  int order;                                        // begin ascending, end descending
  void (*begin)();                                  // reset to the defaults
  void (*end)(std::vector<std::string>& failures);  // check, then release what remains
};
// Returns true so that a part can register from a namespace-scope initialiser.
bool RegisterFixturePart(const FixturePart& part);

void BeginFixture();
std::vector<std::string> EndFixture();

}  // namespace detail

class Fixture {
 public:
  Fixture();
  ~Fixture();  // reports what the test left behind as test failures
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  // ---- Temporary folders, drive C:, files --------------------------------
  // The fixture's temporary folder; drive C: is its subfolder "c".
  static std::string TempRoot();
  static std::string DriveC();
  // Every Open of a file whose name part matches `pattern` (DOS pattern,
  // ignoring case) raises `error`; profile writes to it fail, reads give
  // the default.
  static void FailFileOpen(std::string pattern, int32_t error);

  // ---- Locale --------------------------------------------------------------
  static void SetLocale(uint32_t systemLcid, uint32_t userLcid);

  // ---- Run-time errors -----------------------------------------------------
  // Claims one unhandled run-time error with this number; an expectation no
  // error meets is a failure too.
  static void ExpectUnhandled(int32_t number);

  // ---- Global memory -------------------------------------------------------
  // The n-th next call (1 = the next) fails and returns null.
  static void FailGlobalAlloc(int32_t n);
  static void FailGlobalLock(int32_t n);
  static void FailGlobalReAlloc(int32_t n);

  // ---- Surfaces and the printer --------------------------------------------
  // (surface_testing.cpp) At the start: every surface, GDI object and metafile
  // handle gone, handle counters restarted, the draw log on for every
  // surface, a fresh printer writing under drive C: \PRINT. At the end:
  // memory surfaces and metafile handles still alive are reported as leaks.
  // Parts that release surfaces (forms) end before this part (higher order).
  static void SetPrinters(int32_t n);

  // ---- Forms, the User and the screen ----------------------------------------
  // At its end the fixture reports answers, queued input and OnShown handlers
  // left unused, then unloads every form of every library (QueryUnload mode
  // 2, Cancel ignored) and releases the default instances.
  static void SetInstalledFonts(std::vector<std::string> names);
  static void SetScreen(int32_t widthPx, int32_t heightPx);
  // Idle pumps before a wait faults (default 1,000); consecutive empty pumps
  // before DoEvents faults (default 50,000,000).
  static void SetPumpLimits(int64_t idle, int64_t total);
};

}  // namespace rt::testing

// The constructor and destructor live with the tests (GoogleTest reports the
// failures); the runtime itself is built without GoogleTest.
#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>

inline rt::testing::Fixture::Fixture() { detail::BeginFixture(); }

inline rt::testing::Fixture::~Fixture() {
  for (const std::string& failure : detail::EndFixture()) ADD_FAILURE() << failure;
}
#endif
