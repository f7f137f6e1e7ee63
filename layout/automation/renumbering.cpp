/*
 * Gathers the components whose names carry a prefix, orders them channel by channel from a chosen
 * board corner and leaves the list in the shared result that Renumbering() returns. The dialog
 * writes the prefix and start number there as they are entered. Accept collects and sorts the
 * component side, then appends and sorts the solder side, and sets the accepted flag; Cancel just
 * clears that flag. Entry 0 of the list is a filler, so the components count from 1.
 */
#include "layout/automation/renumbering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/window_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

RenumberResult& Renumbering() {
  static RenumberResult result;
  return result;
}

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kSolderSide = 2;

// Cut towards zero to a multiple of the channel width.
int32_t Quantise(int32_t v, int64_t width) {
  // Taken in 64 bits, as the magnitude of the lowest int32_t does not fit in 32. With width 2540,
  // 6000 becomes 5080 and -6000 becomes -5080; all from -2539 to 2539 falls to 0.
  const int64_t a = std::llabs(int64_t{v});
  const int64_t q = a - a % width;
  return static_cast<int32_t>(v < 0 ? -q : q);
}

// A digit must follow the prefix at once: for "IC" the name "IC12" matches, while "IC" and "ICX1"
// do not. This keeps longer prefixes that begin the same way out of the list.
bool NameMatches(const char* name, const std::string& prefix) {
  if (name == nullptr) return false;
  const std::string n(name);
  return n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
         std::isdigit(static_cast<unsigned char>(n[prefix.size()])) != 0;
}

// The first key picks the channel, the second the order within it. Columns from the upper left use
// x ascending, then y descending; for rows y is the first key and x the second.
struct SortOrder {
  bool firstIsX;
  bool firstAscending;
  bool secondAscending;
};

// By direction (columns, rows) and corner (upper left, lower left, upper
// right, lower right).
SortOrder OrderOf(int32_t direction, int32_t corner) {
  static const SortOrder kOrders[2][4] = {
      {{true, true, false}, {true, true, true}, {true, false, false}, {true, false, true}},
      {{false, false, true}, {false, true, true}, {false, false, false}, {false, true, false}}};
  // A direction other than 2 counts as columns, and the corner is held to 1 to 4 so that the index
  // stays in the table.
  return kOrders[direction == 2 ? 1 : 0][std::clamp(corner, 1, 4) - 1];
}

}  // namespace

void CollectRenumberComponents(const RenumberSettings& s, int32_t side, const std::string& prefix,
                               std::vector<RenumberEntry>& list) {
  // Each channel step doubles the width: 0 gives 2540, 3 gives 20320 and 10 gives 2600960. The
  // clamp bounds the shift.
  const int64_t width = int64_t{2540} << std::clamp(s.channel, 0, 10);
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    // The masked status bit is compared with `side` itself, so `side` must be 0 or kSolderSide; a
    // value of 1 would match nothing.
    LayoutComponentRecord r;
    if (L_ReadComponent(id, r) == 0 || (r.status & kSolderSide) != side || !NameMatches(r.name, prefix))
      continue;
    int32_t x = r.x, y = r.y;
    int32_t frame[4] = {};
    // If the frame cannot be had, the component's own place from its record is kept.
    if (s.reference == 1 && L_FrameCompEntries(id, frame) != 0) {
      x = static_cast<int32_t>(rt::Round((frame[2] - frame[0]) / 2.0 + frame[0]));
      y = static_cast<int32_t>(rt::Round((frame[3] - frame[1]) / 2.0 + frame[1]));
    }
    // Only the coordinate across the channels is cut. Components of one channel thus get equal
    // first keys, which SortRenumberRuns needs to find its runs, and the other coordinate stays
    // exact for the order within.
    if (s.direction == 2)
      y = Quantise(y, width);
    else
      x = Quantise(x, width);
    list.push_back({id, x, y});
  }
}

// Sorts entries `first` to `last`, both included, by channel and then sorts each run of equal
// channel by the second key. For columns from the upper left, (0, 100), (2540, 50), (0, 300)
// become (0, 300), (0, 100), (2540, 50).
void SortRenumberRuns(std::vector<RenumberEntry>& list, size_t first, size_t last, int32_t direction,
                      int32_t corner) {
  // A single entry needs no sorting, and bounds past the list leave it untouched.
  if (first >= last || last >= list.size()) return;
  const SortOrder o = OrderOf(direction, corner);
  const auto firstKey = [&o](const RenumberEntry& e) { return o.firstIsX ? e.x : e.y; };
  const auto secondKey = [&o](const RenumberEntry& e) { return o.firstIsX ? e.y : e.x; };
  const auto begin = list.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = list.begin() + static_cast<std::ptrdiff_t>(last) + 1;
  // Stable sorts keep components with equal keys in the order they were collected.
  std::stable_sort(begin, end, [&](const RenumberEntry& a, const RenumberEntry& b) {
    return o.firstAscending ? firstKey(a) < firstKey(b) : firstKey(a) > firstKey(b);
  });
  for (auto run = begin; run != end;) {
    // `next` moves at least one entry on, since the run's first entry equals its own key, so the
    // outer loop always ends.
    auto next = run;
    while (next != end && firstKey(*next) == firstKey(*run)) ++next;
    std::stable_sort(run, next, [&](const RenumberEntry& a, const RenumberEntry& b) {
      return o.secondAscending ? secondKey(a) < secondKey(b) : secondKey(a) > secondKey(b);
    });
    run = next;
  }
}

