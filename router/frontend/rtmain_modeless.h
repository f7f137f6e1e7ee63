// A dialog shown beside the router's main window, which stays disabled while
// it shows.
#pragma once

namespace rt {
class Form;
}

namespace layrt {

void ShowFormModeless(rt::Form& form);

}  // namespace layrt
