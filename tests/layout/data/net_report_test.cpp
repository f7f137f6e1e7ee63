// The net report: a page block per schematic page holding the net's gate
// pins, the nodes only in the layout, and the report kept until reset.
#include "layout/data/net_report.h"

#include <gtest/gtest.h>

#include "layout/data/editor_links.h"
#include "layout/data/nets.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layedtest::DataTest;

class NetReport : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("tests/fixtures/layout/net_split.json");
    layed::Report() = {};
    layed::Links().showNetPageWindow = [this] { ++shown_; };
  }
  void TearDown() override {
    layed::Links() = {};
    DataTest::TearDown();
  }
  int32_t shown_ = 0;
};

TEST_F(NetReport, PagesGatePinsAndLayoutOnlyNodes) {
  NetRecord net;
  ASSERT_NE(N_ReadNet(2, net), 0);
  layed::ReportNetAcrossPages(2, net, 0, 0);
  EXPECT_EQ(layed::NetData().netText,
            "Page: MAINPAGE\r\n(sch: U1/1,A)\r\n(sch: U1/1,B)\r\n(sch: U1/1,Y)\r\n"
            "Nodes only in Layout: \r\n(lay: U1,1)\r\n(lay: U1,2)\r\nEND\r\n");
  const layed::NetReport& r = layed::Report();
  EXPECT_EQ(r.reportNet, 2);
  EXPECT_EQ(r.reportPageCount, 1);
  ASSERT_EQ(r.reportPages.size(), 2u);
  EXPECT_EQ(r.reportPages[1].name, "MAINPAGE");
  EXPECT_EQ(r.reportPages[1].page.status, 1);
  ASSERT_EQ(r.reportNodes.size(), 4u);
  EXPECT_EQ(r.reportNodes[3].pageNumber, 0);
  EXPECT_EQ(r.reportPageTexts.size(), 2u);
  EXPECT_EQ(shown_, 1);

  // Until the nets mode resets it, the same report shows for any net.
  ASSERT_NE(N_ReadNet(1, net), 0);
  layed::ReportNetAcrossPages(1, net, 0, 0);
  EXPECT_EQ(layed::Report().reportNet, 2);
  EXPECT_EQ(shown_, 2);
}

TEST_F(NetReport, ANetWithoutSchematicPinsOpensNoWindow) {
  ASSERT_NE(N_CreateNode(1, layed::NewNodeId(), 0, 0, 4, 1), 0);
  NetRecord net;
  ASSERT_NE(N_ReadNet(1, net), 0);
  layed::ReportNetAcrossPages(1, net, 0, 0);
  EXPECT_EQ(layed::NetData().netText, "Nodes only in Layout: \r\n(lay: U4,1)\r\nEND\r\n");
  EXPECT_EQ(layed::Report().reportPageCount, 0);
  EXPECT_EQ(shown_, 0);
}

}  // namespace
