// Notes files: the board notes ("@BRDNOTES", .EBN) and the template notes
// ("@PANDIM", .ETN) saved to and loaded from a symbol library file of one
// item. A load replaces the notes only once the file's symbol is read; a
// template notes file holds no item linked to the design.
#include <fstream>
#include <sstream>

#include "frame/file_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "layout/data/libraries.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "post/services/artwork_drawing.h"
#include "post/services/design_context.h"
#include "post/services/file_helpers.h"
#include "post/services/item_drawing.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

// The two kinds of notes file and their dialogs.
struct NotesKind {
  const char* extension;
  const char* loadTitle;
  const char* loadTag;
  const char* saveTitle;
  const char* saveTag;
  const char* filter;
  const char* itemName;
  const char* detail;
  const char* detailTag;
};
constexpr NotesKind kBoardNotes{"EBN",       " - Select Board Notes to Load",
                                "1554",      " - Save Board Notes",
                                "1550",      "Notes(*.EBN)|*.EBN",
                                "@BRDNOTES", "Board Notes",
                                "15105"};
constexpr NotesKind kTemplateNotes{
    "ETN",  " - Select Template Notes to Load", "1556",    " - Save Template Notes",
    "1551", "Template Notes(*.ETN)|*.ETN",      "@PANDIM", "Template Notes",
    "15415"};
constexpr int32_t kScratchSymbol = -1;

std::string Detail(const NotesKind& k) { return frame::GetMessageText(k.detail, k.detailTag); }

// Every item of the symbol that carries a link is erased and deleted.
void PurgeLinkedItems(int32_t symbol) {
  const int32_t items = S_SymbolItemArray(symbol);
  for (int32_t k = 1;;) {
    ItemRecord r;
    const int32_t item = OA_Object(items, k);
    if (item == 0 || I_ReadItem(item, r) == 0) break;
    if (r.link != 0)
      EraseItem(true, symbol, k);
    else
      ++k;
  }
  layed::View().viewChanged = -1;
}

// The notes symbol `id` replaced by the library's item, or left as it was.
void LoadNotesSymbol(int32_t& error, int32_t id, const std::string& path, const NotesKind& k) {
  if (S_Symbol(kScratchSymbol) != 0) OM_Delete(DB_SymbMap(), kScratchSymbol);
  int32_t loaded = kScratchSymbol;
  layed::LoadSymbolFromLibrary(error, loaded, path, k.itemName);
  if (error != 0) return;
  if (S_Symbol(id) != 0) OM_Delete(DB_SymbMap(), id);
  if (S_CopySymbol(loaded, id) != id) error = 1;
  O_Mask(S_Symbol(id), 2, 2);
  OM_Delete(DB_SymbMap(), loaded);
}

bool FileThere(const std::string& path) {
  return rt::Try([&] { rt::FileLen(path); }) == 0;
}

// A path that cannot be written is reported by the file routine before the
// library is written. A file already there is opened to append, which
// leaves it as it is.
void CheckWritable(int32_t& error, const std::string& path) {
  const bool there = FileThere(path);
  int16_t file = 0;
  frame::OpenFileInMode(error, file, path, there ? rt::OpenMode::Append : rt::OpenMode::Output, 0, false);
  if (error == 0) frame::CloseFile(there ? 0 : 1, file, path);
}

// The notes go to a library of their own beside the path, which then takes
// the place of the file there at once: a save that fails leaves that file
// as it was, and a file that is no notes library is replaced, not read.
void SaveNotesLibrary(int32_t& error, const std::string& path, int32_t symbol, const std::string& itemName) {
  const std::string fresh = path + "~";
  if (FileThere(fresh)) RT_TRY(rt::Kill(fresh));
  SaveSymbolToLibrary(error, fresh, symbol, itemName);
  if (error == 0) {
    error = 1;
    rt::Try([&] {
      std::ifstream in(rt::MapPath(fresh), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      if (in && !bytes.str().empty() && rt::ReplaceFile(rt::MapPath(path), bytes.str()) == 0) error = 0;
    });
  }
  if (FileThere(fresh)) RT_TRY(rt::Kill(fresh));
}

}  // namespace

