// The airgaps (pour clearances) of all conductors of one artwork's layer, set
// per object class from the "Airgap for layer objects" dialog.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kernel_records.h"
#include "post/services/artworks.h"

namespace layps {

// Element 0 the changed flag (not 0 once a class got a value); classes 1..8:
// trace segments, PMD pads, SMD pads, conductors in components, vias, copper
// planes, texts, board outline (all layers). A negative value leaves the
// class unchanged. The pad and component conductor classes set the film's
// airgaps of a copper layer (film_part_airgaps.h) rather than the gaps of
// the shared pad stacks and packages.
struct AirgapSettings {
  std::array<int32_t, 9> values{0, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t fanoutOnly = 0;  // "Change only for Reference Net Fanouts"
};
AirgapSettings& Airgaps();

void SetLayerObjectAirgaps(const ArtworkRecord& artwork, int32_t artworkIndex);
// -1 when the fanout option is on (the caller leaves the trace alone); a
// two-record fanout of a reference net inside its own pour area then gets
// the trace class value itself. 0 when the option is off.
int32_t IsFanoutAirgapOnly(const ArtworkRecord& artwork, int32_t artworkIndex, int32_t trace,
                           const TraceRecord& header, int32_t gap);

}  // namespace layps
