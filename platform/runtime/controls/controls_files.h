// Drive, folder and file lists over the mapped drives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/controls/controls_list.h"

namespace rt {

class DriveListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "DriveListBox"; }
  std::string Drive() const;
  void SetDrive(std::string s);
  Event<> Change{this, "Change"};
  void OnFormLoaded() override;
  void UserChoose(int32_t index) override;
};

class DirListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "DirListBox"; }
  const std::string& Path() const {
    LoadFormOnTouch();
    return path_;
  }
  void SetPath(std::string s);
  // List(-1) is Path, List(-2) its parent and so on up to the root.
  std::string List(int32_t i) const;
  Event<> Change{this, "Change"};
  void OnFormLoaded() override;
  void UserChoose(int32_t index) override;
  void UserChooseText(std::string_view text);

 private:
  void Read();
  std::string path_;
};

class FileListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "FileListBox"; }
  const std::string& Path() const {
    LoadFormOnTouch();
    return path_;
  }
  void SetPath(std::string s);
  const std::string& Pattern() const {
    LoadFormOnTouch();
    return pattern_;
  }
  void SetPattern(std::string s);
  std::string FileName() const;
  void SetFileName(std::string s);
  void Refresh() override;
  bool Archive() const {
    LoadFormOnTouch();
    return flags_[0];
  }
  void SetArchive(bool v) {
    LoadFormOnTouch();
    flags_[0] = v;
  }
  bool Hidden() const {
    LoadFormOnTouch();
    return flags_[1];
  }
  void SetHidden(bool v) {
    LoadFormOnTouch();
    flags_[1] = v;
  }
  bool ReadOnly() const {
    LoadFormOnTouch();
    return flags_[2];
  }
  void SetReadOnly(bool v) {
    LoadFormOnTouch();
    flags_[2] = v;
  }
  bool System() const {
    LoadFormOnTouch();
    return flags_[3];
  }
  void SetSystem(bool v) {
    LoadFormOnTouch();
    flags_[3] = v;
  }
  bool Normal() const {
    LoadFormOnTouch();
    return flags_[4];
  }
  void SetNormal(bool v) {
    LoadFormOnTouch();
    flags_[4] = v;
  }
  Event<> PathChange{this, "PathChange"};
  Event<> PatternChange{this, "PatternChange"};
  RT_MOUSE_EVENTS
  void OnFormLoaded() override;

 private:
  void Read();
  std::string path_;
  std::string pattern_ = "*.*";
  bool flags_[5] = {true, false, true, false, true};
};

}  // namespace rt
