/*
 * Builds a new name by letting the kernel write it into the shared text buffer, from which it is
 * copied at once.
 */
#include "frame/kernel_names.h"

#include <cstring>

#include "frame/text_routines.h"
#include "platform/kernel.h"

namespace frame {

void GetNextFreeName(int32_t& error, int32_t map, const std::string& prefix, std::string& name) {
  char* buffer = TextBuffer();
  if (OM_FindNextFreeNumSuffix(map, prefix.c_str(), buffer) < 1) {
    error = 1;
    name = prefix;
    return;
  }
  error = 0;
  name.assign(buffer, strnlen(buffer, kTextBufferSize - 1));
}

}  // namespace frame
