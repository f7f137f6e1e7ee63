// Hooks of the kernel for tests only.
#pragma once

#include <cstdint>

extern "C" {

// Discards the open design and clears the string settings, libraries, node
// view, placement transform and its store stack, pen state, contexts,
// metafiles, bitmaps, cover walks and the last error: the state of a fresh process.
void KRN_ResetForTests();

// Lowers (or restores, with a value of 0 or less) the per-object size limit
// of file objects, so that short writes can be tested on small data.
void KRN_SetFileObjectLimit(int64_t bytes);

}  // extern "C"
