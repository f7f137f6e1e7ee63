// The strategy run: a stored sequence of pass commands with their
// parameters, read from the design's file object and run one after the
// other; the settings before the run come back afterwards.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/strategy_record.h"

namespace layrt {

namespace {

constexpr int32_t kMil = 2540;
constexpr int32_t kResultNormal = 0;
constexpr int32_t kResultBadVersion = 1;
constexpr int32_t kResultNotFound = 2;
constexpr int32_t kResultClosed = 10;

// A product beyond 32 bits saturates rather than wraps.
int32_t Saturated(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(rt::Round(v), double{INT32_MIN}, double{INT32_MAX}));
}

int32_t Mils(int32_t v) { return Saturated(v * static_cast<double>(kMil)); }

double WordsAsDouble(int32_t lo, int32_t hi) {
  double d = 0;
  const std::array<int32_t, 2> w{lo, hi};
  std::memcpy(&d, w.data(), sizeof d);
  return d;
}

// A delta of the ANY mode beyond 32 bits in thousandths is no limit: HUGE.
void SetDirections(int32_t mode, double deltaX, double deltaY) {
  constexpr int32_t kAny = 3, kHugeX = 4, kHugeY = 8;
  const auto fits = [](double d) { return std::abs(d * 1000) <= INT32_MAX; };
  if ((mode & 3) == kAny) {
    if (!fits(deltaX)) mode |= kHugeX;
    if (!fits(deltaY)) mode |= kHugeY;
  }
  engine::LRT_SetDirections(mode, Saturated(deltaX * 1000), Saturated(deltaY * 1000));
}

void RunRoute(const std::vector<int32_t>& w) {
  engine::LRT_SetWrongLayers(w[0]);
  engine::LRT_SetEnableForNet(w[1], w[2]);
  SetDirections(w[3], WordsAsDouble(w[4], w[5]), WordsAsDouble(w[6], w[7]));
  engine::LRT_SetTypeOfPad(w[8], w[9]);
  engine::LRT_SetViaNumber(w[10]);
  RunAutoroutePass();
}

void RunViaReduce(const std::vector<int32_t>& w) {
  engine::LRT_SetWrongLayers(w[0]);
  engine::LRT_SetEnableForNet(w[1], w[2]);
  engine::LRT_SetReduceStatus(w[3]);
  engine::LRT_SetTypeOfPad(w[4], w[5]);
  RunViaReducePass();
  engine::LRT_SetReduceStatus(2);
}

void RunFanout(const std::vector<int32_t>& w, int32_t version) {
  engine::LRT_SetWrongLayers(w[0]);
  RouterFanoutRecord& f = Settings().fanout;
  if (version == 1) {
    f = {76200, 762000, 127000, 127000, 11};
  } else {
    f = {Mils(w[2]), Mils(w[3]), Mils(w[4]), Mils(w[5]), w[6] == 0 ? 11 : 3};
    if (w[1] == 0) f.flags &= ~2;
    if (w[1] == 1) f.flags &= ~1;
  }
  engine::LRT_LoadFanParametersToRouter(&f.minDistance);
  engine::LRT_SetFanOutsEnableDisable(w[7], w[8]);
  RunFanoutPass();
}

void RunSetup(const std::vector<int32_t>& w) {
  LayerParameterRecord& r = Settings().record;
  for (size_t n = 2; n <= 29; ++n) {
    engine::LRT_SetMaskOneWORD(&r.power[n], &w[3], static_cast<int32_t>(n));
    engine::LRT_SetMaskOneWORD(&r.signal[n], &w[2], static_cast<int32_t>(n));
    engine::LRT_SetMaskTwoWORD(&r.direction[n], &w[0], &w[1], static_cast<int32_t>(n));
  }
  engine::LRT_SetLayerParameters(r.Words());
  // A clearance the engine refuses is named, as refused widths are: the run
  // goes on at the clearance it had.
  if (!engine::LRT_SetClearance(Mils(w[4]))) FetchRouterError();
  SendWidthsAndVias(Mils(w[5]), w[7], Mils(w[6]), w[8]);
}

}  // namespace

