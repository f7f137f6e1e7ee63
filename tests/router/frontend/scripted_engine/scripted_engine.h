// A stand-in for the routing engine whose answers a test scripts, so that
// the run control's side of loads, passes and saves can be shown step by
// step: which load step fails, how many connections a pass walks and which
// of them route, how many clean-up cycles run, whether the save or the
// mitering fails. It logs every export called and whether a pass still holds
// its work buffers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scripted_engine {

struct Script {
  // The load step that fails (1 components, 2 nets, 3 boxes, 4 preload,
  // 5 sort), 0 for none.
  int32_t failingLoadStep = 0;
  // The error the engine reports after a failure.
  int32_t location = 0, reason = 0;
  // The connections of the routing order, in order: 1 routes, 0 does not.
  std::vector<int32_t> connections{1, 1, 1, 1};
  // Clean-up cycles that find a loop to remove (each asks for another).
  int32_t loopCycles = 0;
  bool saveFails = false;
  int32_t miterResult = 1;  // 0 failure, 1 nothing cut, 2 corners cut
  // The list of unrouted connections, or its failure.
  std::string unroutedList;
  bool unroutedListFails = false;

  // What happened.
  std::vector<std::string> calls;                  // export names, in order
  std::vector<std::array<int32_t, 3>> directions;  // the arguments of each LRT_SetDirections
  bool buffersHeld = false;                        // a pass took its work buffers and has not freed them
  int32_t cursor = 0;                              // the next connection of the pass
  // Run at every call of an export, with its name, before it answers.
  std::function<void(const std::string&)> onCall;
};

}  // namespace scripted_engine

// The one script of the library.
extern "C" scripted_engine::Script* ScriptedEngine();
