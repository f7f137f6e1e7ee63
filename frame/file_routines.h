// Plain text-file routines; each reports its own failure with a file error
// box and returns error 1.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/files/files.h"

namespace frame {

void OpenFileForRead(int32_t& error, int16_t& fileNumber, const std::string& path);
void OpenFileForWrite(int32_t& error, int16_t& fileNumber, const std::string& path);
// Opens the path in `mode` (with the record length of a random file) under a
// free file number; on failure closes that number and reports the read error
// (`reportAsRead`) or the write error naming the path.
void OpenFileInMode(int32_t& error, int16_t& fileNumber, const std::string& path, rt::OpenMode mode,
                    int32_t recordLength, bool reportAsRead);
// The next line, without its CR / CR LF; the end of the file is a failure.
void ReadFileLine(int32_t& error, int16_t fileNumber, std::string& line);
// Writes the text, followed by CR LF where the library's callers expect it.
void WriteFileLine(int32_t& error, int16_t fileNumber, const std::string& text);
void CloseFile(int32_t deleteFlag, int16_t fileNumber, const std::string& path);

}  // namespace frame
