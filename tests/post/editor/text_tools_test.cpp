// The text tools of the notes (and the dimensions' text block and edit): a
// block typed in the text dialog follows the pointer, turns by quarters and
// is placed; a text moved, turned on the solder side, sized and put back by
// the end button; a text edited in the dialog replaced by its block, or
// kept when the block cannot be made whole; text
// sizes from the panel on one text and on the texts of a block; the item
// property window from the edit tool; and the panel's line width and gap
// taken by the width tool and new pour areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layitext.h"
#include "layout/dialogs/layitmed.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::EditVars;
using layps::testing::ItemEditorItems;
using layps::testing::kMm;

rt::User& U() { return rt::TheUser(); }

struct Text {
  ItemRecord r;
  std::string text;
};

class TextTools : public ItemEditorItems {
 protected:
  layps::POSTMAIN& StartNotes() {
    layps::POSTMAIN& main = StartOnBoard();
    SetUpNotes(main);
    frame::Tables().snapStep = kMm;
    frame::Tables().angleSnap = 1000;
    frame::Tables().textSizeTable[17] = {10, 20, 2540};  // text size 1
    frame::Tables().textSizeTable[19] = {30, 40, 5080};  // text size 3
    layps::CurrentTextSize() = 1;
    return main;
  }
  static void UseTool(layps::POSTMAIN& main, int16_t tool) { main.F_FSI(tool).SetValue(true); }
  int32_t AddText(int32_t x, int32_t y, const std::string& text, int32_t layerByte) const {
    ItemRecord r;
    r.kind = 6;
    r.status = 1;
    r.x = x;
    r.y = y;
    r.link = 7;
    r.layerByte = static_cast<uint8_t>(layerByte);
    r.width = 2540;
    r.shape1 = 5000;
    r.shape2 = 6000;
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, text, index);
    EXPECT_EQ(error, 0);
    return index;
  }
  // Read past the editor's records, which a running state holds.
  Text ReadText(int32_t index) const {
    Text t;
    EXPECT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(symbol_), index), t.r), 0);
    t.text = t.r.text != nullptr ? t.r.text : "";
    return t;
  }
  int32_t Count() const { return OA_GetCount(S_SymbolItemArray(symbol_)); }
  // The text dialog answered with `text`, accepted or cancelled.
  static void AnswerTextDialog(const std::string& text, bool accept) {
    U().OnShown("POSTITXT", [text, accept](rt::Form& f) {
      auto& d = static_cast<layed::LAYITEXT&>(f);
      d.F_TxtBuffer.SetText(text);
      U().Click(accept ? d.F_Accept : d.F_Cancel);
    });
  }
  // A click at (cx, cy) starts `state`; the band is then brought to (x, y):
  // the first move after the click is not snapped, the next one is.
  static void ClickAndBringBand(layps::POSTMAIN& main, int32_t cx, int32_t cy, int32_t state, int32_t x,
                                int32_t y) {
    Click(main, cx, cy);
    ASSERT_EQ(main.EditState, state);
    Move(main, x + kMm / 3, y);
    Move(main, x, y);
  }
  // The distance of two lines of a block of the size (a, b).
  static int32_t Pitch(int32_t a, int32_t b) {
    int32_t size[2] = {0, 0};
    G_GetTextSize(a, b, 1, size);
    return size[1] + layps::UnitConstants().textBlockLinePitch;
  }
  static std::string Message(layps::POSTMAIN& main) { return main.F_MsgLine.Caption(); }
};

