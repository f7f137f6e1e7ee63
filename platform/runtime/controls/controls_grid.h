// The two grids.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/controls/controls_common.h"

namespace rt {

// The common base of the two grids: rows of cells, a current cell.
class Grid : public Control {
  // Both grids share the cells, the current cell and the top row kept here. Grid stays abstract
  // because UserClick has no body at this level.
  RT_APPEARANCE
 public:
  using Control::Control;
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  // The row count is not stored anywhere: it is the length of cells_, so it changes as soon as a
  // row is added or erased.
  int32_t Rows() const {
    LoadFormOnTouch();
    return static_cast<int32_t>(cells_.size());
  }
  // The column count comes from gs_.cols and not from the cells, so it is known even when there
  // are no rows to measure.
  int32_t Cols() const {
    LoadFormOnTouch();
    return gs_.cols;
  }
  int32_t Row() const {
    LoadFormOnTouch();
    return gs_.row;
  }
  void SetRow(int32_t r);
  int32_t Col() const {
    LoadFormOnTouch();
    return gs_.col;
  }
  void SetCol(int32_t c);
  int32_t TopRow() const {
    LoadFormOnTouch();
    return gs_.topRow;
  }
  void SetTopRow(int32_t r);
  void Refresh() override;

  // --- for the runtime
  const std::string& CellText(int32_t r, int32_t c) const;
  // The Raw getters read the same state as Row, Col, Rows and Cols but skip LoadFormOnTouch. Use
  // them where a mere look at the grid must not go through that call.
  int32_t RawRow() const { return gs_.row; }
  int32_t RawCol() const { return gs_.col; }
  int32_t RawRows() const { return static_cast<int32_t>(cells_.size()); }
  int32_t RawCols() const { return gs_.cols; }
  // The index of the first row that holds data. A grid whose top row is a heading overrides it, as
  // QartoGrid does with 1.
  virtual int32_t FirstDataRow() const { return 0; }
  // The user's click on a cell, drag and double click.
  virtual void UserClick(int32_t row, int32_t col) = 0;
  virtual void UserDrag(int32_t r1, int32_t c1, int32_t r2, int32_t c2);
  virtual void UserDblClick(int32_t row, int32_t col);
  void SaveDesign() override;
  void RestoreDesign() override;
  void CopyFrom(const Control& o) override;

 protected:
  void CheckCell(int32_t r, int32_t c) const;
  void ResizeRows(int32_t n);
  void ResizeCols(int32_t n);
  void InsertRow(int32_t at, std::string_view tabText);
  void EraseRow(int32_t at);
  void KeepInside();
  // Indexed by row, then by column. It starts as two rows of two empty cells, in step with
  // gs_.cols, which starts at 2.
  std::vector<std::vector<std::string>> cells_{std::vector<std::string>(2), std::vector<std::string>(2)};
  std::vector<std::vector<std::string>> cellsDesign_;
  // The scalar state sits in one struct so that gs_ and gsDesign_ have the same shape and one
  // assignment copies all of it. A field added here appears in both.
  struct GS {
    int32_t cols = 2;
    // With indexes from 0, row 1 and col 1 name the last cell of the starting 2 by 2 grid.
    int32_t row = 1;
    int32_t col = 1;
    int32_t topRow = 1;
  } gs_, gsDesign_;
};

class MSGrid : public Grid {
 public:
  using Grid::Grid;
  const char* Kind() const override { return "MSGrid"; }
  void SetRows(int32_t n);
  void SetCols(int32_t n);
  int32_t FixedRows() const {
    LoadFormOnTouch();
    return m_.fixedRows;
  }
  void SetFixedRows(int32_t n);
  int32_t FixedCols() const {
    LoadFormOnTouch();
    return m_.fixedCols;
  }
  void SetFixedCols(int32_t n);
  std::string Text() const;
  void SetText(std::string s);
  std::string TextMatrix(int32_t r, int32_t c) const;
  void SetTextMatrix(int32_t r, int32_t c, std::string s);
  int32_t ColWidth(int32_t c) const;
  void SetColWidth(int32_t c, int32_t twips);
  int32_t RowHeight(int32_t r) const;
  void SetRowHeight(int32_t r, int32_t twips);
  int16_t ColAlignment(int32_t c) const;
  void SetColAlignment(int32_t c, int16_t a);
  int16_t FixedAlignment(int32_t c) const;
  void SetFixedAlignment(int32_t c, int16_t a);
  int32_t LeftCol() const {
    LoadFormOnTouch();
    return m_.leftCol;
  }
  void SetLeftCol(int32_t c);
  int32_t SelStartRow() const {
    LoadFormOnTouch();
    return m_.selStartRow;
  }
  void SetSelStartRow(int32_t r);
  int32_t SelEndRow() const {
    LoadFormOnTouch();
    return m_.selEndRow;
  }
  void SetSelEndRow(int32_t r);
  int32_t SelStartCol() const {
    LoadFormOnTouch();
    return m_.selStartCol;
  }
  void SetSelStartCol(int32_t c);
  int32_t SelEndCol() const {
    LoadFormOnTouch();
    return m_.selEndCol;
  }
  void SetSelEndCol(int32_t c);
  int16_t HighLight() const {
    LoadFormOnTouch();
    return m_.highLight;
  }
  void SetHighLight(int16_t v) {
    LoadFormOnTouch();
    m_.highLight = v;
  }
  bool GridLines() const {
    LoadFormOnTouch();
    return m_.gridLines;
  }
  void SetGridLines(bool v) {
    LoadFormOnTouch();
    m_.gridLines = v;
  }
  int16_t ScrollBars() const {
    LoadFormOnTouch();
    return m_.scrollBars;
  }
  void SetScrollBars(int16_t v) {
    LoadFormOnTouch();
    m_.scrollBars = v;
  }
  // The default -1 can never be a row index, so it is free to mean that no position was given.
  void AddItem(std::string text, int32_t index = -1);
  void RemoveItem(int32_t index);
  void Clear();

  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_KEY_EVENTS
  RT_MOUSE_EVENTS
  RT_FOCUS_EVENTS

