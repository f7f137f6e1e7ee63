// The exports of the commands on one connection or one component at a board
// point; the front end does not look at their results.
#include <cstdint>

#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/passes/single_objects.h"

using namespace lrt;

namespace {

// Marks the router's state for the span of a command at a board point.
class SingleCommand {
 public:
  explicit SingleCommand(Engine& e) : r_(e.router) { r_.singleCommand = true; }
  ~SingleCommand() { r_.singleCommand = false; }
  SingleCommand(const SingleCommand&) = delete;
  SingleCommand& operator=(const SingleCommand&) = delete;

 private:
  RouterState& r_;
};

template <class F>
int32_t PointCommand(const char* name, int32_t x, int32_t y, F f) {
  return Guard(name, [&] {
    const SingleCommand command(Ctx());
    f(Ctx(), x, y);
    return 0;
  });
}

}  // namespace

int32_t LRT_RoutOneTrace(int32_t x, int32_t y) {
  return PointCommand("LRT_RoutOneTrace", x, y, RouteTraceAt);
}

int32_t LRT_DelRoutOneTrace(int32_t x, int32_t y) {
  return PointCommand("LRT_DelRoutOneTrace", x, y, RerouteTraceAt);
}

int32_t LRT_DeleteOneTrace(int32_t x, int32_t y) {
  return PointCommand("LRT_DeleteOneTrace", x, y, DeleteTraceAt);
}

int32_t LRT_RoutOneComponent(int32_t x, int32_t y) {
  return PointCommand("LRT_RoutOneComponent", x, y, RouteComponentAt);
}

int32_t LRT_DeleteOneComponent(int32_t x, int32_t y) {
  return PointCommand("LRT_DeleteOneComponent", x, y, DeleteComponentAt);
}

int32_t LRT_RipUpOneComponent(int32_t x, int32_t y) {
  return PointCommand("LRT_RipUpOneComponent", x, y, RipUpComponentAt);
}

int32_t LRT_InitForComponentRouting(int32_t x, int32_t y) {
  return Guard("LRT_InitForComponentRouting", [&] { return InitComponentRouting(Ctx(), x, y); });
}

int32_t LRT_RouteOneConnectFromComponent(int32_t* routed, int32_t* done) {
  return Guard("LRT_RouteOneConnectFromComponent", [&] {
    const SingleCommand command(Ctx());
    int32_t r = 0, d = 1;
    bool written = false;
    if (!RouteNextOfComponent(Ctx(), r, written, d)) return 0;
    if (routed && written) *routed = r;
    if (done) *done = d;
    return 1;
  });
}
