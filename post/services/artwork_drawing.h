// The pieces an artwork, a drill template or an artwork display file is
// drawn from, into whatever drawing context is open: the artwork's pads,
// outline and component conductors, centre holes, symbols placed at a point,
// the display file's primitives and the drill tool marks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel_records.h"

namespace layps {

// Every pin of every placed component whose pad class (surface or drilled)
// the artwork includes. F10 stops it with the drawing marked cancelled.
void DrawAllArtworkPads(int32_t artworkIndex);
// The opening of a placed pin (its component's placement set) on the film
// of `padLayer` (the pad stack's layer the film shows): nothing when
// neither its pad there, grown by its gap, nor its hole meets a prepared
// pour area; else the pad and, when the hole is wider than that pad or
// there is no pad there, a circle of the hole grown by the current gap.
void DrawPinOpening(int32_t componentId, const LayoutComponentRecord& c, int32_t entry, int32_t padLayer);
// The opening pass's holes of the vias shown (mask 1) that pass the layer
// without a pad there: filled circles of the hole grown by the current gap
// where they meet a prepared pour area.
void DrawViaHoleOpenings(int32_t layer);
// The opening pass's trace strokes of gap 0 on the layer that the grown
// drawing left flush where a pour of another net would touch them: each
// grown by the clearance the film gives it (StrokeOpeningGap). F10 stops it
// with the drawing marked cancelled.
void DrawGapFreeTraceOpenings(int32_t layer);
// The pads of the artwork's classes that the heat-relief pad symbol does not
// hold. With `opening`, the openings of the pads touching the prepared pour
// areas (DrawPinOpening). F10 stops it with the drawing marked cancelled.
void DrawArtworkPadsExceptHr(int32_t artworkIndex, bool opening);
// The board outline whole (either flag set) or its corner marks; arcs are
// always drawn whole. Layer 0 is shown while it draws and then gets
// `layer0Shown`.
void DrawArtworkOutline(int32_t whole, int32_t fullBoard, int32_t layer0Shown);
// What keeps a pour of the layer apart from other nets' pours and on the
// board, drawn filled in the current colour: the separation bands and all
// outside the board outline as far as the pours reach.
void DrawPourBounds(int32_t layer);
// Component texts and the package conductor items on the artwork's layer
// (a mirrored component's layers mirrored).
void DrawArtworkComponentItems(int32_t artworkIndex);
// Centre holes of pins, radius hole / divisor / 2. The outline style leaves
// the colour to the caller.
void DrawHoles(int32_t drawMode, int32_t divisor, bool pinHoles, bool viaHoles, bool outlineStyle);
void DrawSymbolAtPosition(int32_t symbolId, int32_t x, int32_t y, int32_t rotation, int32_t side,
                          int32_t drawMode1, int32_t drawMode2);

// The artwork display file's primitives.
void DrawLinePrimitive(double x1, double y1, double x2, double y2, int32_t width);
void DrawArcPrimitive(double cx, double cy, double r, double xa, double ya, double xb, double yb,
                      int32_t width);
void DrawCirclePrimitive(double x, double y, double r, int32_t width);
void DrawFlashPrimitive(double x, double y, int32_t size, bool square);
// "L" a line, "C" a circle of radius `x2`, "R" a rectangle; another kind
// only sets style, colour and width.
void DrawPrimitiveShape(const std::string& kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t width, int32_t style, int32_t colour);
// Kind 0 the tool's "@TO" symbol, 1 its "@PT" symbol, 2 none; without the
// symbol a circle (radius size / 2, for kind 1 size).
void DrawToolMark(int32_t kind, int32_t tool, int32_t size, int32_t x, int32_t y);

}  // namespace layps
