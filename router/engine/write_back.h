// Writing the engine's copper back into the design: the traces the preload
// took over, or the last save wrote, are replaced by the engine's routed and
// fanout paths, all or nothing; copper the engine never took over stays as it
// is.
#pragma once

namespace lrt {

struct Engine;

// False with location 317 and the failing call's reason; the design is then
// exactly as before the call.
bool ToQarto(Engine& e);

}  // namespace lrt