TEST_F(TextTools, ABlockFollowsThePointerTurnsByQuartersAndIsPlaced) {
  layps::POSTMAIN& main = StartNotes();
  UseTool(main, 1);
  SetQuietly(main, 4, true);
  AnswerTextDialog("AB\r\n\r\nC", true);
  ASSERT_NO_FATAL_FAILURE(ClickAndBringBand(main, 30 * kMm, 60 * kMm, 64, 40 * kMm, 50 * kMm));
  EXPECT_EQ(EditVars().TextX, 40 * kMm);
  for (const char* angle : {"90", "180", "270", "360", "90"}) {
    main.F_OST(0).SetValue(true);
    EXPECT_EQ(Message(main), std::string(" Text block rot:") + angle + "\xB0 ");
  }
  Click(main, 40 * kMm, 50 * kMm);
  EXPECT_EQ(main.EditState, 0);
  ASSERT_EQ(Count(), 4);
  // Turned to 90 degrees the lines step in +x; the empty line keeps its
  // place.
  const int32_t pitch = Pitch(10, 20);
  const Text first = ReadText(3), second = ReadText(4);
  EXPECT_EQ(first.text, "AB");
  EXPECT_EQ(second.text, "C");
  EXPECT_EQ(std::pair(first.r.x, first.r.y), std::pair(40 * kMm + pitch, 50 * kMm));
  EXPECT_EQ(std::pair(second.r.x, second.r.y), std::pair(40 * kMm + 3 * pitch, 50 * kMm));
  for (const Text& t : {first, second}) {
    EXPECT_EQ(t.r.rotation, 90000);
    EXPECT_EQ(std::vector<int32_t>({t.r.shape1, t.r.shape2, t.r.width, t.r.link}),
              std::vector<int32_t>({10, 20, 2540, 0}));
    EXPECT_EQ(t.r.layerByte, 0x60);
  }

  // A cancelled dialog places nothing.
  UseTool(main, 1);
  SetQuietly(main, 4, true);
  AnswerTextDialog("X", false);
  Click(main, 30 * kMm, 60 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Count(), 4);
}

// A block put on the solder side lies where its band showed it and reads in
// order from that side, where its texts are seen (mirrored across their base
// line): the lines follow each other up the board, a block turned by
// pointing runs the way pointed, and a line edited into two keeps that
// order from where it stood.
TEST_F(TextTools, ASolderSideBlockLiesInItsBandAndReadsInOrderFromThere) {
  layps::POSTMAIN& main = StartNotes();
  frame::Tables().textSizeTable[17] = {30000, 40000, 2540};  // 2.4 mm high
  main.M_LaySold.Click.raise();
  const int32_t pitch = Pitch(30000, 40000);
  // The box (columns, rows) of the view's pixels changed since `from`.
  const auto changedBox = [&](const std::vector<uint32_t>& from) {
    const std::vector<uint32_t> now = Pixels(main);
    const int32_t width = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().width;
    std::array<int32_t, 4> box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < now.size() && i < from.size(); ++i) {
      if (now[i] == from[i]) continue;
      const int32_t px = static_cast<int32_t>(i) % width, py = static_cast<int32_t>(i) / width;
      box = {std::min(box[0], px), std::min(box[1], py), std::max(box[2], px), std::max(box[3], py)};
    }
    return box;
  };
  // Places "FIRST", "SECOND" at (40, 50) mm, turned by pointing to
  // `pointAt` when given; the texts must lie inside the band's outline.
  const auto place = [&](std::optional<std::pair<int32_t, int32_t>> pointAt) {
    const int32_t count = Count();
    main.RedrawScreen();
    const std::vector<uint32_t> plain = Pixels(main);
    UseTool(main, 1);
    SetQuietly(main, 4, true);
    AnswerTextDialog("FIRST\r\nSECOND", true);
    ASSERT_NO_FATAL_FAILURE(ClickAndBringBand(main, 30 * kMm, 60 * kMm, 64, 40 * kMm, 50 * kMm));
    if (pointAt) {
      SetQuietly(main, 1, true);
      Move(main, pointAt->first, pointAt->second);
    }
    const std::array<int32_t, 4> band = changedBox(plain);
    if (pointAt) SetQuietly(main, 1, false);
    Click(main, 40 * kMm, 50 * kMm);
    ASSERT_EQ(main.EditState, 0);
    ASSERT_EQ(Count(), count + 2);
    main.RedrawScreen();
    const std::array<int32_t, 4> texts = changedBox(plain);
    // One pixel of slack for the outline's own stroke.
    EXPECT_GE(texts[0], band[0] - 1);
    EXPECT_GE(texts[1], band[1] - 1);
    EXPECT_LE(texts[2], band[2] + 1);
    EXPECT_LE(texts[3], band[3] + 1);
  };

  ASSERT_NO_FATAL_FAILURE(place(std::nullopt));
  const int32_t first = Count() - 1;
  const Text a = ReadText(first), b = ReadText(first + 1);
  ASSERT_EQ(a.text, "FIRST");
  EXPECT_EQ(a.r.layerByte, 31 | 0x60);
  EXPECT_EQ(a.r.rotation, 0);
  EXPECT_EQ(std::pair(a.r.x, a.r.y), std::pair(40 * kMm, 50 * kMm + pitch));
  EXPECT_EQ(std::pair(b.r.x, b.r.y), std::pair(40 * kMm, 50 * kMm + 2 * pitch));

  // FIRST edited into two lines: 2A where it stood, 2B where SECOND stands.
  UseTool(main, 8);
  AnswerTextDialog("2A\r\n2B", true);
  Click(main, a.r.x + kMm, a.r.y - kMm);
  std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> lines;
  for (int32_t k = first; k <= Count(); ++k)
    lines.push_back({ReadText(k).text, {ReadText(k).r.x, ReadText(k).r.y}});
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>>{
                       {"SECOND", {b.r.x, b.r.y}}, {"2A", {a.r.x, a.r.y}}, {"2B", {b.r.x, b.r.y}}}));

  // Pointed straight up the board the lines run up it, stored mirrored.
  ASSERT_NO_FATAL_FAILURE(place(std::pair(40 * kMm, 60 * kMm)));
  const Text up = ReadText(Count() - 1);
  ASSERT_EQ(up.text, "FIRST");
  EXPECT_EQ(up.r.rotation, 270000);
  EXPECT_EQ(std::pair(up.r.x, up.r.y), std::pair(40 * kMm - pitch, 50 * kMm));
}

