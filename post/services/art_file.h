// The artwork display file (".ART"): a random-access file of 21-byte records
// holding an image's extent and polarity, its drawing operations in database
// units and, per aperture type, the apertures it uses; the records' reader
// and writer, the aperture lists kept while a file is processed, and the
// drawing of a file into the open drawing context.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace layps {

inline constexpr int32_t kArtRecordLength = 21;

// On disk: code (1 byte), value (4 bytes), X, Y (8 bytes each), little-endian.
struct ArtFileRecord {
  uint8_t code = 0;
  int32_t value = 0;
  double x = 0, y = 0;
  bool operator==(const ArtFileRecord&) const = default;
};
std::array<char, kArtRecordLength> EncodeArtRecord(const ArtFileRecord& r);
ArtFileRecord DecodeArtRecord(const char* bytes);

struct ArtApertureEntry {
  int32_t dcode = 0;
  int32_t size = 0;  // 0 when the aperture was not in the aperture table
  double uses = 0;   // flashes and draws, copies included
};
// Elements 1..n; element 0 holds no aperture.
using ArtApertureList = std::vector<ArtApertureEntry>;
// Kind 0 line, 1 round pad, 2 square pad apertures.
ArtApertureList& ArtApertures(int32_t kind);

// Records 1 to 5.
struct ArtFileHeader {
  double left = 0, bottom = 0, right = 0, top = 0;
  int32_t polarity = 0;     // 1 positive, 2 negative image, 4 dark, 8 clear layer seen
  int32_t superimpose = 0;  // 1 when two files were laid over each other
  double offsetX = 0, offsetY = 0;
  std::array<int32_t, 3> sectionStart{};  // line, round, square section
};
ArtFileHeader& ArtHeader();
// How far the drawing of the file last read reaches beyond the extent of its
// points: the film margin round a framed image (two files laid over each
// other, a black background or a negative image), and at least half its
// widest aperture, whose pads and strokes reach past the outermost points.
double ArtImageReach(bool blackBackground);

// An open display file: its file number and path.
struct ArtFile {
  int16_t number = 0;
  std::string path;
};
// The display file of the Gerber view.
ArtFile& CurrentArtFile();

// A failed write reports the path and closes the file, deleting it unless
// `keepOnFailure` (a rewrite of a finished file); error 1. Success leaves
// the error as it was.
void WriteArtRecord(int32_t& error, const ArtFile& file, const ArtFileRecord& record, int32_t recordNumber,
                    bool keepOnFailure = false);
// A failed read reports the path and closes the file, keeping it; error 1.
void ReadArtRecord(int32_t& error, const ArtFile& file, ArtFileRecord& record, int32_t recordNumber);

// The three lists from the current aperture table, in table order.
void SplitApertureTableByType();
// A flash looks in the round list (kind 1), then the square list (kind 2),
// and is added to the round list when absent; a draw looks in and adds to
// the line list (kind 1 as well). `index` is the entry's position.
void FindOrAddArtAperture(int32_t dcode, bool flash, int32_t& kind, int32_t& index);
// The entries in use of list `kind` from the record number on, then the
// section's end record at the record number reached (not counted).
void WriteArtApertureSection(int32_t& error, int32_t kind, const ArtFile& file, int32_t& recordNumber,
                             bool keepOnFailure = false);
void ReadArtApertureSection(int32_t& error, int32_t kind, const ArtFile& file, int32_t& recordNumber);
// Records 1 to 5 into the header; then the three sections into the lists,
// or, with `rewrite`, the lists written back over the sections in place.
void ReadArtHeaderAndApertures(int32_t& error, const ArtFile& file, bool rewrite);
// The lists over the sections at the header's starts. A failure closes the
// file and keeps it.
void RewriteArtApertureSections(int32_t& error, const ArtFile& file);

// Draws the file, centred on the origin, and closes it; its header must have
// been read. `background` clears the view first; `blackBackground` is the
// view's black-background option.
void DrawArtFile(const ArtFile& file, bool background, bool blackBackground);
// The record loop of DrawArtFile. Error 1 for the abort key or a point out
// of range; an unknown record or aperture ends it with its message, error 0.
void DrawArtItems(int32_t& error, const ArtFile& file, bool blackBackground);

}  // namespace layps
