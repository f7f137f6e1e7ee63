// The display as the runtime's observer: the Qt application, the windows of
// the visible forms, and the dialogs of the questions a person answers.
#include <dlfcn.h>
#include <unistd.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "platform/display/display_internal.h"
#include "platform/display/pump_pace.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace display {

bool FormAlive(const rt::Form* form) {
  for (rt::Project* p : rt::Project::All())
    for (rt::Form* f : p->Forms())
      if (f == form) return true;
  return false;
}

rt::Queue& PersonQueue(rt::Control& c, std::function<bool()> also) {
  rt::Form* form = &c.OwnerForm();
  return rt::TheUser().Queued().Person([form, &c, also = std::move(also)] {
    return FormAlive(form) && rt::TakesInput(c) && (!also || also());
  });
}

rt::Queue& PersonQueue(rt::Menu& m) {
  rt::Form* form = &m.OwnerForm();
  return rt::TheUser().Queued().Person([form, &m] { return FormAlive(form) && rt::TakesInput(m); });
}

rt::Queue& PersonQueue(rt::Form& f) {
  return rt::TheUser().Queued().Person([&f] { return FormAlive(&f) && rt::TakesInput(f); });
}

namespace {

// A connection to the X server, asked for before Qt connects: Qt ends the
// process when it cannot connect, so the host asks first (libxcb comes with
// Qt's X platform). It is held until Qt has connected: an X server whose last
// client leaves resets, and Qt connecting during the reset would fail.
class XServerProbe {
 public:
  XServerProbe() = default;
  XServerProbe(const XServerProbe&) = delete;
  XServerProbe& operator=(const XServerProbe&) = delete;
  ~XServerProbe() {
    if (connection_ != nullptr) disconnect_(connection_);
  }

  // Whether the server answers; why says why not.
  bool Connect(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      why = "no display: DISPLAY is not set";
      return false;
    }
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
      why = "no display: libxcb.so.1 cannot be loaded";
      return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    disconnect_ = reinterpret_cast<void (*)(void*)>(::dlsym(xcb, "xcb_disconnect"));
    bool ok = false;
    if (connect != nullptr && hasError != nullptr && disconnect_ != nullptr) {
      connection_ = connect(nullptr, nullptr);
      ok = connection_ != nullptr && hasError(connection_) == 0;
    }
    if (!ok) why = std::string("no display: cannot connect to the X display ") + display;
    return ok;
  }

 private:
  void* connection_ = nullptr;
  void (*disconnect_)(void*) = nullptr;
};

