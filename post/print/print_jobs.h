// One print job of the scheduler and what every print routine shares: the
// cancelled flag, the sheet loop with its pause for paper, and the busy
// bracket.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel_records.h"
#include "post/services/artworks.h"

namespace layps {

// A check box stores 0 or 1; flags copied from elsewhere may be -1.
struct PrintJobRecord {
  int32_t kind = 0;  // row of the job list: 0 layout, 1 template, 2 Gerber view, 4.. artworks
  int32_t sheets = 0;
  int32_t printFlag = 0;
  std::string scaleText, xOffsetText, yOffsetText;
  int32_t notes = 0, copper = 0, bitmaps = 0, mirror = 0, dimensions = 0, trueSize = 0, padFrames = 0,
          layoutHoles = 0, monoColour = 0, separateLayers = 0;
  int32_t centreLine = 0, artworkHoles = 0, holeDivisor = 0;
  int32_t gerberBlack = 0, artworkBlack = 0;
  int32_t templateHoles = 0, legend = 0, panel = 0, fullBoardOutline = 0, alignmentTargets = 0;
  PrintScaleRecord scale;
  ArtworkRecord artwork;
};

// 0; -1 after F10 or a Cancel button; 1 after a failed print routine.
int32_t& DrawCancelled();

// What the sheet loop needs of the scheduler form.
struct SheetHost {
  std::function<void(const std::string&)> message;  // the message line
  std::function<bool()> pauseChecked;               // "Pause for paper change"
  std::function<void(bool)> enableContinue;         // F_Restart, focused when enabled
  bool* pauseWait = nullptr;                        // PrintPauseWait
};

struct SheetPlan {
  std::string sheetText;
  std::string pauseText;
  bool endDocBeforePause = true;  // each pause releases the sheets so far
  bool abortOnCancel = false;     // a cancelled document is thrown away
};

// The first sheet of a row and the step to the next: a mirrored print shows
// each sheet's part of the area flipped, so its rows start at the area's
// right and go left; laid side by side in the order they come out, the
// sheets show the whole area flipped. One sheet across keeps no step.
void OrderSheetsAcross(PrintScaleRecord& r);

// The sheets of `r` row by row, each on its own kernel drawing context on
// the printer; `draw` draws one sheet and returns false to stop the job
// (with DrawCancelled left as it set it). Ends no document.
void PrintSheets(const SheetHost& host, PrintScaleRecord r, const SheetPlan& plan,
                 const std::function<bool()>& draw);

// The busy bracket around a print routine: message line, published state,
// hourglass, the main window disabled; the end shows "Cancelled" when the
// job was cancelled and clears DrawCancelled.
void SetPrintBusy(const SheetHost& host, bool busy, const std::string& text);

}  // namespace layps
