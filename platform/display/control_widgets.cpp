// The widgets of the richer control kinds: tabs, grids, ribbons, pictures of
// image controls, and the drive, folder and file lists. Each brings itself up
// to its control's state at a Sync and turns the person's choice into the
// User's queued input.
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "platform/display/display_internal.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/user/user.h"

namespace display {
namespace {

QImage PictureImage(const rt::Picture& p) {
  if (p.Empty() || p.WidthPx() <= 0 || p.HeightPx() <= 0) return {};
  const std::vector<uint32_t>& pixels = p.Pixels();
  if (pixels.size() < static_cast<size_t>(p.WidthPx()) * static_cast<size_t>(p.HeightPx())) return {};
  QImage out(p.WidthPx(), p.HeightPx(), QImage::Format_RGBX8888);
  for (int32_t y = 0; y < p.HeightPx(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int32_t x = 0; x < p.WidthPx(); ++x)
      row[x] = pixels[static_cast<size_t>(y) * static_cast<size_t>(p.WidthPx()) + static_cast<size_t>(x)] |
               0xFF000000u;
  }
  return out;
}

// Queues the person's input for the control unless its form has gone.
void QueueFor(rt::Control& c, const std::function<void(rt::Queue&)>& what) {
  if (FormAlive(&c.OwnerForm())) what(PersonQueue(c));
}

// A tab control: the strip of tab captions over the page area. The controls
// of the pages are the form's own widgets above it.
class TabWidget : public QWidget, public SyncedWidget {
 public:
  TabWidget(QWidget* parent, rt::SSTab& tab) : QWidget(parent), tab_(tab) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QTabBar(this);
    bar_->setObjectName(QStringLiteral("tabs"));
    bar_->setExpanding(false);
    layout->addWidget(bar_);
    auto* page = new QFrame(this);
    page->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(page, 1);
    QObject::connect(bar_, &QTabBar::tabBarClicked, bar_, [this](int index) {
      if (index >= 0) QueueFor(tab_, [&](rt::Queue& q) { q.ClickTab(tab_, static_cast<int16_t>(index)); });
    });
  }
  void SyncFromControl() override {
    const QSignalBlocker quiet(bar_);
    const int16_t count = tab_.Tabs();
    while (bar_->count() > count) bar_->removeTab(bar_->count() - 1);
    while (bar_->count() < count) bar_->addTab(QString());
    for (int16_t i = 0; i < count; ++i) {
      const rt::SSTab::PageState& page = tab_.RawPage(i);
      bar_->setTabText(i, Latin1(page.caption));
      bar_->setTabEnabled(i, page.enabled);
      bar_->setTabVisible(i, page.visible);
    }
    bar_->setCurrentIndex(tab_.RawTab());
  }

