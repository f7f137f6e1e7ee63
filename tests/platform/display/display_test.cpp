// The display on Qt's offscreen platform: windows and widgets where the
// forms and controls are, the person's input as the User's, questions
// answered in real dialogs, and picture boxes' pixels shown exactly.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/display/display.h"
#include "platform/display/pump_pace.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"

extern "C" rt::DisplayObserver* QrtOpenDisplay(char* message, int size);

RT_PROJECT("DisplayTest", "Display Test")

// Qt's font configuration keeps its cache to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace {

class Board : public rt::Form {
 public:
  Board() : rt::Form("Board") {
    SetCaption("Board view");
    Move(1500, 750, 6000, 4500);
    Title.Move(120, 120, 1500, 300);
    Title.SetCaption("&Layer && net");
    Text1.Move(1800, 120, 1500, 300);
    Lines.Move(3500, 120, 2300, 900);
    Lines.SetMultiLine(true);
    OK.Move(120, 600, 1000, 400);
    OK.SetCaption("OK");
    Check1.Move(1300, 600, 1500, 300);
    Check1.SetCaption("Grid");
    Pic.Move(120, 1200, 3000, 2000);
    Layers.Move(3300, 1200, 1500, 900);
    Layers.AddItem("Top");
    Layers.AddItem("Bottom");
    Zoom.Move(3300, 2200, 1500, 300);
    Zoom.AddItem("Board");
    Options.Move(3300, 2700, 1500, 900);
    Options.SetCaption("Options");
    Bar.Move(120, 3300, 3000, 240);
    Bar.SetMax(100);
    Bar.SetValue(30);
    M_File.SetCaption("&File");
    M_Save.SetCaption("&Save");
    M_Grid.SetCaption("&Grid");
  }
  rt::Label Title{this, "Title"};
  rt::TextBox Text1{this, "Text1"};
  rt::TextBox Lines{this, "Lines"};
  rt::CommandButton OK{this, "OK"};
  rt::CheckBox Check1{this, "Check1"};
  rt::PictureBox Pic{this, "Pic"};
  rt::ListBox Layers{this, "Layers"};
  rt::ComboBox Zoom{this, "Zoom"};
  rt::Frame Options{this, "Options"};
  rt::HScrollBar Bar{this, "Bar"};
  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Save{&M_File, "M_Save"};
  rt::Menu M_Grid{&M_File, "M_Grid"};
};

// A form of the richer control kinds, with a popup menu and a common dialog.
class Panel : public rt::Form {
 public:
  Panel() : rt::Form("Panel") {
    SetCaption("Panel");
    Move(1500, 750, 9000, 6000);
    Tabs.Move(120, 120, 4000, 2000);
    Tabs.SetTabCaption(0, "Pads");
    Tabs.SetTabCaption(1, "Traces");
    Tabs.SetTabCaption(2, "Vias");
    Tabs.SetTabEnabled(2, false);
    OnTraces.Move(200, 600, 1500, 300);
    OnTraces.SetCaption("Width");
    Cells.Move(4300, 120, 3000, 1200);
    Cells.SetRows(3);
    Cells.SetTextMatrix(0, 1, "Net");
    Cells.SetTextMatrix(2, 1, "GND");
    Snap.Move(120, 2300, 600, 400);
    Snap.SetCaption("Snap");
    Drives.Move(120, 2900, 2500, 300);
    Dirs.Move(120, 3300, 2500, 1500);
    Files.Move(2800, 2900, 2500, 1900);
    Swatch.Move(7400, 2900, 600, 400);
    Swatch.SetFillStyle(0);
    Swatch.SetFillColor(0x0000FF);
    Swatch.SetBorderWidth(2);
    Nets.Move(7400, 3500, 1400, 1500);
    Nets.SetMultiSelect(2);
    M_Pop.SetVisible(false);
    M_Route.SetCaption("Route");
    M_Delete.SetCaption("Delete");
  }
  rt::SSTab Tabs{this, "Tabs"};
  rt::Label OnTraces{&Tabs, 1, "OnTraces"};
  rt::MSGrid Cells{this, "Cells"};
  rt::SSRibbon Snap{this, "Snap"};
  rt::DriveListBox Drives{this, "Drives"};
  rt::DirListBox Dirs{this, "Dirs"};
  rt::FileListBox Files{this, "Files"};
  rt::Shape Swatch{this, "Swatch"};
  rt::ListBox Nets{this, "Nets"};
  rt::CommonDialog Dialog{this, "Dialog"};
  rt::Menu M_Pop{this, "M_Pop"};
  rt::Menu M_Route{&M_Pop, "M_Route"};
  rt::Menu M_Delete{&M_Pop, "M_Delete"};
};

