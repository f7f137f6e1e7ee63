// The autorouter window started through its class on the bundled example,
// with helpers that act as the user and the host do.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "qrt_paths.h"
#include "router/frontend/cls_qrtlayrt.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt_test {

namespace fs = std::filesystem;

struct Sink : host::NotifySink {
  void NotifyServer(std::string& Aname, std::string& sCommand) override {
    received.push_back(Aname + "|" + sCommand);
  }
  std::vector<std::string> received;
};

class RouterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    program_ = rt::testing::Fixture::TempRoot() + "/program";
    fs::create_directories(program_);
    fs::copy_file(QRT_SOURCE_DIR "/examples/program/ROUTFSI.MEN", program_ + "/ROUTFSI.MEN",
                  fs::copy_options::overwrite_existing);
    ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
    cls_ = new layrt::clsQrtlayrt();
    cls_->Advise(&sink_);
    cls_->SetSeverPath(program_);
  }
  void TearDown() override {
    cls_->Release();
    KRN_ResetForTests();
  }
  bool Start(const char* variant) {
    if (variant) E_SetString("ROUTERTYPE", variant);
    int16_t mode = 2;
    return cls_->Load(mode);
  }
  void Send(std::string command) {
    std::string aname = "HOST";
    cls_->NotifyMe(aname, command);
  }
  static layrt::RTMAIN& W() { return rt::Default<layrt::RTMAIN>(); }
  static rt::User& U() { return rt::TheUser(); }
  // The prompts of the boxes shown since the last call.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> prompts;
    for (const rt::BoxRecord& b : U().Boxes()) prompts.push_back(b.prompt);
    U().Boxes().Clear();
    return prompts;
  }
  // The board loaded; loaded again after routing, the question whether the
  // routes may go answered Yes.
  static void LoadBoard() {
    if (layrt::Run().BoardLoaded && layrt::Run().ResultsChanged)
      U().AnswerBox(rt::vbYes, "drops the router results not saved");
    U().ClickMenu(W().M_Bload);
    ASSERT_TRUE(layrt::Run().BoardLoaded);
  }
  // The router's save into the open design, its question answered.
  static void Save() {
    U().AnswerBox(rt::vbYes, "will overwrite");
    U().ClickMenu(W().M_Bsave);
    ASSERT_TRUE(layrt::Run().BoardLoaded);
  }
  // Every trace but the outline and every via of the open design deleted:
  // the design as it was before it was routed.
  static void DeleteRoutedCopper() {
    for (int32_t map : {DB_TraceMap(), DB_ViaMap()}) {
      std::vector<int32_t> ids;
      int32_t cursor = OM_GetFirst(map);
      for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;)
        if (id > 0) ids.push_back(id);
      for (int32_t id : ids) OM_Delete(map, id);
    }
  }
  // Presses option `option` of function `function` as the user does.
  static void Press(int32_t function, int32_t option) {
    U().Click(W().F_FSI(function));
    U().Click(W().F_OST(option));
  }
  // Presses the option with Stop clicked after `pumps` pumps; the message
  // line it leaves.
  static std::string PressStopped(int32_t function, int32_t option, int32_t pumps) {
    U().Click(W().F_FSI(function));
    U().Queued().AfterPumps(pumps).Click(W().StopButt);
    U().Click(W().F_OST(option));
    return W().F_MsgLineR.Caption();
  }
  // A left click at a board point of the view.
  static void ClickBoard(int32_t x, int32_t y, int16_t shift = 0) {
    const layed::ViewState& v = layed::View();
    const double w = W().ViewPicture.ScaleWidth(), h = W().ViewPicture.ScaleHeight();
    U().ClickAt(W().ViewPicture, 1, shift,
                static_cast<float>(w / 2 + static_cast<double>(x - v.viewCentreX) / v.viewZoom),
                static_cast<float>(h / 2 - static_cast<double>(y + v.viewCentreNegY) / v.viewZoom));
  }
  // The first pin of the design's first net, in the layout node view.
  static NodeRecord FirstPin() {
    int32_t cursor = 0, nodes = 0;
    const int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0);
    N_SetNodeView(1);
    NodeRecord pin{};
    EXPECT_EQ(N_ReadNode(net, OM_SearchMask(N_NodeMap(net), nodes, 0, 0), pin), 1);
    return pin;
  }
  // The view's pixels that differ from the board drawn afresh (the host's
  // "RD").
  int32_t PixelsOffTheRedraw() {
    const auto shown = [] { return rt::gdi::SurfaceImage(W().ViewPicture.hDC()).value().pixels; };
    const std::vector<uint32_t> before = shown();
    Send("QRTLAYRT,RD");
    const std::vector<uint32_t> redrawn = shown();
    if (before.size() != redrawn.size()) return -1;
    int32_t differing = 0;
    for (std::size_t i = 0; i < redrawn.size(); ++i) differing += before[i] != redrawn[i] ? 1 : 0;
    return differing;
  }
  static std::array<int32_t, 2> Pairs() {
    std::array<int32_t, 2> p{};
    layrt::engine::LRT_GetNumberOfPairsAndRouted(&p[0], &p[1]);
    return p;
  }

  rt::testing::Fixture fixture_;
  Sink sink_;
  host::ComClass* cls_ = nullptr;
  std::string program_;
};

}  // namespace layrt_test
