// The drill template: the film on which every drilled hole of the panel is
// marked by its tool and patch symbols, beside a legend of the tools. Its
// geometry, the symbols, the board outlines of every copy, the hole marks
// and the legend's layout are computed here once, for the template view,
// its printout and its Gerber file alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layps {

// The template as the window computed it on entering a template environment
// (lengths in database units, flags 0 or -1).
struct TemplateViewSettings {
  int32_t width = 0, height = 0;
  int32_t left = 0, bottom = 0;
  int32_t legendLeft = 0, legendTop = 0, legendRight = 0, legendBottom = 0;
  int32_t symbolWidth = 0, symbolHeight = 0;  // the largest tool or patch symbol
  int32_t legendShown = 0, holesShown = 0, panelFrameShown = 0, fullBoardOutline = 0, targetsShown = 0;
};
TemplateViewSettings& TemplateView();

// The room the CAM extras take around a frame, on each side.
struct FilmMargins {
  int32_t left = 0, bottom = 0, right = 0, top = 0;
};
// Around the panel of all step copies, where the films place the CAM
// extras: a coupon placed by the frame's size lies elsewhere about one
// small board than about the panel.
FilmMargins TemplateFilmMargins();

// Fields width .. legendTop from the step-and-repeat settings, the board
// frame and the film margins (offsets converted to units first).
void ComputeTemplateGeometry();

// Mode 0 makes sure every tool and patch symbol of the drill database
// exists (from the design, else the tool library "@TOOLS.PACKAGE" in the
// library folder, else a circle) and measures them, the ones it made for an
// earlier tool table made again; mode 1 deletes them.
void PrepareToolSymbols(int32_t mode);
// Kind 1 the patch symbol `number`@PT of radius `size`, kind 0 the tool
// symbol `number`@TO of radius size / 2; mode 1 deletes it.
void MakeToolSymbol(int32_t mode, int32_t kind, int32_t number, int32_t size, int32_t& symbolId);
// Raises the largest symbol width and height to the symbol's.
void MeasureToolSymbol(int32_t symbolId);

// What copy (column i, row j) of the board adds to a board point to place
// it on the template, for every copy: columns outer, rows inner, from 1.
struct TemplateCopyShift {
  int32_t dx = 0, dy = 0;
};
std::vector<TemplateCopyShift> TemplateCopyShifts();

inline constexpr int32_t kTemplateOutlineSymbol = -86;
// Symbol -86 made anew with the board outline of every copy at its template
// place: whole, or corner marks of a third of each straight segment (at
// most 254,000); arcs always whole. Error 1 when an item cannot be added.
void BuildTemplateOutlineSymbol(int32_t& error);
// Symbol -86 and every tool and patch symbol deleted (the window unloads).
void DeleteTemplateSymbols();

// What a printout or a Gerber file of the template covers: with the holes
// the template, widened to the notes symbol's items and to the legend when
// shown; without them the legend alone.
struct TemplateExtent {
  int32_t left = 0, bottom = 0, right = 0, top = 0;
};
TemplateExtent TemplateFilmExtent(int32_t notesSymbol);

// The template point of an alignment target of each set corner bit.
struct TemplateTarget {
  int32_t x = 0, y = 0;
};
std::vector<TemplateTarget> TemplateTargets();

// One hole of the template: grouped by patch, then tool; the holes drawn
// once (CAM extras) before the copies of the board's holes.
struct TemplateMark {
  int32_t patch = 0, tool = 0, diameter = 0;
  int32_t x = 0, y = 0;
  bool once = false;
};
std::vector<TemplateMark> TemplateHoleMarks();

// The legend as texts, lines, symbols and its frame; laying it out sets the
// legend's right and bottom edges.
struct LegendPiece {
  enum Kind { kText, kLine, kSymbol, kFrame } kind = kText;
  int32_t x = 0, y = 0, x2 = 0, y2 = 0;  // a symbol's centre; a frame's corners
  std::string text;
  int32_t symbolKind = 0, number = 0, size = 0;  // symbols: 0 tool, 1 patch
};
struct LegendTextStyle {
  int32_t sizeA = 0, sizeB = 0, strokeWidth = 0;
};
// The current text size of the window's settings panel.
LegendTextStyle CurrentLegendTextStyle();
std::vector<LegendPiece> LayOutDrillLegend();

}  // namespace layps
