// Localising windows (captions by message number, the interface font chosen
// by the system language) and small window services.
#pragma once

#include <cstdint>
#include <string>

namespace rt {
class Form;
class PictureBox;
class Control;
}  // namespace rt

namespace frame {

// Screen mouse pointers while the library works and after.
inline constexpr int16_t kHourglass = 11;
inline constexpr int16_t kDefaultPointer = 0;

struct UIFont {
  std::string name;
  int16_t size = 0;
  int16_t charset = 0;
};
UIFont& InterfaceFont();

void ChooseUIFont(int32_t hWnd, int32_t hDC);
// True when a font of that name exists; `name` becomes the name the font
// system reports.
bool FontExists(std::string& name);
int16_t LocaleCharset();
void SetupForm(rt::Form& form);

void ClearPicture(rt::PictureBox& picture);
void SetClassCursor(int32_t hWnd, int32_t cursor);
// The two view cursors of the main window: idle and command.
int32_t& CursorHandle(int32_t i);
void SetViewCursor(rt::Control& control, int32_t flag);
bool IsFormShown(const rt::Form& form);

}  // namespace frame
