// The post-processor's file helpers: output file names made from design
// names, asking before a file is replaced,
// opening binary and random-access files, reading characters, and saving a
// symbol into a symbol library.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

// A name of a file in the output folder made from a design's name: path
// separators, the drive colon, characters no file name holds and control
// bytes become "_", and so do a leading dot and every dot of a run of two
// or more, so that the name neither leaves the folder nor hides in it.
std::string SafeFileName(std::string name);

// 0 when the path cannot be opened (taken as absent) or the user answers
// Yes to replacing it, 1 for No.
void ConfirmOverwrite(int32_t& answer, int16_t fileNumber, const std::string& path);

// Each takes a free file number; error 0, or 1 after the file error box.
void OpenBinaryFile(int32_t& error, int16_t& fileNumber, const std::string& path);
void OpenRandomFile(int32_t& error, int16_t& fileNumber, const std::string& path, int32_t recordLength);
// As OpenRandomFile on a file made empty first.
void CreateRandomFile(int32_t& error, int16_t& fileNumber, const std::string& path, int32_t recordLength);
// Reads `count` characters into `text`; a count of 0 reads as many as the
// text is long, and nothing when it is empty (error unchanged).
void ReadFileChars(int32_t& error, int16_t fileNumber, std::string& text, int32_t& count);

// Saves the symbol as the item `itemName` of the symbol library at the path;
// error 0 only when the library file was written.
void SaveSymbolToLibrary(int32_t& error, const std::string& libraryPath, int32_t symbolId,
                         const std::string& itemName);

}  // namespace layps
