// The display on Qt's offscreen platform: windows and widgets where the
// forms and controls are, the person's input as the User's, questions
// answered in real dialogs, and picture boxes' pixels shown exactly.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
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
    Title.SetCaption("Layer");
    Text1.Move(1800, 120, 1500, 300);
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
       {Case{&b.Title, "QLabel", "Layer"}, Case{&b.OK, "QPushButton", "OK"},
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
  MenuItem("&Save")->trigger();
  rt::TheUser().Settle();
  // Pixels of the picture box's client area (inside its border) in its
  // default scale, twips.
  EXPECT_EQ(events_, (std::vector<std::string>{"OK Click", "Text1 Change x", "Pic MouseDown 1 1 120 270",
                                               "Layers Click Bottom", "M_Save Click"}));

  // The close box takes the Unload road of the scripted close.
  int16_t unloadMode = -1;
  b.QueryUnload.connect([&unloadMode](int16_t&, int16_t mode) { unloadMode = mode; });
  Widget("Board")->close();
  rt::TheUser().Settle();
  EXPECT_EQ(unloadMode, 0);
  EXPECT_FALSE(b.Loaded());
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

}  // namespace
