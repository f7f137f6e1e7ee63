// Help topics land in the runtime's record of help calls.
#include "platform/runtime/user/user.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Checks that help requests are recorded in call order with their window, file and context,
// including a request with no file.
class Help : public KernelTest {};

TEST_F(Help, TopicsAreRecordedWithTheContextCommand) {
  EXPECT_EQ(H_DispTopic(77, "C:\\QARTO32\\QARTO32.HLP", 1104), 1);
  EXPECT_EQ(H_DispTopic(0, nullptr, 0), 1) << "context 0 is allowed";
  const auto& calls = rt::TheUser().HelpCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].source, "H_DispTopic");
  EXPECT_EQ(calls[0].hwnd, 77);
  EXPECT_EQ(calls[0].file, "C:\\QARTO32\\QARTO32.HLP");
  EXPECT_EQ(calls[0].command, 1);
  // The numeric context is kept as decimal text, and dataIsText stays false to mark it as a
  // number.
  EXPECT_EQ(calls[0].data, "1104");
  EXPECT_FALSE(calls[0].dataIsText);
  EXPECT_EQ(calls[1].data, "0");
  EXPECT_EQ(calls[1].file, "");
}

}  // namespace