  void UserClick(int32_t row, int32_t col) override;
  void UserDrag(int32_t r1, int32_t c1, int32_t r2, int32_t c2) override;
  void UserDblClick(int32_t row, int32_t col) override;
  void KeyAction(int16_t& keyCode, int16_t shift) override;
  void SaveDesign() override;
  void RestoreDesign() override;
  void CopyFrom(const Control& o) override;

 private:
  // The four selection bounds have separate setters, so a caller can move one end past the other
  // between two calls.
  void OrderSelection();
  // State that only this kind of grid has, held twice like GS: m_ is what the getters read,
  // mDesign_ is the second copy.
  struct M {
    // One fixed row and one fixed column leave cell (1,1) as the only free cell of a new grid. The
    // current cell, topRow, leftCol and all four selection bounds start there.
    int32_t fixedRows = 1;
    int32_t fixedCols = 1;
    int32_t leftCol = 1;
    int32_t selStartRow = 1, selEndRow = 1, selStartCol = 1, selEndCol = 1;
    int16_t highLight = 1;
    bool gridLines = true;
    int16_t scrollBars = 3;
    // One entry for each of the two starting columns, in twips. 600 twips are 30 points, as a
    // point has 20 twips.
    std::vector<int32_t> colWidth{600, 600};
    // One entry for each starting row. 240 twips are 12 points, the same height QartoGrid reports
    // for its rows.
    std::vector<int32_t> rowHeight{240, 240};
    // Both alignment lists are indexed by column, so they start with two entries like colWidth.
    std::vector<int16_t> colAlignment{0, 0};
    std::vector<int16_t> fixedAlignment{0, 0};
  } m_, mDesign_;
};

// The suite's grid: a heading row 0 and data rows, CellChosen on a click.
class QartoGrid : public Grid {
 public:
  using Grid::Grid;
  const char* Kind() const override { return "QartoGrid"; }
  void SetRows(int32_t n);
  void SetCols(int32_t n);  // design
  void SetText(std::string s);
  void SetTextAt(int32_t r, int32_t c, std::string s);
  std::string TextAt(int32_t r, int32_t c) const;
  // All rows have the same height here, so the row argument is ignored and no index check is
  // needed.
  int32_t RowHeight(int32_t) const {
    LoadFormOnTouch();
    return 240;
  }
  // Unlike MSGrid::AddItem, the index has no default, so each caller has to name a position.
  void AddItem(std::string text, int32_t index);
  void RemoveItem(int32_t index);
  // Has no effect of its own beyond the LoadFormOnTouch call.
  void Init() { LoadFormOnTouch(); }
  Event<> CellChosen{this, "CellChosen"};
  RT_FOCUS_EVENTS
  int32_t FirstDataRow() const override { return 1; }
  void UserClick(int32_t row, int32_t col) override;
};

}  // namespace rt
