// The toolbox pictures of the main windows (and of the density graphs'
// cell-size buttons): the drawings of frame/pictures
// (one 20 x 20 PNG each) and each window's strip list ("STRIP CELL DRAWING"
// lines), carried inside the library and composed into the window's picture
// strips when it loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "frame/menu_profile.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace frame {

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  size_t size;
};
// The pictures and strip lists, built in.
std::span<const EmbeddedFile> EmbeddedToolboxFiles();

// Fills `clip` from the cells that the strip list of `window` ("LAYDSTA")
// gives the strip named `strip` ("P_OST"): one row, cell n in column n.
void BuildPictureStrip(rt::PictureClip& clip, const std::string& window, const std::string& strip);
// Fills the function strip and every option strip of `window` ("LAYMAIN")
// from its strip list: one row of cells, cell n in column n. A strip the
// list names no cell of stays empty.
void BuildToolboxStrips(const std::string& window, rt::PictureClip& functions,
                        const rt::ControlArray<rt::PictureClip>& options);

// Whether the strip holds a drawing in cell `cell`.
bool StripHasCell(const rt::PictureClip& strip, int32_t cell);

// Shows cell `cell` of `strip` on `button` with `hint` as its tooltip; a
// cell the strip lacks (or no strip) leaves the button without a picture and
// shows the hint as its caption instead.
void ShowToolboxCell(rt::SSRibbon& button, const rt::PictureClip* strip, int32_t cell,
                     const std::string& hint);
// The option strip of `mode`, nullptr when the window has none for it.
const rt::PictureClip* OptionStrip(const rt::ControlArray<rt::PictureClip>& options, int32_t mode);

// The start-up report of the cells that the enabled functions and options of
// the toolbox table name and the strips lack; "" when none is missing.
std::string MissingPicturesReport(const rt::PictureClip& functions,
                                  const rt::ControlArray<rt::PictureClip>& options,
                                  const std::string& profile);

}  // namespace frame
