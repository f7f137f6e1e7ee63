/*
 * Fills the shared BoardFacts record from the design: the board frame and size, the current page
 * and the special symbols. Each function refreshes just its own fields, so the values are as old
 * as the last call. The special symbols have negative ids derived from the current hierarchy,
 * which lets them be looked up or created without a search by name.
 */
#include "layout/data/board.h"

#include "frame/design_attach.h"
#include "frame/error_table.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

BoardFacts& Board() {
  static BoardFacts facts;
  return facts;
}

// In hierarchy 3 the copper offset 400 gives -403.
int32_t SpecialSymbolId(int32_t offset) { return -frame::Design().currentHierarchy - offset; }

void UpdateBoardFrame() {
  BoardFacts& b = Board();
  b.boardOutlineExists = 0;
  b.boardFrame = {0, 0, 0, 0};
  std::array<int32_t, 4> frame{};
  // The frame goes into a local first, so the zeros set above stand when the outline has no lines.
  if (T_FrameTraceLines(-1, KRN_LAYER_ALL, frame.data()) > 0) {
    b.boardFrame = frame;
    b.boardOutlineExists = -1;
  }
  // An outline beyond the board's range would overflow; the outputs refuse
  // such a design, and until then the sizes saturate.
  b.boardWidth = rt::ClampLng(static_cast<double>(b.boardFrame[2]) - b.boardFrame[0]);
  // Subtracting as double avoids int32 overflow: edges at -2,000,000,000 and 2,000,000,000 differ
  // by 4,000,000,000, which is then clamped.
  b.boardHeight = rt::ClampLng(static_cast<double>(b.boardFrame[3]) - b.boardFrame[1]);
}

void ReadCurrentPage(int32_t& x, int32_t& y) {
  BoardFacts& b = Board();
  b.currentPage = DB_CurPage();
  b.currentPageName = frame::ReadCString(O_GetName(OM_Object(DB_PageMap(), b.currentPage)));
  // Page 3 has its wiring under id -103.
  b.pageWiringId = -b.currentPage - 100;
  x = 0;
  y = 0;
  int32_t frame[4] = {0, 0, 0, 0};
  // A page without wiring leaves x and y at 0.
  if (B_FrameBranchLines(b.pageWiringId, KRN_LAYER_ALL, frame) >= 1) {
    x = frame[0];
    y = frame[1];
  }
}

namespace {

constexpr int32_t kBoardSymbolMark = 2;

// The symbol's id when it exists or could be made under it, else 0.
int32_t EnsureSymbol(int32_t id, const char* name) {
  if (S_Symbol(id) != 0) return id;
  // A symbol made under another id counts as failure, because later lookups compute the id.
  return S_CreateSymbol(id, name) == id ? id : 0;
}

}  // namespace

void EnsureBoardSymbols() {
  BoardFacts& b = Board();
  b.copperSymbol = EnsureSymbol(SpecialSymbolId(kCopperOffset), "@COPPAR");
  b.notesSymbol = EnsureSymbol(SpecialSymbolId(kNotesOffset), "@BRDNOTES");
  b.airgapMaskSymbol = EnsureSymbol(SpecialSymbolId(kAirgapMaskOffset), "@AGAPMSK");
  for (const int32_t id : {b.copperSymbol, b.notesSymbol, b.airgapMaskSymbol})
    if (id != 0) O_Mask(S_Symbol(id), kBoardSymbolMark, kBoardSymbolMark);
}

void SelectBoardSymbol(int32_t kind) {
  struct Kind {
    int32_t offset;
    const char* name;
  };
  static constexpr Kind kKinds[] = {{kDimensionsOffset, "@BRDDIM"},
                                    {kPanelOffset, "@PANDIM"},
                                    {kAirgapMaskOffset, "@AGAPMSK"},
                                    {kCopperOffset, "@COPPAR"},
                                    {kNotesOffset, "@BRDNOTES"}};
  BoardFacts& b = Board();
  // Kinds 0 to 4 index the table; other values keep the current symbol and just make sure it
  // exists.
  if (kind >= 0 && kind < static_cast<int32_t>(std::size(kKinds))) {
    b.currentBoardSymbol = SpecialSymbolId(kKinds[kind].offset);
    b.currentBoardSymbolName = kKinds[kind].name;
  }
  // No current symbol means nothing to make: id 0 would ask for a new one.
  if (b.currentBoardSymbol == 0) return;
  if (S_Symbol(b.currentBoardSymbol) == 0 &&
      S_CreateSymbol(b.currentBoardSymbol, b.currentBoardSymbolName.c_str()) != b.currentBoardSymbol) {
    frame::ReportError(111, "");
    // Clearing the id makes a later call with an out-of-range kind return early.
    b.currentBoardSymbol = 0;
    return;
  }
  O_Mask(S_Symbol(b.currentBoardSymbol), kBoardSymbolMark, kBoardSymbolMark);
}

}  // namespace layed