TEST_F(TextTools, TheDimensionsPlaceABlockAndEditATextToo) {
  layps::POSTMAIN& main = StartNotes();
  main.EnterEnvironment(3);
  symbol_ = layps::SpecialSymbols().edited;
  const int32_t count = Count();
  UseTool(main, 3);
  AnswerTextDialog("DIM", true);
  ASSERT_NO_FATAL_FAILURE(ClickAndBringBand(main, 30 * kMm, 60 * kMm, 44, 40 * kMm, 50 * kMm));
  Click(main, 40 * kMm, 50 * kMm);
  EXPECT_EQ(main.EditState, 0);
  ASSERT_EQ(Count(), count + 1);
  const Text placed = ReadText(count + 1);
  EXPECT_EQ(placed.text, "DIM");
  EXPECT_EQ(std::pair(placed.r.x, placed.r.y), std::pair(40 * kMm, 50 * kMm - Pitch(10, 20)));

  UseTool(main, 6);
  AnswerTextDialog("MID", true);
  Click(main, placed.r.x, placed.r.y);
  ASSERT_EQ(Count(), count + 1);
  const Text edited = ReadText(count + 1);
  EXPECT_EQ(edited.text, "MID");
  EXPECT_EQ(std::pair(edited.r.x, edited.r.y), std::pair(placed.r.x, placed.r.y));
}

