/*
 * Wraps the runtime's file calls so that a thrown BasicError becomes a message box and error = 1.
 * Both open routines go through OpenFileInMode; reading, writing and closing then use the file
 * number it returned. Each handler first stores the error in rt::Err(), because the box takes its
 * title from there.
 */
#include "frame/file_routines.h"

#include "frame/error_table.h"
#include "frame/library.h"
#include "frame/settings.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace frame {

void OpenFileInMode(int32_t& error, int16_t& fileNumber, const std::string& path, rt::OpenMode mode,
                    int32_t recordLength, bool reportAsRead) {
  error = 0;
  fileNumber = 0;
  try {
    fileNumber = rt::FreeFile();
    rt::Open(path, mode, fileNumber, recordLength);
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    // Number 0 means FreeFile itself failed, so there is nothing to close.
    if (fileNumber != 0) RT_TRY(rt::Close(fileNumber));
    // Stored again in case closing changed the shared error state.
    rt::Err().Set(e);
    if (reportAsRead) {
      ReportReadError(path);
    } else {
      ReportWriteError(path);
    }
    error = 1;
  }
}

void OpenFileForRead(int32_t& error, int16_t& fileNumber, const std::string& path) {
  OpenFileInMode(error, fileNumber, path, rt::OpenMode::Input, 0, true);
}

void OpenFileForWrite(int32_t& error, int16_t& fileNumber, const std::string& path) {
  OpenFileInMode(error, fileNumber, path, rt::OpenMode::Output, 0, false);
}

void ReadFileLine(int32_t& error, int16_t fileNumber, std::string& line) {
  error = 0;
  try {
    line = rt::LineInput(fileNumber);
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    // Only a file number is passed in, so the name comes from CurrentFileName().
    ReportReadError(CurrentFileName());
    error = 1;
  }
}

void WriteFileLine(int32_t& error, int16_t fileNumber, const std::string& text) {
  error = 0;
  try {
    if (Library().lineEndOnWrite) {
      rt::PrintLine(fileNumber, text);
    } else {
      rt::Print(fileNumber, text);
    }
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    ReportWriteError(CurrentFileName());
    error = 1;
  }
}

void CloseFile(int32_t deleteFlag, int16_t fileNumber, const std::string& path) {
  RT_TRY(rt::Close(fileNumber));
  // Deleting comes after closing, since Windows normally refuses to delete an open file.
  if (deleteFlag != 0) RT_TRY(rt::Kill(path));
}

}  // namespace frame
