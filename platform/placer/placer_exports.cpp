// The engine's calls over its one run, kept in the order of a run: each call
// out of that order fails with PLC_OUT_OF_ORDER and changes nothing.
#include <memory>
#include <string>

#include "platform/placer.h"
#include "platform/placer/placement_run.h"
#include "platform/placer_test.h"

namespace plc {
namespace {

enum class Stage { Idle, ParametersSet, Open, LockedPlaced, FirstPlaced, Finished };

struct Engine {
  Stage stage = Stage::Idle;
  PlacementParameterRecord parameters{};
  std::unique_ptr<PlacementRun> run;
  int32_t errorFunction = 0;
  int32_t errorCode = PLC_OK;
  std::string calls;
};

Engine& E() {
  static Engine engine;
  return engine;
}

void Note(const char* call) {
  if (!E().calls.empty()) E().calls += ",";
  E().calls += call;
}

int32_t Fail(int32_t function, int32_t code) {
  E().errorFunction = function;
  E().errorCode = code;
  return 0;
}

bool InRange(int32_t v, int32_t low) { return v >= low && v <= 2540000; }

}  // namespace
}  // namespace plc

using plc::E;
using plc::Stage;

extern "C" {

int32_t PLCDLL_SetParameters(const PlacementParameterRecord& record) {
  plc::Note("SetParameters");
  E().run.reset();
  E().stage = Stage::Idle;
  E().errorFunction = 0;
  E().errorCode = PLC_OK;
  if (!plc::InRange(record.clearanceX, 0) || !plc::InRange(record.clearanceY, 0) ||
      !plc::InRange(record.boardEdgeClearance, 0) || !plc::InRange(record.alignment, 1))
    return plc::Fail(PLC_FN_SET_PARAMETERS, PLC_BAD_PARAMETERS);
  E().parameters = record;
  E().stage = Stage::ParametersSet;
  return 1;
}

int32_t PLCDLL_DBaseOpen() {
  plc::Note("DBaseOpen");
  if (E().stage != Stage::ParametersSet) return plc::Fail(PLC_FN_DBASE_OPEN, PLC_OUT_OF_ORDER);
  auto run = std::make_unique<plc::PlacementRun>();
  const int32_t code = run->Open(E().parameters);
  if (code != PLC_OK) return plc::Fail(PLC_FN_DBASE_OPEN, code);
  E().run = std::move(run);
  E().stage = Stage::Open;
  return 1;
}

int32_t PLCDLL_PlaceLocked() {
  plc::Note("PlaceLocked");
  if (E().stage != Stage::Open) return plc::Fail(PLC_FN_PLACE_LOCKED, PLC_OUT_OF_ORDER);
  E().run->TakeLocked();
  E().stage = Stage::LockedPlaced;
  return 1;
}

int32_t PLCDLL_PlaceFirstComponent() {
  plc::Note("PlaceFirstComponent");
  if (E().stage != Stage::LockedPlaced) return plc::Fail(PLC_FN_PLACE_FIRST, PLC_OUT_OF_ORDER);
  if (E().run->Empty()) return plc::Fail(PLC_FN_PLACE_FIRST, PLC_NO_COMPONENT);
  // Those that find no room are passed over: the first that finds room
  // begins the run.
  int32_t code = PLC_OK;
  while (!E().run->PlaceNext(code))
    if (code != PLC_CANNOT_COMPLETE || E().run->Done()) return plc::Fail(PLC_FN_PLACE_FIRST, code);
  E().stage = Stage::FirstPlaced;
  return 1;
}

int32_t PLCDLL_PlaceNextComponent() {
  plc::Note("PlaceNextComponent");
  if (E().stage != Stage::FirstPlaced) return plc::Fail(PLC_FN_PLACE_NEXT, PLC_OUT_OF_ORDER);
  int32_t code = PLC_OK;
  while (!E().run->Done())
    if (!E().run->PlaceNext(code) && code != PLC_CANNOT_COMPLETE) return plc::Fail(PLC_FN_PLACE_NEXT, code);
  E().stage = Stage::Finished;
  // Every one that found room is placed; the run still says it could not
  // be completed when any found none.
  if (E().run->PassedOver() != 0) return plc::Fail(PLC_FN_PLACE_NEXT, PLC_CANNOT_COMPLETE);
  E().errorCode = PLC_FINISHED;
  return 1;
}

int32_t PLCDLL_GetErrorCode() {
  plc::Note("GetErrorCode");
  return E().errorCode;
}

int32_t PLCDLL_GetErrorFunction() {
  plc::Note("GetErrorFunction");
  return E().errorFunction;
}

int32_t PLCDLL_DBaseClose() {
  plc::Note("DBaseClose");
  E().run.reset();
  E().stage = Stage::Idle;
  return 1;
}

const char* PLC_CallsForTests() { return E().calls.c_str(); }

void PLC_ResetForTests() { E() = plc::Engine{}; }

}  // extern "C"
