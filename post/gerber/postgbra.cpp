/*
 * Lets the user pick board layers and set yes/no flags for what each plot contains, then saves the
 * list and, on Execute, starts the Gerber run. The shared artwork list holds the data and the grid
 * mirrors it: entry i, counted from 1, stands in row i + 1 below two heading rows. Adding,
 * changing and deleting must therefore keep list and grid in step. Selecting a row also updates
 * the selected layer, which other code can read through its accessor.
 */
#include "post/gerber/postgbra.h"

#include <string>

#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/checks/reference_nets.h"
#include "post/gerber/gerber_run.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/host_services.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

// The layer name in column 0 and eleven flags; Field's cases and the heading table follow the same
// order.
constexpr int32_t kColumns = 12;

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

int32_t PourSymbol() { return SpecialSymbolId(SpecialSymbol::kCopperPour); }

// The flag a grid column shows and a double click inverts (columns 1, 3..11).
int32_t* Field(ArtworkRecord& a, int32_t column) {
  switch (column) {
    case 1: return &a.mirror;
    case 2: return &a.copperPourAreas;
    case 3: return &a.boardOutline;
    case 4: return &a.fullBoardOutline;
    case 5: return &a.pmdPads;
    case 6: return &a.smdPads;
    case 7: return &a.viaPads;
    case 8: return &a.graphicPrimitives;
    case 9: return &a.copperPlanes;
    case 10: return &a.traceSegments;
    case 11: return &a.texts;
    // Column 0 has no flag. Callers use the result without a null test, so they must keep the
    // column within 1 to 11.
    default: return nullptr;
  }
}

}  // namespace

// Decides whether the form offers Execute. FillArtworkGrid reads it while the form loads, so it
// has to be set before that; callers assign through the returned reference.
bool& ArtworkDialogExecute() {
  static bool shown = true;
  return shown;
}

// Layer number of the highlighted artwork, or -1 when the current row has no list entry behind it.
int32_t& SelectedArtworkLayer() {
  static int32_t layer = -1;
  return layer;
}

