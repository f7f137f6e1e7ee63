/*
 * Draws the via sandwiches as a grid, one column for each entry of Vias().viaSpans from 1 up, with
 * an x at each layer the sandwich includes. The opener sets selectionMode in the shared
 * SandwichMap() before the window loads, because loading decides which controls show. A click
 * highlights and describes a column and records it in `chosen`, which the opener reads afterwards.
 */
#include "layout/dialogs/postdvia.h"

#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

// The state outlives the window, so the choice can still be read once the form is gone.
SandwichMapState& SandwichMap() {
  static SandwichMapState state;
  return state;
}

POSTDVIA::POSTDVIA() : rt::Form("POSTDVIA") {
  SetCaption("Buried Vias: Layer Sandwich Map");
  SetTag("99263");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 6600, 6300);
  F_Sel.SetCaption("Click on column to select NC-drill output for sandwich:");
  F_Sel.SetTag("99420");
  F_Sel.Move(120, 60, 6300, 255);
  F_Layer.Move(120, 360, 6300, 4600);
  F_Message.SetBackColor(0xFF0000);
  F_Message.SetForeColor(0x00FFFF);
  F_Message.Move(120, 5040, 6300, 255);
  F_Accept.SetCaption("Accept");
  F_Accept.SetTag("99177");
  F_Accept.Move(3000, 5400, 1500, 375);
  F_Cancel.SetCaption("Cancel");
  F_Cancel.SetCancel(true);
  F_Cancel.Move(4800, 5400, 1500, 375);
  Load.connect([this] { Form_Load(); });
  F_Layer.Click.connect([this] { F_Layer_Click(); });
  F_Accept.Click.connect([this] { Hide(); });
  // Outside selection mode this same button reads Return, and it clears the choice there as well.
  F_Cancel.Click.connect([this] {
    SandwichMap().chosen = 0;
    Hide();
  });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

void POSTDVIA::Form_Load() {
  frame::SetupForm(*this);
  FillSandwichMap();
  frame::DialogInitPending() = 0;
}

void POSTDVIA::FillSandwichMap() {
  const std::vector<int32_t>& spans = Vias().viaSpans;
  // Entry 0 is not a sandwich: four entries give three columns.
  const int32_t n = static_cast<int32_t>(spans.size()) - 1;
  const bool selecting = SandwichMap().selectionMode != 0;
  F_Layer.SetCols(n + 1);
  F_Layer.SetRows(29);
  F_Layer.SetFixedCols(1);
  F_Layer.SetFixedRows(1);
  F_Layer.SetColWidth(0, static_cast<int32_t>(TextWidth(std::string(15, 'B'))));
  for (int32_t c = 0; c <= n; ++c) {
    F_Layer.SetFixedAlignment(c, 2);
    if (c >= 1) {
      F_Layer.SetColWidth(c, static_cast<int32_t>(TextWidth("999")));
      F_Layer.SetColAlignment(c, 2);
    }
  }
  F_Layer.SetTextMatrix(0, 0, frame::GetMessageText("Layers:", "99810"));
  const auto& layers = frame::LayerTable();
  // Row r stands for layer r + 1, so the rows name layers 2 to 29.
  for (int32_t r = 1; r <= 28; ++r) F_Layer.SetTextMatrix(r, 0, layers[static_cast<size_t>(r + 1)].Name);
  for (int32_t c = 1; c <= n; ++c) {
    F_Layer.SetTextMatrix(0, c, rt::CStr(c));
    // Bit r + 1 of the span marks row r: a span of 12 has bits 2 and 3 set and puts an x in rows 1
    // and 2.
    for (int32_t r = 1; r <= 28; ++r)
      F_Layer.SetTextMatrix(r, c, (spans[static_cast<size_t>(c)] >> (r + 1)) & 1 ? "x" : "");
  }
  F_Sel.SetVisible(selecting);
  F_Accept.SetVisible(selecting);
  F_Cancel.SetCaption(selecting ? frame::GetMessageText("Cancel", "99388")
                                : frame::GetMessageText("Return", "991109"));
  F_Message.SetCaption("");
}

void POSTDVIA::F_Layer_Click() {
  const int32_t n = F_Layer.Col();
  // Column 0 holds the layer names and chooses nothing.
  if (n < 1 || n >= static_cast<int32_t>(Vias().viaSpans.size())) return;
  std::string text;
  int32_t first = 0, last = 0;
  if (SandwichMap().describe) {
    SandwichMap().describe(n, text, first, last);
  } else {
    DescribeViaSpan(n, text, first, last);
  }
  F_Layer.SetSelStartCol(n);
  F_Layer.SetSelEndCol(n);
  // A sandwich of no copper layer (a via's layers as a file gave them) has
  // no row to select.
  if (first <= last) {
    // Layer numbers become rows by taking off 1: layers 2 to 5 select rows 1 to 4.
    F_Layer.SetSelStartRow(first - 1);
    F_Layer.SetSelEndRow(last - 1);
  }
  F_Layer.SetRow(0);
  SandwichMap().chosen = n;
  F_Message.SetCaption(text);
}

}  // namespace layed