LAYRENUM::LAYRENUM() : rt::Form("LAYRENUM") {
  SetCaption(frame::GetMessageText("Renumber Components", "14179"));
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  frame::ConnectHelpKey(*this);
  Move(0, 0, 5400, 4200);
  Frame3D3.SetCaption(frame::GetMessageText("Prefix: ", "991068"));
  Frame3D4.SetCaption(frame::GetMessageText("Start No. ", "14192"));
  Frame3D2.SetCaption(frame::GetMessageText("Direction: ", "14100"));
  Frame3D1.SetCaption(frame::GetMessageText("Board Corner: ", "1440"));
  Frame3D5.SetCaption(frame::GetMessageText("Coordinates: ", "1490"));
  Frame3D6.SetCaption(frame::GetMessageText("Channel: ", "1462"));
  F_Dir(1).SetCaption(frame::GetMessageText("Columns", "1474"));
  F_Dir(2).SetCaption(frame::GetMessageText("Rows", "991123"));
  F_Corner(1).SetCaption(frame::GetMessageText("Upper Left", "14219"));
  F_Corner(2).SetCaption(frame::GetMessageText("Lower Left", "14138"));
  F_Corner(3).SetCaption(frame::GetMessageText("Upper Right", "14220"));
  F_Corner(4).SetCaption(frame::GetMessageText("Lower Right", "14139"));
  F_Coord(0).SetCaption(frame::GetMessageText("Pad No. 1", "14164"));
  F_Coord(1).SetCaption(frame::GetMessageText("Comp. Centre", "1476"));
  F_Continue.SetCaption(frame::GetMessageText("Accept", "99177"));
  F_Cancel.SetCaption(frame::GetMessageText("Cancel", "99388"));
  F_Cancel.SetCancel(true);
  F_Channel.SetStyle(2);
  Frame3D3.Move(120, 120, 2400, 600);
  F_Prefix.Move(120, 240, 2100, 285);
  Frame3D4.Move(2640, 120, 2400, 600);
  F_Start.Move(120, 240, 2100, 285);
  Frame3D2.Move(120, 840, 2400, 900);
  Frame3D5.Move(120, 1860, 2400, 900);
  for (int16_t i = 1; i <= 2; ++i) {
    F_Dir(i).Move(120, 240 + 300 * (i - 1), 2100, 255);
    // F_Coord counts from 0 and F_Dir from 1, hence the shifted index for the same row.
    F_Coord(static_cast<int16_t>(i - 1)).Move(120, 240 + 300 * (i - 1), 2100, 255);
  }
  Frame3D1.Move(2640, 840, 2400, 1500);
  for (int16_t i = 1; i <= 4; ++i) F_Corner(i).Move(120, 240 + 300 * (i - 1), 2100, 255);
  Frame3D6.Move(2640, 2460, 2400, 600);
  F_Channel.Move(120, 240, 2100, 315);
  F_Continue.Move(120, 3300, 1200, 375);
  F_Cancel.Move(1440, 3300, 1200, 375);
  Load.connect([this] { Form_Load(); });
  // Enter applies the text and is then cleared, so it goes no further as a typed character;
  // leaving the box applies the text too.
  F_Prefix.KeyPress.connect([this](int16_t& key) {
    if (key != kEnter) return;
    key = 0;
    ApplyRenumberPrefix();
  });
  F_Prefix.LostFocus.connect([this] { ApplyRenumberPrefix(); });
  F_Start.KeyPress.connect([this](int16_t& key) {
    if (key != kEnter) return;
    key = 0;
    ApplyRenumberStart();
  });
  F_Start.LostFocus.connect([this] { ApplyRenumberStart(); });
  // The button's index is stored as the setting itself, so the control numbering must keep to the
  // values that the collecting and sorting code expects.
  F_Dir.On(&rt::OptionButton::Click, [this](int16_t i) { settings.direction = i; });
  F_Corner.On(&rt::OptionButton::Click, [this](int16_t i) { settings.corner = i; });
  F_Coord.On(&rt::OptionButton::Click, [this](int16_t i) { settings.reference = i; });
  F_Channel.Click.connect([this] { settings.channel = F_Channel.ListIndex(); });
  F_Continue.Click.connect([this] { F_Continue_Click(); });
  F_Cancel.Click.connect([this] { F_Cancel_Click(); });
}