POSTGBRA::POSTGBRA() : rt::Form("POSTGBRA") {
  SetCaption("Qarto32 - Define Artworks");
  SetTag("15206");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 9600, 5900);
  FrameLayers.SetCaption("Select Layers: ");
  FrameLayers.SetTag("15389");
  FrameLayers.Move(120, 60, 2100, 4200);
  F_Layer.Move(120, 240, 1860, 3840);
  FrameArtworks.SetCaption("Artworks to Plot: ");
  FrameArtworks.SetTag("1595");
  FrameArtworks.Move(2340, 60, 7140, 4200);
  F_Player.Move(120, 240, 6900, 3840);
  F_Delete.SetCaption("Delete Artwork");
  F_Delete.SetTag("15160");
  F_Delete.Move(120, 4380, 2100, 375);
  LabelHint.SetCaption("Double Click Column to change Parameter");
  LabelHint.SetTag("15196");
  LabelHint.Move(2340, 4440, 4200, 255);
  F_Exe.SetCaption("Execute");
  F_Exe.SetTag("99667");
  F_Exe.Move(6840, 4860, 1200, 375);
  F_Return.SetCaption("Close");
  F_Return.SetTag("99422");
  F_Return.Move(8160, 4860, 1200, 375);
  F_Return.SetCancel(true);
  F_Player.SetCols(kColumns);
  // Two heading rows and one data row, which stays blank while the list is empty.
  F_Player.SetRows(3);

  // The headings and fixed rows must be in place before the artworks are filled in below them.
  Load.connect([this] {
    frame::SetupForm(*this);
    SetUpGrid();
    FillArtworkGrid();
  });
  F_Layer.Click.connect([this] {
    if (F_Layer.ListIndex() >= 0) ChooseLayer(F_Layer.ListIndex());
  });
  F_Player.Click.connect([this] {
    // Rows 0 and 1 are headings and select nothing.
    if (F_Player.Row() >= 2) SelectArtworkRow(F_Player.Row(), F_Player.Col());
  });
  F_Player.DblClick.connect([this] { ChangeParameter(); });
  F_Delete.Click.connect([this] { DeleteArtwork(); });
  F_Exe.Click.connect([this] {
    SaveArtworkList();
    Hide();
    ExecuteGerberArtworks();
  });
  F_Return.Click.connect([this] {
    SaveArtworkList();
    Hide();
  });
  KeyUp.connect([](int16_t& keyCode, int16_t shift) {
    if (keyCode == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

void POSTGBRA::SetUpGrid() {
  const int32_t rowHeight = F_Player.RowHeight(1);
  // Rows that fit, less the two headings and one to spare: a height of 3840 with rows of 240 gives
  // 16 - 3 = 13. ScrollTo and DeleteArtwork rely on the result being at least 1.
  visibleRows_ = rowHeight > 0 ? static_cast<int32_t>(F_Player.Height() / rowHeight) - 3 : 1;
  if (visibleRows_ < 1) visibleRows_ = 1;
  F_Layer.Clear();
  // Added in table order, because ChooseLayer takes the list index as the layer number.
  for (const frame::LayerTableEntry& layer : frame::LayerTable()) F_Layer.AddItem(layer.Name);
  F_Player.SetFixedRows(2);
  F_Player.SetFixedCols(1);
  // For each column, the upper heading and its message number, then the lower heading and its
  // number. An empty upper heading is not looked up.
  static const char* const kHeads[kColumns][4] = {{"", "", "Layer:", "99808"},
                                                  {"Mirror", "99886", "Image:", "15258"},
                                                  {"Copper Pour", "15503", "Areas:", "15504"},
                                                  {"Board", "99252", "Outline:", "15321"},
                                                  {"Full Board", "15228", "Outline:", "15321"},
                                                  {"Component", "99460", "PMD Pads:", "15353"},
                                                  {"Component", "99460", "SMD Pads:", "15403"},
                                                  {"Via", "991392", "Pads:", "15338"},
                                                  {"Graphic", "15246", "Primitives:", "15366"},
                                                  {"Copper", "99488", "Planes:", "15350"},
                                                  {"Trace", "991450", "Segments:", "15386"},
                                                  {"", "", "Texts:", "15421"}};
  for (int32_t c = 0; c < kColumns; ++c) {
    F_Player.SetTextMatrix(0, c, *kHeads[c][0] != 0 ? M(kHeads[c][0], kHeads[c][1]) : "");
    F_Player.SetTextMatrix(1, c, M(kHeads[c][2], kHeads[c][3]));
    if (c <= 10) {
      F_Player.SetColAlignment(c, 2);
      F_Player.SetFixedAlignment(c, 2);
      const int32_t w = F_Player.ColWidth(c);
      // The multiplication comes first to keep the half: a width of 601 becomes 3005 / 2 = 1502,
      // not twice 601.
      F_Player.SetColWidth(c, c == 0 || c == 3 ? w * 5 / 2 : w * 2);
    }
  }
}

void POSTGBRA::FillArtworkGrid() {
  PostTitles().operationCaption = M("Gerber Output - Artwork Selection", "15238");
  layed::UpdateBoardFrame();
  SelectedArtworkLayer() = -1;
  F_Exe.SetVisible(ArtworkDialogExecute());
  // Shrinks the grid to a single data row and blanks it, so that nothing from an earlier fill
  // remains when the list has no artworks.
  F_Player.SetRows(3);
  for (int32_t c = 0; c < kColumns; ++c) F_Player.SetTextMatrix(2, c, "");
  auto& list = Artworks();
  for (int32_t i = 1; i < static_cast<int32_t>(list.size()); ++i) {
    // Synchronised before the row is written, so that the row shows the record as the call leaves
    // it.
    SyncReferenceNets(PourSymbol(), list[static_cast<size_t>(i)]);
    FillArtworkRow(i, true);
  }
}

// Writes one entry into its row and selects it, keeping the column that was current on entry. With
// add set, the grid is resized to end at this row (entry 1 needs 3 rows, entry 2 needs 4), so add
// is meant for the last entry only.
void POSTGBRA::FillArtworkRow(int32_t index, bool add) {
  const int32_t column = F_Player.Col();
  if (add) F_Player.SetRows(index + 2);
  ArtworkRecord& a = Artworks()[static_cast<size_t>(index)];
  const int32_t row = index + 1;
  F_Player.SetTextMatrix(row, 0, rt::Trim(a.layerName));
  for (int32_t c = 1; c < kColumns; ++c) {
    // The full outline flag is left blank while the board outline is off; its stored value is
    // untouched and shows again once the outline is on.
    const bool hidden = c == 4 && a.boardOutline == 0;
    F_Player.SetTextMatrix(row, c, hidden ? "" : frame::GetYesNoText(*Field(a, c)));
  }
  SelectArtworkRow(row, column);
}

void POSTGBRA::SelectArtworkRow(int32_t row, int32_t column) {
  F_Player.SetRow(row);
  F_Player.SetCol(column);
  F_Player.SetSelStartRow(row);
  F_Player.SetSelEndRow(row);
  F_Player.SetSelStartCol(1);
  F_Player.SetSelEndCol(10);
  const auto& list = Artworks();
  const int32_t index = row - 1;
  // The blank row 2 of an empty list gives index 1, which is past the end, and so yields -1.
  SelectedArtworkLayer() =
      index >= 1 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)].layer : -1;
}

void POSTGBRA::ChooseLayer(int32_t layer) {
  auto& list = Artworks();
  // By layer number: layers of equal or blank names are each plotted.
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].layer != layer) continue;
    frame::ShowMessageBox(M("Already Selected", "99199"), frame::kButtonsOk + frame::kIconExclamation,
                          M("Layer: ", "99808") + frame::LayerTable()[static_cast<size_t>(layer)].Name);
    return;
  }
  list.push_back(NewArtwork(layer, frame::LayerTable()[static_cast<size_t>(layer)].Name));
  SyncReferenceNets(PourSymbol(), list.back());
  // FillArtworkRow selects the column that is current, so a new artwork starts at its first flag.
  F_Player.SetCol(1);
  FillArtworkRow(static_cast<int32_t>(list.size()) - 1, true);
  ScrollTo(F_Player.Row());
}

