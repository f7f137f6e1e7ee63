// The Excellon NC-drill file of the NC-drill database, one program per patch,
// and the job report text built line for line with it.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

// The paths of the run, named in the report's first lines.
struct NcDrillOutputFiles {
  int16_t fileNumber = 0;  // the open NC file
  std::string ncPath;
  std::string reportPath;
};

// Writes the whole file and sets the run's report text; error 1 after a
// write failure, a coordinate range error, a patch of more than 99 tools or
// a cancel.
void WriteNcDrillFile(int32_t& error, const NcDrillOutputFiles& files);

// "T" and the last two digits of n.
std::string TwoDigitToolCode(int32_t n);

}  // namespace layps
