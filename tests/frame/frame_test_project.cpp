// The test executable is a library of its own for the runtime. Its message
// catalogue gives a few numbers a text so that lookups can be told from
// defaults.
#include <cstdlib>

#include "platform/runtime/forms/project.h"
#include "qrt_paths.h"

RT_PROJECT("FrameTest", "Qarto32 - Frame Test")

namespace {
const bool kCatalogue = [] {
  ::setenv("QARTO32_MESSAGES", QRT_SOURCE_DIR "/tests/frame/messages.msg", 1);
  return true;
}();
}  // namespace
