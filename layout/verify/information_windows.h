// The information windows of the Map menu: the statistics (LAYSTAT), the
// error list (LAYINFOE), the lists of components, parts, packages, symbols,
// nets and buses (LAYINFOC) and the density graphs (LAYDSTT theoretical,
// LAYDSTA actual).
#pragma once

#include <cstdint>

namespace layed {

// Show LAYSTAT, LAYINFOE and LAYINFOC (of list kind 1..6) modally.
void ShowStatistics();
void ShowErrorList();
void ShowInformationList(int32_t kind);
// Opens LAYDSTT (index 0) or LAYDSTA (1) modeless and has it draw its graph.
void ShowDensityGraph(int32_t index);

}  // namespace layed