std::string POSTMAIN::AskNotesFile(int32_t& error, int32_t kind, bool save) {
  const NotesKind& k = kind == 1 ? kBoardNotes : kTemplateNotes;
  std::string path;
  error = rt::Try([&] {
    F_FSelect.SetDefaultExt(k.extension);
    F_FSelect.SetDialogTitle(
        OutputSettings().product.SysName +
        frame::GetMessageText(save ? k.saveTitle : k.loadTitle, save ? k.saveTag : k.loadTag));
    F_FSelect.SetFileName(save ? std::string("*.") + k.extension : "");
    F_FSelect.SetInitDir(frame::Settings().libDir);
    F_FSelect.SetFilter(k.filter);
    F_FSelect.SetFlags(save ? 8198 : 6148);
    if (save) F_FSelect.SetCancelError(true);
    if (save)
      F_FSelect.ShowSave();
    else
      F_FSelect.ShowOpen();
    path = F_FSelect.FileName();
  });
  if (path.empty()) error = 1;
  return path;
}

void POSTMAIN::LoadNotes(int32_t kind) {
  const NotesKind& k = kind == 1 ? kBoardNotes : kTemplateNotes;
  frame::SetMenuHelpContext(1, kind == 1 ? 4 : 5, 0, 0);
  int32_t error = 0;
  const std::string path = AskNotesFile(error, kind, false);
  if (error != 0) return;
  const int32_t id = kind == 1 ? SpecialSymbolId(SpecialSymbol::kBoardNotes) : SpecialSymbols().edited;
  LoadNotesSymbol(error, id, path, k);
  if (error != 0) {
    ShowPostMessage(85, Detail(k));
    return;
  }
  if (kind == 1) {
    EnsureSpecialSymbols();
    NotesShown = -1;
    M_Notes.SetChecked(true);
  }
  RedrawScreen();
}

void POSTMAIN::SaveNotes(int32_t kind) {
  const NotesKind& k = kind == 1 ? kBoardNotes : kTemplateNotes;
  frame::SetMenuHelpContext(1, kind == 1 ? 6 : 7, 0, 0);
  const int32_t id = kind == 1 ? SpecialSymbolId(SpecialSymbol::kBoardNotes) : SpecialSymbols().edited;
  if (id == 0 || S_Symbol(id) == 0) return;
  int32_t error = 0;
  const std::string path = AskNotesFile(error, kind, true);
  if (error != 0) return;
  CheckWritable(error, path);
  if (error == 0 && kind == 1) SaveNotesLibrary(error, path, id, k.itemName);
  if (error == 0 && kind == 2) {
    // The file gets the notes without their links; the design keeps them.
    const int32_t copy = S_CopySymbol(id, 0);
    if (copy == 0) {
      error = 1;
    } else {
      OpenViewContext();
      PurgeLinkedItems(id);
      CloseViewContext();
      SaveNotesLibrary(error, path, id, k.itemName);
      OM_Delete(DB_SymbMap(), id);
      S_CopySymbol(copy, id);
      O_Mask(S_Symbol(id), 2, 2);
      OM_Delete(DB_SymbMap(), copy);
      OpenViewContext();
      G_SetDrawMode(4);
      DrawSymbolAtPosition(id, 0, 0, 0, 0, 1, 1);
      CloseViewContext();
    }
  }
  if (error != 0) ShowPostMessage(86, Detail(k));
}

void POSTMAIN::ConnectNotesMenus() {
  M_LoadBnotes.Click.connect([this] { LoadNotes(1); });
  M_LoadTnotes.Click.connect([this] { LoadNotes(2); });
  M_SaveBnotes.Click.connect([this] { SaveNotes(1); });
  M_SaveTnotes.Click.connect([this] { SaveNotes(2); });
}

}  // namespace layps