// Every opening starts from the defaults.
void LAYRENUM::Form_Load() {
  // Resets the choices, prefix and start number; the work list and the accepted flag keep their
  // last values until a button is clicked.
  settings = RenumberSettings{};
  RenumberResult& r = Renumbering();
  r.prefix = "IC";
  r.startNumber = 1;
  const size_t unit = frame::DisplayUnitIndex();
  F_Channel.Clear();
  for (int32_t i = 0; i <= 10; ++i) {
    // Entry i shows the width that CollectRenumberComponents uses for channel i: entry 3 is 20320
    // / 100000 = 0.2032 before the unit factor.
    const double length = 2540.0 * (1 << i) / 100000 * frame::Defaults().unitFactor[unit];
    F_Channel.AddItem(rt::Format(length, "#0.000") + frame::Startup().unitLabel[unit]);
  }
  F_Corner(static_cast<int16_t>(settings.corner)).SetValue(true);
  F_Dir(static_cast<int16_t>(settings.direction)).SetValue(true);
  F_Coord(static_cast<int16_t>(settings.reference)).SetValue(true);
  // Selected after the list is filled, as the index needs its item to exist.
  F_Channel.SetListIndex(settings.channel);
  F_Prefix.SetText(r.prefix);
  F_Start.SetText(rt::Str(r.startNumber));
  frame::DialogInitPending() = 0;
}

// The first word of the text cut to ten characters; ten characters are one
// too many.
void LAYRENUM::ApplyRenumberPrefix() {
  std::string text = F_Prefix.Text();
  // Padding with blanks ends a shorter word inside the ten characters: "IC 7" gives "IC". A word
  // that fills all ten has no blank, so the whole text is taken and refused by its length. An
  // empty text gives an empty prefix.
  text.resize(10, ' ');
  const std::string word = text.substr(0, text.find(' '));
  if (word.size() <= 9)
    Renumbering().prefix = word;
  else
    rt::Beep();
  F_Prefix.SetText(Renumbering().prefix);
}

void LAYRENUM::ApplyRenumberStart() {
  const double v = rt::Val(F_Start.Text());
  if (v > 0 && v < 1000)
    Renumbering().startNumber = static_cast<int32_t>(rt::Round(v));
  else
    rt::Beep();
  // Written back from the stored number, so after a refused entry the box shows the last accepted
  // value again.
  F_Start.SetText(rt::Str(Renumbering().startNumber));
}

void LAYRENUM::F_Continue_Click() {
  RenumberResult& r = Renumbering();
  // Drops the list of an earlier run and puts in the filler, so size() - 1 is the number of
  // components.
  r.componentWorkList.assign(1, RenumberEntry{});
  rt::Screen().SetMousePointer(frame::kHourglass);
  CollectRenumberComponents(settings, 0, r.prefix, r.componentWorkList);
  // k is the last component-side entry. The solder side is appended after it and sorted on its own
  // as k + 1 to m, so the sides never mix.
  const size_t k = r.componentWorkList.size() - 1;
  if (k > 0) SortRenumberRuns(r.componentWorkList, 1, k, settings.direction, settings.corner);
  CollectRenumberComponents(settings, kSolderSide, r.prefix, r.componentWorkList);
  const size_t m = r.componentWorkList.size() - 1;
  // Swaps left and right for the solder side, which is seen mirrored: upper left (1) becomes upper
  // right (3), lower left (2) becomes lower right (4). Element 0 is filler, as corners start at 1.
  static const int32_t kMirrored[5] = {0, 3, 4, 1, 2};
  if (m > k) SortRenumberRuns(r.componentWorkList, k + 1, m, settings.direction, kMirrored[settings.corner]);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  // One component on either side is enough to accept. With none the error names the prefix, and
  // the dialog closes all the same.
  if (m > 0) {
    r.accepted = -1;
  } else {
    frame::ReportError(95, r.prefix);
    r.accepted = 0;
  }
  Hide();
}

void LAYRENUM::F_Cancel_Click() {
  // The prefix and start number already applied stay in the shared result, so a caller must go by
  // the accepted flag.
  Renumbering().accepted = 0;
  Hide();
}

void ShowRenumberDialog() { frame::ShowModalDialog(rt::Default<LAYRENUM>()); }

}  // namespace layed
