// The "Select Net:" combo of the copper environment: the net typed or chosen
// there becomes the link of new copper items; an unknown name keeps the
// previous choice.
#include "layout/data/nets.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/post_messages.h"
#include "post/window/postmain.h"

namespace layps {

void POSTMAIN::NetList_Click() {
  if (NetListClickMuted != 0) {
    NetListClickMuted = 0;
    return;
  }
  NetListTyped = false;
  const std::string text = F_NetList.Text();
  int32_t error = 1, net = 0;
  layed::FindNetByName(error, net, text);
  if (error != 0) {
    ShowPostMessage(24, text);
  } else {
    SelectedNetName = text;
    SelectedNetId = rt::CStr(net);
  }
  NetListClickMuted = -1;
  F_NetList.SetText(SelectedNetName);
  EnableView();
  NetListClickMuted = 0;
}

void POSTMAIN::ConnectNetSelection() {
  F_NetList.Click.connect([this] { NetList_Click(); });
  F_NetList.KeyPress.connect([this](int16_t& key) {
    if (key == 13) {
      key = 0;
      NetList_Click();
    } else {
      NetListTyped = true;
    }
  });
  F_NetList.LostFocus.connect([this] {
    if (NetListTyped) NetList_Click();
  });
}

}  // namespace layps
