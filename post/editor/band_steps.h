// Steps every rubber band and highlight of the item editor shares: the end
// button's take, the snapped point, the one feedback metafile recorded and
// shown, the square marker and the readout's lengths and angles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layps {

// The view's draw-mode bits and its database units per pixel.
int32_t BaseDrawMode();
int32_t PixelSize();
bool ToolDown(int32_t k);
bool OptionDown(int32_t k);
void SetOption(int32_t k, bool down);
void SetMessageLine(const std::string& text);
void BeginViewDrawing();
void EndViewDrawing();
void RecaptureViewCopy();
// The end button down: the end request set and the button released; true
// then.
bool TakeBandEndButton();
// The point snapped unless shift bit 0; false (the drawing ended) when it
// snapped where the last one did.
bool SnapBandPoint(int16_t shift, int32_t& x, int32_t& y);
// The angle snapped the same way.
bool SnapBandAngle(int16_t shift, double& angle);
// The shown feedback erased by playing it once more (when a drawing is
// open) and dropped.
void RemoveFeedback();
// `draw` recorded as the new feedback in the reversible mode (`drawMode`
// OR'd to the view's bits) and shown.
void RecordFeedback(const std::function<void()>& draw, int32_t drawMode = 36);
// The 8-pixel square centred on (x, y).
void DrawSquareMarker(int32_t x, int32_t y);
// A length as the display unit shows it, with or without its symbol; an
// angle with one or two decimals and the degree sign.
std::string BandLength(double value, bool withSymbol);
std::string BandAngle(double degrees);
// Nearest integer, halves to even.
int32_t RoundHalfEven(double v);

}  // namespace layps
