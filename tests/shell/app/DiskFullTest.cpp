// The disk-full message: one dialog per 0.5 s window, and every caller's retry runs from it.
#include <gtest/gtest.h>

#include "tests/shell/app/ContainerFixture.h"

namespace mw::test {
namespace {

class DiskFullTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        LoadMainScene();
        harness.SetDefaultDelta(0.1);
    }
};

TEST_F(DiskFullTest, ShowsAfterHalfASecondWithTheFixedTextBeforeTheTables) {
    tables->loaded = false;
    int retries = 0;
    PellmoorDK::ShowLocalSpaceLackPopup([&] { ++retries; });
    harness.Step(4);  // 0.4 s
    EXPECT_FALSE(dialog.IsShowing());
    harness.Step();  // 0.5 s
    ASSERT_TRUE(dialog.IsShowing());
    EXPECT_EQ(dialog.Top().message, "Disk Full!\nPlease free up some space and try again");
    EXPECT_EQ(dialog.Top().button, "OK");
    EXPECT_EQ(retries, 0);
    EXPECT_TRUE(dialog.Press());
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(PellmoorDK::_bShowSpacePopup);
}

TEST_F(DiskFullTest, UsesTheStringRowOnceTheTablesHaveIt) {
    tables->loaded = true;
    tables->strings[PellmoorDK::kSpacePopupStringRow] = "The phone is full.";
    PellmoorDK::ShowLocalSpaceLackPopup([] {});
    harness.Step(5);
    ASSERT_TRUE(dialog.IsShowing());
    EXPECT_EQ(dialog.Top().message, "The phone is full.");
}

TEST_F(DiskFullTest, ReportsInTheWindowAndWhileOpenShareOneDialogAndAllRetriesRun) {
    std::vector<std::string> ran;
    PellmoorDK::ShowLocalSpaceLackPopup([&] { ran.push_back("records"); });
    harness.Step(2);
    PellmoorDK::ShowLocalSpaceLackPopup([&] { ran.push_back("download"); });  // 0.2 s later
    harness.Step(3);
    ASSERT_EQ(dialog.OpenCount(), 1);
    PellmoorDK::ShowLocalSpaceLackPopup([&] { ran.push_back("prefs"); });  // while it is open
    harness.Step(10);
    EXPECT_EQ(dialog.OpenCount(), 1);
    EXPECT_EQ(dialog.History().size(), 1u);
    ASSERT_TRUE(dialog.Press());
    EXPECT_EQ(ran, (std::vector<std::string>{"records", "download", "prefs"}));

    // A report after the press starts a new window.
    PellmoorDK::ShowLocalSpaceLackPopup([&] { ran.push_back("again"); });
    harness.Step(5);
    EXPECT_EQ(dialog.History().size(), 2u);
    ASSERT_TRUE(dialog.Press());
    EXPECT_EQ(ran.back(), "again");
}

TEST_F(DiskFullTest, ARetryThatFailsAgainGetsANewDialog) {
    int attempts = 0;
    std::function<void()> write = [&] {
        if (++attempts < 3) PellmoorDK::ShowLocalSpaceLackPopup(write);  // still full
    };
    PellmoorDK::ShowLocalSpaceLackPopup(write);
    for (int round = 1; round <= 3; ++round) {
        harness.Step(5);
        ASSERT_TRUE(dialog.Press()) << round;
    }
    EXPECT_EQ(attempts, 3);
    harness.Step(10);
    EXPECT_FALSE(dialog.IsShowing());  // the third attempt went through
    EXPECT_EQ(dialog.History().size(), 3u);
}

TEST_F(DiskFullTest, ARestartDuringTheWaitShowsTheDialogAtOnceInsteadOfLosingIt) {
    int retries = 0;
    PellmoorDK::ShowLocalSpaceLackPopup([&] { ++retries; });
    harness.Step(2);
    Container::TryGet()->Reconnect();
    harness.Step(4);  // the teardown: the main scene goes, and the SDK object with it
    ASSERT_TRUE(dialog.IsShowing());
    ASSERT_TRUE(dialog.Press());
    EXPECT_EQ(retries, 1);
    // The next report is not held back by a flag that nobody clears.
    PellmoorDK::ShowLocalSpaceLackPopup([&] { ++retries; });
    harness.Step(8);
    EXPECT_TRUE(dialog.IsShowing());
}

}  // namespace
}  // namespace mw::test
