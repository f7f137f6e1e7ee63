// Copper pour areas in Gerber: an area filled as one region when the
// photoplotter fills contours (`Autofill`), or cut into filled rectangles and
// triangles; the fill outside a layer's areas for an opening pass without a
// clear layer; the pads, heat-relief pads and relieve items of an artwork
// with pour areas; and the tear drops kept with the relieve items.
#pragma once

#include <cstdint>

#include "post/services/polygon_fill.h"

namespace layps {

// The outline: element 0 a translation (zero), vertices 1..n, the closing
// point n. Stop 1 when a primitive fails.
void WriteCopperPourArea(int32_t& stop, const PointArray& outline);
void WriteRelieveAreaFill(int32_t& stop, int32_t layer);
// Every pour area of the layer (-1: of every layer), filled; an area whose
// outline cannot be read is left out.
void WritePourAreas(int32_t& stop, int32_t layer);
// The clearance between the pour areas of different nets on the layer: a
// band of the area's clearance to each side of every side of an area that
// comes within it of an area of another net, so that in the opening pass
// no two nets' pours meet, even where they overlap. Reads the prepared
// copper-area tables of the layer.
void WritePourSeparations(int32_t& stop, int32_t layer);
// Everything outside the board outline as far as the layer's pour areas
// reach: the opening pass keeps the pour on the board whether or not the
// artwork plots the outline. Reads the prepared copper-area tables.
void WriteBeyondBoardEdge(int32_t& stop);
// The items of the run's relieve symbol on the layer (selection 2).
void WriteRelieveAreaItems(int32_t& stop, int32_t layer, int32_t grow);
// The tear drops that the artwork's editing made in the relieve symbol, on
// the layer: copper joining traces to their pads and vias, written with the
// traces; with `grow` each with its gap, as the opening pass cuts it out.
void WriteRelieveTearDrops(int32_t& stop, int32_t layer, int32_t grow);
// The component pads of artwork `index` except its heat-relief pads; with
// `opening` only those that touch a pour area, grown by their clearance (a
// drilled pad whose hole exceeds the pad as one disc of the hole plus the
// current gap).
void WritePouredArtworkPads(int32_t& stop, int32_t index, int32_t layer, int32_t opening);
// The pads of the artwork's reference nets by their heat-relief class: the
// opening pass cuts an ordinary pad out (when it touches a pour area) and a
// heat-relief pad's ring pattern; the normal pass writes the pads.
void WriteHrPads(int32_t& stop, int32_t index, int32_t layer, int32_t opening);

}  // namespace layps