QWidget* Widget(const std::string& name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QString::fromStdString(name)) return w;
  return nullptr;
}

QRect Px(const rt::Window::RectPx& r) {
  return QRect(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.Width()),
               static_cast<int>(r.Height()));
}

// The form's window: its client area with the menu bar above it.
QRect WindowPx(const rt::Form& f) { return Px(f.ClientRectPx()).adjusted(0, -f.MenuBarPx(), 0, 0); }

QAction* MenuItem(const QString& text) {
  for (QAction* a : Widget("Board")->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char message[256] = "";
    display_ = QrtOpenDisplay(message, sizeof message);
    ASSERT_NE(display_, nullptr) << message;
  }
  static void Follow() {
    display_->FormChanged(rt::Default<Board>());
    display_->Pump();
  }
  // Runs `person` as soon as the modal dialog of class T is up.
  template <class T>
  static void WhenModal(std::function<void(T*)> person) {
    QTimer::singleShot(0, [person] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      person(dialog);
    });
  }
  static rt::DisplayObserver* display_;
  rt::testing::Fixture fixture_;
  std::vector<std::string> events_;
};
rt::DisplayObserver* DisplayTest::display_ = nullptr;

TEST_F(DisplayTest, WindowsAndWidgetsFollowTheForms) {
  Board& b = rt::Default<Board>();
  b.Show();
  Follow();
  QWidget* window = Widget("Board");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Board view");
  EXPECT_EQ(window->geometry(), WindowPx(b));

  struct Case {
    rt::Control* control;
    const char* widgetClass;
    const char* text;
  };
  for (const Case& c :
       {Case{&b.Title, "QLabel", "Layer & net"}, Case{&b.OK, "QPushButton", "OK"},
        Case{&b.Check1, "QCheckBox", "Grid"}, Case{&b.Text1, "QLineEdit", ""}, Case{&b.Pic, "", ""},
        Case{&b.Layers, "QListWidget", ""}, Case{&b.Zoom, "QComboBox", ""}, Case{&b.Options, "QGroupBox", ""},
        Case{&b.Bar, "QScrollBar", ""}}) {
    SCOPED_TRACE(c.control->Name());
    QWidget* w = Widget(c.control->Path());
    ASSERT_NE(w, nullptr);
    const QRect expected =
        Px(c.control->OuterRectPx()).translated(-Px(b.ClientRectPx()).topLeft() + QPoint(0, b.MenuBarPx()));
    EXPECT_EQ(w->geometry(), expected);
    if (*c.widgetClass != '\0') {
      EXPECT_TRUE(w->inherits(c.widgetClass));
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(label->text(), c.text);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(button->text(), c.text);
    }
  }

  // What the code changes, the window follows; a hidden form has none.
  b.Move(3000, 1500);
  b.OK.SetCaption("Apply");
  b.Check1.SetValue(1);
  Follow();
  EXPECT_EQ(window->geometry(), WindowPx(b));
  EXPECT_EQ(qobject_cast<QPushButton*>(Widget("Board.OK"))->text(), "Apply");
  EXPECT_TRUE(qobject_cast<QCheckBox*>(Widget("Board.Check1"))->isChecked());
  EXPECT_EQ(qobject_cast<QListWidget*>(Widget("Board.Layers"))->count(), 2);
  EXPECT_EQ(qobject_cast<QComboBox*>(Widget("Board.Zoom"))->itemText(0), "Board");
  EXPECT_EQ(qobject_cast<QGroupBox*>(Widget("Board.Options"))->title(), "Options");
  ASSERT_NE(MenuItem("&Grid"), nullptr);
  EXPECT_FALSE(MenuItem("&Grid")->isChecked());
  b.M_Grid.SetChecked(true);
  b.M_Save.SetEnabled(false);
  Follow();
  EXPECT_TRUE(MenuItem("&Grid")->isChecked());
  EXPECT_FALSE(MenuItem("&Save")->isEnabled());

  // The person's scroll is the User's, the bar shows what the code made of it.
  auto* bar = qobject_cast<QScrollBar*>(Widget("Board.Bar"));
  EXPECT_EQ(bar->value(), 30);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  rt::TheUser().Settle();
  EXPECT_EQ(b.Bar.Value(), 31);
  b.Bar.SetValue(80);
  Follow();
  EXPECT_EQ(bar->value(), 80);
  b.Hide();
  Follow();
  EXPECT_EQ(Widget("Board"), nullptr);
}