 private:
  rt::SSTab& tab_;
  QTabBar* bar_;
};

// A grid: every cell, the current cell selected. The fixed rows and columns
// are the headers, which stay in view wherever the grid scrolls (several
// fixed rows or columns joined in one). A click or double click on a cell,
// a drag from one cell to another, and a click on a header, are the person's.
class GridWidget : public QTableWidget, public SyncedWidget {
 public:
  GridWidget(QWidget* parent, rt::Grid& grid) : QTableWidget(parent), grid_(grid) {
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
      header->hide();
      header->setHighlightSections(false);
    }
    QObject::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
      if (fixed_[0] > 0) QueueFor(grid_, [&](rt::Queue& q) { q.GridClick(grid_, fixed_[0] - 1, col); });
    });
    QObject::connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) {
      if (fixed_[1] > 0) QueueFor(grid_, [&](rt::Queue& q) { q.GridClick(grid_, row, fixed_[1] - 1); });
    });
    // The corner, over the fixed columns' heading and beside the fixed rows',
    // shows the text of the cells fixed both ways.
    corner_ = findChild<QAbstractButton*>();
    if (corner_ != nullptr) corner_->installEventFilter(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) {
      QueueFor(grid_, [&](rt::Queue& q) { q.GridClick(grid_, row, col); });
    });
    QObject::connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
      QueueFor(grid_, [&](rt::Queue& q) {
        q.Item([this, row, col] { rt::TheUser().GridDblClick(grid_, row, col); },
               "double-click the grid " + grid_.Path());
      });
    });
  }
  void SyncFromControl() override {
    const QSignalBlocker quiet(this);
    const int32_t rows = grid_.RawRows(), cols = grid_.RawCols();
    if (rowCount() != rows) setRowCount(rows);
    if (columnCount() != cols) setColumnCount(cols);
    auto* ms = dynamic_cast<rt::MSGrid*>(&grid_);
    const int32_t fixedRows = ms != nullptr ? ms->FixedRows() : grid_.FirstDataRow();
    const int32_t fixedCols = ms != nullptr ? ms->FixedCols() : 0;
    for (int32_t c = 0; c < cols; ++c) {
      const int width = ms != nullptr ? ms->ColWidth(c) / 15 : 0;
      if (width > 0 && columnWidth(c) != width) setColumnWidth(c, width);
    }
    for (int32_t r = 0; r < rows; ++r) {
      const int height = (ms != nullptr ? ms->RowHeight(r) : 240) / 15;
      if (height > 0 && rowHeight(r) != height) setRowHeight(r, height);
      for (int32_t c = 0; c < cols; ++c) {
        QTableWidgetItem* it = item(r, c);
        if (it == nullptr) {
          it = new QTableWidgetItem();
          setItem(r, c, it);
        }
        const QString text = Latin1(grid_.CellText(r, c));
        if (it->text() != text) it->setText(text);
      }
    }
    fixed_ = {std::min(fixedRows, rows), std::min(fixedCols, cols)};
    int fixedWidth = 0;
    for (int32_t c = 0; c < cols; ++c) {
      setColumnHidden(c, c < fixed_[1]);
      if (c < fixed_[1]) fixedWidth += ms != nullptr ? ms->ColWidth(c) / 15 : 0;
      ShowHeader(
          true, c, fixed_[0], [&](int32_t r) { return grid_.CellText(r, c); }, QStringLiteral("\n"));
    }
    for (int32_t r = 0; r < rows; ++r) {
      setRowHidden(r, r < fixed_[0]);
      ShowHeader(
          false, r, fixed_[1], [&](int32_t c) { return grid_.CellText(r, c); }, QStringLiteral(" "));
    }
    horizontalHeader()->setVisible(fixed_[0] > 0);
    verticalHeader()->setVisible(fixed_[1] > 0);
    if (fixed_[1] > 0) verticalHeader()->setFixedWidth(std::max(fixedWidth, 1));
    QStringList cornerRows;
    for (int32_t r = 0; r < fixed_[0]; ++r) {
      QStringList cells;
      for (int32_t c = 0; c < fixed_[1]; ++c) cells << Latin1(grid_.CellText(r, c));
      cornerRows << cells.join(QStringLiteral(" "));
    }
    if (const QString corner = cornerRows.join(QStringLiteral("\n")); corner != cornerText_) {
      cornerText_ = corner;
      if (corner_ != nullptr) corner_->update();
    }
    // The current cell and the top row follow the program when it moves
    // them; the person's own scrolling stays until then.
    const int32_t row = grid_.RawRow(), col = grid_.RawCol(), top = grid_.TopRow();
    const bool refilled = rows != shown_[0] || cols != shown_[1];
    const bool moved = refilled || row != shown_[2] || col != shown_[3];
    const bool scrolled = refilled || top != shown_[4];
    shown_ = {rows, cols, row, col, top};
    if (row < 0 || row >= rows || col < 0 || col >= cols) return;
    if (moved) setCurrentCell(row, col);
    if (scrolled && top >= 0 && top < rows) {
      const int left = horizontalScrollBar()->value();
      scrollToItem(item(top, col), QAbstractItemView::PositionAtTop);
      horizontalScrollBar()->setValue(left);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != corner_ || e->type() != QEvent::Paint) return QTableWidget::eventFilter(watched, e);
    QStyleOptionHeader option;
    option.initFrom(corner_);
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = cornerText_;
    option.textAlignment = Qt::AlignCenter;
    QPainter painter(corner_);
    corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
    return true;
  }
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = indexAt(e->position().toPoint());
    QTableWidget::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QModelIndex from = pressed_, to = indexAt(e->position().toPoint());
    pressed_ = {};
    if (e->button() == Qt::LeftButton && from.isValid() && to.isValid() && from != to) {
      const int r1 = from.row(), c1 = from.column(), r2 = to.row(), c2 = to.column();
      QueueFor(grid_, [&](rt::Queue& q) {
        q.Item([this, r1, c1, r2, c2] { rt::TheUser().GridDrag(grid_, r1, c1, r2, c2); },
               "drag over the grid " + grid_.Path());
      });
    }
    QTableWidget::mouseReleaseEvent(e);
  }

 private:
  // The header of column (`across`) or row `index`: the texts of its first
  // `count` cells, joined by `glue`.
  template <class CellText>
  void ShowHeader(bool across, int32_t index, int32_t count, CellText text, const QString& glue) {
    QStringList parts;
    for (int32_t i = 0; i < count; ++i) parts << Latin1(text(i));
    const QString label = parts.join(glue);
    QTableWidgetItem* it = across ? horizontalHeaderItem(index) : verticalHeaderItem(index);
    if (it != nullptr && it->text() == label) return;
    if (it == nullptr) {
      it = new QTableWidgetItem();
      across ? setHorizontalHeaderItem(index, it) : setVerticalHeaderItem(index, it);
    }
    it->setText(label);
  }

  rt::Grid& grid_;
  QAbstractButton* corner_ = nullptr;
  QString cornerText_;
  QModelIndex pressed_;                                  // the cell a press of the left button began on
  std::array<int32_t, 5> shown_ = {-1, -1, -1, -1, -1};  // rows, columns, row, column, top row
  std::array<int32_t, 2> fixed_ = {0, 0};                // fixed rows, fixed columns
};

