/*
 * Wraps the frame's and the runtime's file calls for the post-processor and turns their failures
 * into error numbers that the caller must test. File numbers are passed by reference through the
 * open routines, so the number an open leaves behind is the one to read from and close. Saving a
 * symbol goes through the kernel's library calls instead, with an item opened inside an opened
 * library.
 */
#include "post/services/file_helpers.h"

#include <string_view>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "post/services/post_messages.h"

namespace layps {

std::string SafeFileName(std::string name) {
  // Dots are judged by their neighbours in the unchanged name: in the edited one the second dot of
  // a run would follow a "_" and stay. "..\a:b" becomes "___a_b".
  const std::string given = name;
  for (size_t i = 0; i < given.size(); ++i) {
    const auto c = static_cast<unsigned char>(given[i]);
    const bool dotRun =
        c == '.' && ((i > 0 && given[i - 1] == '.') || (i + 1 < given.size() && given[i + 1] == '.'));
    if (c < 32 || c == 127 ||
        std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos || dotRun ||
        (c == '.' && i == 0))
      name[i] = '_';
  }
  return name;
}

void ConfirmOverwrite(int32_t& answer, int16_t fileNumber, const std::string& path) {
  answer = 0;
  // Opening for input is the test for existence, as that mode does not create a file.
  if (rt::Try([&] { rt::Open(path, rt::OpenMode::Input, fileNumber); }) != 0) return;
  RT_TRY(rt::Close(fileNumber));
  const std::string prompt = path + "\n" + frame::GetMessageText("This file already exists.", "991318") +
                             "\n\n" + frame::GetMessageText("Replace Existing File?", "991107");
  const std::string title =
      "Qarto32 - " + PostTitles().applicationTitle + " (" + PostTitles().operationCaption + ")";
  const int32_t pressed =
      frame::ShowMessageBox(prompt, frame::kButtonsYesNo + frame::kIconExclamation, title);
  answer = pressed == frame::kAnswerYes ? 0 : 1;
}

void OpenBinaryFile(int32_t& error, int16_t& fileNumber, const std::string& path) {
  frame::OpenFileInMode(error, fileNumber, path, rt::OpenMode::Binary, 0, true);
}

void OpenRandomFile(int32_t& error, int16_t& fileNumber, const std::string& path, int32_t recordLength) {
  frame::OpenFileInMode(error, fileNumber, path, rt::OpenMode::Random, recordLength, false);
}

// The first open only empties the file; it is closed again because the records need random mode.
// If it fails, the second open is not tried and its error stands.
void CreateRandomFile(int32_t& error, int16_t& fileNumber, const std::string& path, int32_t recordLength) {
  frame::OpenFileForWrite(error, fileNumber, path);
  if (error != 0) return;
  frame::CloseFile(1, fileNumber, path);
  OpenRandomFile(error, fileNumber, path, recordLength);
}

void ReadFileChars(int32_t& error, int16_t fileNumber, std::string& text, int32_t& count) {
  // The length used goes back to the caller through `count`.
  if (count == 0) count = static_cast<int32_t>(text.size());
  if (count == 0) return;
  error = 0;
  try {
    // When the read throws, the assignment does not happen and `text` keeps its old contents.
    text = rt::InputChars(fileNumber, count);
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    frame::ReportReadError(frame::CurrentFileName());
    error = 1;
  }
}

void SaveSymbolToLibrary(int32_t& error, const std::string& libraryPath, int32_t symbolId,
                         const std::string& itemName) {
  // Failure is assumed from the start, so every early way out reports it.
  error = 1;
  const int32_t library = E_OpenLibrary(libraryPath.c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_WRITE);
  if (library < 1) return;
  bool saved = false;
  const int32_t item = E_OpenLibToWrite(library, itemName.c_str());
  if (item > 0) {
    saved = S_SaveSymbol(symbolId, item) != 0;
    // The close stands before `saved` in the condition so that the item is closed even when the
    // symbol could not be saved.
    saved = E_CloseLibWrite(item) != 0 && saved;
  }
  // The library file is written when it closes: a failed write is no save.
  if (E_CloseLibrary(library) != 0 && saved) error = 0;
}

}  // namespace layps
