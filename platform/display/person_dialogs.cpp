// The questions a person answers at the screen when no script did: popup
// menus at the cursor, the common file dialog and the printer dialog.
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>

#include "platform/display/display_internal.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/files/files.h"

namespace display {
namespace {

// Puts up modal Qt dialogs and hands each answer back in the runtime's terms: a menu item, a
// Windows path, or copies and orientation. AddItems fills a QMenu from the runtime's menu and
// records which action stands for which item, so that AskPopupOnScreen can turn the chosen action
// back. For files, paths and filters are translated to Qt's form before the dialog and the chosen
// path is translated back after it. A person's cancelling is an answer too: a null item, an empty
// path or the cancel flag.
void AddItems(QMenu* into, rt::Menu& menu, std::map<QAction*, rt::Menu*>& items) {
  for (rt::Menu* item : menu.Items()) {
    if (!item->RawVisible()) continue;
    if (item->RawCaption() == "-") {
      into->addSeparator();
      continue;
    }
    const std::vector<rt::Menu*> sub = item->Items();
    // A submenu is made only when at least one child is visible. An item whose children are all
    // hidden falls through and becomes a plain action that can be chosen.
    if (std::any_of(sub.begin(), sub.end(), [](rt::Menu* m) { return m->RawVisible(); })) {
      QMenu* submenu = into->addMenu(Latin1(item->RawCaption()));
      submenu->setEnabled(item->RawEnabled());
      AddItems(submenu, *item, items);
      continue;
    }
    QAction* action = into->addAction(Latin1(item->RawCaption()));
    action->setEnabled(item->RawEnabled());
    // Checkable only while checked, so that an unchecked item shows no empty box.
    action->setCheckable(item->RawChecked());
    action->setChecked(item->RawChecked());
    // Only leaf actions are recorded; separators and submenu titles have no entry.
    items[action] = item;
  }
}

// The Linux path of a Windows path for the person's dialog; "" when it does
// not map.
QString LinuxPathOf(const std::string& windowsPath) {
  if (windowsPath.empty()) return {};
  try {
    return QString::fromStdString(rt::MapPath(windowsPath));
  } catch (...) {
    return {};
  }
}

}  // namespace

// The optional holds a value on both paths; a null pointer inside it means the person closed the
// menu without choosing.
std::optional<rt::Menu*> AskPopupOnScreen(rt::Menu& menu, QPoint at) {
  QMenu popup;
  std::map<QAction*, rt::Menu*> items;
  AddItems(&popup, menu, items);
  QAction* chosen = popup.exec(at);
  if (chosen == nullptr) return static_cast<rt::Menu*>(nullptr);
  auto it = items.find(chosen);
  return it == items.end() ? static_cast<rt::Menu*>(nullptr) : it->second;
}

QString QtFileFilter(const std::string& filter) {
  // "Gerber (*.gbr)|*.gbr|All (*.*)|*.*": description and patterns in pairs.
  QStringList parts = Latin1(filter).split('|');
  QStringList out;
  // Takes two parts at a time; a last part without a partner is dropped, and an empty filter gives
  // an empty result.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    // Qt separates patterns by spaces: "*.gbr;*.ger" becomes "*.gbr *.ger".
    patterns.replace(';', ' ');
    // Qt reads the patterns from the last parentheses: the description's own
    // "(*.ncd)" gives way to the filter's patterns.
    QString description = parts[i].trimmed();
    // The test for > 0 keeps a description that is nothing but parentheses, which would otherwise
    // end up empty.
    if (description.endsWith(')') && description.lastIndexOf('(') > 0)
      description = description.left(description.lastIndexOf('(')).trimmed();
    out << description + " (" + patterns.trimmed() + ")";
  }
  return out.join(";;");
}

std::optional<std::string> AskFileOnScreen(const rt::FileQuestion& q) {
  QString folder = LinuxPathOf(q.initDir);
  QString start = folder;
  if (!q.fileName.empty()) {
    const QString name = LinuxPathOf(q.fileName);
    // True for a name with any slash or backslash in it. A bare name is joined to the folder
    // instead: "a.gbr" with folder /data/jobs starts at /data/jobs/a.gbr.
    const bool absolute = q.fileName.find_first_of("\\/") != std::string::npos;
    start = absolute && !name.isEmpty() ? name
                                        : (folder.isEmpty() ? QString() : folder + "/") + Latin1(q.fileName);
  }
  const QString filter = QtFileFilter(q.filter);
  QStringList filters = filter.split(";;");
  // filterIndex counts from 1; out of range, no filter is preselected.
  QString selected =
      q.filterIndex >= 1 && q.filterIndex <= filters.size() ? filters[q.filterIndex - 1] : QString();
  QFileDialog::Options options;
  // Without bit 0x2 in the flags, Qt must not ask before an existing file is chosen for saving.
  if (q.save && (q.flags & 0x2) == 0) options |= QFileDialog::DontConfirmOverwrite;
  const QString title = Latin1(q.title);
  const QString chosen =
      q.save ? QFileDialog::getSaveFileName(nullptr, title, start, filter, &selected, options)
             : QFileDialog::getOpenFileName(nullptr, title, start, filter, &selected, options);
  if (chosen.isEmpty()) return std::string();
  return rt::ToWindowsPath(std::filesystem::path(chosen.toStdString()).lexically_normal().string());
}

std::optional<rt::PrinterAnswer> AskPrinterOnScreen(int16_t copies, int16_t orientation) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Print"));
  auto* form = new QFormLayout(&dialog);
  auto* count = new QSpinBox(&dialog);
  count->setRange(1, 999);
  // Zero or negative copies start at 1; the spin box itself caps the value at 999.
  count->setValue(std::max<int16_t>(copies, 1));
  form->addRow(QStringLiteral("Number of copies:"), count);
  auto* portrait = new QRadioButton(QStringLiteral("Portrait"), &dialog);
  auto* landscape = new QRadioButton(QStringLiteral("Landscape"), &dialog);
  (orientation == 2 ? landscape : portrait)->setChecked(true);
  // Both radio buttons have the dialog as parent, which makes them exclusive without a button
  // group.
  form->addRow(QStringLiteral("Orientation:"), portrait);
  form->addRow(QString(), landscape);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  rt::PrinterAnswer answer;
  if (dialog.exec() != QDialog::Accepted) {
    answer.cancel = true;
    return answer;
  }
  // The spin box's range ends at 999, so the value fits 16 bits.
  answer.copies = static_cast<int16_t>(count->value());
  answer.orientation = landscape->isChecked() ? 2 : 1;
  return answer;
}

}  // namespace display