// A ribbon: a button that stays down while its value is True, with its
// picture for either state when it has one.
class RibbonWidget : public QToolButton, public SyncedWidget {
 public:
  RibbonWidget(QWidget* parent, rt::SSRibbon& ribbon) : QToolButton(parent), ribbon_(ribbon) {
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The runtime decides the state: a click is the person's, the value
    // shows at the next Sync.
    QObject::connect(this, &QToolButton::clicked, this, [this] {
      setChecked(ribbon_.Value());
      QueueFor(ribbon_, [&](rt::Queue& q) { q.Click(ribbon_); });
    });
  }
  void SyncFromControl() override {
    const bool down = ribbon_.Value();
    setChecked(down);
    setText(Latin1(ribbon_.Caption()));
    const rt::Picture& picture =
        down && !ribbon_.PictureDn().Empty() ? ribbon_.PictureDn() : ribbon_.GetPicture();
    if (picture.Handle() != shownPicture_) {
      shownPicture_ = picture.Handle();
      const QImage image = PictureImage(picture);
      setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
      setIconSize(image.isNull() ? QSize() : image.size());
      setToolButtonStyle(image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    }
  }

 private:
  rt::SSRibbon& ribbon_;
  int32_t shownPicture_ = -1;
};

// An image control: its picture's pixels at the top left.
class ImageWidget : public QWidget, public SyncedWidget {
 public:
  ImageWidget(QWidget* parent, rt::Image& image) : QWidget(parent), image_(image) {}
  void SyncFromControl() override {
    if (image_.GetPicture().Handle() == shownPicture_) return;
    shownPicture_ = image_.GetPicture().Handle();
    pixels_ = PictureImage(image_.GetPicture());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (pixels_.isNull()) return;
    if (image_.Stretch())
      p.drawImage(rect(), pixels_);
    else
      p.drawImage(0, 0, pixels_);
  }
  void mousePressEvent(QMouseEvent*) override {
    QueueFor(image_, [&](rt::Queue& q) { q.Click(image_); });
  }

 private:
  rt::Image& image_;
  int32_t shownPicture_ = -1;
  QImage pixels_;
};

// A shape: drawn as the runtime describes it (rectangle, square, oval,
// circle, rounded rectangle or square) with its back, fill and border; the
// mouse goes to what lies below it.
class ShapeWidget : public QWidget, public SyncedWidget {
 public:
  ShapeWidget(QWidget* parent, rt::Shape& shape) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SyncFromControl() override { update(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int16_t kind = shape_.GetShape();
    const int pen = shape_.BorderWidth() > 0 ? shape_.BorderWidth() : 0;
    QRectF box = QRectF(rect()).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0);
    if (kind == 1 || kind == 3 || kind == 5) {  // the square kinds: the shorter side
      const double side = std::min(box.width(), box.height());
      box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    const auto draw = [&p, &box, kind] {
      if (kind == 2 || kind == 3) {
        p.drawEllipse(box);
      } else if (kind == 4 || kind == 5) {
        const double r = std::min(box.width(), box.height()) / 6;
        p.drawRoundedRect(box, r, r);
      } else {
        p.drawRect(box);
      }
    };
    p.setPen(Qt::NoPen);
    if (shape_.BackStyle() == 1) {
      p.setBrush(ColourOf(shape_.BackColor()));
      draw();
    }
    if (shape_.FillStyle() == 0) {  // solid; the hatch styles are not shown
      p.setBrush(ColourOf(shape_.FillColor()));
      draw();
    }
    p.setBrush(Qt::NoBrush);
    if (pen > 0) {
      p.setPen(QPen(ColourOf(shape_.BorderColor()), pen));
      draw();
    }
  }

 private:
  rt::Shape& shape_;
};

// The drive list: a drop-down of the mapped drives.
class DriveWidget : public QComboBox, public SyncedWidget {
 public:
  DriveWidget(QWidget* parent, rt::DriveListBox& drives) : QComboBox(parent), drives_(drives) {
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
      QueueFor(drives_, [&](rt::Queue& q) { q.Choose(drives_, index); });
    });
  }
  void SyncFromControl() override { ShowListItems(this, ListItems(drives_), drives_.RawListIndex()); }

