/*
 * Lets the user pick one picture from the design's stored pictures, a disk file or the clipboard,
 * and leaves the choice in the shared Bitmaps() store. Each choice handler sets the name and the
 * fromLibrary and fromClipboard flags, and Load later reads those flags to decide what still has
 * to be checked. A pasted image is first written to a scratch file, so that from then on it is
 * handled like a chosen file. The form only records the choice; storing and placing the picture is
 * left to the caller, which reads dialogResult once the modal dialog has closed.
 */
#include "post/editor/pictures/bitmap_manager.h"

#include <set>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/win32/screen.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/editor/pictures/bitmap_messages.h"
#include "post/services/display_tables.h"
#include "post/services/host_services.h"

namespace layps {

namespace {

// Pictures are kept whole in the design: larger files are refused.
constexpr int64_t kLargestPicture = 4194304;

// The folder lists start here, and a pasted image is written here as TEMP.BMP.
std::string SystemFolder() { return frame::Settings().sysDir; }

void Say(const std::string& text, const std::string& number, const std::string& title = "") {
  frame::ShowMessageBox(frame::GetMessageText(text, number), frame::kButtonsOk, title);
}

// The names after "BM_" of the pictures stored in the design, and their
// objects.
template <class F>
void ForEachPicture(F each) {
  const int32_t map = DB_FileMap();
  // The search keeps its position in the cursor, so the same variable must go into every call; an
  // id of 0 or less ends the walk.
  int32_t cursor = 0;
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id > 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    const char* raw = O_GetName(F_File(id));
    const std::string name = rt::UCase(rt::Trim(raw != nullptr ? raw : ""));
    // An object named "bm_logo " is compared as "BM_LOGO" and handed on as "LOGO"; the index
    // object "@Bitmap@" lacks the prefix and is passed over.
    if (name.rfind("BM_", 0) == 0) each(id, rt::Trim(name.substr(3)));
  }
}

}  // namespace

QRTBMP::QRTBMP() : rt::Form("QRTBMP") {
  SetCaption("Qarto32 Import Bitmap");
  SetTag("99634");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 9000, 6600);
  frame::PlaceControls({
      {Imp_Drive, "", "", 120, 120, 2880, 315},
      {Imp_Dir, "", "", 120, 540, 2880, 1800},
      {Imp_File, "", "", 120, 2460, 2880, 1800},
      {BM_BrowseFrame(1), "Local Bitmap Library: ", "99850", 3120, 120, 2640, 4140},
      {BM_Count, "", "", 120, 300, 2400, 255},
      {BM_BrowseList, "", "", 120, 600, 2400, 2880},
      {cmd_DelUnused, "Delete Unused", "99533", 120, 3600, 2400, 375},
      {FileEdit_Text, "", "", 120, 4440, 2880, 315},
      {cmd_LoadClip, "Paste Clip", "991018", 120, 5400, 1500, 375},
      {cmd_Load, "Load", "99844", 1740, 5400, 1500, 375},
      {B_End, "Close", "99422", 3360, 5400, 1500, 375},
      {Frame3D1, "Bitmap Preview", "99243", 5880, 120, 3000, 5160},
      {Imp_Text, "*.bmp,*.dib", "", 120, 300, 2760, 315},
      {F_Stretch, "Fit Image", "99695", 120, 720, 2760, 255},
      {BmpPicture, "", "", 120, 1080, 2760, 3960},
      {Imp_Image, "", "", 0, 0, 2760, 3960},
  });
  Imp_File.SetPattern("*.bmp;*.dib");
  Imp_Text.SetLocked(true);
  BmpPicture.SetScaleMode(3);
  B_End.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        BitmapStore& s = Bitmaps();
        s.dialogResult = 0;
        // The size laid out above is remembered before any picture is loaded, because the Fit
        // Image box has to put it back later.
        imageWidth_ = Imp_Image.Width();
        imageHeight_ = Imp_Image.Height();
        BmpPicture.SetBackColor(Colours().screenBackgroundRgb);
        FileEdit_Text.SetVisible(false);
        s.fromClipboard = 0;
        s.directory = SystemFolder() + "\\";
        // An error from a folder that cannot be opened is absorbed here, so the dialog still opens
        // and another folder can be chosen.
        rt::Try([this, &s] { Imp_Dir.SetPath(s.directory); });
        FillLibrary();
      },
      [] {});
  Imp_Drive.Change.connect([this] { ChooseDrive(); });
  // The file list follows the folder list, and the store keeps the same folder because ChooseFile
  // builds the full path from it.
  Imp_Dir.Change.connect([this] {
    Imp_File.SetPath(Imp_Dir.Path());
    Bitmaps().directory = Imp_Dir.Path();
  });
  BM_BrowseList.Click.connect([this] { ChooseStored(); });
  Imp_File.Click.connect([this] { ChooseFile(); });
  cmd_LoadClip.Click.connect([this] { PasteClip(); });
  cmd_Load.Click.connect([this] { Load(); });
  cmd_DelUnused.Click.connect([this] { DeleteUnused(); });
  F_Stretch.Click.connect([this] {
    Imp_Image.SetStretch(F_Stretch.Value() != 0);
    // Switching Stretch can leave the image control at its picture's own size, so the size
    // recorded on loading is set again either way.
    Imp_Image.Move(0, 0, imageWidth_, imageHeight_);
  });
  B_End.Click.connect([this] {
    // Closing this way tells the bitmap tool that there is nothing to place, whatever was chosen
    // before.
    Bitmaps().dialogResult = -1;
    Hide();
  });
}