TEST_F(DisplayTest, ThePersonsInputReachesTheCodeInTheScriptedOrder) {
  Board& b = rt::Default<Board>();
  b.OK.Click.connect([this] { events_.push_back("OK Click"); });
  b.Title.Click.connect([this] { events_.push_back("Title Click"); });
  b.Text1.Change.connect([this, &b] { events_.push_back("Text1 Change " + b.Text1.Text()); });
  b.Layers.Click.connect([this, &b] { events_.push_back("Layers Click " + b.Layers.Text()); });
  b.M_Save.Click.connect([this] { events_.push_back("M_Save Click"); });
  b.Pic.MouseDown.connect([this](int16_t button, int16_t shift, float x, float y) {
    events_.push_back("Pic MouseDown " + std::to_string(button) + " " + std::to_string(shift) + " " +
                      std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
  });
  b.Show();
  Follow();
  qobject_cast<QPushButton*>(Widget("Board.OK"))->click();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(Widget("Board.Text1"), &key);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(10, 20), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(Widget("Board.Pic"), &press);
  qobject_cast<QListWidget*>(Widget("Board.Layers"))->setCurrentRow(1);
  QMouseEvent onLabel(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
  QApplication::sendEvent(Widget("Board.Title"), &onLabel);
  MenuItem("&Save")->trigger();
  rt::TheUser().Settle();
  // Pixels of the picture box's client area (inside its border) in its
  // default scale, twips.
  EXPECT_EQ(events_, (std::vector<std::string>{"OK Click", "Text1 Change x", "Pic MouseDown 1 1 120 270",
                                               "Layers Click Bottom", "Title Click", "M_Save Click"}));

  // The close box takes the Unload road of the scripted close.
  int16_t unloadMode = -1;
  b.QueryUnload.connect([&unloadMode](int16_t&, int16_t mode) { unloadMode = mode; });
  Widget("Board")->close();
  rt::TheUser().Settle();
  EXPECT_EQ(unloadMode, 0);
  EXPECT_FALSE(b.Loaded());
}

// A text box the person typed into shows what the program made of it once
// the typing arrived, also while it keeps the focus: a refused value put back.
TEST_F(DisplayTest, ATextBoxShowsTheProgramsTextOnceThePersonsTypingArrived) {
  Board& b = rt::Default<Board>();
  b.Text1.KeyPress.connect([&b](int16_t& key) {
    if (key != 13) return;
    key = 0;
    if (rt::Val(b.Text1.Text()) <= 0) b.Text1.SetText("1.000");
  });
  b.Show();
  Follow();
  auto* edit = qobject_cast<QLineEdit*>(Widget("Board.Text1"));
  ASSERT_NE(edit, nullptr);
  Widget("Board")->activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(edit->hasFocus());
  for (const auto& [key, text] : {std::pair{Qt::Key_Minus, "-"}, std::pair{Qt::Key_5, "5"}}) {
    QKeyEvent stroke(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &stroke);
  }
  Follow();
  EXPECT_EQ(edit->text(), "-5") << "typed, not yet taken";
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  rt::TheUser().Settle();
  Follow();
  EXPECT_EQ(b.Text1.Text(), "1.000");
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->text(), "1.000");
}

// A combo with a text part (the zoom field) shows the program's text, which
// need not be one of its entries, and takes what the person types there as
// typed: a person could neither see the zoom nor type one, and keys chose
// the first entry they began.
TEST_F(DisplayTest, AComboShowsAndTakesTypedTextThatIsNoEntry) {
  Board& b = rt::Default<Board>();
  b.Zoom.AddItem("0.0001\"");
  b.Zoom.SetText("0.0050\"");
  std::string taken;
  b.Zoom.KeyPress.connect([&b, &taken](int16_t& key) {
    if (key != 13) return;
    key = 0;
    taken = b.Zoom.Text();
  });
  b.Show();
  Follow();
  auto* combo = qobject_cast<QComboBox*>(Widget("Board.Zoom"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "0.0050\"");
  QLineEdit* edit = combo->lineEdit();
  ASSERT_NE(edit, nullptr) << "the text part cannot be typed into";
  Widget("Board")->activateWindow();
  edit->setFocus();
  edit->selectAll();
  QApplication::processEvents();
  for (const char* text : {"0", ".", "0", "1"}) {
    QKeyEvent stroke(QEvent::KeyPress, QKeySequence(text)[0].key(), Qt::NoModifier, text);
    QApplication::sendEvent(edit, &stroke);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  rt::TheUser().Settle();
  Follow();
  EXPECT_EQ(taken, "0.01");
  EXPECT_EQ(combo->currentText(), "0.01");
  EXPECT_EQ(combo->count(), 2) << "Enter added an entry";
}

// A text box of several lines shows them as lines, and the lines the person
// types reach the program ending in CR LF: one line holding the whole text
// took no line end (Enter), so a net could not be typed as text.
TEST_F(DisplayTest, AMultiLineTextBoxShowsAndTakesLines) {
  Board& b = rt::Default<Board>();
  b.Lines.SetText("R8,2\r\nEND\r\n");
  b.Show();
  Follow();
  auto* edit = qobject_cast<QPlainTextEdit*>(Widget("Board.Lines"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->toPlainText(), "R8,2\nEND\n");
  Widget("Board")->activateWindow();
  edit->setFocus();
  edit->moveCursor(QTextCursor::Start);
  QApplication::processEvents();
  ASSERT_TRUE(edit->hasFocus());
  for (const auto& [key, text] :
       {std::pair{Qt::Key_J, "J"}, std::pair{Qt::Key_2, "2"}, std::pair{Qt::Key_Comma, ","},
        std::pair{Qt::Key_2, "2"}, std::pair{Qt::Key_Return, "\r"}}) {
    QKeyEvent stroke(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &stroke);
  }
  rt::TheUser().Settle();
  Follow();
  EXPECT_EQ(b.Lines.Text(), "J2,2\r\nR8,2\r\nEND\r\n");
  EXPECT_EQ(edit->toPlainText(), "J2,2\nR8,2\nEND\n");
}

// The mouse on a picture box's frame does not reach its client area and is
// lost; a drag begun inside reaches the box on its frame too.
TEST_F(DisplayTest, TheMouseWhereThePictureBoxTakesNoneIsLost) {
  Board& b = rt::Default<Board>();
  const auto record = [this](const char* what) {
    return [this, what](int16_t, int16_t, float x, float y) {
      events_.push_back(std::string(what) + " " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)));
    };
  };
  b.Pic.MouseDown.connect(record("down"));
  b.Pic.MouseMove.connect(record("move"));
  b.Pic.MouseUp.connect(record("up"));
  b.Show();
  Follow();
  QWidget* pic = Widget("Board.Pic");
  const auto send = [pic](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, at, button, held, Qt::NoModifier);
    QApplication::sendEvent(pic, &e);
  };
  send(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton);
  send(QEvent::MouseMove, QPointF(1, 1), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::NoButton);
  send(QEvent::MouseButtonPress, QPointF(10, 20), Qt::LeftButton);
  send(QEvent::MouseMove, QPointF(0, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::NoButton);
  std::string fault;
  try {
    rt::TheUser().Settle();
  } catch (const rt::ScriptFault& f) {
    fault = f.Message();
  }
  EXPECT_EQ(fault, "");
  EXPECT_EQ(events_, (std::vector<std::string>{"down 120 270", "move -30 -30", "up -30 -30"}));
}

TEST_F(DisplayTest, APictureBoxShowsItsSurfacesPixelsExactly) {
  Board& b = rt::Default<Board>();
  b.Show();
  const int32_t hdc = b.Pic.hDC();
  rt::gdi::FillRect(hdc, rt::gdi::Rect{5, 5, 60, 40}, 0x0000FF);
  rt::gdi::SetPen(hdc, rt::gdi::Pen{0x00FF00, 1});
  rt::gdi::Line(hdc, 0, 0, 150, 110);
  rt::gdi::SetPixel(hdc, 7, 90, 0x123456);
  Follow();
  const QRect client = Px(b.Pic.ClientRectPx()).translated(-Px(b.Pic.OuterRectPx()).topLeft());
  const QImage shown = Widget("Board.Pic")->grab(client).toImage().convertToFormat(QImage::Format_RGB32);
  const std::optional<rt::gdi::Image> drawn = rt::gdi::SurfaceImage(hdc);
  ASSERT_TRUE(drawn.has_value());
  ASSERT_EQ(shown.width(), drawn->width);
  ASSERT_EQ(shown.height(), drawn->height);
  int32_t differing = 0;
  for (int32_t y = 0; y < drawn->height; ++y)
    for (int32_t x = 0; x < drawn->width; ++x) {
      const QRgb p = shown.pixel(x, y);
      const uint32_t colour = static_cast<uint32_t>(qRed(p)) | (qGreen(p) << 8) | (qBlue(p) << 16);
      if (colour != drawn->At(x, y)) ++differing;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(DisplayTest, AMessageBoxNobodyScriptedWaitsForThePerson) {
  Board& b = rt::Default<Board>();
  b.Show();
  Follow();
  QString title, text;
  // The person reads the box and presses No.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(rt::MsgBox("Save the changes?", 4 + 32, "Layout"), 7);
  EXPECT_EQ(title, "Layout");
  EXPECT_EQ(text, "Save the changes?");
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].how, "person");
}

// With nothing to do the session sleeps until the person acts: no clock
// wakes it to follow the windows again and again while the person reads.
TEST_F(DisplayTest, WaitingForThePersonSleepsUntilThePersonActs) {
  Board& b = rt::Default<Board>();
  b.Show();
  Follow();
  int clicks = 0;
  b.OK.Click.connect([&clicks] { ++clicks; });
  // The person clicks OK a while after the wait began.
  QTimer::singleShot(300, [] { qobject_cast<QPushButton*>(Widget("Board.OK"))->click(); });
  ASSERT_TRUE(display_->WaitForPerson());
  rt::TheUser().Settle();
  EXPECT_EQ(clicks, 1);
  b.Hide();
  Follow();
  EXPECT_FALSE(display_->WaitForPerson());  // no window left to act on
}

TEST_F(DisplayTest, TabsGridsRibbonsAndFileListsShowTheirStateAndTakeThePersonsChoice) {
  namespace fs = std::filesystem;
  const fs::path work = fs::path(rt::testing::Fixture::DriveC()) / "work";
  fs::create_directories(work / "gerber");
  std::ofstream(work / "a.gbr") << "x";
  std::ofstream(work / "b.gbr") << "x";
  const fs::path old = fs::current_path();
  fs::current_path(work);
  Panel& p = rt::Default<Panel>();
  std::vector<std::string> events;
  p.Tabs.Click.connect([&](int16_t previous) { events.push_back("Tabs Click " + std::to_string(previous)); });
  p.Cells.Click.connect([&] { events.push_back("Cells Click"); });
  p.Snap.Click.connect([&](int16_t value) { events.push_back("Snap Click " + std::to_string(value)); });
  p.Files.Click.connect([&] { events.push_back("Files Click " + p.Files.FileName()); });
  p.Dirs.Change.connect([&] { events.push_back("Dirs Change " + p.Dirs.Path()); });
  p.Show();
  display_->FormChanged(p);
  display_->Pump();

  auto* tabs = Widget("Panel.Tabs")->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(1), "Traces");
  EXPECT_FALSE(tabs->isTabEnabled(2));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_FALSE(Widget("Panel.OnTraces")->isVisible()) << "a control of another page";
  auto* cells = qobject_cast<QTableWidget*>(Widget("Panel.Cells"));
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->rowCount(), 3);
  EXPECT_EQ(cells->item(0, 1)->text(), "Net");
  EXPECT_EQ(cells->item(2, 1)->text(), "GND");
  // A shape: its fill inside its border.
  QWidget* swatch = Widget("Panel.Swatch");
  ASSERT_NE(swatch, nullptr);
  const QImage drawn = swatch->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(255, 0, 0));
  EXPECT_EQ(drawn.pixelColor(0, drawn.height() / 2), QColor(0, 0, 0));
  auto* snap = qobject_cast<QToolButton*>(Widget("Panel.Snap"));
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(snap->text(), "Snap");
  EXPECT_FALSE(snap->isChecked());
  auto* files = qobject_cast<QListWidget*>(Widget("Panel.Files"));
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->count(), 2);
  EXPECT_EQ(files->item(1)->text(), "b.gbr");
  auto* drives = qobject_cast<QComboBox*>(Widget("Panel.Drives"));
  ASSERT_NE(drives, nullptr);
  EXPECT_EQ(drives->currentText(), "c: [DRIVE_C]");
  auto* dirs = qobject_cast<QListWidget*>(Widget("Panel.Dirs"));
  ASSERT_NE(dirs, nullptr);
  // The way from the root to the open folder, then its sub-folder.
  ASSERT_EQ(dirs->count(), 3);
  EXPECT_EQ(dirs->item(0)->text(), "C:\\");
  EXPECT_EQ(dirs->item(1)->text().trimmed(), "work");
  EXPECT_EQ(dirs->item(2)->text().trimmed(), "gerber");
  EXPECT_EQ(dirs->currentRow(), 1);

  // The person's choices, as the scripted user's.
  emit tabs->tabBarClicked(1);
  rt::TheUser().Settle();
  cells->cellClicked(2, 1);
  snap->click();
  files->setCurrentRow(1);
  emit dirs->itemActivated(dirs->item(2));
  rt::TheUser().Settle();
  EXPECT_EQ(p.Tabs.Tab(), 1);
  EXPECT_EQ(p.Cells.Row(), 2);
  EXPECT_TRUE(p.Snap.Value());
  EXPECT_EQ(events, (std::vector<std::string>{"Tabs Click 0", "Cells Click", "Snap Click -1",
                                              "Files Click b.gbr", "Dirs Change C:\\work\\gerber"}));
  display_->FormChanged(p);
  display_->Pump();
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_TRUE(Widget("Panel.OnTraces")->isVisible());
  rt::Font bold;
  bold.Size = 12;
  bold.Bold = true;
  p.OnTraces.SetFont(bold);
  display_->FormChanged(p);
  display_->Pump();
  EXPECT_TRUE(Widget("Panel.OnTraces")->font().bold());
  // The program's own colours; system colours stay the display's.
  const QColor themeText = Widget("Panel.OnTraces")->palette().color(QPalette::WindowText);
  p.OnTraces.SetForeColor(0x0000FF);
  display_->FormChanged(p);
  display_->Pump();
  EXPECT_EQ(Widget("Panel.OnTraces")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  p.OnTraces.SetForeColor(static_cast<int32_t>(0x80000012));
  display_->FormChanged(p);
  display_->Pump();
  EXPECT_EQ(Widget("Panel.OnTraces")->palette().color(QPalette::WindowText), themeText);
  EXPECT_EQ(Widget("Panel.OnTraces")->font().pointSizeF(), 12);
  EXPECT_TRUE(snap->isChecked());
  EXPECT_EQ(cells->currentRow(), 2);
  EXPECT_EQ(dirs->count(), 3) << "root, work, gerber: the open folder has no sub-folder";
  fs::current_path(old);
}

