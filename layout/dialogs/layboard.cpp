#include "layout/dialogs/layboard.h"

#include <algorithm>
#include <cmath>

#include "frame/error_table.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kMaxBoardSide = 440000000;

struct Box {
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};

template <class Corners>
Box CornerBox(const Corners& corners) {
  Box b{corners[0].first, corners[0].first, corners[0].second, corners[0].second};
  for (const auto& [x, y] : corners) {
    b.minX = std::min(b.minX, x);
    b.maxX = std::max(b.maxX, x);
    b.minY = std::min(b.minY, y);
    b.maxY = std::max(b.maxY, y);
  }
  return b;
}

// The nearest multiple of 1000, a half away from zero.
int32_t RoundToThousand(int32_t v) {
  return static_cast<int32_t>(std::round(static_cast<double>(v) / 1000.0)) * 1000;
}

}  // namespace

int32_t& BoardDialogMode() {
  static int32_t mode = 0;
  return mode;
}

LAYBOARD::LAYBOARD() : rt::Form("LAYBOARD") {
  SetCaption("Qarto32 - Board Size");
  SetTag("99612");
  SetBorderStyle(3);
  Move(0, 0, 6000, 4500);
  F_DefFrmtExchg.SetVisible(false);
  Load.connect([this] { Form_Load(); });
  F_DefFrmtExchg.Change.connect([this] { F_DefFrmtExchg_Change(); });
}

void LAYBOARD::Form_Load() {
  unit_ = frame::Startup().displayUnit == 0 ? 0 : 1;
  width_ = 0;
  height_ = 0;
  outlineWidth_ = frame::Tables().lineWidthList[0];
  outlineGap_ = frame::Tables().defaultGaps[0];
  exchanging_ = false;
  corners_.assign(BoardDialogMode() == 0 ? 5 : 2, Corner{0, 0});
}

void LAYBOARD::F_DefFrmtExchg_Change() {
  const std::string text = F_DefFrmtExchg.Text();
  if (rt::Trim(text).empty()) return;
  exchanging_ = true;
  frame::SplitCommaList(text);
  // Fields the text does not have count as empty.
  auto field = [](int32_t i) { return i <= frame::Split().Count() ? frame::SplitTexts(i) : std::string(); };
  unit_ = rt::Left(rt::Trim(field(3)), 1) == "M" ? 1 : 0;
  const double factor = unit_ == 1 ? 1.0 : 1.0 / 25.4;
  auto read = [&](const std::string& value, int32_t& into) {
    const double v = rt::Round(frame::ValLocale(value) / factor * frame::Defaults().unitsPerMm);
    if (v > 0 && v <= kMaxBoardSide) into = static_cast<int32_t>(v);
  };
  read(field(1), width_);
  read(field(2), height_);
  if (width_ != 0 && height_ != 0)
    SetRectangleCorners(width_, height_);
  else
    rt::Beep();
  WriteBoardOutline();
  F_DefFrmtExchg.SetText("");
  exchanging_ = false;
}

void LAYBOARD::SetRectangleCorners(int32_t width, int32_t height) {
  const int32_t hw = static_cast<int32_t>(rt::Round(width / 2.0));
  const int32_t hh = static_cast<int32_t>(rt::Round(height / 2.0));
  corners_ = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  RecentreCorners();
}

void LAYBOARD::RecentreCorners() {
  Box b = CornerBox(corners_);
  const int32_t cx = static_cast<int32_t>(rt::Round((b.maxX - b.minX) / 2.0 + b.minX));
  const int32_t cy = static_cast<int32_t>(rt::Round((b.maxY - b.minY) / 2.0 + b.minY));
  for (auto& [x, y] : corners_) {
    x -= cx;
    y -= cy;
  }
  b = CornerBox(corners_);
  const int32_t dx = b.minX - RoundToThousand(b.minX);
  const int32_t dy = b.minY - RoundToThousand(b.minY);
  for (auto& [x, y] : corners_) {
    x -= dx;
    y -= dy;
  }
}

void LAYBOARD::WriteBoardOutline() {
  const Box b = CornerBox(corners_);
  if (corners_.size() < 4 || b.maxX == b.minX || b.maxY == b.minY) {
    frame::ReportError(7, "");
    return;
  }
  TraceRecord old;
  if (T_ReadTrace(-1, old) != 0) {
    for (int32_t i = 1; i <= old.recordCount; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(-1, i, r) != 0 && r.Kind() == KRN_REC_BEND) OM_Delete(DB_BendPointMap(), r.ref);
    }
    OM_Delete(DB_TraceMap(), -1);
  }
  auto failed = [] { frame::ReportError(11, ""); };
  if (T_CreateTrace(-1, 2, 0) == 0) return failed();
  int32_t first = 0;
  for (size_t i = 0; i < corners_.size(); ++i) {
    int32_t bendPoint = first;  // the closing record
    if (i + 1 < corners_.size()) {
      bendPoint = T_CreateBendPoint(GetFreeID(1), 1, corners_[i].first, corners_[i].second);
      if (bendPoint == 0) return failed();
      if (first == 0) first = bendPoint;
    }
    const int32_t record = T_InsertRecord(-1, -1, 5, bendPoint, 0, outlineWidth_);
    if (record == 0) return failed();
    T_ChangeRecordGap(-1, record, outlineGap_);
  }
  Hide();
}

}  // namespace layed
