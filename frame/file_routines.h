// Plain text-file routines; each reports its own failure with a file error
// box and returns error 1.
#pragma once

#include <cstdint>
#include <string>

namespace frame {

void OpenFileForRead(int32_t& error, int16_t& fileNumber, const std::string& path);
void OpenFileForWrite(int32_t& error, int16_t& fileNumber, const std::string& path);
// The next line, without its CR / CR LF; the end of the file is a failure.
void ReadFileLine(int32_t& error, int16_t fileNumber, std::string& line);
// Writes the text, followed by CR LF where the library's callers expect it.
void WriteFileLine(int32_t& error, int16_t fileNumber, const std::string& text);
void CloseFile(int32_t deleteFlag, int16_t fileNumber, const std::string& path);

}  // namespace frame
