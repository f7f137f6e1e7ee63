// The bitmap manager (QRTBMP): chooses a picture stored in the design, a
// bitmap file or the clipboard's image for the bitmap tool, previews it,
// and deletes the stored pictures no placement uses. The choice is left in
// Bitmaps(); a dialog result of -1 means there is nothing to place.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class QRTBMP : public rt::Form {
 public:
  QRTBMP();

  rt::DriveListBox Imp_Drive{this, "Imp_Drive"};
  rt::DirListBox Imp_Dir{this, "Imp_Dir"};
  rt::FileListBox Imp_File{this, "Imp_File"};
  rt::ControlArray<rt::Frame> BM_BrowseFrame{this, "BM_BrowseFrame", 1, 1};
  rt::Label BM_Count{&BM_BrowseFrame(1), "BM_Count"};
  rt::ListBox BM_BrowseList{&BM_BrowseFrame(1), "BM_BrowseList"};
  rt::CommandButton cmd_DelUnused{&BM_BrowseFrame(1), "cmd_DelUnused"};
  rt::TextBox FileEdit_Text{this, "FileEdit_Text"};
  rt::CommandButton cmd_LoadClip{this, "cmd_LoadClip"};
  rt::CommandButton cmd_Load{this, "cmd_Load"};
  rt::CommandButton B_End{this, "B_End"};
  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::TextBox Imp_Text{&Frame3D1, "Imp_Text"};
  rt::CheckBox F_Stretch{&Frame3D1, "F_Stretch"};
  rt::PictureBox BmpPicture{&Frame3D1, "BmpPicture"};
  rt::Image Imp_Image{&BmpPicture, "Imp_Image"};

 private:
  void FillLibrary();
  void ChooseDrive();
  void ChooseStored();
  void ChooseFile();
  void PasteClip();
  void Load();
  void DeleteUnused();
  void ClearPreviews();

  float imageWidth_ = 0, imageHeight_ = 0;
};

void ShowBitmapManager();

}  // namespace layps
