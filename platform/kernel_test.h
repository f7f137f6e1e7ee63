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

// Makes the n-th creation from now on of a trace, a trace record, a bend
// point, a via or a text item fail (return 0) as a refused one does, so that callers'
// recovery can be tested; 0 or less switches it off. It is off after the
// failure and after KRN_ResetForTests.
void KRN_FailCreation(int32_t n);

}  // extern "C"
