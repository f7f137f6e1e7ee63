#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "platform/display/display_internal.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"

namespace display {
namespace {

constexpr double kTwipsPerPixel = 15;

// A property as the runtime shows it ("" when the kind lacks it).
std::string Property(const rt::Control& c, const char* name) {
  std::string v;
  rt::Try([&] { v = rt::Inspect(c, name); });
  return v;
}

int16_t ShiftOf(Qt::KeyboardModifiers m) {
  return static_cast<int16_t>(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                              ((m & Qt::AltModifier) ? 4 : 0));
}
int16_t ButtonOf(Qt::MouseButtons b) {
  return static_cast<int16_t>(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                              ((b & Qt::MiddleButton) ? 4 : 0));
}

// The key code of a Qt key (0: none the runtime knows).
int16_t KeyCodeOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<int16_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<int16_t>(0x70 + (key - Qt::Key_F1));
  static const std::map<int, int16_t> kKeys = {
      {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
      {Qt::Key_Escape, 27},   {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
      {Qt::Key_End, 35},      {Qt::Key_Home, 36},  {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},  {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
      {Qt::Key_Plus, 107},    {Qt::Key_Minus, 109}};
  auto it = kKeys.find(key);
  return it == kKeys.end() ? 0 : it->second;
}

// A label's caption as it shows: "&&" is one "&", a single "&" marks the
// access key and shows nothing.
QString LabelText(const std::string& caption) {
  std::string shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return Latin1(shown);
}

// The point of a mouse event on a control's widget in the control's scale
// units (its border is no part of the client area).
void UnitsAt(const rt::Control& c, QMouseEvent* e, float& x, float& y) {
  const QPointF at = e->position() - QPointF(c.BorderPx(), c.BorderPx());
  x = static_cast<float>(c.TwipsToUnitsX(std::floor(at.x()) * kTwipsPerPixel, true));
  y = static_cast<float>(c.TwipsToUnitsY(std::floor(at.y()) * kTwipsPerPixel, true));
}

// A label: a click on it is the label's, at the point clicked, unless the
// runtime has another control there.
class LabelWidget : public QLabel {
 public:
  LabelWidget(QWidget* parent, rt::Control& c) : QLabel(parent), c_(c) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !FormAlive(&c_.OwnerForm())) return QLabel::mousePressEvent(e);
    float x = 0, y = 0;
    UnitsAt(c_, e, x, y);
    rt::Control* c = &c_;
    PersonQueue(c_, [c, x, y] { return rt::Hits(*c, x, y); }).ClickAt(c_, 1, ShiftOf(e->modifiers()), x, y);
    e->accept();
  }

 private:
  rt::Control& c_;
};

// A picture box: the surface's pixels as they are, the person's mouse as the
// control's MouseDown, MouseMove and MouseUp in its scale units.
class PictureWidget : public QWidget {
 public:
  PictureWidget(QWidget* parent, rt::Control& c) : QWidget(parent), c_(c) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The client area inside the border, as the runtime places it.
    const int border = c_.BorderPx();
    if (border > 0) {
      p.fillRect(rect(), palette().dark());
      p.fillRect(rect().adjusted(border / 2, border / 2, 0, 0), palette().light());
    }
    const QImage image = SurfaceImage(c_.RawHDC());
    if (!image.isNull()) p.drawImage(border, border, image);
  }
  void mousePressEvent(QMouseEvent* e) override { Mouse(e, &rt::Queue::MouseDown, e->button()); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, &rt::Queue::MouseUp, e->button()); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, &rt::Queue::MouseMove, e->buttons()); }

 private:
  using QueueMouse = void (rt::Queue::*)(rt::Control&, int16_t, int16_t, float, float);
  void Mouse(QMouseEvent* e, QueueMouse what, Qt::MouseButtons buttons) {
    if (!FormAlive(&c_.OwnerForm())) return;
    float x = 0, y = 0;
    UnitsAt(c_, e, x, y);
    // A point the control does not get (its frame, where the runtime has
    // another control above it) is lost, unless the control holds the mouse
    // for a move or a release (a drag begun on it).
    rt::Control* c = &c_;
    const bool press = what == &rt::Queue::MouseDown;
    (PersonQueue(c_,
                 [c, x, y, press] { return rt::Hits(*c, x, y) || (!press && rt::TheUser().capture == c); }).*
     what)(c_, ButtonOf(buttons), ShiftOf(e->modifiers()), x, y);
  }
  rt::Control& c_;
};

