// The flags the output runs share with their dialogs and the main window:
// the cancel request of a run and the stop request of the Close buttons and
// F10; and the set of files one run writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/files/files.h"

namespace layps {

// Set by a dialog's Cancel after a Yes; polled by the long loops of a run.
bool& CancelRequested();
// Set by the Close buttons of the output dialogs and F10 during drawing.
int32_t& StopRequest();

// The files of one output run. Each is written to a temporary file beside
// its target; only a completed run puts them all in place, so that a
// refused, failed or cancelled run leaves the output folder as it was and
// never a mix of old and new files.
class OutputFileSet {
 public:
  OutputFileSet() = default;
  OutputFileSet(const OutputFileSet&) = delete;
  OutputFileSet& operator=(const OutputFileSet&) = delete;
  ~OutputFileSet();

  // Opens the run's file for `path` (a free file number of the library);
  // error 1 after the write error box naming the path. Lines go to the
  // number with frame::WriteFileLine.
  void Open(int32_t& error, int16_t& fileNumber, const std::string& path);
  // The same for a file of records of `recordLength` bytes.
  void OpenRandom(int32_t& error, int16_t& fileNumber, const std::string& path, int32_t recordLength);
  // Closes a file of the set, which stays in it; error 1 after the write
  // error box when its last lines cannot be written.
  void Close(int32_t& error, int16_t fileNumber);
  // A file of an earlier run by a name of this run that this run writes no
  // more: the commit removes it together with putting the new files in
  // place. Only a plain file is removed.
  void RemoveAtCommit(const std::string& path);
  // Closes every file and puts each in place of its target, removing the
  // files named by RemoveAtCommit; error 1 after the write error box naming
  // the file that could not be placed or removed, and then every file not
  // yet placed is dropped and every file to be removed stays.
  void Commit(int32_t& error);
  // Closes and deletes every file of the set; the targets stay as they were.
  void Discard();
  bool Empty() const { return files_.empty(); }

 private:
  struct Staged {
    std::string target;  // the path as the run names it
    std::string linuxTarget;
    std::string temporary;
    int16_t number = 0;  // 0 once closed
  };
  void OpenStaged(int32_t& error, int16_t& fileNumber, const std::string& path, rt::OpenMode mode,
                  int32_t recordLength);
  // Moves each file to be removed to a temporary name beside it; error 1
  // after the write error box, with every file back in its place.
  void MoveAsideRemoved(int32_t& error);
  void PutBackRemoved();
  std::vector<Staged> files_;
  std::vector<Staged> removed_;  // target and, once moved aside, temporary
};

}  // namespace layps
