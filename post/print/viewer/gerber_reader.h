// The Gerber reader: one RS-274-X file, or a background file and a file
// superimposed on it, into the artwork display file the Gerber view and its
// printout draw. It understands MO, FS (absolute or incremental), SF, OF,
// SR, AD (circles and rectangles), IP and LP, G01 to G04, G36, G37, G70,
// G71, G74, G75, G90, G91, D01 to D03, aperture selection, M00 and M02;
// everything else is skipped. A file that mirrors, rotates or scales its
// image (MI, IR, SF, AS other than the plain values) or ends before M02 is
// refused with a message naming why.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layps {

enum class GerberRunOutcome {
  Completed,
  Aborted,     // the display file is deleted and its path cleared
  NotCreated,  // the display file could not be created; its path is cleared
};

// Progress as (percentage of the file read, file number 1 or 2).
using GerberProgress = std::function<void(int32_t percent, int32_t file)>;

// Reads `GerberViewer()`'s background file (and, with `fileCount` 2, its
// superimposed file) with its settings into the display file at
// `CurrentArtFile().path`, taking the apertures from the current aperture
// table. The files' parameter blocks change the settings for good.
GerberRunOutcome PreprocessGerberFiles(int32_t fileCount, const GerberProgress& progress = {});

}  // namespace layps
