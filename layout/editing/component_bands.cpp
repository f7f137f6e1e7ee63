// The rubber bands of the Components mode: the component, its name text or
// the first member of an array follows the cursor. The component and text
// are changed in the design at once; the end button puts back the record of
// the command's start where the command keeps the object.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/error_table.h"
#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/component_ops.h"
#include "layout/data/editor_links.h"
#include "layout/data/nets.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/editing/band_steps.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// Bit of the bands' flags: when set, sizing a text by pointing takes the pointer without
// SnapToGrid.
constexpr int32_t kNoSnap = 1;
constexpr int32_t kBandMode = 0x24;
constexpr int32_t kTextBandMode = 0xA4;
// Upper limit of x and y that DragComponentArray keeps the array's far edges within.
constexpr int64_t kWorld = 220000000;
// The mark by which the traces and nets touched by the moved component are listed and drawn.
constexpr int32_t kMoved = 256;

// The component's option buttons, and the name text's.
enum ComponentOption {
  kTurn = 0,
  kTurnByPointing = 1,
  kChangeSide = 2,
  kPatternGrid = 5,
  kRatsnest = 6,
  kTraces = 7,
  kWithTexts = 8
};
// These indices overlap those of ComponentOption: button 2 changes the side of a component but
// sizes a text, so each band reads only its own set.
enum TextOption {
  kTextTurn = 0,
  kTextTurnByPointing = 1,
  kSizeByPointing = 2,
  kDefaultSize = 3,
  kToolbarLineSize = 4
};

// The end button: EndRequest set (the dispatcher cleared it before the band)
// and the button released.
bool TakeEnd() {
  TakeEndButtonPress();
  return Command().EndRequest != 0;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

std::string SideText(const LayoutComponentRecord& r) {
  std::string text = (r.status & KRN_COMP_SOLDER_SIDE) != 0 ? frame::GetMessageText("[Sold.Side] ", "1419")
                                                            : frame::GetMessageText(" [Comp.Side] ", "1418");
  if (OptionDown(kPatternGrid))
    text += frame::GetMessageText(" Component is relocated by placement pattern : ", "99463") +
            rt::Str(ComponentCommand().PlacementPattern);
  return text;
}

}  // namespace

