// The designer's parameter frames: each is filled from its line and each
// change of a control writes the line again in the designer's own form.
#include <algorithm>
#include <array>
#include <cmath>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "router/strategies/dialogs/combo_events.h"
#include "router/strategies/rtstrgds.h"
#include "router/strategies/strategy_lines.h"

namespace layrt {

namespace {

// Five blanks put a section word in column 6, where ShowEditorForLine looks for it.
constexpr const char* kSection = "     ";
// Both prefixes are 17 characters long, the extra blank after POWER making up for the shorter
// word. The mils therefore start in column 18 on either line, where ShowWidthAndVia reads them.
constexpr std::array<const char*, 2> kWidthPrefix = {"          POWER  ", "          SIGNAL "};

// Inches with the inch sign.
std::string Inches(double inches, const char* mask) {
  // Expects inches already; callers holding mils divide by 1000 first, so 50 mils with the mask
  // 0.000 shows as 0.050 and the label.
  return rt::Format(inches, mask) + frame::Startup().unitLabel[0];
}

// A typed or chosen number, read as the user writes it.
double Typed(const std::string& text) { return frame::ValLocale(text); }

// Columns count from 1, and a column past the end gives an empty string. From "     REDUCE FULL",
// column 13 gives "FULL".
std::string FromColumn(const std::string& line, int32_t column) {
  return column <= static_cast<int32_t>(line.size()) ? rt::Mid(line, column) : std::string();
}

// Sets a group's option without its Click doing anything.
template <class Array>
void Select(Array& options, int32_t i) {
  // An index the group does not have, such as the -1 passed for an unknown word, leaves the
  // options as they were. The Click stays without effect only because callers hold a Filling; this
  // function does not set the flag itself.
  if (options.Exists(i)) options(i).SetValue(true);
}

// The text after a " - " mark (the first when `second` is false); "".
std::string AfterMark(const std::string& text, bool second) {
  // For "10 - 20 - 30 mils" the first mark gives "20 - 30 mils" and the second "30 mils". The 3 is
  // the length of the mark.
  size_t at = text.find(" - ");
  if (second && at != std::string::npos) at = text.find(" - ", at + 3);
  return at == std::string::npos ? std::string() : text.substr(at + 3);
}

// Holds the flag true for a scope and then puts back its earlier value instead of false, so a
// Filling inside another does not end the outer one early. It keeps a reference, so the flag must
// outlive it.
class Filling {
 public:
  explicit Filling(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Filling() { flag_ = was_; }

 private:
  bool& flag_;
  bool was_;
};

// A clearance or width the strategy holds as whole mils: at least one once
// rounded (less would be run as 0), at most an inch.
bool IsStrategyLength(double mils) { return mils > 0 && mils <= 1000 && rt::ClampLng(mils) > 0; }

}  // namespace

// Fills the boxes' pick lists, clearing each first so that loading the form again does not double
// the entries. The entries are suggestions only: typed values are also accepted and are limited
// when they are taken.
void RTSTRGDS::FillValueLists() {
  const frame::DefaultSettings& d = frame::Defaults();
  std::vector<rt::ComboBox*> lengths{&Comb_Clearance, &Comb_Width(0), &Comb_Width(1)};
  for (rt::ComboBox* box : lengths) {
    box->Clear();
    // The division turns table units into millimetres and the factor turns those into the inches
    // shown.
    for (int32_t width : frame::Tables().lineWidthList)
      box->AddItem(Inches(width / static_cast<double>(d.unitsPerMm) * d.unitFactor[0], "#0.000"));
  }
  for (int32_t k = 0; k <= 1; ++k) {
    Comb_Via(k).Clear();
    for (int32_t v = 1; v <= 7; ++v) Comb_Via(k).AddItem("#" + std::to_string(v));
  }
  const std::array<std::vector<double>, 3> distances = {
      {{0, 0.01, 0.02, 0.03, 0.05, 0.1}, {0.05, 0.1, 0.2, 0.3, 0.5, 1}, {0, 0.01, 0.02, 0.03, 0.05, 0.1}}};
  for (int32_t k = 0; k <= 2; ++k) {
    Comb_DimFan(k).Clear();
    for (double inches : distances[static_cast<size_t>(k)]) Comb_DimFan(k).AddItem(Inches(inches, "0.000"));
  }
  Comb_ShortRout.Clear();
  for (double inches : {0.0, 0.05, 0.1, 0.2, 0.3}) Comb_ShortRout.AddItem(Inches(inches, "0.000"));
}

void RTSTRGDS::ConnectFrames() {
  HSB_Deviation.Change.connect([this] { WriteDeviation(); });
  HSB_Deviation.Scroll.connect([this] { WriteDeviation(); });
  // Value 2 is the check box's grey state, which is neither ON nor OFF, so it writes nothing. The
  // line is found from the remembered section line: POWER is one below it, SIGNAL two.
  auto netClick = [this](rt::CheckBox& box, int32_t k, const char* word) {
    if (filling_ || box.Value() == 2) return;
    SetLine(netLine_ + k, std::string("          ") + word + (box.Value() == 1 ? " ON" : " OFF"));
  };
  // The helper is captured by copy, since the handler outlives this method and a reference to the
  // local would dangle.
  ChB_POWER.Click.connect([=, this] { netClick(ChB_POWER, 1, "POWER"); });
  ChB_SIGNAL.Click.connect([=, this] { netClick(ChB_SIGNAL, 2, "SIGNAL"); });
  auto typeClick = [this](rt::CheckBox& box, int32_t k, const char* word) {
    if (filling_ || box.Value() == 2) return;
    SetLine(typeLine_ + k, std::string("          ") + word + (box.Value() == 1 ? " ON" : " OFF"));
  };
  ChB_PMD.Click.connect([=, this] { typeClick(ChB_PMD, 1, "PMD"); });
  ChB_SMD.Click.connect([=, this] { typeClick(ChB_SMD, 2, "SMD"); });

  Opt_Direction.On(&rt::OptionButton::Click, [this](int16_t i) {
    if (filling_) return;
    const bool any = i == 3;
    {
      // Choosing an option below raises its Click, which would run WriteDelta halfway through the
      // reset. The block ends the filling before the line is written once, as a whole.
      Filling f(filling_);
      Fram_DeltaX.SetVisible(any);
      Fram_DeltaY.SetVisible(any);
      if (any) {
        Select(Opt_DeltaX, 0);
        Select(Opt_DeltaY, 0);
        for (rt::TextBox* box : {&TB_DeltaX, &TB_DeltaY}) {
          box->SetVisible(false);
          box->SetText("1.5");
        }
      }
    }
    // Indexed by the option number, so the order must match Opt_Direction. The last text agrees
    // with the reset above, where both deltas are set to huge.
    static constexpr std::array<const char*, 4> kLines = {"X", "Y", "XY", "ANY (HUGE, HUGE)"};
    SetLine(directionLine_, std::string(kSection) + "DIRECTION " + kLines[static_cast<size_t>(i)]);
  });
  Opt_DeltaX.On(&rt::OptionButton::Click, [this](int16_t) { WriteDelta(); });
  Opt_DeltaY.On(&rt::OptionButton::Click, [this](int16_t) { WriteDelta(); });
  TB_DeltaX.LostFocus.connect([this] { TakeDelta(TB_DeltaX); });
  TB_DeltaY.LostFocus.connect([this] { TakeDelta(TB_DeltaY); });

  // Joins an option group to a one-line section: option i writes text i to the selected line. The
  // texts must keep the order of the options and the wording that the matching Show method tests
  // for. The list is captured by copy because the handlers outlive this call.
  auto choice = [this](auto& options, std::vector<std::string> lines) {
    options.On(&rt::OptionButton::Click, [this, lines](int16_t i) {
      if (!filling_) SetLine(Selected(), std::string(kSection) + lines[static_cast<size_t>(i)]);
    });
  };
  choice(Opt_Via, {"VIA WITHOUT", "VIA 1", "VIA 2", "VIA 3"});
  choice(Opt_ViaReduce, {"REDUCE SIMPLE", "REDUCE PARTIAL", "REDUCE FULL"});
  choice(Opt_DirFan, {"DIRECTION IN", "DIRECTION OUT", "DIRECTION ANY"});
  choice(Opt_TerFan, {"TERMINAL WITH VIA", "TERMINAL WITHOUT VIA"});

  Comb_DimFan.On(ComboEvent(&rt::ComboBox::Click), [this](int16_t) { WriteDistances(); });
  Comb_DimFan.On(&rt::ComboBox::Change, [this](int16_t) { WriteDistances(); });
  Comb_ShortRout.Click.connect([this] { WriteShared(); });
  Comb_ShortRout.Change.connect([this] { WriteShared(); });
  Text_Cost.Change.connect([this] { WriteCost(); });

  // A clearance or width is taken when picked, on Enter, or as its box is
  // left (Accept too) after typing.
  Comb_Clearance.Click.connect([this] { TakeClearance(); });
  // Typing only sets the flag, and the value is taken later. Picking from the list takes it at
  // once through the Click above.
  frame::ConnectTypedField(Comb_Clearance, clearanceTyped_, [this] { TakeClearance(); });
  Comb_Width.On(ComboEvent(&rt::ComboBox::Click), [this](int16_t k) { TakeWidth(k); });
  for (int32_t k = 0; k <= 1; ++k)
    frame::ConnectTypedField(Comb_Width(k), widthTyped_[static_cast<size_t>(k)], [this, k] { TakeWidth(k); });
  Comb_Via.On(ComboEvent(&rt::ComboBox::Click), [this](int16_t k) { TakeVia(k); });
}

// A value outside the bar's range (only from a foreign file) clamps the bar;
// the line stays until the bar moves.
void RTSTRGDS::ShowDeviation(const std::string& line) {
  F_DEVCommandActive.SetVisible(true);
  const int32_t v = LineWhole(FromColumn(line, 16));
  // Must come before the bar is set, or its Change would write the clamped value into the line.
  // With 120% in the line the bar stands at 100 while the label still says 120%.
  Filling f(filling_);
  HSB_Deviation.SetValue(std::clamp(v, 0, 100));
  Lab_DeviationPerCent.SetCaption(SignedText(v) + "%");
}

void RTSTRGDS::WriteDeviation() {
  if (filling_) return;
  const int32_t v = HSB_Deviation.Value();
  Lab_DeviationPerCent.SetCaption(SignedText(v) + "%");
  SetLine(Selected(), std::string(kSection) + "DEVIATION " + SignedText(v) + "%");
}

void RTSTRGDS::ShowNets(int32_t at) {
  F_NETCommandActive.SetVisible(true);
  netLine_ = at;
  Filling f(filling_);
  // The whole line is compared, blanks included, so the text has to be exactly what the check box
  // handler writes. Anything else shows as unchecked.
  ChB_POWER.SetValue(Line(at + 1) == "          POWER ON" ? 1 : 0);
  ChB_SIGNAL.SetValue(Line(at + 2) == "          SIGNAL ON" ? 1 : 0);
}

void RTSTRGDS::ShowPadTypes(int32_t at) {
  F_TYPECommandActive.SetVisible(true);
  // Remembered because the selection may rest on the PMD or SMD line, so Selected() would not give
  // the section line.
  typeLine_ = at;
  Filling f(filling_);
  ChB_PMD.SetValue(FromColumn(Line(at + 1), 15) == "ON" ? 1 : 0);
  ChB_SMD.SetValue(FromColumn(Line(at + 2), 15) == "ON" ? 1 : 0);
}

void RTSTRGDS::ShowRouteDirection(int32_t at) {
  F_DIRECTIONCommandActive.SetVisible(true);
  directionLine_ = at;
  const std::string line = Line(at);
  // Two characters are enough to tell the forms apart: "X" and "Y" end the line after one, "XY"
  // fills both, and "AN" is taken as ANY.
  const std::string axes = rt::Mid(line, 16, 2);
  Filling f(filling_);
  const bool any = axes != "XY" && axes != "X" && axes != "Y";
  Select(Opt_Direction, axes == "XY" ? 2 : axes == "X" ? 0 : axes == "Y" ? 1 : 3);
  Fram_DeltaX.SetVisible(any);
  Fram_DeltaY.SetVisible(any);
  auto fill = [any](auto& options, rt::TextBox& box, const std::string& part) {
    // Without ANY the delta frames are hidden, and the controls are still set to huge and 1.5 so
    // that no values from an earlier line remain in them.
    const bool huge = !any || rt::Left(part, 1) == "H";
    Select(options, huge ? 0 : 1);
    box.SetVisible(!huge);
    box.SetText(huge ? std::string("1.5") : SignedText(LineNumber(part)));
  };
  // For "     DIRECTION ANY (1.5, HUGE)" column 21 gives "1.5, HUGE)". The X part is read from its
  // start, and the Y part starts two characters after the comma, at "HUGE)". The min keeps substr
  // inside the text when the line ends at the comma.
  const std::string x = FromColumn(line, 21);
  const size_t comma = x.find(',');
  fill(Opt_DeltaX, TB_DeltaX, any ? x : std::string());
  fill(Opt_DeltaY, TB_DeltaY,
       any && comma != std::string::npos ? x.substr(std::min(comma + 2, x.size())) : "");
}

std::string RTSTRGDS::DeltaPart(int32_t hugeOption, const rt::TextBox& box) const {
  // An option's value is nonzero when it is chosen, so the box counts only while the huge option
  // is off.
  if (hugeOption != 0) return "HUGE";
  return NumberText(std::abs(Typed(box.Text())));
}

void RTSTRGDS::WriteDelta() {
  if (filling_) return;
  {
    // Hiding a box can take the focus from it, and its LostFocus would come back here through
    // TakeDelta. The flag stops that.
    Filling f(filling_);
    TB_DeltaX.SetVisible(!Opt_DeltaX(0).Value());
    TB_DeltaY.SetVisible(!Opt_DeltaY(0).Value());
  }
  SetLine(directionLine_, std::string(kSection) + "DIRECTION ANY (" +
                              DeltaPart(Opt_DeltaX(0).Value(), TB_DeltaX) + ", " +
                              DeltaPart(Opt_DeltaY(0).Value(), TB_DeltaY) + ")");
}

// A typed delta is taken as its magnitude.
void RTSTRGDS::TakeDelta(rt::TextBox& box) {
  if (filling_) return;
  {
    // The scope must close before WriteDelta is called, because WriteDelta returns at once while
    // the flag is set.
    Filling f(filling_);
    box.SetText(NumberText(std::abs(Typed(box.Text()))));
  }
  WriteDelta();
}

void RTSTRGDS::ShowViaCount(const std::string& line) {
  F_VIACommandActive.SetVisible(true);
  const std::string c = rt::Mid(line, 10, 1);
  Filling f(filling_);
  // The value sits in column 10, and W stands for WITHOUT. Any other character selects nothing.
  Select(Opt_Via, c == "W" ? 0 : c == "1" ? 1 : c == "2" ? 2 : c == "3" ? 3 : -1);
}

void RTSTRGDS::ShowReduce(const std::string& line) {
  F_REDUCECommandActive.SetVisible(true);
  const std::string m = FromColumn(line, 13);
  Filling f(filling_);
  Select(Opt_ViaReduce, m == "SIMPLE" ? 0 : m == "PARTIAL" ? 1 : m == "FULL" ? 2 : -1);
}

void RTSTRGDS::ShowFanoutDirection(const std::string& line) {
  F_DIRFANCommandActive.SetVisible(true);
  const std::string d = FromColumn(line, 16);
  Filling f(filling_);
  Select(Opt_DirFan, d == "IN" ? 0 : d == "OUT" ? 1 : d == "ANY" ? 2 : -1);
}

void RTSTRGDS::ShowTerminal(const std::string& line) {
  F_TERFANCommandActive.SetVisible(true);
  // Seven characters are needed, as both texts begin with WITH: one reads "WITHOUT", the other
  // "WITH VI".
  const std::string t = rt::Mid(line, 15, 7);
  Filling f(filling_);
  Select(Opt_TerFan, t == "WITHOUT" ? 1 : t == "WITH VI" ? 0 : -1);
}

void RTSTRGDS::ShowDistances(const std::string& line) {
  F_DIMFANCommandActive.SetVisible(true);
  const std::string text = FromColumn(line, 15);
  // The first part is the whole text, of which only the leading number is wanted; the other two
  // start after their marks. The line holds mils and the boxes show inches.
  const std::array<std::string, 3> parts = {text, AfterMark(text, false), AfterMark(text, true)};
  Filling f(filling_);
  for (int32_t k = 0; k <= 2; ++k)
    Comb_DimFan(k).SetText(Inches(LineNumber(parts[static_cast<size_t>(k)]) / 1000, "0.000"));
}

// The minimum stays at most the maximum; each distance has its limit in
// inches (minimum 1, maximum 5, deviation 1) and none is below 0.
void RTSTRGDS::WriteDistances() {
  if (filling_) return;
  // Held to the end of the method, because correcting a box raises its Change and would start this
  // method again.
  Filling f(filling_);
  std::array<double, 3> inches{};
  for (int32_t k = 0; k <= 2; ++k) inches[static_cast<size_t>(k)] = Typed(Comb_DimFan(k).Text());
  // Raising the maximum comes before the limits. With 2 and 0.5 typed, the maximum becomes 2 and
  // the minimum is then cut to 1, so the line reads 1000 - 2000. The order still holds after
  // limiting, since the minimum's limit is the lower one.
  if (inches[0] > inches[1]) {
    Comb_DimFan(1).SetText(Comb_DimFan(0).Text());
    inches[1] = inches[0];
  }
  constexpr std::array<double, 3> kMost = {1, 5, 1};
  std::array<double, 3> mils{};
  for (size_t k = 0; k < 3; ++k) {
    if (inches[k] > kMost[k]) {
      inches[k] = kMost[k];
      Comb_DimFan(static_cast<int32_t>(k)).SetText(Inches(kMost[k], "0.000"));
    }
    // A negative entry counts as 0 in the line, while the box keeps what was typed.
    mils[k] = std::max(inches[k], 0.0) * 1000;
  }
  SetLine(Selected(), std::string(kSection) + "DISTANCE " + SignedText(mils[0]) + " - " +
                          SignedText(mils[1]) + " - " + SignedText(mils[2]) + " mils");
}

void RTSTRGDS::ShowShared(const std::string& line) {
  F_SHORTCommandActive.SetVisible(true);
  Filling f(filling_);
  Comb_ShortRout.SetText(Inches(LineNumber(FromColumn(line, 13)) / 1000, "0.000"));
}

void RTSTRGDS::WriteShared() {
  if (filling_) return;
  Filling f(filling_);
  double mils = Typed(Comb_ShortRout.Text()) * 1000;
  // More than an inch is cut to 1000 mils in both box and line. Zero or less is written as NO:
  // 0.05 gives "SHARED 50 mils", 0 gives "SHARED NO".
  if (mils > 1000) {
    mils = 1000;
    Comb_ShortRout.SetText(Inches(1, "0.000"));
  }
  SetLine(Selected(), std::string(kSection) + "SHARED " + (mils > 0 ? SignedText(mils) + " mils" : "NO"));
}

void RTSTRGDS::ShowCost(const std::string& line) {
  F_COSTCommandActive.SetVisible(true);
  // One frame serves three kinds of line. The trace cost lines have RIGHT or WRONG from column 17;
  // whatever else arrives is treated as the via cost. In all three the number starts in column 23.
  const std::string which = rt::Mid(line, 17, 3);
  Fram_LineCost.SetCaption(which == "RIG"   ? frame::GetMessageText("Trace cost right", "16261")
                           : which == "WRO" ? frame::GetMessageText("Trace cost wrong", "16264")
                                            : frame::GetMessageText("Via cost", "16283"));
  Filling f(filling_);
  Text_Cost.SetText(FromColumn(line, 23));
}

// Costs lie in 1..2000: the box and the line show the clamped value.
void RTSTRGDS::WriteCost() {
  if (filling_) return;
  const double typed = Typed(Text_Cost.Text());
  const double cost = std::clamp(typed, 1.0, 2000.0);
  if (cost != typed) {
    // Putting the clamped cost in the box raises Change, which would otherwise call this method a
    // second time. Typing 5000 leaves 2000 in both box and line.
    Filling f(filling_);
    Text_Cost.SetText(NumberText(cost));
  }
  // The first 22 columns are kept, so the line stays the kind of cost it was and only its number
  // changes.
  SetLine(Selected(), rt::Left(Line(Selected()), 22) + NumberText(cost));
}

void RTSTRGDS::ShowClearance(const std::string& line) {
  Fram_Clearan.SetVisible(true);
  // Remembered because the value may be taken as the box loses the focus, when the selection can
  // already be on another line.
  clearanceLine_ = Selected();
  clearanceTyped_ = false;
  Filling f(filling_);
  Comb_Clearance.SetText(Inches(LineNumber(FromColumn(line, 15)) / 1000, "0.000"));
}

// The line keeps the clearance's mils unrounded, the box shows them rounded.
void RTSTRGDS::TakeClearance() {
  if (filling_) return;
  // Cleared before the check, so a refused entry is not tried again when the box is left. A
  // refusal beeps and leaves the line unchanged.
  clearanceTyped_ = false;
  const double mils = Typed(Comb_Clearance.Text()) * 1000;
  if (!IsStrategyLength(mils)) {
    rt::Beep();
    return;
  }
  {
    Filling f(filling_);
    // An entry of 0.0083 shows as 0.008, while the line below gets 8.3 mils.
    Comb_Clearance.SetText(Inches(rt::Round(mils) / 1000, "#0.000"));
  }
  SetLine(clearanceLine_, std::string(kSection) + "CLEARANCE " + SignedText(mils) + " mils");
}

void RTSTRGDS::ShowWidthAndVia(int32_t at) {
  F_WIDTHVIACommandActive.SetVisible(true);
  widthLine_ = at;
  widthTyped_ = {false, false};
  Filling f(filling_);
  for (int32_t k = 0; k <= 1; ++k) {
    const std::string line = Line(at + 1 + k);
    const size_t hash = line.find('#');
    // The numbers are kept beside the boxes so that changing a via can write the line again with
    // its width. The via is found by its # sign instead of a column, so the blanks before it do
    // not matter; a line without one counts as 0.
    widthMils_[k] = LineWhole(FromColumn(line, 18));
    via_[k] = hash == std::string::npos ? 0 : LineWhole(line.substr(hash + 1));
    Comb_Width(k).SetText(Inches(widthMils_[k] / 1000.0, "#0.000"));
    Comb_Via(k).SetText("#" + NumberText(via_[k]));
  }
}

void RTSTRGDS::TakeWidth(int32_t k) {
  if (filling_) return;
  widthTyped_[static_cast<size_t>(k)] = false;
  const double mils = Typed(Comb_Width(k).Text()) * 1000;
  if (!IsStrategyLength(mils)) {
    rt::Beep();
    return;
  }
  // Unlike a clearance, a width is rounded for the line as well: 0.0083 becomes 8 mils in both box
  // and line.
  widthMils_[k] = rt::ClampLng(mils);
  {
    Filling f(filling_);
    Comb_Width(k).SetText(Inches(widthMils_[k] / 1000.0, "#0.000"));
  }
  SetLine(widthLine_ + 1 + k,
          kWidthPrefix[static_cast<size_t>(k)] + SignedText(widthMils_[k]) + " mils   " + Comb_Via(k).Text());
}

void RTSTRGDS::TakeVia(int32_t k) {
  if (filling_) return;
  // Column 2 skips the # sign. The line is then written with the width last taken, not with text
  // still being typed in the width box.
  via_[k] = LineWhole(FromColumn(Comb_Via(k).Text(), 2));
  SetLine(widthLine_ + 1 + k,
          kWidthPrefix[static_cast<size_t>(k)] + SignedText(widthMils_[k]) + " mils" + Comb_Via(k).Text());
}

}  // namespace layrt
