/*
 * Copies the open design into the frame's record and keeps the ids of the special symbols that
 * belong to its current hierarchy. ReadCurrentDesign has to run first, since SpecialSymbolId
 * derives each id from the hierarchy stored there. EnsureSpecialSymbols and SelectSpecialSymbol
 * then find or create the symbols through MakeSure and store the ids in g_symbols.
 */
#include "post/services/design_context.h"

#include "frame/design_attach.h"
#include "frame/error_table.h"
#include "frame/library.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {
// Filled for the hierarchy current at the time; after a change of hierarchy the ids are stale
// until EnsureSpecialSymbols runs again.
SpecialSymbolIds g_symbols;

int32_t& Kept(SpecialSymbol s) {
  switch (s) {
    case SpecialSymbol::kBoardNotes: return g_symbols.boardNotes;
    case SpecialSymbol::kBoardDimensions: return g_symbols.boardDimensions;
    case SpecialSymbol::kCopperPour: return g_symbols.copperPour;
    case SpecialSymbol::kPanelDimensions: return g_symbols.panelDimensions;
    case SpecialSymbol::kAirgapMask: break;
  }
  return g_symbols.airgapMask;
}

// The symbol's id when it exists or could be made, else 0.
int32_t MakeSure(SpecialSymbol s) {
  const int32_t id = SpecialSymbolId(s);
  if (S_Symbol(id) != 0) return id;
  // Other code computes the id instead of looking it up, so a symbol created under a different id
  // counts as a failure.
  return S_CreateSymbol(id, SpecialSymbolName(s)) == id ? id : 0;
}
}  // namespace

// Without an open design the frame's record is left untouched.
void ReadCurrentDesign(int32_t& database) {
  database = DB_DataBase();
  if (database == 0) {
    frame::ShowMessageBox(frame::GetMessageText("Start Main Qarto32 Application", "991254"),
                          frame::kIconCritical, frame::GetMessageText("Qarto32 - Postprocessing", "99628"));
    frame::MainForm().ShutDown();
    return;
  }
  frame::DesignAttachment& d = frame::Design();
  d.databaseHandle = database;
  d.databaseName = frame::ReadCString(O_GetName(database));
  d.currentHierarchy = DB_CurHier();
  d.hierarchyName = frame::ReadCString(O_GetName(OM_Object(DB_HierarchyMap(), d.currentHierarchy)));
}

int32_t SpecialSymbolId(SpecialSymbol s) {
  // Listed in the order of the SpecialSymbol enumerators, which index it. Hierarchy 5 gives the
  // copper pour the id -5 - 400 = -405.
  static constexpr int32_t kOffsets[] = {200, 300, 400, 700, 800};
  return -frame::Design().currentHierarchy - kOffsets[static_cast<int>(s)];
}

const char* SpecialSymbolName(SpecialSymbol s) {
  static constexpr const char* kNames[] = {"@BRDNOTES", "@BRDDIM", "@COPPAR", "@PANDIM", "@AGAPMSK"};
  return kNames[static_cast<int>(s)];
}

SpecialSymbolIds& SpecialSymbols() { return g_symbols; }

void EnsureSpecialSymbols() {
  for (SpecialSymbol s :
       {SpecialSymbol::kBoardNotes, SpecialSymbol::kBoardDimensions, SpecialSymbol::kCopperPour,
        SpecialSymbol::kPanelDimensions, SpecialSymbol::kAirgapMask}) {
    Kept(s) = MakeSure(s);
  }
  for (SpecialSymbol s :
       {SpecialSymbol::kBoardNotes, SpecialSymbol::kBoardDimensions, SpecialSymbol::kCopperPour,
        SpecialSymbol::kPanelDimensions, SpecialSymbol::kAirgapMask}) {
    // A symbol that could not be made has the id 0 and is passed over.
    if (Kept(s) != 0) O_Mask(S_Symbol(Kept(s)), 2, 2);
  }
  // The layout drawing shared with the layout editor takes its copper from
  // the board's copper symbol.
  layed::Board().copperSymbol = g_symbols.copperPour;
}

void SelectSpecialSymbol(int32_t kind) {
  // This order is that of the kind argument and differs from the enumerators, so a kind must not
  // be cast to SpecialSymbol.
  static constexpr SpecialSymbol kByKind[] = {SpecialSymbol::kBoardDimensions,
                                              SpecialSymbol::kPanelDimensions, SpecialSymbol::kAirgapMask,
                                              SpecialSymbol::kCopperPour, SpecialSymbol::kBoardNotes};
  if (kind >= 0 && kind <= 4) {
    const SpecialSymbol s = kByKind[kind];
    // The name changes even when the symbol cannot be made; edited is then 0. The five kept ids
    // are not updated here.
    g_symbols.editedName = SpecialSymbolName(s);
    g_symbols.edited = MakeSure(s);
    if (g_symbols.edited == 0) ShowPostMessage(9, "");
  }
  // Reached for an unknown kind too, which marks the previously edited symbol again.
  if (g_symbols.edited != 0) O_Mask(S_Symbol(g_symbols.edited), 2, 2);
}

}  // namespace layps
