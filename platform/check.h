// The clearance-check engine qrtcheck32: measures the copper of one layer,
// given as a pad file and a trace file (design file objects), against three
// clearances and writes the violations into an error file.
//
// Every record is signed 32-bit little-endian words in database units, one
// record after the other without header or padding. Records with equal tags
// are one conductor and are never compared. Two shapes of different
// conductors closer than the value of their kind and one unit violate it (a
// distance of whole units: at most the value; a diagonal or a half width
// between the value and the value and one is one too). The shapes of one
// conductor that violate and lie within the largest value and one of each
// other are one region (the chords of a circle, the strokes of a text, the
// segments at a bend, a via written for each of its traces), and each pair
// of regions is one error: of a pair of shapes that touch or overlap where
// there is one, else of its first pair, placed at the midpoint of that
// pair's closest points (a point both cover when they overlap). The error's
// record is followed by one record per other violating pair of the two
// regions, in pair order, its type negated: a reader that keeps only the
// errors inside some window takes the first of them that lies there, every
// other reader skips them as records of no type. Of a fault with more than
// 1024 other places only the first in each cell of a square grid are
// written (cells the largest value and one wide, doubled until at most 1024
// hold a place), so that overlapping planes cannot fill the error file; a
// check given windows also keeps the first in each window. A value of -1
// switches a kind off.
#pragma once

#include <cstdint>

// A round pad: centre and diameter.
struct CheckPadRecord {
  int32_t size = 0;
  int32_t tag = 0;
  int32_t x = 0;
  int32_t y = 0;
};
static_assert(sizeof(CheckPadRecord) == 16);

// A segment: a positive width has round ends; a negative width -w is a
// flat-ended segment of width w whose end points are the midpoints of its
// short sides (a filled rectangle, a square pad).
struct CheckTraceRecord {
  int32_t width = 0;
  int32_t tag = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};
static_assert(sizeof(CheckTraceRecord) == 24);

// A window of a check whose reader keeps only the errors inside windows: a
// closed rectangle, x1 <= x2 and y1 <= y2 (another holds no place).
struct CheckWindowRecord {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};
static_assert(sizeof(CheckWindowRecord) == 16);

// One violation; a type of 0 or less is no error.
struct CheckErrorRecord {
  int32_t type = 0;
  int32_t x = 0;
  int32_t y = 0;
};
static_assert(sizeof(CheckErrorRecord) == 12);

// Error types: the first of each pair when the shapes keep a gap, the second
// when they touch or overlap.
inline constexpr int32_t CHK_PADS_TOO_CLOSE = 1;
inline constexpr int32_t CHK_PAD_ON_PAD = 2;
inline constexpr int32_t CHK_PAD_TRACE_TOO_CLOSE = 3;
inline constexpr int32_t CHK_PAD_ON_TRACE = 4;
inline constexpr int32_t CHK_TRACES_TOO_CLOSE = 5;
inline constexpr int32_t CHK_TRACES_CROSS = 6;

// The most errors written for one call.
inline constexpr int32_t CHK_MAX_ERRORS = 100;

// Results of LayCheck.
inline constexpr int32_t CHK_NO_ERROR = 0;
inline constexpr int32_t CHK_ERRORS_FOUND = 1;
inline constexpr int32_t CHK_TOO_MANY_ERRORS = 2;  // the first CHK_MAX_ERRORS are written
inline constexpr int32_t CHK_INVALID_INPUT = -1;
inline constexpr int32_t CHK_NO_MEMORY = -2;
inline constexpr int32_t CHK_NO_MEMORY_FOR_ERRORS = -3;

extern "C" {

// Checks the records of the pad and trace file objects against each other:
// pad with pad closer than padToPad + 1, pad with trace closer than
// padToTrace + 1, trace with trace closer than traceToTrace + 1, where the
// pads are the pad file's records and the flat-ended segments (filled
// rectangles and square pads). Replaces the error file's contents
// with the errors found (each with its other places), ordered by their first
// pair's earlier record, then its later one (the pads before the traces, each
// file in its order), and returns one
// of the results. A file whose length is not a whole number of records, a
// missing object, a negative diameter, a coordinate, size, width or value
// beyond 268,435,456 (2^28) or a value below -1 is invalid input; the error
// file is then left empty.
//
// Every decision is exact in integers. The corners of a flat-ended segment
// that lies along neither axis nor a direction of whole length (3-4-5) are
// irrational; they are taken rounded to half units.
int32_t LayCheck(int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad, int32_t padToTrace,
                 int32_t traceToTrace);

// LayCheck for a reader that keeps only the errors inside the windows of the
// window file object (CheckWindowRecord): a fault thinned to the first place
// in each cell also keeps, of the places lying inside each window that its
// error does not lie in, the first, so that every window the fault has a
// place in still finds one. A window file whose length is not a whole
// number of records, or a missing one, is invalid input.
int32_t LayCheckInWindows(int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad,
                          int32_t padToTrace, int32_t traceToTrace, int32_t windowFile);

}  // extern "C"
