// Engine parameters of the fanout tests' two-layer boards.
#pragma once

#include <cstdint>

#include "router/engine/engine.h"

namespace lrt_test {

// Horizontal tracks on layer 2, vertical on 29, one via type of the
// diameter; every net of the width on both layers with that via, fanned out
// when asked; the fanout parameters 76200 to 508000 with a deviation of
// 127000, escape in and out, shared, a via at the end.
inline void TwoLayerFanoutBoard(lrt::Engine& e, int32_t clearance, int32_t width, int32_t via, bool fanout) {
  e.params.clearance = clearance;
  e.params.preferredAxis[2] = 1;
  e.params.preferredAxis[29] = 2;
  e.params.wrongLimit = 1000000;
  e.params.fan = {76200, 508000, 127000, 0, 15};
  for (int32_t layer : {2, 29, lrt::kViaDiameterWord}) e.viaTypes[1].word[layer] = via;
  e.viaTypes[1].pads = true;
  e.viaTypes[1].padLayers = 1u << 2 | 1u << 29;
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net); ++net) {
    e.nets[net].viaType = 1;
    e.nets[net].width = width;
    e.nets[net].layerMask = (1 << 2) | (1 << 29);
    if (fanout) e.nets[net].flags |= lrt::kNetFanout;
  }
}

}  // namespace lrt_test
