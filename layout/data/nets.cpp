#include "layout/data/nets.h"

namespace layed {

NetBuffers& NetData() {
  static NetBuffers buffers;
  return buffers;
}

}  // namespace layed
