/*
 * Shows the layout editor's information list form with a profile of the post-processor's own,
 * built on first use and kept for the program's life. The map kind is not part of that profile: it
 * goes through a shared variable set before the form is made.
 */
#include "post/checks/postinfc.h"

#include <string>

#include "layout/dialogs/layinfoc.h"
#include "post/services/host_services.h"
#include "post/services/post_messages.h"

namespace layps {

const layed::InfoListProfile& PostInfoListProfile() {
  static const layed::InfoListProfile profile{"POSTINFC",
                                              layed::kNetMap,
                                              "None/",
                                              "None",
                                              "991442",
                                              {60, 60, 1410, 195},
                                              {60, 300, 3195, 1425},
                                              {3360, 60, 0, 2355},
                                              {900, 1920, 2355, 495},
                                              {60, 180, 2235, 225},
                                              {45, 2070, 780, 315},
                                              [](layed::InfoFailure failure, const std::string& name) {
                                                // Indexed by the failure's enum value, so the
                                                // entries must keep the order of layed::InfoFailure:
                                                // value 0 shows message 13, value 2 message 23. A
                                                // new failure needs an entry here.
                                                static const int32_t codes[] = {13, 16, 23, 24, 25, 26};
                                                ShowPostMessage(codes[static_cast<int>(failure)], name);
                                              }};
  return profile;
}

void ShowPostInformationList(int32_t kind) {
  layed::InfoMapKind() = kind;
  layed::LAYINFOC form(PostInfoListProfile());
  ShowDialogModal(form);
}

}  // namespace layps