// A grid wider and longer than its control: what the person scrolled to
// stays in view at every sync, also after a click there, until the program
// moves the grid's top row.
TEST_F(DisplayTest, AGridStaysWhereThePersonScrolledItUntilTheProgramMovesIt) {
  Panel& p = rt::Default<Panel>();
  p.Cells.SetRows(40);
  p.Cells.SetCols(12);
  for (int32_t c = 0; c < 12; ++c) p.Cells.SetColWidth(c, 600);
  p.Show();
  display_->FormChanged(p);
  display_->Pump();
  auto* cells = qobject_cast<QTableWidget*>(Widget("Panel.Cells"));
  ASSERT_NE(cells, nullptr);
  QScrollBar* across = cells->horizontalScrollBar();
  QScrollBar* down = cells->verticalScrollBar();
  ASSERT_GT(across->maximum(), 0);
  ASSERT_GT(down->maximum(), 20);
  const auto sync = [&] {
    display_->FormChanged(p);
    display_->Pump();
  };
  across->setValue(across->maximum());
  down->setValue(20);
  sync();
  EXPECT_EQ(across->value(), across->maximum());
  EXPECT_EQ(down->value(), 20);
  cells->cellClicked(22, 11);
  rt::TheUser().Settle();
  sync();
  EXPECT_EQ(p.Cells.Row(), 22);
  EXPECT_EQ(p.Cells.Col(), 11);
  EXPECT_EQ(across->value(), across->maximum());
  EXPECT_EQ(down->value(), 20);
  p.Cells.SetTopRow(5);
  sync();
  EXPECT_EQ(cells->rowAt(0), 5);
}