// A list of several choices: each press on an item, with Shift and Ctrl, is
// the person's; the selection shows the program's at the next Sync.
class ChoicesWidget : public QListWidget {
 public:
  ChoicesWidget(QWidget* parent, rt::ListBox& list) : QListWidget(parent), list_(list) {
    setSelectionMode(list.MultiSelect() == 1 ? MultiSelection : ExtendedSelection);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const int row = indexAt(e->position().toPoint()).row();
    if (e->button() == Qt::LeftButton && row >= 0 && FormAlive(&list_.OwnerForm()))
      PersonQueue(list_).Choose(list_, row, ShiftOf(e->modifiers()));
    QListWidget::mousePressEvent(e);
  }

 private:
  rt::ListBox& list_;
};

// A list's items, its chosen one and, in a list of several choices, its
// selection, as the runtime has them.
void SyncList(const rt::Control& c, QWidget* w) {
  QStringList items;
  const int count = std::atoi(Property(c, "ListCount").c_str());
  for (int i = 0; i < count; ++i) items << Latin1(Property(c, ("List(" + std::to_string(i) + ")").c_str()));
  ShowListItems(w, items, std::atoi(Property(c, "ListIndex").c_str()));
  auto* choices = dynamic_cast<ChoicesWidget*>(w);
  const auto* list = dynamic_cast<const rt::ListBox*>(&c);
  if (choices == nullptr || list == nullptr) return;
  const QSignalBlocker quiet(choices);
  for (int i = 0; i < choices->count(); ++i) choices->item(i)->setSelected(list->Selected(i));
}

// A caption wider than its widget at the control's font is shown in a
// smaller size of that font (down to 6 points) rather than cut off.
QFont FittingFont(const QWidget* w, QFont font) {
  const auto needed = [w](const QFont& f) {
    const QFontMetrics m(f);
    if (auto* label = dynamic_cast<const QLabel*>(w)) return m.horizontalAdvance(label->text()) + 2;
    if (auto* b = dynamic_cast<const QAbstractButton*>(w)) {
      const int indicator = dynamic_cast<const QPushButton*>(w) != nullptr ? 8 : 22;
      return m.horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + indicator;
    }
    return 0;
  };
  while (font.pointSizeF() > 6 && needed(font) > w->width()) font.setPointSizeF(font.pointSizeF() - 0.5);
  return font;
}

// The program's own colours of a control (system colours give way to the
// display's theme); nullopt for a kind without colours.
template <class... Kinds>
std::optional<rt::Appearance> AppearanceOf(const rt::Control& c) {
  std::optional<rt::Appearance> found;
  auto test = [&found](const auto* k) {
    if (!found && k != nullptr) found = k->RawAppearance();
  };
  (test(dynamic_cast<const Kinds*>(&c)), ...);
  return found;
}

void SyncColours(const rt::Control& c, QWidget* w) {
  const std::optional<rt::Appearance> a =
      AppearanceOf<rt::Label, rt::TextBox, rt::CommandButton, rt::CheckBox, rt::OptionButton, rt::Frame,
                   rt::Grid, rt::ListControl, rt::SSRibbon, rt::SSTab>(c);
  if (!a) return;
  QPalette palette = w->parentWidget() != nullptr ? w->parentWidget()->palette() : w->palette();
  const bool ownBack = a->backColor >= 0, ownFore = a->foreColor >= 0;
  if (ownBack)
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
      palette.setColor(role, ColourOf(a->backColor));
  if (ownFore)
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(role, ColourOf(a->foreColor));
  if (w->palette() != palette) w->setPalette(palette);
  w->setAutoFillBackground(ownBack);
}

}  // namespace

