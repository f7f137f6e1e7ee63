// The strategy run: a stored sequence of pass commands with their
// parameters, read from the design's file object and run one after the
// other; the settings before the run come back afterwards.
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/frontend/rtshr.h"

namespace layrt {

namespace {

constexpr int32_t kMil = 2540;
constexpr int32_t kResultNormal = 0;
constexpr int32_t kResultBadVersion = 1;
constexpr int32_t kResultNotFound = 2;
constexpr int32_t kResultClosed = 10;

enum Command : int32_t {
  kEnd = 0,
  kRoute = 1,
  kMiter = 2,
  kCleanUp = 3,
  kViaReduce = 4,
  kTest = 5,
  kFanout = 6,
  kOptimize = 7,
  kSetup = 8,
};

// The strategy object read as whole blocks of little-endian words.
class StrategyReader {
 public:
  explicit StrategyReader(int32_t object) : object_(object) {}
  // False on a short read.
  template <size_t N>
  bool Read(std::array<int32_t, N>& words) {
    const int32_t n = static_cast<int32_t>(N * 4);
    return F_Read(object_, words.data(), n) == n;
  }

 private:
  int32_t object_;
};

int32_t Mils(int32_t v) { return static_cast<int32_t>(rt::Round(v * static_cast<double>(kMil))); }

double WordsAsDouble(int32_t lo, int32_t hi) {
  double d = 0;
  const std::array<int32_t, 2> w{lo, hi};
  std::memcpy(&d, w.data(), sizeof d);
  return d;
}

void RunRoute(const std::array<int32_t, 11>& w) {
  engine::LRT_SetWrongLayers(w[0]);
  engine::LRT_SetEnableForNet(w[1], w[2]);
  engine::LRT_SetDirections(w[3], static_cast<int32_t>(rt::Round(WordsAsDouble(w[4], w[5]) * 1000)),
                            static_cast<int32_t>(rt::Round(WordsAsDouble(w[6], w[7]) * 1000)));
  engine::LRT_SetTypeOfPad(w[8], w[9]);
  engine::LRT_SetViaNumber(w[10]);
  RunAutoroutePass();
}

void RunViaReduce(const std::array<int32_t, 6>& w) {
  engine::LRT_SetWrongLayers(w[0]);
  engine::LRT_SetEnableForNet(w[1], w[2]);
  engine::LRT_SetReduceStatus(w[3]);
  engine::LRT_SetTypeOfPad(w[4], w[5]);
  RunViaReducePass();
  engine::LRT_SetReduceStatus(2);
}

void RunFanout(const std::array<int32_t, 9>& w, int32_t version) {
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

void RunSetup(const std::array<int32_t, 9>& w) {
  LayerParameterRecord& r = Settings().record;
  for (size_t n = 2; n <= 29; ++n) {
    engine::LRT_SetMaskOneWORD(&r.power[n], &w[3], static_cast<int32_t>(n));
    engine::LRT_SetMaskOneWORD(&r.signal[n], &w[2], static_cast<int32_t>(n));
    engine::LRT_SetMaskTwoWORD(&r.direction[n], &w[0], &w[1], static_cast<int32_t>(n));
  }
  engine::LRT_SetLayerParameters(r.Words());
  engine::LRT_SetClearance(Mils(w[4]));
  engine::LRT_SetWidViaParameters(Mils(w[5]), w[7], Mils(w[6]), w[8]);
}

}  // namespace

int32_t InterpretStrategy() {
  RunState& run = Run();
  const std::string name = "LROUTER_BATCH_" + run.StrategyName;
  const int32_t object = OM_FindName(DB_FileMap(), name.c_str());
  if (object == 0) {
    ShowRouterMessage(104, "");
    return kResultNotFound;
  }
  F_Seek(object, 0, 0);
  StrategyReader reader(object);
  int32_t result = kResultNormal;
  bool formatError = false;
  std::array<int32_t, 1> version{};
  if (!reader.Read(version)) {
    formatError = true;
  } else if (version[0] < 1 || version[0] > 2) {
    result = kResultBadVersion;
  } else {
    bool running = true;
    while (running) {
      std::array<int32_t, 1> command{};
      if (!reader.Read(command)) {
        formatError = true;
        break;
      }
      if (run.StopRequested) break;
      run.PassRunning = 1;
      switch (command[0]) {
        case kEnd: running = false; break;
        case kRoute: {
          std::array<int32_t, 11> w{};
          if (!(formatError = !reader.Read(w))) RunRoute(w);
          break;
        }
        case kMiter:
          if (RunMiterPass() == 2) {
            result = kResultClosed;
            running = false;
          }
          break;
        case kCleanUp: RunCleanupPass(); break;
        case kViaReduce: {
          std::array<int32_t, 6> w{};
          if (!(formatError = !reader.Read(w))) RunViaReduce(w);
          break;
        }
        case kTest: RunTestPass(); break;
        case kFanout: {
          std::array<int32_t, 9> w{};
          if (!(formatError = !reader.Read(w))) RunFanout(w, version[0]);
          break;
        }
        case kOptimize: {
          std::array<int32_t, 4> w{};
          if (!(formatError = !reader.Read(w))) {
            engine::LRT_SetWrongLayers(w[0]);
            engine::LRT_OptimizeParameters(w[1], w[2], w[3]);
            RunOptimizePass();
          }
          break;
        }
        case kSetup: {
          std::array<int32_t, 9> w{};
          if (!(formatError = !reader.Read(w))) RunSetup(w);
          break;
        }
        default: break;  // an unknown command has no block
      }
      if (formatError) running = false;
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
  if (r == kResultNormal) ShowRouterMessage(run.StopRequested ? 300 : 301, "");
  rt::Default<RTMAIN>().ViewPicture.SetMousePointer(kDefaultPointer);
  s.record.direction = s.direction;
  s.record.power = s.power;
  s.record.signal = s.signal;
  engine::LRT_SetClearance(s.clearance);
  engine::LRT_SaveAllNetsFromBuffer();
  engine::LRT_SetLayerParameters(s.record.Words());
  engine::LRT_SetWrongLayers(s.wrongPercentage);
  run.StrategyToRun = false;
  run.StopRequested = false;
  engine::LRT_SetTypeOfPad(1, 1);
  engine::LRT_SetViaNumber(3);
  run.StrategyRunDone = true;
}

}  // namespace layrt
