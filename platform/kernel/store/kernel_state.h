// Process-wide state of the kernel: the open design, the last error text,
// the file-object limit and the state the families share across designs.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/kernel/store/design_store.h"

namespace krn {

struct Placement {
  int32_t compX = 0, compY = 0, compRotation = 0, compSide = 0;
  int32_t padX = 0, padY = 0, padRotation = 0;
};

// Rotation, size words and mirror flag of the next G_Text / G_EnumerateText.
struct TextMode {
  int32_t rotation = 0, a = 0, b = 0;
  bool mirrored = false;
};

struct KernelState {
  std::unique_ptr<Design> design;
  std::string lastError;
  int64_t fileObjectLimit = KRN_FILE_OBJECT_LIMIT;
  int32_t nodeView = 0;
  Placement placement;
  std::vector<std::pair<Placement, int32_t>> storeStack;  // transform and node view
  TextMode textMode;
  int32_t penObjectSequence = 0;       // numbers the "@@PEN" file objects
  int32_t creationsBeforeFailure = 0;  // test hook: 0 = off, n = the n-th creation fails
};

KernelState& State();
inline Design* Open() { return State().design.get(); }

// True when the test hook makes this creation (trace, trace record, bend
// point, via) fail; it counts the creations while it is set.
bool CreationRefused();

// The text DB_GetLastError returns; a longer one is cut to kMaxErrorText bytes.
constexpr size_t kMaxErrorText = 1023;
void SetLastError(std::string text);

// Replaces the open design (nullptr: none open): the old one is freed, the
// system-table and text-size blocks take the defaults (the caller copies a
// loaded design's tables in afterwards), walks in progress end.
void ReplaceDesign(std::unique_ptr<Design> next);

// Runs a kernel function body: an exception becomes the failure result with
// its text as the last error. Only the runtime's ScriptFault (not a
// std::exception) passes through.
template <class R, class F>
R Guard(R fail, F&& body) noexcept(false) {
  try {
    return body();
  } catch (const std::exception& e) {
    SetLastError(e.what());
    return fail;
  }
}

}  // namespace krn

namespace krn {

// Process-wide state kept by other families, cleared by KRN_ResetForTests.
void ClearStringSettings();
void CloseAllLibraries();

}  // namespace krn