QColor ColourOf(int32_t colour) {
  const int32_t rgb = rt::ResolveColor(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QImage SurfaceImage(int32_t hdc) {
  if (hdc == 0) return {};
  std::optional<rt::gdi::Image> image = rt::gdi::SurfaceImage(hdc);
  if (!image || image->Empty()) return {};
  QImage out(image->width, image->height, QImage::Format_RGBX8888);
  for (int32_t y = 0; y < image->height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    // 0x00BBGGRR is R, G, B, 0 in memory: RGBX with the X byte set.
    for (int32_t x = 0; x < image->width; ++x) row[x] = image->At(x, y) | 0xFF000000u;
  }
  return out;
}

FormWindow::FormWindow(rt::Form& form) : form_(form) {
  setObjectName(Latin1(form.Path()));
  setFocusPolicy(Qt::StrongFocus);
  MakeMenus();
  for (rt::Control* c : form.AllControls()) {
    if (c->IsMenu()) continue;
    if (QWidget* w = MakeWidget(*c)) {
      w->setObjectName(Latin1(c->Path()));
      widgets_[c] = w;
    }
  }
  // Containers (frames, tabs) below what they hold: raised by depth.
  std::vector<std::pair<int, QWidget*>> byDepth;
  for (auto& [c, w] : widgets_) {
    int depth = 0;
    for (rt::Object* o = c->Container(); o != nullptr && o != &form_; ++depth) {
      auto* parent = dynamic_cast<rt::Control*>(o);
      o = parent != nullptr ? parent->Container() : nullptr;
    }
    byDepth.emplace_back(depth, w);
  }
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, w] : byDepth) w->raise();
  if (bar_ != nullptr) bar_->raise();
  // The focus chain in the controls' tab order.
  std::vector<std::pair<int16_t, QWidget*>> byTabIndex;
  for (auto& [c, w] : widgets_) byTabIndex.emplace_back(c->RawTabIndex(), w);
  std::stable_sort(byTabIndex.begin(), byTabIndex.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < byTabIndex.size(); ++i) setTabOrder(byTabIndex[i - 1].second, byTabIndex[i].second);
}

void FormWindow::MakeMenus() {
  for (rt::Control* c : form_.AllControls())
    if (c->IsMenu() && c->Container() == &form_) {
      if (bar_ == nullptr) bar_ = new QMenuBar(this);
      QMenu* menu = bar_->addMenu(QString());
      actions_[c] = menu->menuAction();
      AddMenu(menu, *c);
    }
}

void FormWindow::AddMenu(QMenu* into, rt::Control& menu) {
  for (rt::Control* item : menu.Children()) {
    if (!item->IsMenu()) continue;
    const bool hasItems = std::any_of(item->Children().begin(), item->Children().end(),
                                      [](const rt::Control* c) { return c->IsMenu(); });
    if (hasItems) {
      QMenu* sub = into->addMenu(QString());
      actions_[item] = sub->menuAction();
      AddMenu(sub, *item);
      continue;
    }
    QAction* action = into->addAction(QString());
    auto* m = static_cast<rt::Menu*>(item);
    // Shortcuts stay the runtime's: the key goes to the form as a key stroke.
    QObject::connect(action, &QAction::triggered, action, [this, m] {
      if (FormAlive(&form_)) PersonQueue(*m).ClickMenu(*m);
    });
    actions_[item] = action;
  }
}

std::function<void(const QString&)> FormWindow::TypedInto(rt::Control& c) {
  std::shared_ptr<int> typing = typing_[&c] = std::make_shared<int>(0);
  return [this, &c, typing](const QString& text) {
    if (!FormAlive(&form_)) return;
    ++*typing;
    PersonQueue(c).SetText(c, text.toLatin1().toStdString());
    // Counted down whether the edit was taken or lost.
    rt::TheUser().Queued().Item([typing] { --*typing; }, "typed into " + c.Path());
  };
}

