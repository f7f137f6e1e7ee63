// The information lists of the Map menu: the design's components, parts,
// packages, schematic symbols, nets or buses as a sorted list of names, and
// for a chosen name what belongs to it in a details grid. The layout editor
// shows it as LAYINFOC; the post-processor as POSTINFC, through its own
// profile (no buses, its texts, places and messages).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// Map kinds.
inline constexpr int32_t kComponentMap = 1;
inline constexpr int32_t kPartMap = 2;
inline constexpr int32_t kPackageMap = 3;
inline constexpr int32_t kSymbolMap = 4;
inline constexpr int32_t kNetMap = 5;
inline constexpr int32_t kBusMap = 6;

// Failures the lists report, with the chosen name as detail.
enum class InfoFailure {
  PartNotFound,
  SymbolNotFound,
  ComponentNotFound,
  NetNotFound,
  NetUnreadable,
  NodeUnreadable
};

struct Twips {
  int32_t left, top, width, height;
};

// What differs between the libraries' variants.
struct InfoListProfile {
  const char* formName;
  int32_t lastKind;  // 6 with buses, 5 without
  const char* noPart;
  const char* noPackage;
  const char* pinHeaderNumber;  // message of the "Pin" header
  Twips label1, list, info, statusFrame, status, close;
  std::function<void(InfoFailure, const std::string&)> report;
};
// The layout editor's variant.
const InfoListProfile& LayoutInfoListProfile();

class LAYINFOC : public rt::Form {
 public:
  explicit LAYINFOC(const InfoListProfile& profile = LayoutInfoListProfile());

  rt::Label Label1{this, "Label1"};
  rt::Label F_Items{this, "F_Items"};
  rt::ListBox F_List{this, "F_List"};
  rt::MSGrid F_Info{this, "F_Info"};
  rt::Frame F_SinfoF{this, "F_SinfoF"};
  rt::Label F_Sinfo{&F_SinfoF, "F_Sinfo"};
  rt::CommandButton F_Return{this, "F_Return"};

  void ClearInfoGrid();
  void LayOutInfoGrid();
  void FillMapList();
  void ShowComponentInfo(const std::string& name);
  void ShowPartInfo(const std::string& name);
  void ShowPackageInfo(const std::string& name);
  void ShowSymbolInfo(const std::string& name);
  void ShowNetInfo(const std::string& name);
  void ShowBusInfo(const std::string& name);

 private:
  int32_t MapKind() const;
  // A new data row; the cells are then written into `row_`.
  void AddRow();
  void Cell(int32_t col, const std::string& text) { F_Info.SetTextMatrix(row_, col, text); }
  void ShowUsers(int32_t map, int32_t (*search)(int32_t&, int32_t), int32_t object, bool layout);

  const InfoListProfile& profile_;
  int32_t row_ = 0;
};

// The map kind the opener sets before showing the dialog (1..6).
int32_t& InfoMapKind();

// The layout editor's Map menu: shows LAYINFOC modally for `kind`.
void ShowInformationList(int32_t kind);

}  // namespace layed