TEST_F(TextTools, ATextMovedTurnedAndSizedIsPutBackByTheEndButton) {
  layps::POSTMAIN& main = StartNotes();
  const int32_t solder = AddText(40 * kMm, 40 * kMm, "AB", 20 | 0x60);
  const int32_t empty = AddText(70 * kMm, 40 * kMm, "", 2 | 0x60);
  const Text picked = ReadText(solder);

  UseTool(main, 3);
  ASSERT_NO_FATAL_FAILURE(ClickAndBringBand(main, 40 * kMm, 40 * kMm, 65, 40 * kMm, 40 * kMm));

  // Sized by the pointer: 3 mm across the base line is the height; along it
  // nothing, so the width falls to its least.
  SetQuietly(main, 2, true);
  Move(main, 40 * kMm, 43 * kMm);
  EXPECT_EQ(ReadText(solder).r.shape2, 3 * kMm / 6);
  EXPECT_EQ(ReadText(solder).r.shape1, 1);
  SetQuietly(main, 2, false);

  // On the solder side the notes store a turn to 30 degrees as 330.
  SetQuietly(main, 1, true);
  Move(main, 40 * kMm + static_cast<int32_t>(std::lround(10 * kMm * std::cos(std::acos(-1.0) / 6))),
       45 * kMm);
  EXPECT_EQ(ReadText(solder).r.rotation, 330000);
  EXPECT_EQ(Message(main).rfind(" Text rot:330\xB0", 0), 0u) << Message(main);
  EXPECT_NE(Message(main).find(frame::LayerTable()[20].Name), std::string::npos);
  SetQuietly(main, 1, false);

  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  const Text back = ReadText(solder);
  EXPECT_EQ(
      std::vector<int32_t>({back.r.x, back.r.y, back.r.rotation, back.r.shape1, back.r.shape2}),
      std::vector<int32_t>({picked.r.x, picked.r.y, picked.r.rotation, picked.r.shape1, picked.r.shape2}));

  // A text without characters keeps its width when sized.
  ASSERT_NO_FATAL_FAILURE(ClickAndBringBand(main, 70 * kMm, 40 * kMm, 65, 70 * kMm, 40 * kMm));
  SetQuietly(main, 2, true);
  Move(main, 75 * kMm, 44 * kMm);
  EXPECT_EQ(ReadText(empty).r.shape1, 5000);
  EXPECT_EQ(ReadText(empty).r.shape2, 66667);  // 4 mm / 6, rounded
  SetQuietly(main, 2, false);
  Click(main, 75 * kMm, 44 * kMm);
  EXPECT_EQ(main.EditState, 0);
  // The same through the edit tool's reshape.
  UseTool(main, 4);
  Click(main, 70 * kMm, 40 * kMm);
  ASSERT_EQ(main.EditState, 26);
  Move(main, 76 * kMm, 45 * kMm, 1);
  EXPECT_EQ(ReadText(empty).r.shape1, 5000);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
}

// A text of the solder side is seen mirrored in the dimensions too (a
// dimension made there puts its texts on layer 31): turned by pointing it
// is stored mirrored, so that it runs the way pointed, as in the notes.
TEST_F(TextTools, ASolderSideDimensionTextTurnsTheWayPointed) {
  layps::POSTMAIN& main = StartNotes();
  main.EnterEnvironment(3);
  symbol_ = layps::SpecialSymbols().edited;
  const int32_t index = AddText(40 * kMm, 40 * kMm, "AB", 31 | 0x60);
  UseTool(main, 4);
  ASSERT_NO_FATAL_FAILURE(ClickAndBringBand(main, 40 * kMm, 40 * kMm, 45, 40 * kMm, 40 * kMm));
  SetQuietly(main, 1, true);
  Move(main, 40 * kMm + static_cast<int32_t>(std::lround(10 * kMm * std::cos(std::acos(-1.0) / 6))),
       45 * kMm);
  EXPECT_EQ(ReadText(index).r.rotation, 330000);
  SetQuietly(main, 1, false);
  Click(main, 40 * kMm, 40 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(ReadText(index).r.rotation, 330000);
}

// The end button of the edit tool puts a text back as it was picked, also
// after another item was edited before it.
TEST_F(TextTools, TheEditToolsEndButtonPutsATextBackAfterAnItemWasEdited) {
  layps::POSTMAIN& main = StartNotes();
  const int32_t index = AddText(70 * kMm, 40 * kMm, "AB", 2 | 0x60);
  const ItemRecord rectangle = ReadItem(symbol_, 1);
  const Text picked = ReadText(index);
  const auto fields = [](const ItemRecord& r) {
    return std::vector<int32_t>(
        {r.kind, r.x, r.y, r.layerByte, r.link, r.width, r.gap, r.rotation, r.shape1, r.shape2});
  };
  UseTool(main, 4);
  for (const auto& [x, y] : {std::pair(30 * kMm, 22 * kMm), std::pair(70 * kMm, 40 * kMm)}) {
    Click(main, x, y);
    ASSERT_EQ(main.EditState, 26);
    Move(main, x + 6 * kMm, y + 5 * kMm, 1);
    main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0);
  }
  EXPECT_EQ(fields(ReadItem(symbol_, 1)), fields(rectangle));
  const Text back = ReadText(index);
  EXPECT_EQ(fields(back.r), fields(picked.r));
  EXPECT_EQ(back.text, "AB");
}