int32_t InterpretStrategy() {
  RunState& run = Run();
  const int32_t object = FindStrategyObject(run.StrategyName);
  if (object <= 0) {
    ShowRouterMessage(104, "");
    return kResultNotFound;
  }
  StrategyRecordReader reader = ObjectStrategyReader(object);
  int32_t result = kResultNormal;
  bool formatError = false;
  if (const int32_t r = reader.Start(); r == kStrategyBadFormat) {
    formatError = true;
  } else if (r == kStrategyUnknownVersion) {
    result = kResultBadVersion;
  } else {
    bool running = true;
    while (running) {
      StrategyCommand c;
      if (reader.Next(c) != kStrategyRead) {
        formatError = true;
        break;
      }
      if (run.StopRequested) break;
      run.PassRunning = 1;
      const std::vector<int32_t>& w = c.block;
      switch (c.code) {
        case kStrategyEnd: running = false; break;
        case kStrategyRoute: RunRoute(w); break;
        case kStrategyMiter:
          if (RunMiterPass() == 2) {
            result = kResultClosed;
            running = false;
          }
          break;
        case kStrategyCleanUp: RunCleanupPass(); break;
        case kStrategyViaReduce: RunViaReduce(w); break;
        case kStrategyTest: RunTestPass(); break;
        case kStrategyFanout: RunFanout(w, reader.Version()); break;
        case kStrategyOptimize:
          engine::LRT_SetWrongLayers(w[0]);
          engine::LRT_OptimizeParameters(w[1], w[2], w[3]);
          RunOptimizePass();
          break;
        case kStrategySetup:
          // A clearance or width of no whole mil (a hand-made file) would
          // route copper touching other nets or without width: unreadable.
          if (w[4] <= 0 || w[5] <= 0 || w[6] <= 0) {
            formatError = true;
            running = false;
            break;
          }
          RunSetup(w);
          break;
        default: break;
      }
    }
  }
  if (formatError) ShowRouterMessage(106, "");
  if (result == kResultBadVersion) ShowRouterMessage(105, "");
  rt::Default<RTMAIN>().ViewPicture.SetMousePointer(kDefaultPointer);
  run.PassRunning = 0;
  return result;
}

void RunSelectedStrategy() {
  RunState& run = Run();
  RouterSettings& s = Settings();
  run.StopRequested = false;
  run.StrategyRunDone = false;
  s.direction = s.record.direction;
  s.power = s.record.power;
  s.signal = s.record.signal;
  engine::LRT_InitAllNetsToBuffer();
  const int32_t r = InterpretStrategy();
  // Stopped by the host's close: the window goes without a word.
  if (r == kResultNormal && !rt::Default<RTMAIN>().HostCloseAfterRun)
    ShowRouterMessage(run.StopRequested ? 300 : 301, "");
  rt::Default<RTMAIN>().ViewPicture.SetMousePointer(kDefaultPointer);
  s.record.direction = s.direction;
  s.record.power = s.power;
  s.record.signal = s.signal;
  engine::LRT_SetClearance(s.clearance);
  // The layers by class first, then each net's own settings from its row:
  // the layers kept from a net in the nets dialog outlive the run.
  engine::LRT_SetLayerParameters(s.record.Words());
  engine::LRT_SaveAllNetsFromBuffer();
  engine::LRT_SetWrongLayers(s.wrongPercentage);
  run.StrategyToRun = false;
  run.StopRequested = false;
  // The scheme last accepted comes back whole (vias, SMD only, the axes): a
  // strategy's ROUTE leaves its own in the engine, and the next pass would
  // lay vias the scheme forbids while the dialog shows them forbidden.
  engine::LRT_SetAxis(s.oneAxis, s.twoAxis, s.withVias, s.smdOnly);
  run.StrategyRunDone = true;
}

}  // namespace layrt
