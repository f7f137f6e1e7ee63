#include "frame/help.h"

namespace frame {

namespace {
// Block sizes of the depth-first numbering: 12 = 1 + 11 subtools,
// 133 = 1 + 11 x 12, 13,301 = 1 + 100 x 133.
constexpr int32_t kMenuBlock = 13301;
constexpr int32_t kSubmenuBlock = 133;
constexpr int32_t kToolBlock = 12;
}  // namespace

int32_t HelpContextId(int32_t M, int32_t S, int32_t T, int32_t ST) {
  if (M <= 0) return 0;
  // The deepest level given decides; every level above it must be given too.
  if (ST != 0 && (S == 0 || T == 0)) return 0;
  if (T != 0 && S == 0) return 0;
  int32_t id = (M - 1) * kMenuBlock;
  if (S == 0) return id + 1;
  id += (S - 1) * kSubmenuBlock;
  if (T == 0) return id + 2;
  id += (T - 1) * kToolBlock + 3;
  return ST == 0 ? id : id + ST;
}

std::string HelpLimitsText(int32_t M, int32_t S, int32_t T, int32_t ST) {
  std::string text;
  if (M > 11) text = "Menu No: exceeds 11";
  if (S > 100) text += " SubMenu No. exceeds 100";
  if (T > 11) text += " Tool No: exceeds 11";
  if (ST > 11) text += " SubTool No: exceeds 11";
  return text;
}

}  // namespace frame