QWidget* FormWindow::MakeWidget(rt::Control& c) {
  const std::string kind = c.Kind();
  auto click = [this, &c] {
    if (FormAlive(&form_)) PersonQueue(c).Click(c);
  };
  if (QWidget* w = MakeSyncedWidget(this, c)) return w;
  if (kind == "PictureBox") return new PictureWidget(this, c);
  if (kind == "Label") return new LabelWidget(this, c);
  if (kind == "CommandButton") {
    auto* b = new QPushButton(this);
    QObject::connect(b, &QPushButton::clicked, b, click);
    return b;
  }
  if (kind == "CheckBox" || kind == "OptionButton") {
    QAbstractButton* b =
        kind == "CheckBox" ? static_cast<QAbstractButton*>(new QCheckBox(this)) : new QRadioButton(this);
    // The runtime sets the value; the widget shows it at the next Sync.
    b->setAutoExclusive(false);
    QObject::connect(b, &QAbstractButton::clicked, b, click);
    return b;
  }
  if (kind == "Frame") return new QGroupBox(this);
  if (auto* bar = dynamic_cast<rt::ScrollBar*>(&c)) {
    auto* s = new QScrollBar(kind == "HScrollBar" ? Qt::Horizontal : Qt::Vertical, this);
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [this, bar, s](int action) {
      if (!FormAlive(&form_)) return;
      using A = QAbstractSlider;
      switch (action) {
        case A::SliderSingleStepAdd: PersonQueue(*bar).Scroll(*bar, rt::ScrollAction::LineDown); break;
        case A::SliderSingleStepSub: PersonQueue(*bar).Scroll(*bar, rt::ScrollAction::LineUp); break;
        case A::SliderPageStepAdd: PersonQueue(*bar).Scroll(*bar, rt::ScrollAction::PageDown); break;
        case A::SliderPageStepSub: PersonQueue(*bar).Scroll(*bar, rt::ScrollAction::PageUp); break;
        case A::SliderMove:
          PersonQueue(*bar).Scroll(*bar, rt::ScrollAction::Thumb, s->sliderPosition());
          break;
        default: break;
      }
    });
    return s;
  }
  if (auto* list = dynamic_cast<rt::ListControl*>(&c);
      list != nullptr && (kind == "ListBox" || kind == "ComboBox")) {
    auto choose = [this, list](int index) {
      if (FormAlive(&form_) && index >= 0) PersonQueue(*list).Choose(*list, index);
    };
    if (kind == "ComboBox") {
      auto* box = new QComboBox(this);
      QObject::connect(box, &QComboBox::activated, box, choose);
      if (static_cast<rt::ComboBox&>(c).Style() != 2) {
        // A combo with a text part (not a drop-down list) takes typed text
        // as a text box does. Enter hands the text on; it neither adds an
        // entry nor chooses the entry of that text, which the program does
        // not ask for.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setDuplicatesEnabled(true);
        box->setCompleter(nullptr);
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, TypedInto(c));
      }
      return box;
    }
    if (auto* several = dynamic_cast<rt::ListBox*>(list); several != nullptr && several->MultiSelect() != 0)
      return new ChoicesWidget(this, *several);
    auto* box = new QListWidget(this);
    QObject::connect(box, &QListWidget::currentRowChanged, box, [box, choose](int row) {
      // Only the person's choice: Sync sets the row with the signals blocked.
      if (!box->signalsBlocked()) choose(row);
    });
    return box;
  }
  if (kind == "TextBox") {
    const auto typed = TypedInto(c);
    if (const auto* box = dynamic_cast<const rt::TextBox*>(&c); box != nullptr && box->MultiLine()) {
      // Several lines, which end in CR LF in the program and in LF here;
      // each is handed on as the Enter that a person types.
      auto* e = new QPlainTextEdit(this);
      QObject::connect(e, &QPlainTextEdit::textChanged, e,
                       [e, typed] { typed(e->toPlainText().replace('\n', '\r')); });
      return e;
    }
    auto* e = new QLineEdit(this);
    QObject::connect(e, &QLineEdit::textEdited, e, typed);
    return e;
  }
  return nullptr;
}

