// The display's windows: one top-level window per visible form, one widget
// per control of a kind it shows.
#pragma once

#include <QAction>
#include <QColor>
#include <QMenuBar>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/display_observer.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/user/user.h"

namespace display {

// Runtime texts are Windows-1252; Latin-1 covers what the captions use.
inline QString Latin1(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A widget that brings itself up to its control's state.
class SyncedWidget {
 public:
  virtual ~SyncedWidget() = default;
  virtual void SyncFromControl() = 0;
};
// The widget of a tab, grid, ribbon, image or drive, folder or file list
// (nullptr for another kind).
QWidget* MakeSyncedWidget(QWidget* parent, rt::Control& c);
// The texts of a list's items.
QStringList ListItems(const rt::ListControl& list);
// Shows the items and the chosen one in a combo or list widget.
void ShowListItems(QWidget* w, const QStringList& items, int index);

// The person's answers to what no script answered.
std::optional<rt::Menu*> AskPopupOnScreen(rt::Menu& menu, QPoint at);
std::optional<std::string> AskFileOnScreen(const rt::FileQuestion& question);
std::optional<rt::PrinterAnswer> AskPrinterOnScreen(int16_t copies, int16_t orientation);
// "Text (*.txt)|*.txt|All (*.*)|*.*" as Qt's "Text (*.txt);;All (*.*)".
QString QtFileFilter(const std::string& filter);

// A form's window. It follows the form at each Sync and turns what the
// person does into the User's queued input.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(rt::Form& form);
  rt::Form& Form() const { return form_; }
  // Brings the window and its widgets up to the form's state.
  void Sync();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* MakeWidget(rt::Control& c);
  // What the person types into the text box or the combo's text part, handed
  // on as the User's typing.
  std::function<void(const QString&)> TypedInto(rt::Control& c);
  // The menu bar of the form's top-level menus and their items, by menu.
  void MakeMenus();
  void AddMenu(QMenu* into, rt::Control& menu);
  bool Sizable() const;
  rt::Form& form_;
  std::map<rt::Control*, QWidget*> widgets_;
  QMenuBar* bar_ = nullptr;
  std::map<rt::Control*, QAction*> actions_;
  std::map<QWidget*, QFont> fonts_;  // each widget's font as its control has it
  // Per text box or combo, how many of the person's edits are still on their way to
  // the program: until they all arrived the box shows what was typed.
  std::map<const rt::Control*, std::shared_ptr<int>> typing_;
  // What the person typed into the text box has not all reached it yet.
  bool TypingUnderway(const rt::Control* c) const {
    const auto typing = typing_.find(c);
    return typing != typing_.end() && *typing->second > 0;
  }
};

// The surface of a window (form or picture box) as an image; a null image
// when it has none.
QImage SurfaceImage(int32_t hdc);
// A colour of the runtime (RGB or a system colour) as the screen shows it.
QColor ColourOf(int32_t colour);
// Whether the form is still loaded in some project (forms are only touched
// while they are).
bool FormAlive(const rt::Form* form);
// The User's queue for the person's input to the control, the menu item or
// the form: input that the window no longer takes by its delivery (a form
// behind a modal one, a disabled control, a form gone), or for which `also`
// fails then, is dropped.
rt::Queue& PersonQueue(rt::Control& c, std::function<bool()> also = nullptr);
rt::Queue& PersonQueue(rt::Menu& m);
rt::Queue& PersonQueue(rt::Form& f);

}  // namespace display
