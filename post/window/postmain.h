// The post-processor's main window: start-up on the open design, the design
// load that "UP" repeats, the host commands, the layout view with its paint
// and the menus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "layout/window/view/view_window.h"
#include "platform/kernel_records.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "post/editor/edit_vars.h"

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
  rt::CommonDialog F_FSelect{this, "F_FSelect"};
  rt::CommonDialog F_Psetup{this, "F_Psetup"};
  // The toolbox pictures: the functions' cells and each edit mode's options' cells.
  rt::PictureClip P_FSI{this, "P_FSI"};
  rt::ControlArray<rt::PictureClip> P_OST{this, "P_OST", 1, 8};
  // Menus.
  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Psetup{&M_File, "M_Psetup"};
  rt::Menu M_Print{&M_File, "M_Print"};
  rt::Menu M_PrintSchd{&M_File, "M_PrintSchd"};
  rt::Menu M_LoadBnotes{&M_File, "M_LoadBnotes"};
  rt::Menu M_LoadTnotes{&M_File, "M_LoadTnotes"};
  rt::Menu M_SaveBnotes{&M_File, "M_SaveBnotes"};
  rt::Menu M_SaveTnotes{&M_File, "M_SaveTnotes"};
  rt::Menu M_Asetup{&M_File, "M_Asetup"};
  rt::Menu M_Scopy{&M_File, "M_Scopy"};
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
  rt::Menu M_Bvias{&M_Edit, "M_Bvias"};
  rt::Menu M_Uvias{&M_Edit, "M_Uvias"};
  rt::Menu M_AddHrf{&M_Edit, "M_AddHrf"};
  rt::Menu M_Targets{&M_Edit, "M_Targets"};
  rt::Menu M_Auto{this, "M_Auto"};
  rt::Menu M_Tbar{&M_Auto, "M_Tbar"};
  rt::Menu M_Sbars{&M_Auto, "M_Sbars"};
  rt::Menu M_Tpan{&M_Auto, "M_Tpan"};
  rt::Menu M_PlayerTop{&M_Auto, "M_PlayerTop"};
  rt::Menu M_LayerSq{&M_Auto, "M_LayerSq"};
  rt::Menu M_Colors{&M_Auto, "M_Colors"};
  rt::Menu M_DimParams{&M_Auto, "M_DimParams"};
  rt::Menu M_TearDrop{&M_Auto, "M_TearDrop"};
  rt::Menu M_Measure{&M_Auto, "M_Measure"};
  rt::MenuArray M_XYmeasure{&M_Auto, "M_XYmeasure", 0, 2};
  rt::Menu M_Map{this, "M_Map"};
  rt::Menu M_Stat{&M_Map, "M_Stat"};
  rt::Menu M_Cmap{&M_Map, "M_Cmap"};
  rt::Menu M_Dmap{&M_Map, "M_Dmap"};
  rt::Menu M_LSmap{&M_Map, "M_LSmap"};
  rt::Menu M_SSmap{&M_Map, "M_SSmap"};
  rt::Menu M_Nmap{&M_Map, "M_Nmap"};
  rt::Menu M_BVmap{&M_Map, "M_BVmap"};
  rt::Menu M_View{this, "M_View"};
  rt::Menu M_Vlay{&M_View, "M_Vlay"};
  rt::Menu M_ActiveLayers{&M_Vlay, "M_ActiveLayers"};
  rt::Menu M_TrueSize{&M_Vlay, "M_TrueSize"};
  rt::Menu M_PadFrame{&M_Vlay, "M_PadFrame"};
  rt::Menu M_Nodes{&M_Vlay, "M_Nodes"};
  rt::Menu M_Ratsnest{&M_Vlay, "M_Ratsnest"};
  rt::Menu M_Mirror{&M_Vlay, "M_Mirror"};
  rt::Menu M_ViewHolesL{&M_Vlay, "M_ViewHolesL"};
  rt::Menu M_Copper{&M_Vlay, "M_Copper"};
  rt::Menu M_Notes{&M_Vlay, "M_Notes"};
  rt::Menu M_Bitmaps{&M_Vlay, "M_Bitmaps"};
  rt::Menu M_Dims{&M_Vlay, "M_Dims"};
  rt::Menu M_Mono{&M_Vlay, "M_Mono"};
  rt::Menu M_ArtworkView{&M_View, "M_ArtworkView"};
  rt::Menu M_ArtThin{&M_ArtworkView, "M_ArtThin"};
  rt::Menu M_ArtNegative{&M_ArtworkView, "M_ArtNegative"};
  rt::Menu M_OAmaskEdit{&M_ArtworkView, "M_OAmaskEdit"};
  rt::Menu M_Aholes{&M_ArtworkView, "M_Aholes"};
  rt::MenuArray M_AholS{&M_ArtworkView, "M_AholS", 1, 3};
  rt::Menu M_PanelOverview{&M_ArtworkView, "M_PanelOverview"};
  rt::Menu M_TemplateView{&M_View, "M_TemplateView"};
  rt::Menu M_ViewHoles{&M_TemplateView, "M_ViewHoles"};
  rt::Menu M_ViewLegend{&M_TemplateView, "M_ViewLegend"};
  rt::Menu M_Panel{&M_TemplateView, "M_Panel"};
  rt::Menu M_TFullBoard{&M_TemplateView, "M_TFullBoard"};
  rt::Menu M_TAtargets{&M_TemplateView, "M_TAtargets"};
  rt::Menu M_GerberView{&M_View, "M_GerberView"};
  rt::Menu M_GbrNegative{&M_GerberView, "M_GbrNegative"};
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
  rt::Menu M_Help{this, "M_Help"};

  using frame::HostWindow::AP_Shell;
  // Starts a program of the suite with an argument ("SHELL,mode,Cmd").
  void AP_Shell(std::string sFileName, int16_t iMode, std::string Cmd);
  void AP_ExeCmd(std::string& sCommand);
  void EndCommandBeforeClose() override;
  void RedrawScreen() { RedrawView(); }
  // The grid drawn over the view; when shown, a step the view cannot show
  // beeps and says so, and the grid field shows the step drawn.
  void DrawGridAndShowValue();
  bool LoadDesignIntoWindow();
  void AskYesNoByPopup(const std::string& text, double x, double y);
  // The layer menu as a popup at the pointer with `caption`, the non-copper
  // layers disabled with `copperOnly`; true when a layer was chosen.
  bool PopupLayerMenu(const std::string& caption, bool copperOnly);
  void ShowCursorPosition(int32_t x, int32_t y);
  // The standard line widths in the unit, the current one shown.
  void FillLineSizeList();

  // Edit environments, ribbons and keys.
  void EnterEnvironment(int32_t index);  // the Edit menu's entry `index`
  void SetupEnvironmentRibbon(int32_t environment);
  void SetupFunctionOptions(int32_t environment, int32_t function) override;
  void FSI_Click(int16_t index, int16_t value);
  void OST_Click(int16_t index);
  // Environment set-ups of this window.
  void EnterArtworkEnvironment();
  // Environments 2 and 4: the template's geometry and symbols, the view
  // fitted to it.
  void EnterTemplateEnvironment();
  // The template shown takes the symbols of the tool table a drill run left.
  void RetakeTemplateToolSymbols();
  void EnterGerberViewEnvironment();
  void ShowArtworkOptionRibbons(int32_t artworkIndex);
  void ShowRelieveEditRibbons(bool shown);
  // Layer selection: `layer` becomes the layer of `side` and the active one.
  void SelectActiveLayer(int32_t layer, int32_t side);
  void SelectLayerOfSide(int32_t side);
  // The connectivity check of a poured artwork: the reference net chosen,
  // the artwork rendered into the bitmap, a region flooded red, the results.
  void SelectReferenceNet();
  void PrepareConnectivityBitmap();
  void FloodFillConnectivityRegion(int32_t x, int32_t y);
  void ReportNetTestResults(int32_t kind);
  void DrawNetTestMarkers();
  // A click of the check's flood-point state at a world point.
  void ClickConnectivityPoint(int32_t x, int32_t y);
  void EndConnectivityCheck();
  // Function 8 with option 0: true when a reference net was chosen and the
  // film rendered (the flood-point state follows).
  bool StartConnectivityCheck();
  // The Define Artworks dialog, then the chosen artwork's layer shown (with
  // none left, the fall-back environment).
  void ChooseArtwork();
  // In the artwork environment, the heat-relief pads of the artwork shown
  // built anew with the running mark set: a Gerber run or a printout builds
  // them for each artwork it writes.
  void RebuildShownReliefPads();
  // The item editor's calls of the artwork tools.
  void ConnectArtworkTools();
  // The net query's feedback: the trace's records marked, its data on the
  // message line with the D-codes of its width and of its clearance.
  void ShowTraceInfo(int32_t trace, const TraceRecord& t, const TraceVertexRecord& vertex,
                     const std::string& widthDcode, const std::string& clearanceDcode);
  // Error 1 without a display file, else the reader's.
  void OpenGerberViewFile(int32_t& error);

  // Window state.
  int32_t ToolbarShown = 0;
  int32_t SettingsPanelShown = 0;
  int32_t ScrollBarsShown = 0;
  int32_t CurrentEnvironment = 0;
  std::string EnvironmentName;
  int32_t RememberedDrawFlags = 0;
  bool YesNoAnswer = false;
  int32_t& EditState = EditVars().EditState;
  int32_t OperationFlag = 0;
  int32_t CoordinateOrigin = 0;  // 0 database origin, 1 board datum, 2 reference point
  bool DistanceMode = false;
  int32_t& RubberBandMetafile = EditVars().FeedbackMetafile;
  int32_t SecondOverlayMetafile = 0;
  int32_t PrintBit = 0;
  int32_t PrinterOrientation = 1;  // the printouts' orientation and copies
  int32_t PrinterCopies = 1;
  int32_t DisplayMode = 0;  // bit 8 monochrome
  int32_t DimensionsShown = 0;
  // Environments.
  int32_t FallbackEnvironment = 0;
  int32_t TemplateEnvironment = 0;
  int32_t GerberViewEnvironment = 0;
  int32_t ButtonSetup = 0;  // > 0 while the buttons are set from the table
  int32_t& BoxZoomPending = EditVars().BoxZoomPending;
  int32_t& BoxCopyPending = EditVars().BoxCopyPending;
  // Display toggles and layers.
  int32_t LayoutHolesShown = 0;
  int32_t NotesShown = 0;
  int32_t BitmapsShown = 0;
  int32_t SelectedArtwork = 0;
  bool LayerChosen = false;
  // The net new copper items are linked to, chosen in F_NetList.
  std::string SelectedNetName;
  std::string SelectedNetId;
  bool NetListTyped = false;
  int32_t NetListClickMuted = 0;
  // F_Tsizes and F_Tgap typed into since their value was taken.
  int32_t WidthTyped = 0;
  bool GapTyped = false;
  // The connectivity check.
  int32_t ConnectivityBitmap = 0;  // the bitmap's surface, 0 when none
  int32_t ReferenceNet = 0;
  int32_t FloodX = 0, FloodY = 0;
  int32_t FloodColour = 0;
  // The Gerber view.
  int32_t GerberBlackBackground = 0;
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
  void ViewContextOpened() override { ApplyViewColourCodes(1); }
  void ViewContextClosed() override { ApplyViewColourCodes(0); }
  int32_t ToolboxMode() const override { return CurrentEnvironment; }
  bool EscapeKey() override;
  void WindowShiftCommand(int16_t key) override;
  void ArmBox(bool copy) override { (copy ? BoxCopyPending : BoxZoomPending) = -1; }
  void ReferencePointKey(int32_t kind) override;
  void ToggleCrosshair() override { EditVars().FullScreenCross = ~EditVars().FullScreenCross; }
  bool ShortcutsHeld() const override { return EditState != 0 || OperationFlag != 0; }
  void PressFunctionByKey(int32_t function) override;
  bool MaySwitchByKey(int32_t environment) override;
  void SwitchByKey(int32_t environment) override { EnterEnvironment(environment); }
  void ShowViewGrid() override { DrawGridAndShowValue(); }
  void RecaptureView() override;

 private:
  void Form_Load();
  void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
  void Form_Unload(int16_t& cancel);
  void Form_Resize();
  // The Preferences switch `shown` flipped, its menu checked, the window laid out.
  void ToggleLayoutSwitch(int32_t& shown, rt::Menu& menu);
  bool LoadZoomModesAndMenuProfile();
  void ConnectEnvironmentHandlers();
  void ConnectDisplayToggles();
  void ConnectArtworkMenus();
  void ConnectGerberViewMenus();
  void ConnectNetSelection();
  void ConnectLineFields();
  void ConnectTemplateMenus();
  // Burying and unburying vias, the sandwich map and the board statistics.
  void ConnectViaMenus();
  void ShowViaSandwiches();
  // Notes files: kind 1 board notes, 2 template notes. The file dialog's
  // path; error 1 when cancelled or empty.
  std::string AskNotesFile(int32_t& error, int32_t kind, bool save);
  void LoadNotes(int32_t kind);
  void SaveNotes(int32_t kind);
  void ConnectNotesMenus();
  // Printouts: the job frame (scale dialog, pages across and up, F10 ends
  // the job after its page) and the four kinds.
  void BeginEndPrintJob(bool begin, const std::string& text);
  void RunPrintJob(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t drawFlags,
                   const std::string& title, const std::string& pageText,
                   const std::function<void()>& drawPage, bool abortOnCancel = false);
  void PrintArtwork();
  void PrintTemplate();
  void PrintGerberView();
  void PrintDimsNotes();
  void ConnectPrintMenus();
  void NetList_Click();
  void DrawGerberView();
  void DrawArtworkView();
  // The Layout toggle of `shown` by its menu: check mark, help position.
  void ToggleLayoutDisplay(int32_t& shown, rt::Menu& menu, int32_t sub, int32_t subsub, bool keepOn);
  void ToggleDrawFlag(int32_t bit, rt::Menu& menu, int32_t sub, bool checkedWhenSet);
  void ToggleNodes();
  void ToggleRatsnest();
  void ShowActiveLayers();
  void PressEndButton();
  void RemoveRubberBand();
  void ViewPicture_Paint();
  // Mode 1: the view background and foreground elements get the selected
  // colour set's codes; mode 0: the design's own.
  void ApplyViewColourCodes(int32_t mode);
  void ViewPicture_MouseMove(int16_t button, int16_t shift, float x, float y);
  void ViewPicture_MouseUp(int16_t button, int16_t shift, float x, float y);
  void ConnectDialogEntries();
  void ConnectDrillAndPickPlaceMenus();
  // The item editor's calls into this window.
  void ConnectItemEditor();
};

}  // namespace layps
