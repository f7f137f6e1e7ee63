// The board as the engine holds it, drawn on the drawing context the front
// end opened: outline, pads, routed and fanout paths, vias, pin-group boxes
// and ratsnest; and the path drawing that keeps the view current while
// routing.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

void RedrawBoard(Engine& e);
void DrawBoardOutline(const Engine& e);
// The pin's pad items on every visible layer at its location.
void DrawPinPads(Engine& e, int32_t pin);
void DrawPinPaths(Engine& e, int32_t pin);
void ErasePinPath(const Engine& e, int32_t pin);
void EraseFanoutPath(const Engine& e, int32_t pin);
void RedrawPathsAtPin(Engine& e, int32_t pin);
void DrawPathOtherLayers(const Engine& e, int32_t firstVertex);
void DrawPathUpperLayer(const Engine& e, int32_t firstVertex);
void DrawPathVias(const Engine& e, int32_t firstVertex);
void DrawAllVias(const Engine& e);
void DrawPinGroupBoxes(const Engine& e);
// After a connection changed: its ratsnest line follows when every line is
// shown or the connection's net is the selected one.
bool RatsnestShown(const Engine& e, int32_t pin);
void DrawRatsnestLine(const Engine& e, int32_t pin);
void ErasePinRatsnestLine(const Engine& e, int32_t pin);
void DrawNetRatsnest(const Engine& e, int32_t net);
void EraseNetRatsnest(const Engine& e, int32_t net);
void DrawAllRatsnest(const Engine& e);

}  // namespace lrt