void POSTGBRA::ScrollTo(int32_t row) {
  // Scrolls down just far enough to make the row the last visible one: with 13 visible rows and
  // top row 2, row 15 moves the top to 3.
  if (row - F_Player.TopRow() >= visibleRows_) F_Player.SetTopRow(row - visibleRows_ + 1);
  F_Player.SetLeftCol(1);
}

void POSTGBRA::ChangeParameter() {
  SelectArtworkRow(F_Player.Row(), F_Player.Col());
  auto& list = Artworks();
  const int32_t index = F_Player.Row() - 1;
  if (ArtworkCount() == 0 || index < 1 || index >= static_cast<int32_t>(list.size())) {
    rt::Beep();
    return;
  }
  ArtworkRecord& a = list[static_cast<size_t>(index)];
  const int32_t column = F_Player.Col();
  // The copper pour column opens the artwork's reference nets.
  if (column == 2 && a.copperPourAreas != 0) ShowReferenceNetsDialog(index);
  // The complement swaps 0 and -1, so the flags must hold just these two values; 1 would turn into
  // -2 and still count as set. Column 2 is left out because its flag depends on the reference
  // nets.
  if (column >= 1 && column <= 11 && column != 2) *Field(a, column) = ~*Field(a, column);
  // Tested after the dialog, so that removing the last reference net there also switches the pour
  // areas off.
  if (a.referenceNetCount == 0) a.copperPourAreas = 0;
  FillArtworkRow(index, false);
}

void POSTGBRA::DeleteArtwork() {
  auto& list = Artworks();
  if (ArtworkCount() == 0) {
    rt::Beep();
    return;
  }
  int32_t row = F_Player.Row();
  if (row < 2) row = 2;
  // An entry is deleted only while its row lies in the visible range, so one that has been
  // scrolled away cannot vanish unseen.
  if (row < F_Player.TopRow() || row >= F_Player.TopRow() + visibleRows_) {
    rt::Beep();
    ScrollTo(row);
    return;
  }
  // The grid keeps at least one data row below its headings, so the last artwork's row is blanked
  // instead of removed.
  if (F_Player.Rows() > 3) {
    F_Player.RemoveItem(row);
  } else {
    for (int32_t c = 0; c < kColumns; ++c) F_Player.SetTextMatrix(row, c, "");
  }
  const size_t index = static_cast<size_t>(row - 1);
  if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  // After deleting the bottom row the selection moves up: with rows 0 to 4, deleting row 4 leaves
  // 4 rows and selects row 3. This follows the erase, so that the selected layer is read from the
  // shortened list.
  if (row >= F_Player.Rows()) row = F_Player.Rows() - 1;
  SelectArtworkRow(row, 1);
  ScrollTo(row);
}

void DefineArtworks() {
  ArtworkDialogExecute() = true;
  POSTGBRA& form = rt::Default<POSTGBRA>();
  ShowDialogModal(form);
  // The buttons only hide the form. Unloading it makes the next call run Load again and rebuild
  // the grid from the current list.
  if (form.Loaded()) form.Unload();
}

}  // namespace layps
