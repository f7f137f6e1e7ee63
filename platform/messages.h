// The message library QRTLOCAL32: interface texts by message number in the
// user's language. Without a catalogue every number has no entry and the
// callers show their built-in English defaults.
//
// The catalogue is a text file of lines "number=text" (single-byte
// Windows-1252 text, kept byte for byte; lines starting with "#" or ";" and
// lines without a number before "=" are skipped; the first line of a number
// counts). It is the file named by the environment variable
// QARTO32_MESSAGES, else "QRTLOCAL32_<LCID>.MSG" beside the library, where
// <LCID> is the runtime's user locale as four hexadecimal digits ("0407").
// Each catalogue file is read once, at the first call that needs it.
#pragma once

#include <cstdint>

extern "C" {
// The text of `number`, owned by the library and valid for the life of the
// process, or null (0) when the catalogue has no entry for it.
const char* L32_Object_GetMessage(int32_t number);
}
