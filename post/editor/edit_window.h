// What the item editor asks of the post-processor's main window, which fills
// these in when it loads; an unset one does nothing (a button reads up).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace layps {

// Display switches of the View menu an environment forces on, and the
// layout holes' one.
enum class DisplaySwitch { kCopper, kNotes, kDimensions, kBitmaps, kHoles };

struct PostEditWindow {
  // The view's drawing context (opening one ends any still open).
  std::function<void()> beginViewDrawing;
  std::function<void()> endViewDrawing;
  std::function<bool()> drawingOpen;
  std::function<int32_t()> viewDC;
  std::function<void()> recaptureViewCopy;
  std::function<void()> redrawScreen;
  std::function<void(const std::string&)> setMessageLine;
  // M_Edit, M_File, M_Gerber, M_Drill and M_PickPlace.
  std::function<void(bool)> enableMainMenus;
  // M_View and M_Layer.
  std::function<void(bool)> enableViewMenus;
  std::function<void(bool)> enableToolRibbon;  // F_FSIPan
  std::function<bool(int32_t)> toolDown;       // F_FSI(k)
  std::function<void(int32_t)> pressTool;
  std::function<bool(int32_t)> optionDown;  // F_OST(k)
  std::function<void(int32_t, bool)> setOption;
  std::function<void(int32_t, bool)> showOption;
  // -1 the view's first cursor, 0 its second.
  std::function<void(int32_t)> setViewCursor;
  std::function<void()> replayMouseMove;
  std::function<std::pair<double, double>()> pointerPixel;
  std::function<int32_t()> currentEnvironment;
  // The window's display unit (0 inch, 1 millimetre) with its menus.
  std::function<void(int32_t)> setDisplayUnit;
  // The box between two view pixels copied to the clipboard; the view zoomed
  // to the box between two points.
  std::function<void(int32_t x1, int32_t y1, int32_t x2, int32_t y2)> copyBoxToClipboard;
  std::function<void(int32_t x1, int32_t y1, int32_t x2, int32_t y2)> zoomToBox;
  // Environment set-ups: a display switch checked and on; the board and
  // template notes entries of the File menu; layers 0 and 16 chosen with
  // the component side active and the side choices disabled.
  std::function<void(DisplaySwitch)> showDisplay;
  std::function<bool(DisplaySwitch)> displayShown;
  std::function<void(bool board, bool templ)> enableNotesEntries;
  std::function<void()> selectDrawingLayers;
  // The connectivity check's flood point and its end.
  std::function<void(int32_t x, int32_t y)> clickConnectivityPoint;
  std::function<void()> endConnectivityCheck;
  // The check started (a reference net chosen and the film rendered: true);
  // its results listed again (false without a reference net).
  std::function<bool()> startConnectivityCheck;
  std::function<bool()> listUnconnects;
  // The artwork shown (0 none); the Define Artworks dialog with the chosen
  // artwork shown after it; the picked trace's information (state 11).
  std::function<int32_t()> currentArtwork;
  std::function<void()> chooseArtwork;
  std::function<void()> showTraceInfo;
  // The item property editor (POSTITMED) shown over the picked item of the
  // edited symbol, or unloaded; the backing copy put back with the window
  // on top.
  std::function<void()> loadItemDialog;
  std::function<void()> unloadItemDialog;
  std::function<void()> restoreViewCopyOnTop;
  // The artwork's centrelines are shown (M_ArtThin), an artwork image is
  // shown.
  std::function<bool()> artworkCentrelines;
  std::function<bool()> artworkShown;
  // The heat-relief pad marks of the current artwork rebuilt while the
  // artwork is shown (and with `reliefEditOnly` only in its relief edit
  // view).
  std::function<void(bool reliefEditOnly)> rebuildReliefMarks;
  // The net chosen in "Select Net:" (0 none), and a net put there as if
  // chosen; the Yes/No popup at the pointer (true on Yes); the layer popup
  // with its caption (copper layers only with the flag), true when a layer
  // was chosen, which is then the current layer.
  std::function<int32_t()> currentNet;
  std::function<void(const std::string& name)> chooseNet;
  std::function<bool(const std::string& question)> askYesNoAtPointer;
  std::function<bool(const std::string& caption, bool copperOnly)> chooseLayer;
};
PostEditWindow& EditWindow();

}  // namespace layps
