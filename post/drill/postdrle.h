// The NC-drill output dialog: one Continue is one run that collects the
// holes, sorts the tools, shows the database, optimises the drilling order
// and writes the NC-drill file and its job report.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"
#include "post/services/output_run.h"

namespace layps {

class POSTDRLE : public rt::Form {
 public:
  POSTDRLE();

  rt::SSFrame Frame3D1{this, "Frame3D1"};
  rt::Label F_Action{&Frame3D1, "F_Action"};
  rt::Label F_Procent{&Frame3D1, "F_Procent"};
  rt::SSFrame Frame3D2{this, "Frame3D2"};
  rt::Label F_Output{&Frame3D2, "F_Output"};
  rt::SSFrame Frame3D7{this, "Frame3D7"};
  rt::MSGrid F_Tools{&Frame3D7, "F_Tools"};
  rt::Label Label1{&Frame3D7, "Label1"};
  rt::Label F_JFname{&Frame3D7, "F_JFname"};
  rt::CommandButton F_Continue{this, "F_Continue"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::CommandButton F_Return{this, "F_Return"};
  rt::CheckBox F_Template{this, "F_Template"};
  rt::CheckBox F_Mcheck{this, "F_Mcheck"};
  rt::CommonDialog F_FSelect{this, "F_FSelect"};

  void ShowAction(const std::string& text);
  void ShowPercent(int32_t done, int32_t total);

 private:
  void Form_Load();
  void F_Continue_Click();
  void F_Cancel_Click();
  void F_Return_Click();
  void SelectNcDrillFileName(int32_t& error);
  void OpenNcDrillFile(int32_t& error);
  void WriteFilesOfRun(int32_t& error);
  void ResetAfterCancel();
  void ShowOutputTarget();
  void ShowReadyMessage();
  void SetupContentsGrid();
  void ClearContentsGrid();
  void ShowDrillDatabaseContents();
  void AddGridRow(const std::string& c0, const std::string& c1, const std::string& c2, const std::string& c3);
  void SetRunning(bool running);

  std::string ncPath_;
  std::string reportPath_;
  // The NC file and the report of a run, put in place together.
  OutputFileSet files_;
  int16_t fileNumber_ = 0;
  int32_t fileOpen_ = 0;
  int32_t templateMode_ = 0;
  int32_t lastPercentage_ = -1;
  int32_t chosenSandwich_ = 0;
};

}  // namespace layps