// A grid's fixed row and column stay in view, as its headings, wherever it
// scrolls: the heading row scrolled away with the program's top row, so a
// dialog's grid (the layers of the active-layers dialog) showed its columns
// without their names. A click on a heading is a click on its cell.
TEST_F(DisplayTest, AGridsFixedRowAndColumnStayInViewAsItsHeadings) {
  Panel& p = rt::Default<Panel>();
  p.Cells.SetRows(40);
  for (int32_t r = 1; r < 40; ++r) p.Cells.SetTextMatrix(r, 0, std::to_string(r - 1));
  p.Cells.SetTextMatrix(0, 0, "#");
  p.Show();
  display_->FormChanged(p);
  display_->Pump();
  auto* cells = qobject_cast<QTableWidget*>(Widget("Panel.Cells"));
  ASSERT_NE(cells, nullptr);
  cells->verticalScrollBar()->setValue(cells->verticalScrollBar()->maximum());
  display_->FormChanged(p);
  display_->Pump();
  ASSERT_GT(cells->rowAt(0), 1);
  ASSERT_TRUE(cells->horizontalHeader()->isVisible());
  EXPECT_EQ(cells->horizontalHeaderItem(1)->text(), "Net");
  ASSERT_TRUE(cells->verticalHeader()->isVisible());
  EXPECT_EQ(cells->verticalHeaderItem(39)->text(), "38");
  EXPECT_EQ(cells->verticalHeader()->width(), p.Cells.ColWidth(0) / 15);
  EXPECT_EQ(cells->columnAt(0), 1) << "the fixed column scrolled with the cells";
  // The corner shows the cell fixed both ways: its text's dark strokes are
  // there (the heading's frame is light grey).
  auto* corner = cells->findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  const QImage cornerShown = corner->grab().toImage();
  bool inked = false;
  for (int y = 0; y < cornerShown.height(); ++y)
    for (int x = 0; x < cornerShown.width(); ++x) inked = inked || qGray(cornerShown.pixel(x, y)) < 96;
  EXPECT_TRUE(inked) << "no text in the corner";
  emit cells->verticalHeader()->sectionClicked(39);
  rt::TheUser().Settle();
  EXPECT_EQ(p.Cells.Row(), 39);
  EXPECT_EQ(p.Cells.Col(), 0);
}