TEST_F(TextTools, AnEditedTextIsReplacedByItsBlockFromItsOwnPlace) {
  layps::POSTMAIN& main = StartNotes();
  const int32_t index = AddText(40 * kMm, 40 * kMm, "OLD", 2 | 0x60);
  const int32_t count = Count();
  UseTool(main, 8);

  AnswerTextDialog("NEW", false);
  Click(main, 40 * kMm, 40 * kMm);
  EXPECT_EQ(Count(), count);
  EXPECT_EQ(ReadText(index).text, "OLD");

  AnswerTextDialog("NEW\r\nLINE", true);
  Click(main, 40 * kMm, 40 * kMm);
  ASSERT_EQ(Count(), count + 1);
  const int32_t pitch = Pitch(5000, 6000);
  std::vector<std::string> texts;
  for (int32_t k = index; k <= Count(); ++k) {
    const Text t = ReadText(k);
    texts.push_back(t.text);
    EXPECT_EQ(t.r.x, 40 * kMm);
    EXPECT_EQ(t.r.y, 40 * kMm - (k - index) * pitch) << t.text;
    EXPECT_EQ(std::vector<int32_t>({t.r.shape1, t.r.shape2, t.r.width, t.r.link, t.r.layerByte}),
              std::vector<int32_t>({5000, 6000, 2540, 7, 2 | 0x60}));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"NEW", "LINE"}));
}

TEST_F(TextTools, AnEditedTextWhoseBlockCannotBeMadeWholeStaysAndBeeps) {
  layps::POSTMAIN& main = StartNotes();
  const int32_t index = AddText(40 * kMm, 40 * kMm, "OLD", 2 | 0x60);
  const int32_t count = Count();
  main.RedrawScreen();
  const std::vector<uint32_t> before = Pixels(main);
  UseTool(main, 8);
  AnswerTextDialog("NEW\r\nLINE", true);
  layedtest::Refuse().oaAddCall = 2;  // the block's second line
  const size_t beeps = Beeps();
  Click(main, 40 * kMm, 40 * kMm);
  layedtest::Refuse() = {};
  EXPECT_EQ(Beeps(), beeps + 1);
  ASSERT_EQ(Count(), count);
  EXPECT_EQ(ReadText(index).text, "OLD");
  EXPECT_EQ(Pixels(main), before);
}