class Screen : public rt::DisplayObserver {
 public:
  Screen() : app_(argc_, argv_) {
    QApplication::setQuitOnLastWindowClosed(false);
    // The runtime's screen is the display's: maximised windows fill it and
    // windows open within it.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
      const QRect area = s->availableGeometry();
      rt::SetScreenSize(area.width(), area.height());
    }
  }
  ~Screen() override {
    for (auto& [form, window] : windows_) delete window;
  }

  void FormChanged(rt::Form& form) override {
    dirty_ = true;
    // An unloaded form's window goes at once: its widgets know its controls.
    if (auto it = windows_.find(&form); it != windows_.end() && !FormAlive(&form)) {
      delete it->second;
      windows_.erase(it);
    }
  }

  void Pump() override {
    const auto started = PumpPace::Clock::now();
    if (!pace_.Due(started, dirty_)) return;
    Sync();
    QApplication::processEvents();
    pace_.Pumped(started, PumpPace::Clock::now());
  }

  bool WaitForPerson() override {
    Sync();
    if (windows_.empty()) return false;  // nothing the person could act on
    rt::User& u = rt::TheUser();
    if (u.AnythingMaturing(false)) {
      // What the script queued matures pump by pump, at a person's pace.
      QEventLoop loop;
      QTimer::singleShot(50, &loop, &QEventLoop::quit);
      loop.exec();
    } else {
      // Asleep until the person's input is queued: only what the window
      // system sends wakes the process, and the windows are followed again
      // only once the program has something to do.
      const auto acted = [&u] {
        return std::any_of(u.Items().begin(), u.Items().end(),
                           [&u](const rt::User::Item& it) { return u.ItemReady(it); });
      };
      while (!acted()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Sync();
    return true;
  }

  std::optional<int32_t> AskBox(const std::string& prompt, int32_t buttons,
                                const std::string& title) override {
    struct Button {
      int32_t result;
      QMessageBox::StandardButton button;
    };
    static const std::vector<Button> kSets[] = {
        {{1, QMessageBox::Ok}},
        {{1, QMessageBox::Ok}, {2, QMessageBox::Cancel}},
        {{3, QMessageBox::Abort}, {4, QMessageBox::Retry}, {5, QMessageBox::Ignore}},
        {{6, QMessageBox::Yes}, {7, QMessageBox::No}, {2, QMessageBox::Cancel}},
        {{6, QMessageBox::Yes}, {7, QMessageBox::No}},
        {{4, QMessageBox::Retry}, {2, QMessageBox::Cancel}}};
    const int32_t set = (buttons & 7) <= 5 ? buttons & 7 : 0;
    QMessageBox box;
    box.setWindowTitle(Latin1(title));
    box.setText(Latin1(prompt));
    const int32_t icon = buttons & 0x70;
    box.setIcon(icon == 16   ? QMessageBox::Critical
                : icon == 32 ? QMessageBox::Question
                : icon == 48 ? QMessageBox::Warning
                : icon == 64 ? QMessageBox::Information
                             : QMessageBox::NoIcon);
    const auto& set_ = kSets[set];
    QMessageBox::StandardButtons shown;
    for (const Button& b : set_) shown |= b.button;
    box.setStandardButtons(shown);
    const size_t defaultIndex = static_cast<size_t>((buttons & 0x300) >> 8);
    box.setDefaultButton(set_[defaultIndex < set_.size() ? defaultIndex : 0].button);
    Sync();
    const int pressed = box.exec();
    for (const Button& b : set_)
      if (b.button == pressed) return b.result;
    return std::nullopt;
  }

  std::optional<std::string> AskInput(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    Sync();
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, Latin1(title), Latin1(prompt), QLineEdit::Normal,
                                               Latin1(defaultText), &ok);
    if (!ok) return std::nullopt;
    return text.toLatin1().toStdString();
  }

  std::optional<rt::Menu*> AskPopup(rt::Menu& menu, int64_t screenX, int64_t screenY) override {
    Sync();
    return AskPopupOnScreen(menu, QPoint(static_cast<int>(screenX), static_cast<int>(screenY)));
  }

  std::optional<std::string> AskFile(const rt::FileQuestion& question) override {
    Sync();
    return AskFileOnScreen(question);
  }

  std::optional<rt::PrinterAnswer> AskPrinter(int16_t copies, int16_t orientation) override {
    Sync();
    return AskPrinterOnScreen(copies, orientation);
  }

 private:
  // Windows for the forms shown, none for the others.
  void Sync() {
    dirty_ = false;
    for (auto it = windows_.begin(); it != windows_.end();) {
      rt::Form* f = it->first;
      if (!FormAlive(f) || !f->Shown() || f->RawWindowState() == 1) {
        delete it->second;
        it = windows_.erase(it);
      } else {
        ++it;
      }
    }
    for (rt::Project* p : rt::Project::All())
      for (rt::Form* form : p->Forms()) {
        rt::Form& f = *form;
        if (!f.Shown() || f.RawWindowState() == 1) continue;
        FormWindow*& w = windows_[&f];
        if (w == nullptr) w = new FormWindow(f);
        w->Sync();
        if (!w->isVisible()) w->show();
      }
  }

  int argc_ = 1;
  char name_[8] = "qarto32";
  char* argv_[2] = {name_, nullptr};
  QApplication app_;
  std::map<rt::Form*, FormWindow*> windows_;
  bool dirty_ = true;
  PumpPace pace_;
};

// Whether the connection to the X server broke (false on other platforms).
bool XConnectionBroke() {
#if QT_CONFIG(xcb)
  auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  using HasError = int (*)(xcb_connection_t*);
  auto hasError = reinterpret_cast<HasError>(::dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
  return hasError != nullptr && hasError(x11->connection()) != 0;
#else
  return false;
#endif
}

}  // namespace
}  // namespace display

namespace {
display::Screen* g_screen = nullptr;

// Qt ends the process with exit(1) when the X server goes away; the host's
// answer to a display it cannot use is a clear message and status 3.
void EndWhenTheDisplayWentAway() {
  if (g_screen == nullptr || !display::XConnectionBroke()) return;
  std::fputs("qarto32: --display: the display went away\n", stderr);
  std::fflush(stderr);
  ::_exit(3);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) rt::DisplayObserver* QrtOpenDisplay(char* message,
                                                                                      int size) {
  display::Screen*& screen = g_screen;
  if (screen == nullptr) {
    std::string why;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool virtualScreen = platform != nullptr && (std::strcmp(platform, "offscreen") == 0 ||
                                                       std::strcmp(platform, "minimal") == 0);
    display::XServerProbe probe;
    if (!virtualScreen && !probe.Connect(why)) {
      std::snprintf(message, static_cast<size_t>(size), "%s", why.c_str());
      return nullptr;
    }
    screen = new display::Screen();
    static const bool watching = std::atexit(EndWhenTheDisplayWentAway) == 0;
    (void)watching;
  }
  rt::SetDisplayObserver(screen);
  return screen;
}

extern "C" __attribute__((visibility("default"))) void QrtCloseDisplay() {
  rt::SetDisplayObserver(nullptr);
  delete g_screen;
  g_screen = nullptr;
}
