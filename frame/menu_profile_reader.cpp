/*
 * Reads the menu profile line by line into the shared toolbox table. Only an end record counts as
 * success; a failed open, a failed read or a bad line shuts the main window down.
 */
#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/library.h"
#include "frame/menu_profile.h"
#include "frame/settings.h"

namespace frame {

bool ReadMenuProfile(const std::string& fileName) {
  const std::string path = Settings().programDirectory + "\\" + fileName;
  CurrentFileName() = path;
  int32_t error = 0;
  int16_t file = 0;
  OpenFileForRead(error, file, path);
  // The loop reuses error, so the result of the open is kept apart to decide whether there is a
  // file to close.
  const bool opened = error == 0;
  bool done = false;
  while (error == 0 && !done) {
    std::string line;
    ReadFileLine(error, file, line);
    if (error != 0) break;
    switch (ApplyMenuProfileLine(line, ToolboxModes())) {
      case ProfileLine::End: done = true; break;
      case ProfileLine::Bad: error = 1; break;
      default: break;
    }
  }
  if (opened) CloseFile(0, file, path);
  if (done) return true;
  if (Library().menuProfileFailed) {
    Library().menuProfileFailed();
  } else {
    ReportError(8, "");
  }
  // Set before ShutDown, since the unload reads this flag.
  MainForm().SetExitAnyWay(true);
  MainForm().ShutDown();
  return false;
}

}  // namespace frame