// The first option found down decides what this band changes in the current record; without one
// the component follows the cursor. The record is then written to the design and drawn from there.
// A refused snap returns before the record is touched, so the previous band stays.
void DragComponent(int32_t flags, int32_t x, int32_t y) {
  const int32_t id = Current().CurrentComponent;
  ComponentState& s = Components();
  LayoutComponentRecord& r = s.currentComponent;
  if (TakeEnd()) {
    // Only a move has an earlier placement to go back to. In the placing states the band just
    // returns with EndRequest set.
    if (Command().CommandState == kMoveComponentState) {
      r = s.savedComponent;
      SetComponentPlacement(id, r);
    }
    return;
  }
  std::array<int32_t, 2> pointer{};  // the far end of the pointer line
  bool move = true;
  if (OptionDown(kTurn)) {
    // Rotation counts 1/1000 degree, so 90000 is a quarter turn. As `move` stays true, the step
    // below shifts the origin until the grab point is under the cursor again with the new
    // rotation.
    r.rotation = G_AngleAdj(r.rotation + 90000);
    ReleaseOption(kTurn);
  } else if (OptionDown(kTurnByPointing)) {
    int32_t p[2] = {x, y};
    // With angle 0 the point becomes relative to the component's origin but is not turned back, so
    // the direction measured from it is the new rotation itself and not an addition to the old
    // one.
    PointToComponent(r, 0, p);
    double angle = frame::GetVectorAngle(static_cast<float>(p[0]), static_cast<float>(p[1]));
    if (!SnapBandAngle(flags, angle)) return;
    r.rotation = ToThousandths(angle);
    // The line's end is rebuilt from the snapped angle at the pointer's distance. A pointer 300
    // right and 400 up of the origin is 500 away at about 53 degrees; snapped to 45 the end lies
    // about 354 each way, and the cross is drawn there.
    const std::array<int32_t, 2> end = PointAlong(0, 0, angle, frame::GetVectorLength(p[0], p[1]));
    int32_t q[2] = {end[0], end[1]};
    PointToBoard(r, 0, q);
    x = pointer[0] = q[0];
    y = pointer[1] = q[1];
    move = false;
  } else if (OptionDown(kChangeSide)) {
    int32_t refused = 0;
    // Has to come before the flip: a refusal leaves the status bit alone and reports error 55. The
    // button is released in both cases, so one press makes one attempt.
    CheckSurfacePadTraces(refused, id, kMoved);
    if (refused != 0) {
      frame::ReportError(55, Current().CurrentComponentName);
    } else {
      r.status ^= KRN_COMP_SOLDER_SIDE;
    }
    ReleaseOption(kChangeSide);
    move = false;
  } else if (OptionDown(kPatternGrid)) {
    const ComponentCommandState& c = ComponentCommand();
    // Here the origin goes to the pattern and the grab point plays no part, which is why the cross
    // is later drawn at r.x, r.y. The button is not released, so the option holds for the
    // following bands.
    if (c.snapToPlacementGrid) {
      c.snapToPlacementGrid(x, y);
    } else {
      r.x = x;
      r.y = y;
    }
    move = false;
  } else if (!SnapBandPoint(flags, x, y)) {
    return;
  }
  if (move) {
    // The grab point stays under the cursor.
    int32_t p[2] = {x, y};
    // Works out the origin that puts the grab point on the cursor. With rotation 0, origin (700,
    // 400), grab point (200, 50) and cursor (1000, 500), p is (300, 100), then (100, 50), and the
    // new origin is (800, 450); adding the grab point gives the cursor again.
    PointToComponent(r, r.rotation, p);
    p[0] -= Picks().pickPoint[0];
    p[1] -= Picks().pickPoint[1];
    PointToBoard(r, r.rotation, p);
    r.x = p[0];
    r.y = p[1];
  }
  SetComponentPlacement(id, r);
  const bool pattern = OptionDown(kPatternGrid);
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    // Mask 0 holds only for this drawing; the record's own mask is put back further down, so the
    // design does not keep the change.
    if (!OptionDown(kWithTexts)) L_ChangeItemMask(id, 0);
    frame::SetComponentSideLayers(-1, r.status);
    L_DrawComponent(id);
    frame::SetComponentSideLayers(0, r.status);
    if (OptionDown(kTurnByPointing)) G_Line(r.x, r.y, pointer[0], pointer[1]);
    DrawCrosshair(BandFullCrosshair(), 0, pattern ? r.x : x, pattern ? r.y : y);
    L_ChangeItemMask(id, r.itemMask);
    if (OptionDown(kRatsnest)) {
      ComponentCommandState& c = ComponentCommand();
      // The nets are listed by the first band that shows the ratsnest and reused by later ones.
      // PrepareComponentState clears the flag, so that the next command lists its own.
      if (c.MovedNetsListed == 0) {
        ListMarkedNets(kMoved);
        c.MovedNetsListed = -1;
      }
      const std::vector<int32_t>& nets = NetData().netList;
      for (size_t i = 1; i < nets.size(); ++i) N_DrawNetRatsnest(nets[i], 0, 1);
    }
    if (OptionDown(kTraces)) {
      const std::vector<int32_t>& traces = AffectedTraces();
      for (size_t i = 1; i < traces.size(); ++i) T_DrawAllRecords(traces[i], kMoved);
    }
  });
  FinishBand(Current().CurrentComponentName + ":" + rt::Str(Current().CurrentEntry) +
             frame::GetMessageText("  rot:", "991112") + frame::FormatAngle(r.rotation) + ", " + SideText(r));
}

