// The heat-relief pad symbol "&HRF_DSP&" (-85): for every pad of an
// artwork's reference nets, whether the pour joins it solidly, through its
// relief pattern, or not at all; and the via marks of the opening pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"
#include "post/services/artworks.h"

namespace layps {

inline constexpr int32_t kHrPadSymbol = -85;
inline constexpr char kHrPadSymbolName[] = "&HRF_DSP&";

// Entry kinds by class 0..4.
int32_t HrPadKind(int32_t padClass);

void BuildHrPadSymbol(const ArtworkRecord& artwork);
// Starts from class 3: a pad whose entry or pad stack cannot be read is left
// out of the artwork.
void ClassifyHrPad(int32_t& padClass, const ArtworkRecord& artwork, int32_t referenceNet, int32_t componentId,
                   const LayoutComponentRecord& component, int32_t entry, int32_t net, const NodeRecord& node,
                   int32_t nodeIndex, bool mirrored);
void AddHrPadEntry(int32_t& error, int32_t symbolId, int32_t kind, const NodeRecord& node, int32_t net,
                   const std::string& netName, const ArtworkRecord& artwork, int32_t& entryIndex);
// The ids of the net's nodes in map order, up to the first that cannot be
// read.
std::vector<int32_t> ReadableNodes(int32_t net);
bool IsHrPadAt(int32_t componentId, int32_t entry, const ArtworkRecord& artwork);
// Mode -1: the vias of the reference nets lying in their own net's pour area
// lose mark 1 and get mark 256 (left out of the opening pass); mode 0 resets.
void MarkViasInPourAreas(int32_t mode, const ArtworkRecord& artwork);
// The entries of the artwork's layer: with `opening` the relief items of
// kind 2, without it the pins of kinds 1..4.
void DrawHrPadSymbol(const ArtworkRecord& artwork, bool opening);

}  // namespace layps
