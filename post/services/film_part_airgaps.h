// Setting the airgaps of the parts' copper on one film (the table, its
// reading and the film gaps it gives while a film is plotted or drawn:
// layout/automation/film_part_airgaps.h).
#pragma once

#include <cstdint>

#include "layout/automation/film_part_airgaps.h"

namespace layps {

using layed::FilmPartAirgap;
using layed::FilmPartAirgapScope;
using layed::kFilmPartAirgapObjectName;
using layed::PartCopper;

// Sets it and stores the table in the design; false (after the message)
// when the design could not take it.
bool SetFilmPartAirgap(int32_t layer, PartCopper what, int32_t gap);

}  // namespace layps
