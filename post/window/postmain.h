// The post-processor's main window: start-up on the open design, the design
// load that "UP" repeats, the host commands, the layout view with its paint
// and the menus.
#pragma once

#include <cstdint>
#include <string>

#include "layout/window/view/view_window.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"

namespace layps {

class POSTMAIN : public layed::ViewWindow {
 public:
  POSTMAIN();

  // Settings panel.
  rt::Label Label1{&F_MenuPan, "Label1"};
  rt::Label Label2{&F_MenuPan, "Label2"};
  rt::Label Label3{&F_MenuPan, "Label3"};
  rt::Label Label4{&F_MenuPan, "Label4"};
  rt::Label Label5{&F_MenuPan, "Label5"};
  rt::Label Label6{&F_MenuPan, "Label6"};
  rt::ComboBox F_Tsize{&F_MenuPan, "F_Tsize"};
  rt::TextBox F_Bitm{this, "F_Bitm"};
  // The toolbox pictures: the functions' cells and each edit mode's options' cells.
  rt::PictureClip P_FSI{this, "P_FSI"};
  rt::ControlArray<rt::PictureClip> P_OST{this, "P_OST", 1, 8};
  // Menus.
  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Psetup{&M_File, "M_Psetup"};
  rt::Menu M_Print{&M_File, "M_Print"};
  rt::Menu M_PrintSchd{&M_File, "M_PrintSchd"};
  rt::Menu M_Exit{&M_File, "M_Exit"};
  rt::Menu M_Layer{this, "M_Layer"};
  rt::Menu M_PlaceLayer{&M_Layer, "M_PlaceLayer"};
  rt::Menu M_LayComp{&M_Layer, "M_LayComp"};
  rt::Menu M_LayCompSel{&M_Layer, "M_LayCompSel"};
  rt::MenuArray M_SelLayC{&M_LayCompSel, "M_SelLayC", 0, 15};
  rt::Menu M_LaySold{&M_Layer, "M_LaySold"};
  rt::Menu M_LaySoldSel{&M_Layer, "M_LaySoldSel"};
  rt::MenuArray M_SelLayS{&M_LaySoldSel, "M_SelLayS", 16, 31};
  rt::Menu M_Edit{this, "M_Edit"};
  rt::MenuArray M_FSI{&M_Edit, "M_FSI", 1, 8};
  rt::Menu M_AddHrf{&M_Edit, "M_AddHrf"};
  rt::Menu M_Targets{&M_Edit, "M_Targets"};
  rt::Menu M_Auto{this, "M_Auto"};
  rt::Menu M_Tbar{&M_Auto, "M_Tbar"};
  rt::Menu M_Sbars{&M_Auto, "M_Sbars"};
  rt::Menu M_Tpan{&M_Auto, "M_Tpan"};
  rt::Menu M_Colors{&M_Auto, "M_Colors"};
  rt::Menu M_DimParams{&M_Auto, "M_DimParams"};
  rt::Menu M_Measure{&M_Auto, "M_Measure"};
  rt::MenuArray M_XYmeasure{&M_Auto, "M_XYmeasure", 0, 2};
  rt::Menu M_Map{this, "M_Map"};
  rt::Menu M_Cmap{&M_Map, "M_Cmap"};
  rt::Menu M_Dmap{&M_Map, "M_Dmap"};
  rt::Menu M_LSmap{&M_Map, "M_LSmap"};
  rt::Menu M_SSmap{&M_Map, "M_SSmap"};
  rt::Menu M_Nmap{&M_Map, "M_Nmap"};
  rt::Menu M_View{this, "M_View"};
  rt::Menu M_Vlay{&M_View, "M_Vlay"};
  rt::Menu M_TrueSize{&M_Vlay, "M_TrueSize"};
  rt::Menu M_Copper{&M_Vlay, "M_Copper"};
  rt::Menu M_ArtworkView{&M_View, "M_ArtworkView"};
  rt::MenuArray M_AholS{&M_ArtworkView, "M_AholS", 1, 3};
  rt::Menu M_TemplateView{&M_View, "M_TemplateView"};
  rt::Menu M_GerberView{&M_View, "M_GerberView"};
  rt::Menu M_Gerber{this, "M_Gerber"};
  rt::Menu M_GbrSetup{&M_Gerber, "M_GbrSetup"};
  rt::Menu M_DefArt{&M_Gerber, "M_DefArt"};
  rt::Menu M_DefMec{&M_Gerber, "M_DefMec"};
  rt::Menu M_ExeGbr{&M_Gerber, "M_ExeGbr"};
  rt::Menu M_ExeGbrTmp{&M_Gerber, "M_ExeGbrTmp"};
  rt::Menu M_ExeGbrMec{&M_Gerber, "M_ExeGbrMec"};
  rt::Menu M_Drill{this, "M_Drill"};
  rt::Menu M_DrlSetup{&M_Drill, "M_DrlSetup"};
  rt::Menu M_ExeDrl{&M_Drill, "M_ExeDrl"};
  rt::Menu M_PickPlace{this, "M_PickPlace"};
  rt::Menu M_PickGeneric{&M_PickPlace, "M_PickGeneric"};
  rt::Menu M_UnitMenu{this, "M_UnitMenu"};
  rt::Menu M_Inches{&M_UnitMenu, "M_Inches"};
  rt::Menu M_Mm{&M_UnitMenu, "M_Mm"};
  rt::Menu M_Conf{this, "M_Conf"};
  rt::Menu M_Query{&M_Conf, "M_Query"};
  rt::Menu M_Yes{&M_Conf, "M_Yes"};
  rt::Menu M_No{&M_Conf, "M_No"};

