// The job report of a completed Gerber run and the film size it states.
#pragma once

#include <string>

namespace layps {

// Film size in millimetres of an artwork run: the whole film extent of the
// step copies with their CAM extras, scaled, plus the offset and a quarter
// inch.
void ArtworkFilmSizeMm(double& x, double& y);

// "###0.0" with a point; the pair of a length in millimetres in the display
// unit's order: 0.0"/0.0 mm or 0.0 mm/0.0".
std::string FormatDimensionPair(double mm);

// Writes the ".GJR" file named by the dialog's report label into the run's
// files; false when it could not be written completely (the file error was
// shown). Without the loaded dialog there is no report to write.
bool WriteGerberJobReport();
// Hands the job report of the completed run to the report viewer.
void ShowJobReport();

}  // namespace layps