void QRTBMP::FillLibrary() {
  // Refilling the list drops its selection, so a stored picture no longer counts as the choice.
  Bitmaps().fromLibrary = 0;
  BM_BrowseList.Clear();
  ForEachPicture([this](int32_t, const std::string& name) { BM_BrowseList.AddItem(name); });
  BM_Count.SetCaption(std::to_string(BM_BrowseList.ListCount()) + " " +
                      frame::GetMessageText("Item(s)", "99791"));
}

void QRTBMP::ChooseDrive() {
  const std::string drive = Imp_Drive.Drive();
  // A drive that cannot be read makes SetPath raise an error; Try turns it into a nonzero number
  // and the message names the drive.
  if (rt::Try([this, &drive] { Imp_Dir.SetPath(drive); }) != 0) ShowBitmapMessage(68, rt::UCase(drive));
}

void QRTBMP::ClearPreviews() {
  BmpPicture.Cls();
  BmpPicture.SetPicture(rt::Picture{});
  Imp_Image.SetPicture(rt::Picture{});
}

// Here the name in the store is the picture's name in the design, not a path; fromLibrary tells
// the two apart. The flags are set before the lookup, so the choice stands even when there is
// nothing to preview.
void QRTBMP::ChooseStored() {
  BitmapStore& s = Bitmaps();
  FileEdit_Text.SetVisible(false);
  s.fromLibrary = -1;
  s.fromClipboard = 0;
  ClearPreviews();
  s.name = BM_BrowseList.Text();
  BitmapIndexEntry preview;
  // A failed lookup may give a value below 0; raising it to 0 leaves one value to test for "not
  // found".
  preview.fileObject = std::max(OM_FindName(DB_FileMap(), PictureObjectName(s.name).c_str()), 0);
  preview.x = static_cast<int32_t>(BmpPicture.CurrentX());
  preview.y = static_cast<int32_t>(BmpPicture.CurrentY());
  preview.viewKind = -1;
  if (preview.fileObject == 0) return;
  // The object is read from its first byte, wherever an earlier read left its position.
  F_Seek(preview.fileObject, 0, 0);
  ShowDib(BmpPicture.hWnd(), BmpPicture.hDC(), &preview.fileObject);
}

void QRTBMP::ChooseFile() {
  BitmapStore& s = Bitmaps();
  s.fromLibrary = 0;
  s.fromClipboard = 0;
  FileEdit_Text.SetVisible(true);
  BmpPicture.SetPicture(rt::Picture{});
  const std::string file = Imp_File.FileName();
  // The path is put into the store before the picture is loaded, so the message after a failure
  // can name the file.
  const int32_t error = rt::Try([this, &s, &file] {
    Imp_Text.SetText(file);
    std::string dir = s.directory;
    // A root folder such as "C:\" already ends in a backslash while "C:\PICS" does not; both must
    // give exactly one before the file name.
    if (dir.empty() || dir.back() != '\\') dir += "\\";
    s.name = dir + file;
    Imp_Image.SetPicture(rt::LoadPicture(s.name));
  });
  if (error != 0) {
    ShowBitmapMessage(48, s.name);
    // A file that does not load is no choice: Load asks for one.
    s.name = " ";
    return;
  }
  // The suggested name stops at the first dot: "logo.v2.bmp" gives "LOGO". The user can still edit
  // it, and Load reads the box again.
  FileEdit_Text.SetText(rt::UCase(BaseFileName(file)));
  s.pictureName = rt::UCase(FileEdit_Text.Text());
}