 private:
  rt::DriveListBox& drives_;
};

// The folder list: the open folder's way from the root, then its sub-folders;
// a double click opens one, as the person's choice.
class FolderWidget : public QListWidget, public SyncedWidget {
 public:
  FolderWidget(QWidget* parent, rt::DirListBox& folders) : QListWidget(parent), folders_(folders) {
    QObject::connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
      const int32_t index = item->data(Qt::UserRole).toInt();
      QueueFor(folders_, [&](rt::Queue& q) {
        q.Item([this, index] { rt::TheUser().Choose(folders_, index); }, "choose in " + folders_.Path());
      });
    });
  }
  void SyncFromControl() override {
    const QSignalBlocker quiet(this);
    std::vector<std::pair<QString, int32_t>> rows;
    // List(-1) is the open folder, List(-2) its parent, up to the root.
    int32_t depth = 0;
    while (depth < 256 && !folders_.List(-depth - 1).empty()) ++depth;
    for (int32_t k = depth; k >= 1; --k) {
      const std::string path = folders_.List(-k);
      const size_t slash = path.find_last_of('\\', path.size() > 1 ? path.size() - 2 : 0);
      const std::string name = k == depth || slash == std::string::npos ? path : path.substr(slash + 1);
      rows.emplace_back(QString(2 * (depth - k), ' ') + Latin1(name), -k);
    }
    int32_t i = 0;
    for (const QString& s : ListItems(folders_))
      rows.emplace_back(QString(2 * depth, ' ') + s.mid(s.lastIndexOf('\\') + 1), i++);
    bool same = count() == static_cast<int>(rows.size());
    for (int r = 0; same && r < count(); ++r) same = item(r)->text() == rows[static_cast<size_t>(r)].first;
    if (!same) {
      clear();
      for (const auto& [text, index] : rows) {
        auto* it = new QListWidgetItem(text, this);
        it->setData(Qt::UserRole, index);
      }
    }
    if (depth > 0) setCurrentRow(depth - 1);
  }

 private:
  rt::DirListBox& folders_;
};

// The file list: the folder's files that fit the pattern.
class FileWidget : public QListWidget, public SyncedWidget {
 public:
  FileWidget(QWidget* parent, rt::FileListBox& files) : QListWidget(parent), files_(files) {
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
      if (!signalsBlocked() && row >= 0) QueueFor(files_, [&](rt::Queue& q) { q.Choose(files_, row); });
    });
    QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
      QueueFor(files_, [&](rt::Queue& q) { q.DblClick(files_); });
    });
  }
  void SyncFromControl() override { ShowListItems(this, ListItems(files_), files_.RawListIndex()); }

 private:
  rt::FileListBox& files_;
};

}  // namespace

QStringList ListItems(const rt::ListControl& list) {
  QStringList out;
  for (const auto& item : list.RawItems()) out << Latin1(item.text);
  return out;
}

void ShowListItems(QWidget* w, const QStringList& items, int index) {
  const QSignalBlocker quiet(w);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    if (shown != items) {
      combo->clear();
      combo->addItems(items);
    }
    combo->setCurrentIndex(index);
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    if (shown != items) {
      list->clear();
      list->addItems(items);
    }
    list->setCurrentRow(index);
  }
}

QWidget* MakeSyncedWidget(QWidget* parent, rt::Control& c) {
  if (auto* tab = dynamic_cast<rt::SSTab*>(&c)) return new TabWidget(parent, *tab);
  if (auto* grid = dynamic_cast<rt::Grid*>(&c)) return new GridWidget(parent, *grid);
  if (auto* ribbon = dynamic_cast<rt::SSRibbon*>(&c)) return new RibbonWidget(parent, *ribbon);
  if (auto* image = dynamic_cast<rt::Image*>(&c)) return new ImageWidget(parent, *image);
  if (auto* shape = dynamic_cast<rt::Shape*>(&c)) return new ShapeWidget(parent, *shape);
  if (auto* drives = dynamic_cast<rt::DriveListBox*>(&c)) return new DriveWidget(parent, *drives);
  if (auto* folders = dynamic_cast<rt::DirListBox*>(&c)) return new FolderWidget(parent, *folders);
  if (auto* files = dynamic_cast<rt::FileListBox*>(&c)) return new FileWidget(parent, *files);
  return nullptr;
}

}  // namespace display
