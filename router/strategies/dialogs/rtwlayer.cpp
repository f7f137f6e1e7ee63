/*
 * Edits the routing direction of layers 2 to 29 and whether each carries power and signal nets.
 * Form_Load turns the settings into cell texts, double clicks change only those texts, and Accept
 * translates them back into the settings, so the grid itself holds the pending edits and Cancel
 * just hides it. StrategyLayerMode decides whether Accept also sends the parameters to the engine
 * or only reports acceptance through StrategyLayersAccepted.
 */
#include "router/strategies/dialogs/rtwlayer.h"

#include <array>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "platform/runtime/basic/basic.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"

namespace layrt {

namespace {

constexpr int32_t kFirstLayer = 2;
constexpr int32_t kLastLayer = 29;
constexpr int32_t kColDirection = 1, kColPower = 2, kColSignal = 3;

// The cell texts of a direction value 0, 1, 2.
const std::array<const char*, 3> kDirections = {"", "Horizontal", "Vertical"};
constexpr const char* kOn = "On";

}  // namespace

// With -1, Accept updates the settings and raises the accepted mark but makes no engine call;
// other values send the layers at once.
int32_t& StrategyLayerMode() {
  static int32_t mode = 0;
  return mode;
}

// Accept sets this to -1 in mode -1. Cancel does not change it, so an earlier -1 survives a
// cancelled dialog unless it is reset.
int32_t& StrategyLayersAccepted() {
  static int32_t accepted = 0;
  return accepted;
}

RTWLayer::RTWLayer() : rt::Form("RTWLayer") {
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetCaption("Route on layers:");
  SetTag("16204");
  Move(0, 0, 5100, 7500);
  frame::PlaceControls({
      {Frame3D1, "Directions: ", "1685", 120, 60, 4740, 6360},
      {GrDirections, "", "", 120, 300, 4500, 5940},
      {BuAccept, "Accept", "99177", 1560, 6600, 1500, 375},
      {BuCancel, "Cancel", "99388", 3360, 6600, 1500, 375},
  });
  BuAccept.SetDefault(true);
  BuCancel.SetCancel(true);
  // A header row plus the 28 layers 2..29; layer 2 is in row 1, hence the layer - 1 used for rows
  // below.
  GrDirections.SetRows(29);
  GrDirections.SetCols(4);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  GrDirections.DblClick.connect([this] { GrDirections_DblClick(); });
  BuAccept.Click.connect([this] { BuAccept_Click(); });
  BuCancel.Click.connect([this] { Hide(); });
}

void RTWLayer::Form_Load() {
  rt::MSGrid& g = GrDirections;
  g.SetColWidth(0, static_cast<int32_t>(rt::Round(g.ColWidth(0) * 2.5)));
  g.SetColWidth(kColDirection, 800);
  g.SetColWidth(kColPower, 550);
  g.SetColWidth(kColSignal, 550);
  for (int32_t c = kColDirection; c <= kColSignal; ++c) {
    g.SetFixedAlignment(c, 2);
    g.SetColAlignment(c, 2);
  }
  g.SetFixedAlignment(0, 0);
  g.SetTextMatrix(0, kColDirection, frame::GetMessageText("Direction", "99571"));
  g.SetTextMatrix(0, kColPower, frame::GetMessageText("Power", "991064"));
  g.SetTextMatrix(0, kColSignal, frame::GetMessageText("Signal", "991212"));
  const RouterSettings& s = Settings();
  for (int32_t layer = kFirstLayer; layer <= kLastLayer; ++layer) {
    const int32_t r = layer - 1;
    const size_t n = static_cast<size_t>(layer);
    g.SetTextMatrix(r, 0, frame::LayerTable()[n].Name);
    const int32_t d = s.direction[n];
    // A direction outside 0..2 is shown blank, which also keeps the array index in range. Accept
    // reads a blank as 0, so such a value is replaced by 0.
    g.SetTextMatrix(r, kColDirection, d >= 0 && d <= 2 ? kDirections[static_cast<size_t>(d)] : "");
    g.SetTextMatrix(r, kColPower, s.power[n] == 1 ? kOn : "");
    g.SetTextMatrix(r, kColSignal, s.signal[n] == 1 ? kOn : "");
  }
}

void RTWLayer::GrDirections_DblClick() {
  rt::MSGrid& g = GrDirections;
  const int32_t r = g.Row(), c = g.Col();
  // Row 0 holds the headers and column 0 the layer names; neither can be edited.
  if (r < 1 || c < 1) return;
  const std::string direction = g.TextMatrix(r, kColDirection);
  if (c == kColDirection) {
    if (direction.empty()) {
      g.SetTextMatrix(r, c, kDirections[1]);
    } else if (direction == kDirections[1]) {
      g.SetTextMatrix(r, c, kDirections[2]);
    } else if (direction == kDirections[2]) {
      // The direction cycles from blank to Horizontal to Vertical and back to blank. Going blank
      // also clears Power and Signal, because the branch below lets them be switched only on a
      // layer that has a direction.
      g.SetTextMatrix(r, c, "");
      g.SetTextMatrix(r, kColPower, "");
      g.SetTextMatrix(r, kColSignal, "");
    }
  } else if (!direction.empty()) {
    const std::string cell = g.TextMatrix(r, c);
    if (cell.empty()) g.SetTextMatrix(r, c, kOn);
    // Tests the text read before the change, so a cell just switched on is not switched off again.
    if (cell == kOn) g.SetTextMatrix(r, c, "");
  }
}

void RTWLayer::BuAccept_Click() {
  RouterSettings& s = Settings();
  const rt::MSGrid& g = GrDirections;
  // A text other than these leaves the entry as it was.
  auto take = [](const std::string& text, int32_t& entry, std::initializer_list<const char*> texts) {
    int32_t value = 0;
    for (const char* t : texts) {
      if (text == t) {
        entry = value;
        return;
      }
      ++value;
    }
  };
  for (int32_t layer = kFirstLayer; layer <= kLastLayer; ++layer) {
    const int32_t r = layer - 1;
    const size_t n = static_cast<size_t>(layer);
    take(g.TextMatrix(r, kColDirection), s.direction[n], {kDirections[0], kDirections[1], kDirections[2]});
    take(g.TextMatrix(r, kColPower), s.power[n], {"", kOn});
    take(g.TextMatrix(r, kColSignal), s.signal[n], {"", kOn});
  }
  if (StrategyLayerMode() == -1) {
    StrategyLayersAccepted() = -1;
  } else {
    // The record must be brought up to date from the working arrays first, since the engine is
    // given the record's words and not the arrays.
    CopyWorkingArraysToRecord(s);
    engine::LRT_SetLayerParameters(s.record.Words());
  }
  Hide();
}

}  // namespace layrt