  using frame::HostWindow::AP_Shell;
  // Starts a program of the suite with an argument ("SHELL,mode,Cmd").
  void AP_Shell(std::string sFileName, int16_t iMode, std::string Cmd);
  void AP_ExeCmd(std::string& sCommand);
  void RedrawScreen() { RedrawView(); }
  bool LoadDesignIntoWindow();
  void AskYesNoByPopup(const std::string& text, double x, double y);
  void ShowCursorPosition(int32_t x, int32_t y);
  // The standard line widths in the unit, the current one shown.
  void FillLineSizeList();

  // Window state.
  int32_t ToolbarShown = 0;
  int32_t SettingsPanelShown = 0;
  int32_t ScrollBarsShown = 0;
  int32_t CurrentEnvironment = 0;
  std::string EnvironmentName;
  int32_t RememberedDrawFlags = 0;
  bool YesNoAnswer = false;
  int32_t EditState = 0;
  int32_t OperationFlag = 0;
  int32_t CoordinateOrigin = 0;  // 0 database origin, 1 board datum, 2 reference point
  bool DistanceMode = false;
  int32_t RubberBandMetafile = 0;
  int32_t SecondOverlayMetafile = 0;
  int32_t PrintBit = 0;
  int32_t DisplayMode = 0;  // bit 8 monochrome
  int32_t DimensionsShown = 0;
  // Layout state.
  double MinimumWidth = 0;
  double MinimumHeight = 0;
  int32_t FirstResizePending = 0;
  int32_t StartupPositioning = 0;
  int32_t SkipNextPaint = 0;

 protected:
  void DiscardOverlays() override { RemoveRubberBand(); }
  void ReportComponentNotFound(const std::string& name) override;
  void RefillUnitLists() override { FillLineSizeList(); }

 private:
  void Form_Load();
  void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
  void Form_Unload(int16_t& cancel);
  void Form_Resize();
  // The Preferences switch `shown` flipped, its menu checked, the window laid out.
  void ToggleLayoutSwitch(int32_t& shown, rt::Menu& menu);
  bool LoadZoomModesAndMenuProfile();
  void EnterEnvironment(int32_t index);
  void RemoveRubberBand();
  void ViewPicture_Paint();
  void ViewPicture_MouseMove(int16_t button, int16_t shift, float x, float y);
  void ViewPicture_MouseUp(int16_t button, int16_t shift, float x, float y);
  void ConnectDialogEntries();
  void ConnectDrillAndPickPlaceMenus();
};

}  // namespace layps
