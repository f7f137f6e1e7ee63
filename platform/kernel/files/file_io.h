// Files of the kernel on disk: path mapping, whole-file reads and atomic writes.
#pragma once

#include <string>
#include <string_view>

namespace krn {

// A caller's (Windows-style or Linux) path as a Linux path. Throws the
// runtime's error (a std::exception) for a path that cannot be mapped.
std::string MapKernelPath(const char* path);

// Reads a whole file; false with a message naming the file and the cause.
bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error);

// Writes a temporary file of its own beside path, flushes it to disk and
// renames it over path; a replaced file keeps its permissions. On any failure
// (an injected fault of the runtime's files included) the temporary file is
// removed, the file at path is untouched and error names the cause.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error);

}  // namespace krn
