// The Gerber file as written: file names, the one line writer every block
// passes through, the header in both dialects, the layer and
// step-and-repeat blocks, and opening and ending a file.
#pragma once

#include <cstdint>
#include <string>

#include "post/services/output_run.h"

namespace layps {

// The files of the current Gerber run: Gerber files, aperture list and job
// report, put in place together when the run completes.
OutputFileSet& GerberRunFiles();

// The six characters of the name base ("AB----" for "AB"), made safe for a
// file name.
std::string NameBase6();
// Base := the board name when empty; then its first six characters padded
// with "-" and "xx". An empty output directory becomes the job directory.
void NormaliseGerberNames();
// The via sandwich whose holes the drill template shows: the one chosen in
// the sandwich map for the last NC-drill run of buried vias; 0 for the
// through holes.
int32_t TemplateViaSandwich();
// File kind -1 template, -2 and -29 mechanical plot sides; otherwise the
// index of an artwork, with the layer code offset (50 for a negative image).
void MakeGerberFileName(int32_t kindOrArtwork, int32_t layerOffset, std::string& name);

// One block: upper-cased, trailing blanks dropped, CR LF added. A cancelled run gives stop 1 and
// writes nothing; a blank text is dropped without error.
void WriteGerberLine(int32_t& stop, std::string& text);
// Kind 1 artwork, 2 drill template, 3 mechanical plot.
void WriteGerberHeader(int32_t& stop, int32_t kind, int32_t negative, int32_t plane);
// Polarity 0 dark, -1 clear.
void WriteLayerStart(int32_t& stop, const std::string& name, int32_t polarity);
void WriteStepAndRepeat(int32_t& stop);

// Opens the run's output path in the run's files, asking first when it
// exists and `Overwrt` is off; stop 1 on No or when the open fails.
void OpenGerberOutputFile(int32_t& stop);
void WriteGerberFileEnd(int32_t& stop);

// The action line of the output dialog, when it is loaded.
void ShowGerberAction(const std::string& text);
// The run's caption and a numbered message (its English text given) on the
// action line: the step a writer is at.
void ShowWriterStep(const char* text, const char* number);

}  // namespace layps
