#include "post/services/output_run.h"

namespace layps {

namespace {
bool g_cancelRequested = false;
int32_t g_stopRequest = 0;
}  // namespace

bool& CancelRequested() { return g_cancelRequested; }
int32_t& StopRequest() { return g_stopRequest; }

}  // namespace layps
