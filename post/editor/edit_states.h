// The item editor's edit states keyed by number, and the road a click or a
// mouse move in the view takes: an idle click goes to the tool dispatcher of
// the current environment, a tool enters a state, every move draws the
// state's rubber band and the next click commits, moves on or cancels.
#pragma once

#include <cstdint>
#include <functional>

namespace layps {

// One state: its preparation (inside an open view drawing), its rubber band
// on a move and its click. A click returns true when the state ends through
// the common exit, false when it stays (or moved on to another state).
struct EditStateEntry {
  std::function<void()> enter;
  std::function<void(int16_t& shift, int32_t& x, int32_t& y)> band;
  std::function<bool(int32_t& x, int32_t& y)> click;
};
// The entry of `state`; an unknown state has an empty one.
const EditStateEntry& EditStateOf(int32_t state);

// An idle click at (x, y), database units.
void DispatchIdleClick(int32_t& x, int32_t& y);
// Makes `state` the current state and prepares it.
void EnterEditState(int32_t state);
// The click of the running state at (x, y); also run by a move that found
// the end, close-area or remove-vertex request set.
void AdvanceEditState(int32_t& x, int32_t& y);
// The rubber band of the running state at (x, y); shift bit 0: no snapping.
void TrackRubberBand(int16_t shift, int32_t& x, int32_t& y);
// The end of every state: back to idle, requests cleared, message line
// empty, ribbon and menus enabled, the first cursor, a new view copy.
void FinishEditState();

}  // namespace layps
