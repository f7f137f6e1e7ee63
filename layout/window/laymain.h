// The layout editor's main window: start-up and shut-down, host commands,
// the drawn view with its backing copy, zoom and scrolling, the highlight
// overlays and the window's layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/window/view/view_window.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYMAIN : public ViewWindow {
 public:
  LAYMAIN();

  // Settings panel.
  rt::Label Label1{&F_MenuPan, "Label1"};
  rt::Label Label2{&F_MenuPan, "Label2"};
  rt::Label Label3{&F_MenuPan, "Label3"};
  rt::Label Label4{&F_MenuPan, "Label4"};
  rt::Label Label5{&F_MenuPan, "Label5"};
  rt::Label Label6{&F_MenuPan, "Label6"};
  rt::Label Label7{&F_MenuPan, "Label7"};
  rt::Label F_TypeSize{&F_MenuPan, "F_TypeSize"};
  rt::ComboBox F_Tsize{&F_MenuPan, "F_Tsize"};
  rt::ComboBox F_VpadStack{&F_MenuPan, "F_VpadStack"};
  rt::ComboBox F_Isizes{&F_MenuPan, "F_Isizes"};
  // The view, the view port, scroll bars and the status row.
  rt::PictureBox F_PicView{this, "F_PicView"};
  rt::TextBox F_FrmCmd{this, "F_FrmCmd"};
  rt::TextBox F_Short{this, "F_Short"};
  rt::TextBox F_Bitm{this, "F_Bitm"};
  rt::CommonDialog F_Fselect{this, "F_Fselect"};
  // The toolbox pictures: the functions' cells and each edit mode's options' cells.
  rt::PictureClip P_FSI{this, "P_FSI"};
  rt::ControlArray<rt::PictureClip> P_OST{this, "P_OST", 1, 9};
  // Menus.
  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Tsave{&M_File, "M_Tsave"};
  rt::Menu M_Tload{&M_File, "M_Tload"};
  rt::Menu M_Scopy{&M_File, "M_Scopy"};
  rt::Menu M_Exit{&M_File, "M_Exit"};
  rt::Menu M_Edit{this, "M_Edit"};
  rt::MenuArray M_FSI{&M_Edit, "M_FSI", 1, 9};
  rt::Menu M_ViaPstack{&M_Edit, "M_ViaPstack"};
  rt::Menu M_Bvias{&M_Edit, "M_Bvias"};
  rt::Menu M_Uvias{&M_Edit, "M_Uvias"};
  rt::Menu M_View{this, "M_View"};
  rt::Menu M_ActiveLayers{&M_View, "M_ActiveLayers"};
  rt::Menu M_TrueSize{&M_View, "M_TrueSize"};
  rt::Menu M_PadFrame{&M_View, "M_PadFrame"};
  rt::Menu M_Nodes{&M_View, "M_Nodes"};
  rt::Menu M_Ratsnest{&M_View, "M_Ratsnest"};
  rt::Menu M_Copper{&M_View, "M_Copper"};
  rt::Menu M_Mirror{&M_View, "M_Mirror"};
  rt::Menu M_UnroutesOff{&M_View, "M_UnroutesOff"};
  rt::Menu M_PlCells{&M_View, "M_PlCells"};
  rt::MenuArray M_PlcCellC{&M_PlCells, "M_PlcCellC", 1, 4};
  rt::Menu M_PlcCellOff{&M_PlCells, "M_PlcCellOff"};
  rt::Menu M_SPlCells{&M_View, "M_SPlCells"};
  rt::MenuArray M_PlcCells{&M_SPlCells, "M_PlcCells", 1, 4};
  rt::Menu M_PlcCellOffS{&M_SPlCells, "M_PlcCellOffS"};
  rt::Menu M_Errors{&M_View, "M_Errors"};
  rt::MenuArray M_Derr{&M_Errors, "M_Derr", 1, 7};
  rt::Menu M_Pref{this, "M_Pref"};
  rt::Menu M_Short{&M_Pref, "M_Short"};
  rt::Menu M_TBar{&M_Pref, "M_TBar"};
  rt::Menu M_SBars{&M_Pref, "M_SBars"};
  rt::Menu M_Tpan{&M_Pref, "M_Tpan"};
  rt::Menu M_ViewPort{&M_Pref, "M_ViewPort"};
  rt::Menu M_PlayerTop{&M_Pref, "M_PlayerTop"};
  rt::Menu M_LayerSq{&M_Pref, "M_LayerSq"};
  rt::Menu M_SRatsnest{&M_Pref, "M_SRatsnest"};
  rt::Menu M_NRatsnest{&M_Pref, "M_NRatsnest"};
  rt::MenuArray M_TcModeSLN{&M_Pref, "M_TcModeSLN", 1, 2};
  rt::Menu M_TearDrop{&M_Pref, "M_TearDrop"};
  rt::Menu M_Coords{&M_Pref, "M_Coords"};
  rt::MenuArray M_XYMeasure{&M_Pref, "M_XYMeasure", 0, 2};
  rt::Menu M_UnitMenu{this, "M_UnitMenu"};
  rt::Menu M_Inches{&M_UnitMenu, "M_Inches"};
  rt::Menu M_Mm{&M_UnitMenu, "M_Mm"};
  rt::Menu M_Layer{this, "M_Layer"};
  rt::Menu M_PlaceLayer{&M_Layer, "M_PlaceLayer"};
  rt::Menu M_LayComp{&M_Layer, "M_LayComp"};
  rt::Menu M_LayCompSel{&M_Layer, "M_LayCompSel"};
  rt::MenuArray M_SelLayC{&M_LayCompSel, "M_SelLayC", 0, 15};
  rt::Menu M_LaySold{&M_Layer, "M_LaySold"};
  rt::Menu M_LaySoldSel{&M_Layer, "M_LaySoldSel"};
  rt::MenuArray M_SelLayS{&M_LaySoldSel, "M_SelLayS", 16, 31};
  rt::Menu M_Auto{this, "M_Auto"};
  rt::Menu M_Acheck{&M_Auto, "M_Acheck"};
  rt::Menu M_Aplace{&M_Auto, "M_Aplace"};
  rt::Menu M_GrdPrefix{&M_Aplace, "M_GrdPrefix"};
  rt::Menu M_OrntPrefix{&M_Aplace, "M_OrntPrefix"};
  rt::Menu M_GlbParam{&M_Aplace, "M_GlbParam"};
  rt::Menu M_AplaceSep{&M_Aplace, "M_AplaceSep"};
  rt::Menu M_AutoPlEcecute{&M_Aplace, "M_AutoPlEcecute"};
  rt::Menu M_Autorouters{&M_Auto, "M_Autorouters"};
  rt::MenuArray M_ArouteAS{&M_Autorouters, "M_ArouteAS", 1, 2};
  rt::Menu M_Aspectra{&M_Autorouters, "M_Aspectra"};
  rt::Menu M_Amaxroute{&M_Autorouters, "M_Amaxroute"};
  rt::Menu M_AutFan{&M_Auto, "M_AutFan"};
  rt::Menu M_AutoFanSetup{&M_AutFan, "M_AutoFanSetup"};
  rt::Menu M_AutoFanGenerate{&M_AutFan, "M_AutoFanGenerate"};
  rt::Menu M_Arenumb{&M_Auto, "M_Arenumb"};
  rt::Menu M_Map{this, "M_Map"};
  rt::Menu M_Stat{&M_Map, "M_Stat"};
  rt::MenuArray M_Imap{&M_Map, "M_Imap", 1, 6};
  rt::Menu M_BVmap{&M_Map, "M_BVmap"};
  rt::MenuArray M_DensGraph{&M_Map, "M_DensGraph", 0, 1};
  rt::Menu M_Emap{&M_Map, "M_Emap"};
  rt::Menu M_Help{this, "M_Help"};
  rt::Menu M_Conf{this, "M_Conf"};
  rt::Menu M_Query{&M_Conf, "M_Query"};
  rt::Menu M_Yes{&M_Conf, "M_Yes"};
  rt::Menu M_No{&M_Conf, "M_No"};

  // Host commands and the yes/no question.
  void AP_ExeCmd(std::string& sCommand);
  void EndCommandBeforeClose() override;
  void ConfirmYESNO(const std::string& question, double x, double y);

  // Start-up.
  void LinkDataServices();
  void LinkClearanceCheck();
  void InitialiseFromSettings();
  void ResetPlacementState();
  void SetupModeFunctions(int32_t mode);
  void DefaultBoardFromSettings();
  void FillViaList();
  void SelectEditMode(int32_t index);
  void NoteEditModeForViewPort();
  void OpenHighlightContext();
  // The mailbox F_FrmCmd.
  void FrmCmd_Change();
  void ShowNetFromNetTest();

  // The view.
  void RefreshViewCopy(bool keepToolboxOnTop);
  void DrawAllTexts(int32_t modeBits);
  void CheckGridDisplay();

  // Zoom, scroll and centring.

  // Highlight overlays.
  void ShowHighlight();
  void ShowNetHighlight();
  void RemoveHighlight();
  void RemoveNetHighlight();
  void ClearHighlight();
  void DiscardHighlight();

  // The view port, markers, panel and messages of the window's other
  // parts, as far as the view needs them.
  void OpenViewPortContext();
  void CloseViewPortContext();
  void RemoveViewPortCursor();
  void ShowViewPortCursor(int32_t x, int32_t y);
  void RefreshViewPort();
  void FitViewPort();
  void ClampViewPortExtents();
  void DrawViewPortOverview();
  // Error labels and markers.
  void DrawNonOrthogonalTraces(int32_t flag);
  void DeleteErrorLabels();
  bool FindNonOrthogonalTraces();
  void CollectNonOrthogonalTraces();
  void ForgetNonOrthogonalTraces();
  // The repaint's highlight of the non-orthogonal segments.
  void RedrawNonOrthogonalTraces();

  // Temporary backup, error display and buried vias.
  // A running command, or a busy application of the suite after its message.
  static bool EditorBusy();
  std::string TempBackupPath() const;
  void M_Tsave_Click();
  void M_Tload_Click();
  void M_Derr_Click(int16_t index);
  void M_BVmap_Click();
  void M_Bvias_Click();
  void M_Uvias_Click();

  // Auto menu: placement, autorouters, fanouts and renumbering.
  void M_AutoPlEcecute_Click();
  void RunAutoPlacement(int32_t& flag);
  void M_ArouteAS_Click(int16_t index);
  void StartTranslator(const std::string& name);
  void M_AutoFanGenerate_Click();
  void M_Arenumb_Click();

  // Map menu.
  void ConnectMapHandlers();
  void ShowInformationWindow(void (*show)());
  void M_Imap_Click(int16_t index);
  void M_DensGraph_Click(int16_t index);
  // 0 when the components' pads lie within the board outline's frame, else 1.
  int32_t CheckComponentsInsideOutline();

  // Cursor coordinates, markers and the reference point.
  void ShowCursorCoordinates(int32_t x, int32_t y);
  void DrawMarker(int32_t index, int32_t drawMode);
  void DrawMarkers();
  void DrawCommandHighlights(int32_t state);
  void SetReferencePoint(int32_t mode);
  void PlaceMarker(int32_t x, int32_t y, int32_t snapKind, int32_t index);
  void ClearMarkers(int32_t all);

  // Toolbox.
  void SetupFunctionOptions(int32_t mode, int32_t function) override;

  // Settings panel.
  void FillSizeLists();
  void AcceptGapField();

  // Layer menu.
  void PopupLayerMenu(double x, double y, const std::string& caption, int32_t copperOnly);

  // Window state.
  int32_t SettingsPanelShown = 0;
  int32_t ToolbarShown = 0;
  int32_t ScrollBarsShown = 0;
  double LoadHeight = 0;
  double LoadWidth = 0;
  int32_t ViewPortShown = 0;
  int32_t ResizeMuted = 0;
  int32_t FirstResizePending = 0;
  int32_t NetSplitOfferStep = 0;
  // Non-orthogonal segments, 1-based: the trace and the record the segment
  // starts at.
  struct NonOrthogonalSegment {
    int32_t trace = 0;
    int32_t record = 0;
  };
  std::vector<NonOrthogonalSegment> NonOrthogonalList{NonOrthogonalSegment{}};
  int32_t TraceWidth = 0;
  int32_t ArcRadius = 0;
  // Host commands.
  int32_t ConfirmAnswer = 0;
  // View drawing.
  int16_t GridAdjusted = 0;
  int32_t PortResizing = 0;
  int32_t ItemEditOpen = 0;
  // Zoom.
  // View port.
  int32_t PortHasMouse = 0;
  int32_t PortPaintSkip = 0;
  int32_t PortZoom = 0;
  int32_t PortCursorX = 0;
  int32_t PortCursorY = 0;
  int32_t ViewPortContextDepth = 0;
  int32_t PortCentreX = 0;
  int32_t PortCentreNegY = 0;
  int32_t PortCursorMetafile = 0;
  int32_t PortMode = 0;
  int32_t FullScreenCrosshair = 0;
  // Toolbox and settings panel.
  int32_t ButtonSetup = 0;  // > 0 while the buttons are set from the table
  // Edited flags of F_Tsizes, F_Isizes, F_Tgap and F_NetList (the grid,
  // snap and angle combos share GridFieldEdited).
  std::array<int32_t, 4> FieldEdited{};
  // Coordinates.
  int32_t DistanceMode = 0;
  // Layer menu.
  int16_t LayerChosen = 0;
  // Edit modes: the Copper mode was chosen once; its layer popup offers
  // copper layers only.
  int32_t CopperModeEntered = 0;
  int32_t CopperLayersOnly = 0;
  // A box copy's corners in view pixels: first x, y, second x, y.
  std::array<int32_t, 4> BoxPixelCorners{};
  // Overlays.
  int32_t HighlightMetafile = 0;
  int32_t NetHighlightMetafile = 0;
  int32_t NetHighlightHidden = 0;  // -1: taken off for a click, shown again by the next band
  int32_t NetHighlightKind = 0;    // 1..4, the kind of the last net overlay
  bool ToolboxHiddenByMinimize = false;

 protected:
  void DiscardOverlays() override { DiscardHighlight(); }
  void ClearOverlays() override { ClearHighlight(); }
  bool StepOtherZoom(int32_t direction) override;
  void AfterZoomRedraw() override;
  void BeforeStepRedraw() override { PortPaintSkip = -1; }
  void AfterStepRedraw() override { PortPaintSkip = 0; }
  void ReportComponentNotFound(const std::string& name) override;
  bool ChooseErrorPoint(int32_t& x, int32_t& y) override;
  int32_t ToolboxMode() const override;
  bool EscapeKey() override;
  void WindowShiftCommand(int16_t key) override;
  void ArmBox(bool copy) override;
  void ToggleCrosshair() override { FullScreenCrosshair = ~FullScreenCrosshair; }
  void ReferencePointKey(int32_t kind) override { SetReferencePoint(kind); }
  void OptionKeyToggled(int16_t index) override;
  bool ShortcutsHeld() const override;
  bool MaySwitchByKey(int32_t mode) override { return M_FSI.Exists(mode) && M_FSI(mode).Enabled(); }
  void SwitchByKey(int32_t mode) override { SelectEditMode(mode); }
  void AfterShortcut() override;
  void ShowViewGrid() override { CheckGridDisplay(); }
  void RecaptureView() override { RefreshViewCopy(true); }

 private:
  void ResetWindowState();
  bool LoadZoomModesAndProfile();
  void Form_Load();
  void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
  void Form_Unload(int16_t& cancel);
  void Form_Resize();
  void PlaceControls();
  void ViewPicture_Paint();
  void ViewPicture_MouseMove(int16_t button, int16_t shift, float x, float y);
  void ViewPicture_MouseUp(int16_t button, int16_t shift, float x, float y);
  void ConnectHandlers();
  void ConnectEditingCore();
  void ConnectTraceCommands();
  void ConnectPanelHandlers();
  void ConnectOptionHandlers();
  void ConnectLayerHandlers();
  void ConnectToolHandlers();
  void ConnectAutoHandlers();

  // View port.
  void PicView_Paint();
  void PicView_MouseMove(int16_t button, int16_t shift, float x, float y);
  void PicView_MouseUp(int16_t button, int16_t shift, float x, float y);
  void PicView_Resize();

  // Keyboard.
  void ClearErrorMarkers();

  // Toolbox.
  void FSI_Click(int16_t index, int16_t state);
  void OST_Click(int16_t index);
  void OST_MouseUp(int16_t index);

  // Settings panel.
  void SizeCombo_Click(rt::ComboBox& combo, int32_t field, int32_t& value, int32_t maximum);
  void Tsize_Click();
  void VpadStack_Click();
  void NetList_Click();
  void Short_Change();
  void Bitm_Change();

  // Display and preference options.
  void ToggleDrawOption(rt::Menu& item, int32_t& flag, int32_t bits, bool markWhenSet);
  void ShowDisplayOptionMarks();
  void M_Copper_Click();
  void M_UnroutesOff_Click();
  // The View menus of the placement patterns: one pattern of a side shown,
  // or none; CheckPatternMenu leaves only entry `pattern` of that side's
  // menu checked (99: none).
  void ConnectPatternMenus();
  void CheckPatternMenu(int32_t pattern, bool solderSide);
  void PatternMenu_Click(int16_t index, bool solderSide);
  void PatternsOff_Click();
  void M_Nodes_Click();
  void M_Ratsnest_Click();
  void M_SRatsnest_Click();
  void M_ActiveLayers_Click();
  void M_Coords_Click();
  void M_XYMeasure_Click(int16_t index);
  void SetDisplayUnit(int32_t unit);
  void RefillUnitLists() override;
  void ToggleWindowPart(rt::Menu& item, int32_t& flag);
  void M_ViewPort_Click();
  void M_Short_Click();
  void M_Scopy_Click();

  // Layer menu.
  void SelectLayer(int32_t layer, int32_t side);
  void SelectSide(int32_t side);

  // Statics of the Paint handler.
};

}  // namespace layed