TEST_F(TextTools, TheTextSizeToolAndBlockReachOnlyTextsWhollyInside) {
  layps::POSTMAIN& main = StartNotes();
  const int32_t one = AddText(40 * kMm, 60 * kMm, "AB", 0x60);
  const int32_t inside = AddText(70 * kMm, 60 * kMm, "CD", 0x60);
  const int32_t across = AddText(89 * kMm, 60 * kMm, "EFGHIJKLMN", 0x60);
  main.F_Tsize.SetListIndex(2);
  EXPECT_EQ(layps::CurrentTextSize(), 3);

  UseTool(main, 9);
  Click(main, 40 * kMm, 60 * kMm);
  const Text sized = ReadText(one);
  EXPECT_EQ(std::vector<int32_t>({sized.r.shape1, sized.r.shape2, sized.r.width}),
            std::vector<int32_t>({30, 40, 5080}));

  // A block around the second text, the third one reaching out of it and the
  // second rectangle (50..60 x 20..25 mm).
  const ItemRecord rectangle = ReadItem(symbol_, 2);
  Click(main, 45 * kMm, 15 * kMm);
  ASSERT_EQ(main.EditState, 29);
  Click(main, 90 * kMm, 70 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(ReadText(inside).r.shape1, 30);
  EXPECT_EQ(ReadText(across).r.shape1, 5000);
  const ItemRecord after = ReadItem(symbol_, 2);
  EXPECT_EQ(std::vector<int32_t>({after.width, after.shape1, after.shape2}),
            std::vector<int32_t>({rectangle.width, rectangle.shape1, rectangle.shape2}));
}

TEST_F(TextTools, TheEditToolOpensThePropertyWindowOverThePickedItem) {
  layps::POSTMAIN& main = StartNotes();
  UseTool(main, 4);
  SetQuietly(main, 7, true);
  Click(main, 30 * kMm, 22 * kMm);
  EXPECT_EQ(main.EditState, 89);
  ASSERT_TRUE(rt::Exists<layed::POSTITMED>());
  auto& window = rt::Default<layed::POSTITMED>();
  ASSERT_TRUE(window.Visible());
  EXPECT_EQ(window.Caption().rfind("Properties in", 0), 0u) << window.Caption();
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_FALSE(window.Loaded());
}

// Leaving the property window, by the end button or by a click on empty
// space, leaves the view as it was before the item was picked.
TEST_F(TextTools, LeavingThePropertyWindowLeavesTheViewAsItWas) {
  layps::POSTMAIN& main = StartNotes();
  main.RedrawScreen();
  const std::vector<uint32_t> before = Pixels(main);
  UseTool(main, 4);
  for (const bool endButton : {true, false}) {
    SCOPED_TRACE(endButton ? "end button" : "click on empty space");
    SetQuietly(main, 7, true);
    Click(main, 30 * kMm, 22 * kMm);
    ASSERT_EQ(main.EditState, 89);
    if (endButton)
      main.F_OST(10).SetValue(true);
    else
      Click(main, 80 * kMm, 70 * kMm);
    EXPECT_EQ(main.EditState, 0);
    const std::vector<uint32_t> after = Pixels(main);
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(changed, 0u);
  }
}

TEST_F(TextTools, ThePanelsWidthAndGapGoToItemsAndPourAreas) {
  layps::POSTMAIN& main = StartNotes();
  frame::Startup().displayUnit = 1;
  struct Field {
    rt::Control* field;
    const char* typed;
    const char* shown;
    size_t beeps;
  };
  const Field fields[] = {{&main.F_Tsizes, "0.5", "0.500mm", 0},
                          {&main.F_Tsizes, "0", "0.500mm", 1},
                          {&main.F_Tgap, "0.3", "0.300mm", 0},
                          {&main.F_Tgap, "9", "0.300mm", 1}};
  for (const Field& f : fields) {
    const size_t beeps = Beeps();
    U().SetText(*f.field, f.typed);
    U().Type(*f.field, "{ENTER}");
    EXPECT_EQ(Beeps(), beeps + f.beeps) << f.typed;
    EXPECT_EQ(f.field == &main.F_Tsizes ? main.F_Tsizes.Text() : main.F_Tgap.Text(), f.shown) << f.typed;
  }
  UseTool(main, 6);
  Click(main, 30 * kMm, 22 * kMm);
  SetQuietly(main, 1, true);
  Click(main, 30 * kMm, 22 * kMm);
  const ItemRecord r = ReadItem(symbol_, 1);
  EXPECT_EQ(r.width, 50000);
  EXPECT_EQ(r.gap, 30000);

  // A pour area's lines take both.
  main.EnterEnvironment(5);
  symbol_ = layps::SpecialSymbols().edited;
  main.SelectedNetId = std::to_string(N_CreateNet(0, 4, "GND"));
  frame::Startup().currentLayers[0] = 2;
  layed::View().layerSide = 0;
  UseTool(main, 1);
  SetQuietly(main, 4, true);
  for (const auto& [x, y] : {std::pair{30 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}, {60 * kMm, 50 * kMm}}) {
    Move(main, x + kMm / 3, y);
    Click(main, x, y);
  }
  main.F_OST(5).SetValue(true);
  ASSERT_EQ(Count(), 3);
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(ReadItem(symbol_, k).width, 50000);
    EXPECT_EQ(ReadItem(symbol_, k).gap, 30000);
  }
}

}  // namespace
