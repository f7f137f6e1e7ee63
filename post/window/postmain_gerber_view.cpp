// The Gerber view environment: the artwork display file of the viewer drawn
// in the view, its black background, and the viewer opened from the File
// menu.
#include "frame/file_routines.h"
#include "frame/help.h"
#include "post/print/viewer/postgbrf.h"
#include "post/services/art_file.h"
#include "post/services/display_tables.h"
#include "post/services/file_helpers.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

constexpr int32_t kGerberView = 7;

}  // namespace

void POSTMAIN::OpenGerberViewFile(int32_t& error) {
  ArtFile& file = CurrentArtFile();
  error = 1;
  if (file.path.empty()) return;
  OpenRandomFile(error, file.number, file.path, kArtRecordLength);
  if (error != 0) return;
  ReadArtHeaderAndApertures(error, file, false);
}

void POSTMAIN::EnterGerberViewEnvironment() {
  for (int16_t i = 0; i <= 10; ++i) F_OST(i).SetVisible(false);
  GerberBlackBackground = 0;
  M_GbrNegative.SetChecked(false);
  SelectColourSet(1, -1);
  GerberViewEnvironment = -1;
  for (rt::Menu* m : {&M_LoadBnotes, &M_SaveBnotes, &M_LoadTnotes, &M_SaveTnotes}) m->SetEnabled(false);
  if (CurrentArtFile().path.empty()) ShowGerberViewerDialog();
  RedrawScreen();
}

// In the paint of the Gerber view.
void POSTMAIN::DrawGerberView() {
  int32_t error = 0;
  OpenGerberViewFile(error);
  if (error != 0) return;
  DrawArtFile(CurrentArtFile(), true, GerberBlackBackground != 0);
  M_GbrNegative.SetEnabled(ArtHeader().superimpose != 1);
}

void POSTMAIN::ConnectGerberViewMenus() {
  M_GbrNegative.Click.connect([this] {
    frame::SetMenuHelpContext(6, 4, 1, 0);
    GerberBlackBackground = GerberBlackBackground != 0 ? 0 : -1;
    M_GbrNegative.SetChecked(GerberBlackBackground != 0);
    RedrawScreen();
  });
  M_Asetup.Click.connect([this] {
    frame::SetMenuHelpContext(1, 8, 0, 0);
    ShowGerberViewerDialog();
    if (CurrentEnvironment == kGerberView) RedrawScreen();
  });
}

}  // namespace layps