void FormWindow::Sync() {
  const rt::Window::RectPx client = form_.ClientRectPx();
  setWindowTitle(Latin1(form_.RawCaption()));
  // The menu bar sits above the client area, as the runtime counts it.
  const int bar = form_.MenuBarPx();
  const QRect place(static_cast<int>(client.left), static_cast<int>(client.top) - bar,
                    static_cast<int>(client.Width()), static_cast<int>(client.Height()) + bar);
  if (geometry() != place) setGeometry(place);
  // Only a sizable border lets the person resize the window.
  if (Sizable()) {
    setMinimumSize(1, 1);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(place.size());
  }
  if (bar_ != nullptr) {
    bar_->setGeometry(0, 0, place.width(), bar);
    bar_->setVisible(bar > 0);
  }
  for (auto& [c, action] : actions_) {
    const std::string caption = Property(*c, "Caption");
    action->setSeparator(caption == "-");
    action->setText(Latin1(caption));
    action->setVisible(Property(*c, "Visible") == "True");
    action->setEnabled(Property(*c, "Enabled") == "True");
    const bool checked = Property(*c, "Checked") == "True";
    action->setCheckable(checked);
    action->setChecked(checked);
  }
  for (auto& [c, w] : widgets_) {
    const rt::Window::RectPx r = c->OuterRectPx();
    const QRect at(static_cast<int>(r.left - client.left), static_cast<int>(r.top - client.top) + bar,
                   static_cast<int>(r.Width()), static_cast<int>(r.Height()));
    if (w->geometry() != at) w->setGeometry(at);
    w->setVisible(c->EffectivelyVisible());
    w->setEnabled(c->EffectivelyEnabled());
    const QString tip = Latin1(c->ToolTipText());
    if (w->toolTip() != tip) w->setToolTip(tip);
    if (c->HasFont()) {
      const rt::Font& f = c->GetFont();
      QFont font(Latin1(f.Name));
      font.setPointSizeF(f.Size > 0 ? f.Size : 8);
      font.setBold(f.Bold);
      font.setItalic(f.Italic);
      font.setUnderline(f.Underline);
      fonts_[w] = font;
    }
    SyncColours(*c, w);
    if (auto* synced = dynamic_cast<SyncedWidget*>(w)) {
      synced->SyncFromControl();
    } else if (auto* combo = dynamic_cast<QComboBox*>(w); combo != nullptr && combo->isEditable()) {
      // The text part shows the program's text, which need not be an entry,
      // once everything the person typed has reached it.
      QLineEdit* edit = combo->lineEdit();
      const bool typing = edit->hasFocus() && TypingUnderway(c);
      const QString text = typing ? edit->text() : Latin1(Property(*c, "Text"));
      const int cursor = edit->cursorPosition();
      SyncList(*c, w);
      if (edit->text() != text) {
        edit->setText(text);
        if (typing) edit->setCursorPosition(cursor);
      }
    } else if (dynamic_cast<QComboBox*>(w) != nullptr || dynamic_cast<QListWidget*>(w) != nullptr) {
      SyncList(*c, w);
    } else if (auto* bar = dynamic_cast<QScrollBar*>(w)) {
      // The runtime's range may run backwards (Min above Max).
      const int low = std::atoi(Property(*c, "Min").c_str()), high = std::atoi(Property(*c, "Max").c_str());
      const QSignalBlocker quiet(bar);
      bar->setRange(std::min(low, high), std::max(low, high));
      bar->setInvertedAppearance(low > high);
      bar->setValue(std::atoi(Property(*c, "Value").c_str()));
    } else if (auto* frame = dynamic_cast<QGroupBox*>(w)) {
      frame->setTitle(Latin1(Property(*c, "Caption")));
    } else if (auto* label = dynamic_cast<QLabel*>(w)) {
      label->setText(LabelText(Property(*c, "Caption")));
    } else if (auto* edit = dynamic_cast<QLineEdit*>(w)) {
      // The program's text (a refused value put back, a value reformatted)
      // once everything the person typed has reached it.
      const QString text = Latin1(Property(*c, "Text"));
      if (edit->text() != text && (!edit->hasFocus() || !TypingUnderway(c))) edit->setText(text);
    } else if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) {
      const QString text = Latin1(Property(*c, "Text")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      if (lines->toPlainText() != text && (!lines->hasFocus() || !TypingUnderway(c))) {
        // Not the person's typing: nothing to hand back.
        const QSignalBlocker quiet(lines);
        lines->setPlainText(text);
      }
    } else if (auto* button = dynamic_cast<QAbstractButton*>(w)) {
      button->setText(Latin1(Property(*c, "Caption")));
      if (button->isCheckable()) {
        // A check box's value is 0, 1 or 2 (grey), an option button's True or False.
        const std::string value = Property(*c, "Value");
        button->setChecked(value == "1" || value == "True");
      }
    } else {
      w->update();
    }
    if (auto it = fonts_.find(w); it != fonts_.end()) {
      const QFont fitted = FittingFont(w, it->second);
      if (w->font() != fitted) w->setFont(fitted);
    }
  }
  update();
}

void FormWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int32_t back = rt::ResolveColor(form_.RawBackColor());
  p.fillRect(rect(), QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
  const QImage image = SurfaceImage(form_.RawHDC());
  if (!image.isNull()) p.drawImage(0, form_.MenuBarPx(), image);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The runtime decides: the same Unload road as the scripted close.
  event->ignore();
  if (FormAlive(&form_) && form_.RawControlBox() && form_.RawBorderStyle() != 0)
    PersonQueue(form_).Close(form_);
}

bool FormWindow::Sizable() const { return form_.RawBorderStyle() == 2 || form_.RawBorderStyle() == 5; }

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The person's resize (not the code's, which Sync follows) is the User's,
  // in twips of the whole window.
  if (!event->spontaneous() || !Sizable() || !FormAlive(&form_)) return;
  const QSize was = event->oldSize(), now = event->size();
  if (!was.isValid() || was == now) return;
  const float width = static_cast<float>(form_.WidthTwips() + (now.width() - was.width()) * kTwipsPerPixel);
  const float height =
      static_cast<float>(form_.HeightTwips() + (now.height() - was.height()) * kTwipsPerPixel);
  rt::Form& form = form_;
  PersonQueue(form_).Item([&form, width, height] { rt::TheUser().Resize(form, width, height); },
                          "resize " + form.Name());
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !event->spontaneous() || !FormAlive(&form_)) return;
  const bool box = form_.RawControlBox() && form_.RawBorderStyle() != 0;
  int16_t state = 0;
  if (isMinimized()) {
    if (!box || !form_.RawMinButton()) return;
    state = 1;
  } else if (isMaximized()) {
    if (!box || !form_.RawMaxButton()) return;
    state = 2;
  }
  if (state != form_.RawWindowState()) PersonQueue(form_).SetWindowState(form_, state);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // A key stroke to the form's active control, as the scripted Key.
  const int16_t code = KeyCodeOf(event->key());
  if (!FormAlive(&form_)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (code != 0) {
    PersonQueue(form_).Key(code, ShiftOf(event->modifiers()));
    return;
  }
  // A typed character without a key code of its own ("*", "/", ...) as the
  // scripted typing of that character; the typing language's own signs in
  // braces.
  const QString text = event->text();
  if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() > 126) {
    QWidget::keyPressEvent(event);
    return;
  }
  const char ch = static_cast<char>(text[0].unicode());
  const std::string keys =
      std::strchr("+^%~(){}[]", ch) != nullptr ? std::string("{") + ch + "}" : std::string(1, ch);
  PersonQueue(form_).Keys(keys);
}

}  // namespace display
