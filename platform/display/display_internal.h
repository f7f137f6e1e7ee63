// The display's windows: one top-level window per visible form, one widget
// per control of a kind it shows.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/runtime/forms/forms.h"

namespace display {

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

 private:
  QWidget* MakeWidget(rt::Control& c);
  // The menu bar of the form's top-level menus and their items, by menu.
  void MakeMenus();
  void AddMenu(QMenu* into, rt::Control& menu);
  rt::Form& form_;
  std::map<rt::Control*, QWidget*> widgets_;
  QMenuBar* bar_ = nullptr;
  std::map<rt::Control*, QAction*> actions_;
};

// The surface of a window (form or picture box) as an image; a null image
// when it has none.
QImage SurfaceImage(int32_t hdc);
// Whether the form is still loaded in some project (forms are only touched
// while they are).
bool FormAlive(const rt::Form* form);

}  // namespace display
