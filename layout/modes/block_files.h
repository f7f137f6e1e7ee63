// Block files: the contents of the block written as text, read back and
// placed, turned, in this or another design; and the dialogs that choose
// them.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

// Selects the block's contents and writes them to Block().BlockFileName, the
// whole file at once; kinds: 1 components, 4 whole traces, 8 free vias, 16
// texts found (0: nothing, and no file written). The selection marks stay
// for the caller to clear.
void WriteBlockFile(int32_t& kinds);
// The first line of the file: the block's box placed around AnchorPoint,
// the turn reset. error 0 when it is a header.
void ReadBlockFileHeader(int32_t& error, const std::string& fileName);
// Block().BlockFileName placed at InsertionPoint turned by TransformAngle.
// The whole file is checked first: a bad one is refused naming the file and
// line, the design unchanged; a load stopped later (a part the libraries
// lack, a pin the design refuses) takes back what it made. File ids map to
// the objects this load makes; with mergeNets -1 the block's nets join the
// design's nets of those names, otherwise a clashing net is made anew as
// "UN" and a free number. Every component takes the next free name of its
// prefix.
void LoadBlockFile(int32_t& error, int32_t mergeNets);
// cancelled 1 when no file was chosen.
void AskOpenBlockFile(int32_t& cancelled, std::string& fileName);
void AskSaveBlockFile(int32_t& cancelled, std::string& fileName);

}  // namespace layed