void QRTBMP::PasteClip() {
  BitmapStore& s = Bitmaps();
  FileEdit_Text.SetVisible(true);
  FileEdit_Text.SetText(" ");
  FileEdit_Text.SetFocus();
  ClearPreviews();
  Imp_Image.SetPicture(rt::Clipboard().GetData(2));
  s.fromClipboard = -1;
  if (!Imp_Image.GetPicture().Empty()) {
    FileEdit_Text.SetText("CLIP");
    // This is no path; it only keeps the name from being blank, so that Load accepts the choice
    // and then puts the scratch file's path in its place.
    s.name = "CLIP";
    s.fromLibrary = 0;
    return;
  }
  FileEdit_Text.SetVisible(false);
  Say("Image not found in the Clipboard.", "99761", frame::GetMessageText("Postprocessing", "15359"));
  // A blank name makes Load ask for a choice instead of going on without an image.
  s.name = " ";
}

// Checks the choice in the order name, clipboard, library, file. The clipboard step comes before
// the file step because it produces the file that is measured there. A refused choice returns
// without hiding the form, so the user can choose again.
void QRTBMP::Load() {
  BitmapStore& s = Bitmaps();
  s.pictureName = FileEdit_Text.Text();
  // A new picture needs a name to be stored under: an emptied name box (or
  // one left with only a dot and what follows) chooses nothing, rather than
  // storing a picture no list entry can choose again, or taking the one
  // stored under that empty name.
  if (rt::Trim(s.name).empty() || (s.fromLibrary == 0 && rt::Trim(BaseFileName(s.pictureName)).empty())) {
    Say("Select Bitmap File ", "991170");
    return;
  }
  if (s.fromClipboard != 0) {
    // A name in use keeps the pasted image chosen, so another name can be
    // given. The name is the one the picture would be stored under: one
    // with a dot names the stored picture of its part before the dot.
    const std::string name = rt::Trim(FileEdit_Text.Text());
    if (OM_FindName(DB_FileMap(), PictureObjectName(BaseFileName(name)).c_str()) > 0) {
      Say("File Already Exists", "99684");
      return;
    }
    s.fromClipboard = 0;
    s.pictureName = name;
    const std::string scratch = SystemFolder() + "\\TEMP.BMP";
    if (rt::Try([this, &scratch] { rt::SavePicture(Imp_Image.GetPicture(), scratch); }) != 0) {
      ShowBitmapMessage(48, scratch);
      return;
    }
    s.name = rt::UCase(rt::Trim(scratch));
  }
  // A stored picture is already in the design, so there is no file to measure and no new name to
  // check.
  if (s.fromLibrary != 0) {
    Hide();
    return;
  }
  int64_t length = 0;
  if (rt::Try([&s, &length] { length = rt::FileLen(s.name); }) != 0) {
    ShowBitmapMessage(76, frame::GetMessageText("Select Bitmap File", "991170"));
    return;
  }
  // A file of exactly 4194304 bytes is still accepted; one byte more is refused.
  if (length > kLargestPicture) {
    ShowBitmapMessage(65000, s.name);
    s.dialogResult = -1;
    return;
  }
  // A choice after a refused file is placed.
  s.dialogResult = 0;
  Hide();
}

// Reads the index again, collects the objects its entries refer to and deletes the pictures
// outside that set. A picture placed several times appears in the set once.
void QRTBMP::DeleteUnused() {
  LoadBitmapIndex();
  std::set<int32_t> used;
  for (const BitmapIndexEntry& e : Bitmaps().entries) used.insert(e.fileObject);
  std::vector<int32_t> unused;
  ForEachPicture([&](int32_t id, const std::string&) {
    if (used.count(id) == 0) unused.push_back(id);
  });
  // Deleting waits until the walk is over, so that the object map does not change under the search
  // cursor.
  for (int32_t id : unused) OM_Delete(DB_FileMap(), id);
  FillLibrary();
}

void ShowBitmapManager() {
  QRTBMP& form = rt::Default<QRTBMP>();
  ShowDialogModal(form);
  // The default instance outlives the call; unloading it lets the next showing start from the load
  // handler, which resets the choice flags and refills the list.
  if (form.Loaded()) form.Unload();
}

}  // namespace layps
