// The layout editor up on a design with a square outline (0, 0)..(5,000,000,
// 5,000,000), the board size dialog shown over it, and the outline as the
// design holds it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/dialog_routines.h"
#include "layout/dialogs/layboard.h"
#include "platform/kernel.h"
#include "tests/layout/window/tools_fixture.h"

namespace layedtest {

class BoardDialogTest : public EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    Start(JobDir());
    before_ = Outline();
  }

  // Shows the dialog in `mode` (0 rectangle, 1 corners) and runs `act` on it
  // while it is shown; a dialog left open is cancelled.
  void Show(int32_t mode, const std::function<void(layed::LAYBOARD&)>& act) {
    layed::BoardDialogMode() = mode;
    layed::LAYBOARD form;
    U().OnShown("LAYBOARD", [&](rt::Form&) {
      act(form);
      stayedOpen_ = form.Visible();
      if (stayedOpen_) U().Click(form.F_Cancel);
    });
    frame::ShowModalDialog(form);
  }
  // Types `text` into the field and presses Enter.
  static void Enter(rt::Control& field, const std::string& text) {
    U().SetText(field, text);
    U().Type(field, "{ENTER}");
  }
  static void Millimetres(layed::LAYBOARD& f) { U().Click(f.F_Mcunit(1)); }

  // The design's outline records; also for tests of other fixtures.
 public:
  static std::vector<TraceVertexRecord> Outline() {
    std::vector<TraceVertexRecord> records;
    TraceRecord trace;
    if (T_ReadTrace(-1, trace) == 0) return records;
    for (int32_t i = 1; i <= trace.recordCount; ++i) {
      TraceVertexRecord r;
      T_ReadRecord(-1, i, r);
      records.push_back(r);
    }
    return records;
  }
  static bool SameOutline(const std::vector<TraceVertexRecord>& a, const std::vector<TraceVertexRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].flags != b[i].flags || a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
          a[i].gap != b[i].gap)
        return false;
    return true;
  }
  // The box of the outline's vertex records.
  static std::array<int32_t, 4> OutlineBox() {
    std::array<int32_t, 4> box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TraceVertexRecord& r : Outline()) {
      if (r.IsArc()) continue;
      box[0] = std::min(box[0], r.x);
      box[1] = std::min(box[1], r.y);
      box[2] = std::max(box[2], r.x);
      box[3] = std::max(box[3], r.y);
    }
    return box;
  }

 protected:
  std::vector<TraceVertexRecord> before_;
  bool stayedOpen_ = false;
};

}  // namespace layedtest
