// The Excellon NC-drill files of the NC-drill database, one program per
// patch, and the job report text built line for line with them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace layps {

// The paths of the run, named in the report's first lines.
struct NcDrillOutputFiles {
  int16_t fileNumber = 0;  // the open NC file, which takes the first patch with tools
  std::string ncPath;
  std::string reportPath;
  // Opens the file of each further patch with tools (at PatchFilePath);
  // error 1 when it cannot be opened. The caller closes it.
  std::function<void(int32_t& error, int16_t& fileNumber, const std::string& path)> openPatchFile = nullptr;
};

// Writes the programs and sets the run's report text; error 1 after a write
// failure, a coordinate range error, a patch of more than 99 tools or a
// cancel. A reader ends the file at a program's end, so each further patch
// gets a file of its own rather than a second program after the first.
void WriteNcDrillFile(int32_t& error, const NcDrillOutputFiles& files);

// The file of a further patch: the NC file's name with "_P" and the patch
// number before its extension (BOARD.NCD, patch 1: BOARD_P1.NCD).
std::string PatchFilePath(const std::string& ncPath, int32_t patch);

// The further-patch files of the NC file (PatchFilePath) that the database
// gives no program: an earlier run with more patches may have left them.
std::vector<std::string> PatchFilesNotWritten(const std::string& ncPath);

// "T" and the last two digits of n.
std::string TwoDigitToolCode(int32_t n);

}  // namespace layps
