/*
 * Holds the single process-wide state and the operations that change it as a whole: swapping the
 * design, recording an error and resetting for tests. ReplaceDesign empties the old state and
 * restores the default tables before the new design becomes the open one.
 */
#include "platform/kernel/store/kernel_state.h"

#include "platform/kernel/draw/draw.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/system_tables.h"
#include "platform/kernel_test.h"

namespace krn {

KernelState& State() {
  static KernelState* state = new KernelState();  // lives as long as the process
  return *state;
}

void SetLastError(std::string text) {
  if (text.size() > kMaxErrorText) {
    constexpr std::string_view kCut = "...";
    // Leaves 1020 bytes for text. If byte 1020 continues a UTF-8 character begun at 1019, keep
    // steps back to 1019 and the whole character goes.
    size_t keep = kMaxErrorText - kCut.size();
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;  // a whole character
    text.resize(keep);
    text += kCut;
  }
  State().lastError = std::move(text);
}

bool CreationRefused() {
  int32_t& n = State().creationsBeforeFailure;
  // Set to 3, it refuses the third call, and the zero it reaches switches the hook off.
  return n > 0 && --n == 0;
}

void ReplaceDesign(std::unique_ptr<Design> next) {
  KernelState& s = State();
  s.design.reset();
  s.storeStack.clear();
  SetDefaultTables();
  s.design = std::move(next);
  GeometryChanged();
}

}  // namespace krn

extern "C" {

void KRN_ResetForTests() {
  krn::KernelState& s = krn::State();
  krn::ReplaceDesign(nullptr);
  krn::ClearStringSettings();
  krn::CloseAllLibraries();
  s.lastError.clear();
  s.fileObjectLimit = KRN_FILE_OBJECT_LIMIT;
  s.nodeView = 0;
  s.placement = krn::Placement{};
  s.storeStack.clear();
  s.textMode = krn::TextMode{};
  s.penObjectSequence = 0;
  s.creationsBeforeFailure = 0;
  krn::draw::ResetDrawing();
}

void KRN_SetFileObjectLimit(int64_t bytes) {
  // The limit can only be lowered; zero or less restores the default.
  krn::State().fileObjectLimit =
      bytes > 0 ? std::min<int64_t>(bytes, KRN_FILE_OBJECT_LIMIT) : KRN_FILE_OBJECT_LIMIT;
}

void KRN_FailCreation(int32_t n) { krn::State().creationsBeforeFailure = n > 0 ? n : 0; }

}  // extern "C"
