// The two grids. Nothing done in code raises an event; the user's clicks do.
#include <algorithm>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms_internal.h"

namespace rt {

namespace {
std::vector<std::string> SplitTabs(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t tab = s.find('\t', start);
    out.emplace_back(s.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return out;
}

bool StillTakes(Control& c) {
  Form& f = c.OwnerForm();
  return f.Loaded() && f.RawVisible() && Desktop::Get().active == &f && c.EffectivelyVisible() &&
         c.EffectivelyEnabled();
}
bool FormStill(Control& c) {
  Form& f = c.OwnerForm();
  return f.Loaded() && f.RawVisible() && Desktop::Get().active == &f;
}
}  // namespace

// ---------------------------------------------------------------------------
// Grid

const std::string& Grid::CellText(int32_t r, int32_t c) const {
  return cells_[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

void Grid::CheckCell(int32_t r, int32_t c) const {
  if (r < 0 || c < 0 || r >= static_cast<int32_t>(cells_.size()) || c >= gs_.cols) Raise(381);
}

void Grid::SetRow(int32_t r) {
  LoadFormOnTouch();
  if (r < 0 || r >= static_cast<int32_t>(cells_.size())) Raise(381);
  gs_.row = r;
}

void Grid::SetCol(int32_t c) {
  LoadFormOnTouch();
  if (c < 0 || c >= gs_.cols) Raise(381);
  gs_.col = c;
}

void Grid::SetTopRow(int32_t r) {
  LoadFormOnTouch();
  if (r < FirstDataRow() || r >= std::max<int32_t>(static_cast<int32_t>(cells_.size()), FirstDataRow() + 1))
    Raise(381);
  gs_.topRow = r;
}

void Grid::Refresh() {
  LoadFormOnTouch();
  TraceLine(Path() + ".Refresh");
}

void Grid::KeepInside() {
  int32_t rows = static_cast<int32_t>(cells_.size());
  gs_.row = std::clamp(gs_.row, 0, std::max(0, rows - 1));
  gs_.col = std::clamp(gs_.col, 0, std::max(0, gs_.cols - 1));
  int32_t first = FirstDataRow();
  gs_.topRow = rows > first ? std::clamp(gs_.topRow, first, rows - 1) : first;
  if (first > 0 && rows > first && gs_.row < first) gs_.row = first;
}

void Grid::ResizeRows(int32_t n) {
  cells_.resize(static_cast<size_t>(n), std::vector<std::string>(static_cast<size_t>(gs_.cols)));
  KeepInside();
}

void Grid::ResizeCols(int32_t n) {
  gs_.cols = n;
  for (auto& r : cells_) r.resize(static_cast<size_t>(n));
  KeepInside();
}

void Grid::InsertRow(int32_t at, std::string_view tabText) {
  std::vector<std::string> row(static_cast<size_t>(gs_.cols));
  auto fields = SplitTabs(tabText);
  for (size_t i = 0; i < fields.size() && i < row.size(); ++i) row[i] = fields[i];
  cells_.insert(cells_.begin() + at, std::move(row));
}

void Grid::EraseRow(int32_t at) {
  cells_.erase(cells_.begin() + at);
  KeepInside();
}

void Grid::UserDrag(int32_t r1, int32_t c1, int32_t, int32_t) { UserClick(r1, c1); }
void Grid::UserDblClick(int32_t row, int32_t col) { UserClick(row, col); }

void Grid::SaveDesign() {
  Control::SaveDesign();
  cellsDesign_ = cells_;
  gsDesign_ = gs_;
  SaveAppearance();
}
void Grid::RestoreDesign() {
  Control::RestoreDesign();
  cells_ = cellsDesign_;
  gs_ = gsDesign_;
  RestoreAppearance();
}
void Grid::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* g = dynamic_cast<const Grid*>(&o)) {
    cells_ = g->cells_;
    gs_ = g->gs_;
    a_ = g->a_;
  }
}

// ---------------------------------------------------------------------------
// MSGrid

void MSGrid::SetRows(int32_t n) {
  LoadFormOnTouch();
  if (n < m_.fixedRows) Raise(380);
  ResizeRows(n);
  m_.rowHeight.resize(static_cast<size_t>(n), 240);
  OrderSelection();
}

void MSGrid::SetCols(int32_t n) {
  LoadFormOnTouch();
  if (n < m_.fixedCols) Raise(380);
  ResizeCols(n);
  m_.colWidth.resize(static_cast<size_t>(n), 600);
  m_.colAlignment.resize(static_cast<size_t>(n), 0);
  m_.fixedAlignment.resize(static_cast<size_t>(n), 0);
  OrderSelection();
}

void MSGrid::SetFixedRows(int32_t n) {
  LoadFormOnTouch();
  if (n < 0 || n > RawRows()) Raise(380);
  m_.fixedRows = n;
}

void MSGrid::SetFixedCols(int32_t n) {
  LoadFormOnTouch();
  if (n < 0 || n > RawCols()) Raise(380);
  m_.fixedCols = n;
}

std::string MSGrid::Text() const {
  LoadFormOnTouch();
  return CellText(gs_.row, gs_.col);
}
void MSGrid::SetText(std::string s) {
  LoadFormOnTouch();
  cells_[static_cast<size_t>(gs_.row)][static_cast<size_t>(gs_.col)] = std::move(s);
}
std::string MSGrid::TextMatrix(int32_t r, int32_t c) const {
  LoadFormOnTouch();
  CheckCell(r, c);
  return CellText(r, c);
}
void MSGrid::SetTextMatrix(int32_t r, int32_t c, std::string s) {
  LoadFormOnTouch();
  CheckCell(r, c);
  cells_[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(s);
}

int32_t MSGrid::ColWidth(int32_t c) const {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  return m_.colWidth[static_cast<size_t>(c)];
}
void MSGrid::SetColWidth(int32_t c, int32_t twips) {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  if (twips < 0) Raise(380);
  m_.colWidth[static_cast<size_t>(c)] = twips;
}
int32_t MSGrid::RowHeight(int32_t r) const {
  LoadFormOnTouch();
  if (r < 0 || r >= RawRows()) Raise(381);
  return m_.rowHeight[static_cast<size_t>(r)];
}
void MSGrid::SetRowHeight(int32_t r, int32_t twips) {
  LoadFormOnTouch();
  if (r < 0 || r >= RawRows()) Raise(381);
  if (twips < 0) Raise(380);
  m_.rowHeight[static_cast<size_t>(r)] = twips;
}
int16_t MSGrid::ColAlignment(int32_t c) const {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  return m_.colAlignment[static_cast<size_t>(c)];
}
void MSGrid::SetColAlignment(int32_t c, int16_t a) {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  if (a < 0 || a > 2) Raise(380);
  m_.colAlignment[static_cast<size_t>(c)] = a;
}
int16_t MSGrid::FixedAlignment(int32_t c) const {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  return m_.fixedAlignment[static_cast<size_t>(c)];
}
void MSGrid::SetFixedAlignment(int32_t c, int16_t a) {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  if (a < 0 || a > 2) Raise(380);
  m_.fixedAlignment[static_cast<size_t>(c)] = a;
}
void MSGrid::SetLeftCol(int32_t c) {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  m_.leftCol = c;
}

void MSGrid::OrderSelection() {
  int32_t rmax = std::max(0, RawRows() - 1), cmax = std::max(0, RawCols() - 1);
  m_.selStartRow = std::clamp(m_.selStartRow, 0, rmax);
  m_.selEndRow = std::clamp(m_.selEndRow, 0, rmax);
  m_.selStartCol = std::clamp(m_.selStartCol, 0, cmax);
  m_.selEndCol = std::clamp(m_.selEndCol, 0, cmax);
  if (m_.selStartRow > m_.selEndRow) std::swap(m_.selStartRow, m_.selEndRow);
  if (m_.selStartCol > m_.selEndCol) std::swap(m_.selStartCol, m_.selEndCol);
}
void MSGrid::SetSelStartRow(int32_t r) {
  LoadFormOnTouch();
  if (r < 0 || r >= RawRows()) Raise(381);
  m_.selStartRow = r;
  OrderSelection();
}
void MSGrid::SetSelEndRow(int32_t r) {
  LoadFormOnTouch();
  if (r < 0 || r >= RawRows()) Raise(381);
  m_.selEndRow = r;
  OrderSelection();
}
void MSGrid::SetSelStartCol(int32_t c) {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  m_.selStartCol = c;
  OrderSelection();
}
void MSGrid::SetSelEndCol(int32_t c) {
  LoadFormOnTouch();
  if (c < 0 || c >= RawCols()) Raise(381);
  m_.selEndCol = c;
  OrderSelection();
}

void MSGrid::AddItem(std::string text, int32_t index) {
  LoadFormOnTouch();
  int32_t rows = RawRows();
  int32_t at = index < 0 ? rows : index;
  if (at < m_.fixedRows || at > rows) Raise(381);
  InsertRow(at, text);
  m_.rowHeight.insert(m_.rowHeight.begin() + at, 240);
}

void MSGrid::RemoveItem(int32_t index) {
  LoadFormOnTouch();
  if (index < m_.fixedRows || index >= RawRows()) Raise(381);
  EraseRow(index);
  m_.rowHeight.erase(m_.rowHeight.begin() + index);
  OrderSelection();
}

void MSGrid::Clear() {
  LoadFormOnTouch();
  for (auto& r : cells_)
    for (auto& c : r) c.clear();
}

static float CellCentreX(const std::vector<int32_t>& widths, int32_t c) {
  double x = 0;
  for (int32_t i = 0; i < c; ++i) x += widths[static_cast<size_t>(i)];
  return static_cast<float>(x + widths[static_cast<size_t>(c)] / 2.0);
}

void MSGrid::UserClick(int32_t row, int32_t col) {
  gs_.row = row;
  gs_.col = col;
  m_.selStartRow = m_.selEndRow = row;
  m_.selStartCol = m_.selEndCol = col;
  float x = CellCentreX(m_.colWidth, col), y = CellCentreX(m_.rowHeight, row);
  MouseDown.raise(1, 0, x, y);
  if (!FormStill(*this)) return;
  MouseUp.raise(1, 0, x, y);
  if (!FormStill(*this)) return;
  Click.raise();
}

void MSGrid::UserDrag(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  gs_.row = r1;
  gs_.col = c1;
  m_.selStartRow = m_.selEndRow = r1;
  m_.selStartCol = m_.selEndCol = c1;
  float x1 = CellCentreX(m_.colWidth, c1), y1 = CellCentreX(m_.rowHeight, r1);
  float x2 = CellCentreX(m_.colWidth, c2), y2 = CellCentreX(m_.rowHeight, r2);
  MouseDown.raise(1, 0, x1, y1);
  if (!FormStill(*this)) return;
  MouseMove.raise(1, 0, x2, y2);
  if (!FormStill(*this)) return;
  m_.selStartRow = std::min(r1, r2);
  m_.selEndRow = std::max(r1, r2);
  m_.selStartCol = std::min(c1, c2);
  m_.selEndCol = std::max(c1, c2);
  MouseUp.raise(1, 0, x2, y2);
  if (!FormStill(*this)) return;
  Click.raise();
}

void MSGrid::UserDblClick(int32_t row, int32_t col) {
  UserClick(row, col);
  if (!StillTakes(*this)) return;
  DblClick.raise();
  if (!StillTakes(*this)) return;
  float x = CellCentreX(m_.colWidth, col), y = CellCentreX(m_.rowHeight, row);
  MouseUp.raise(1, 0, x, y);
}

void MSGrid::KeyAction(int16_t& keyCode, int16_t) {
  int32_t r = gs_.row, c = gs_.col;
  switch (keyCode) {
    case 38: --r; break;
    case 40: ++r; break;
    case 37: --c; break;
    case 39: ++c; break;
    default: return;
  }
  if (r < m_.fixedRows || r >= RawRows() || c < m_.fixedCols || c >= RawCols()) return;
  gs_.row = r;
  gs_.col = c;
  m_.selStartRow = m_.selEndRow = r;
  m_.selStartCol = m_.selEndCol = c;
}

void MSGrid::SaveDesign() {
  Grid::SaveDesign();
  mDesign_ = m_;
}
void MSGrid::RestoreDesign() {
  Grid::RestoreDesign();
  m_ = mDesign_;
}
void MSGrid::CopyFrom(const Control& o) {
  Grid::CopyFrom(o);
  if (auto* g = dynamic_cast<const MSGrid*>(&o)) m_ = g->m_;
}

// ---------------------------------------------------------------------------
// QartoGrid

void QartoGrid::SetRows(int32_t n) {
  LoadFormOnTouch();
  if (n < 1) Raise(380);
  ResizeRows(n);
}

void QartoGrid::SetCols(int32_t n) {
  LoadFormOnTouch();
  if (n < 1) Raise(380);
  ResizeCols(n);
}

void QartoGrid::SetText(std::string s) {
  LoadFormOnTouch();
  cells_[static_cast<size_t>(gs_.row)][static_cast<size_t>(gs_.col)] = std::move(s);
}

void QartoGrid::SetTextAt(int32_t r, int32_t c, std::string s) {
  LoadFormOnTouch();
  CheckCell(r, c);
  cells_[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(s);
}

std::string QartoGrid::TextAt(int32_t r, int32_t c) const {
  LoadFormOnTouch();
  CheckCell(r, c);
  return CellText(r, c);
}

void QartoGrid::AddItem(std::string text, int32_t index) {
  LoadFormOnTouch();
  if (index < 1 || index > RawRows()) Raise(381);
  InsertRow(index, text);
}

void QartoGrid::RemoveItem(int32_t index) {
  LoadFormOnTouch();
  if (index < 1 || index >= RawRows()) Raise(381);
  EraseRow(index);
}

void QartoGrid::UserClick(int32_t row, int32_t col) {
  if (row < 1) return;  // the heading row only takes the focus
  gs_.row = row;
  gs_.col = col;
  CellChosen.raise();
}

}  // namespace rt
