// Help topics: there is no help viewer; the request is recorded where the
// runtime keeps every help call.
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

extern "C" {

int32_t H_DispTopic(int32_t hWnd, const char* helpFile, int32_t context) {
  try {
    constexpr int32_t kHelpContext = 1;
    rt::RecordHelp("H_DispTopic", hWnd, helpFile ? helpFile : "", kHelpContext, std::to_string(context),
                   false);
    return 1;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // extern "C"