// Changes the name text in the component's own frame: its position and angle are relative to the
// component, so the pointer is converted first and the results are converted back for drawing. The
// component itself stays where it is.
void DragComponentName(int32_t flags, int32_t x, int32_t y) {
  const int32_t id = Current().CurrentComponent;
  ComponentState& s = Components();
  const LayoutComponentRecord& r = s.currentComponent;
  ItemRecord& t = s.currentCompText;
  const int32_t textIndex = ComponentCommand().CurrentCompText;
  int32_t p[2] = {x, y};
  PointToComponent(r, r.rotation, p);
  if (TakeEnd()) {
    t = s.savedCompText;
    UpdateComponentText(id, textIndex);
    return;
  }
  const bool pointing = OptionDown(kTextTurnByPointing);
  std::array<int32_t, 2> pointer{};
  if (OptionDown(kTextTurn)) {
    t.rotation = G_AngleAdj(t.rotation + 90000);
    ReleaseOption(kTextTurn);
  } else if (pointing) {
    double angle = frame::GetVectorAngle(p[0] - t.x, p[1] - t.y);
    if (!SnapBandAngle(flags, angle)) return;
    t.rotation = ToThousandths(angle);
    // Uses the snapped angle, so the line shows the direction the text really takes.
    pointer = PointAlong(t.x, t.y, angle, frame::GetVectorLength(p[0] - t.x, p[1] - t.y));
  } else if (OptionDown(kSizeByPointing)) {
    int32_t unchanged = 0;
    if ((flags & kNoSnap) == 0) SnapToGrid(unchanged, p[0], p[1]);
    const double dx = p[0] - t.x, dy = p[1] - t.y;
    // The angle between the pointer's direction and the text's baseline. Its sine part gives the
    // height and its cosine part the width, both in units of 6. For an unturned four-character
    // name and a pointer 2400 along and 600 across, shape2 is 600 / 6 = 100 and shape1 is 2400 / 4
    // / 6 = 100.
    const double turn = (frame::GetVectorAngle(dx, dy) - t.rotation / 1000.0) * frame::DegToRad();
    const double length = frame::GetVectorLength(dx, dy);
    // The width is shared by the name's characters, at least one.
    const double characters = std::max<size_t>(1, Current().CurrentComponentName.size());
    // The lower limit of 1 keeps a size when the pointer lies on the baseline, where the height
    // would come out as 0.
    t.shape2 = std::max(1, Round(std::abs(std::sin(turn) * length) / 6.0));
    t.shape1 = std::max(1, Round(std::abs(std::cos(turn) * length) / characters / 6.0));
  } else if (OptionDown(kDefaultSize)) {
    // The clamp keeps the index within 17 to 31: a size setting of 0 reads entry 17 and one of 20
    // reads entry 31.
    const frame::TextSizeEntry& size =
        frame::Tables().textSizeTable[static_cast<size_t>(16 + std::clamp(frame::Startup().textSize, 1, 15))];
    t.shape1 = size.A;
    t.shape2 = size.B;
    t.width = size.C;
    ReleaseOption(kDefaultSize);
  } else if (OptionDown(kToolbarLineSize)) {
    // Only the line width changes; height and character width stay.
    t.width = LinkedTraceWidth();
    ReleaseOption(kToolbarLineSize);
  } else {
    if (!SnapBandPoint(flags, p[0], p[1])) return;
    t.x = p[0];
    t.y = p[1];
  }
  UpdateComponentText(id, textIndex);
  int32_t cross[2] = {pointing ? pointer[0] : p[0], pointing ? pointer[1] : p[1]};
  PointToBoard(r, r.rotation, cross);
  int32_t origin[2] = {t.x, t.y};
  PointToBoard(r, r.rotation, origin);
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kTextBandMode);
    L_DrawCompText(id, textIndex);
    if (pointing) G_Line(origin[0], origin[1], cross[0], cross[1]);
    DrawCrosshair(BandFullCrosshair(), 0, cross[0], cross[1]);
  });
  FinishBand(Current().CurrentComponentName + frame::GetMessageText(" name rot:", "99913") +
             frame::FormatAngle(t.rotation) + frame::GetMessageText(" height:", "99745") +
             frame::FormatLength(6.0 * t.shape2) + frame::GetMessageText(" width:", "991402") +
             frame::FormatLength(6.0 * t.shape1) + frame::GetMessageText(" lsize=", "991219") +
             frame::FormatLength(t.width));
}

// Moves the first member as the corner of the whole array, shown as a rectangle; the other members
// are made later by CreateComponentArray. The end button puts back the saved record in any state,
// unlike in DragComponent.
void DragComponentArray(int32_t flags, int32_t x, int32_t y) {
  const int32_t id = Current().CurrentComponent;
  ComponentState& s = Components();
  LayoutComponentRecord& r = s.currentComponent;
  if (TakeEnd()) {
    r = s.savedComponent;
    SetComponentPlacement(id, r);
    return;
  }
  if (!SnapBandPoint(flags, x, y)) return;
  // The array stays inside the work area toward larger x and y.
  const std::array<int32_t, 2>& size = ComponentCommand().ComponentArraySize;
  // The sum is taken in 64 bits so it can't overflow before the test. An array 5000000 wide at x
  // 216000000 would reach 221000000, so x becomes 215000000.
  if (static_cast<int64_t>(x) + size[0] > kWorld) x = static_cast<int32_t>(kWorld - size[0]);
  if (static_cast<int64_t>(y) + size[1] > kWorld) y = static_cast<int32_t>(kWorld - size[1]);
  r.x = x;
  r.y = y;
  SetComponentPlacement(id, r);
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    G_Rectangle(x, y, size[0], size[1], 0);
    DrawCrosshair(BandFullCrosshair(), 0, x, y);
    L_DrawComponent(id);
  });
  FinishBand(frame::GetMessageText("Component block create", "99462"));
}

}  // namespace layed
