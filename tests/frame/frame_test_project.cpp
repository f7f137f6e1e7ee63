// The message catalogue of the test executable gives a few numbers a text so
// that lookups can be told from defaults.
#include <cstdlib>

namespace {
const bool kCatalogue = [] {
  ::setenv("QARTO32_MESSAGES", QRT_SOURCE_DIR "/tests/frame/messages.msg", 1);
  return true;
}();
}  // namespace