// A drag from one cell of a grid to another is the person's drag: the layers
// of the active-layers dialog are switched a run at a time by one drag.
TEST_F(DisplayTest, ADragOverAGridSelectsTheRowsBetween) {
  Panel& p = rt::Default<Panel>();
  p.Cells.SetRows(6);
  p.Show();
  display_->FormChanged(p);
  display_->Pump();
  auto* cells = qobject_cast<QTableWidget*>(Widget("Panel.Cells"));
  ASSERT_NE(cells, nullptr);
  const QPointF from = cells->visualItemRect(cells->item(1, 1)).center();
  const QPointF to = cells->visualItemRect(cells->item(3, 1)).center();
  QMouseEvent press(QEvent::MouseButtonPress, from, cells->viewport()->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(cells->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, to, cells->viewport()->mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(cells->viewport(), &release);
  rt::TheUser().Settle();
  EXPECT_EQ(p.Cells.Row(), 1);
  EXPECT_EQ(p.Cells.SelStartRow(), 1);
  EXPECT_EQ(p.Cells.SelEndRow(), 3);
}

// A list of several choices takes the person's Ctrl and Shift clicks as
// such and shows the program's selection: the display let a person choose
// one item only (the nets to fan out, the nets of a net test), each click
// dropping the one before.
TEST_F(DisplayTest, AListOfSeveralChoicesTakesCtrlAndShiftClicks) {
  Panel& p = rt::Default<Panel>();
  for (const char* net : {"GND", "VCC", "CLK", "EN"}) p.Nets.AddItem(net);
  p.Show();
  display_->FormChanged(p);
  display_->Pump();
  auto* nets = qobject_cast<QListWidget*>(Widget("Panel.Nets"));
  ASSERT_NE(nets, nullptr);
  const auto press = [&](int row, Qt::KeyboardModifiers keys) {
    const QPointF at = nets->visualItemRect(nets->item(row)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, nets->viewport()->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, keys);
      QApplication::sendEvent(nets->viewport(), &e);
    }
    rt::TheUser().Settle();
    display_->FormChanged(p);
    display_->Pump();
  };
  press(0, Qt::NoModifier);
  press(2, Qt::ControlModifier);
  EXPECT_TRUE(p.Nets.Selected(0) && p.Nets.Selected(2));
  EXPECT_EQ(p.Nets.SelCount(), 2);
  press(3, Qt::ShiftModifier);  // from the last clicked item
  EXPECT_TRUE(p.Nets.Selected(2) && p.Nets.Selected(3));
  EXPECT_EQ(p.Nets.SelCount(), 2);
  p.Nets.SetSelected(1, true);
  display_->FormChanged(p);
  display_->Pump();
  std::vector<int> shown;
  for (int i = 0; i < nets->count(); ++i)
    if (nets->item(i)->isSelected()) shown.push_back(i);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
}

TEST_F(DisplayTest, PopupsAndFileAndPrinterDialogsNobodyScriptedWaitForThePerson) {
  namespace fs = std::filesystem;
  const fs::path out = fs::path(rt::testing::Fixture::DriveC()) / "out";
  fs::create_directories(out);
  Panel& p = rt::Default<Panel>();
  std::vector<std::string> events;
  p.M_Delete.Click.connect([&] { events.push_back("M_Delete Click"); });
  p.Show();
  display_->FormChanged(p);
  display_->Pump();

  // The popup at the cursor: the person chooses Delete, then dismisses it.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Route");
    menu->setActiveAction(menu->actions()[1]);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  p.PopupMenu(p.M_Pop);
  EXPECT_EQ(events, std::vector<std::string>{"M_Delete Click"});
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->close();
  });
  p.PopupMenu(p.M_Pop);
  EXPECT_EQ(events.size(), 1u);
  ASSERT_EQ(rt::TheUser().Popups().size(), 2u);
  EXPECT_EQ(rt::TheUser().Popups()[1].answer, "dismissed");
  EXPECT_FALSE(rt::TheUser().Popups()[1].scripted);

  // The save dialog in the mapped folder, with the program's filter; the
  // answer comes back as a Windows path.
  p.Dialog.SetDialogTitle("Save Drill File");
  p.Dialog.SetInitDir("C:\\out");
  p.Dialog.SetFileName("EXAMPLE.NCD");
  p.Dialog.SetFilter("NC Drill (*.ncd)|*.ncd|All Files (*.*)|*.*");
  QString filters;
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    filters = d->nameFilters().join(";;");
    EXPECT_EQ(d->windowTitle(), "Save Drill File");
    EXPECT_EQ(fs::path(d->directory().absolutePath().toStdString()), fs::canonical(out));
    d->selectFile(QString::fromStdString((out / "BOARD.NCD").string()));
    QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
  });
  p.Dialog.ShowSave();
  EXPECT_EQ(filters, "NC Drill (*.ncd);;All Files (*.*)");
  EXPECT_EQ(p.Dialog.FileName(), "C:\\out\\BOARD.NCD");
  EXPECT_EQ(p.Dialog.FileTitle(), "BOARD.NCD");
  WhenModal<QFileDialog>(
      [](QFileDialog* d) { QMetaObject::invokeMethod(d, "reject", Qt::DirectConnection); });
  p.Dialog.SetCancelError(true);
  int32_t error = 0;
  try {
    p.Dialog.ShowOpen();
  } catch (const rt::BasicError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, 32755) << "a cancel is the program's cancel";

  // The printer dialog: two copies in landscape.
  WhenModal<QDialog>([](QDialog* d) {
    d->findChild<QSpinBox*>()->setValue(2);
    for (QRadioButton* b : d->findChildren<QRadioButton*>())
      if (b->text() == "Landscape") b->setChecked(true);
    d->accept();
  });
  p.Dialog.SetCancelError(false);
  p.Dialog.ShowPrinter();
  EXPECT_EQ(p.Dialog.Copies(), 2);
  EXPECT_EQ(p.Dialog.Orientation(), 2);
  ASSERT_EQ(rt::TheUser().PrinterDialogs().size(), 1u);
  EXPECT_FALSE(rt::TheUser().PrinterDialogs()[0].scripted);
}

// A program that pumps at every line it writes (a photoplot run) keeps at
// least three quarters of the time, however slowly the screen repaints; a
// change to the forms shows at the next pump.
TEST(PumpPace, TheScreenFollowsABusyProgramAtAPaceItsRepaintsAllow) {
  using Ms = std::chrono::milliseconds;
  struct Case {
    Ms cost, after;
    bool formsChanged, due;
  };
  const display::PumpPace::Clock::time_point start = display::PumpPace::Clock::now();
  for (const Case& c : {Case{Ms(1), Ms(29), false, false}, Case{Ms(1), Ms(30), false, true},
                        Case{Ms(45), Ms(100), false, false}, Case{Ms(45), Ms(135), false, true},
                        Case{Ms(45), Ms(0), true, true}}) {
    SCOPED_TRACE(std::to_string(c.cost.count()) + " ms pump, " + std::to_string(c.after.count()) +
                 " ms later");
    display::PumpPace pace;
    pace.Pumped(start, start + c.cost);
    EXPECT_EQ(pace.Due(start + c.cost + c.after, c.formsChanged), c.due);
  }
}

}  // namespace
