// The named-event registry, the event names and the account message texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/DataTips.h"
#include "account/EventManage.h"
#include "account/EventName.h"
#include "tests/account/AccountTestSupport.h"

using account_test::LogCapture;
using account_test::TempFolder;

namespace {

// Each test starts from an empty registry, because EventManage outlives a single test and handlers
// left by an earlier one would still run.
class AccountEvents : public ::testing::Test {
protected:
    // Members are built in declaration order, so folder has to stay above log: the log path is
    // made from it.
    AccountEvents() : log(folder / "debug.log") { EventManage::ResetInstance(); }
    TempFolder folder;
    LogCapture log;
};

// Raising an unknown name is not an error. It yields an empty std::any and exactly one log line,
// which lacks the "-------DEBUG---------:" that the client's own lines carry.
TEST_F(AccountEvents, ANameWithoutHandlersLogsWithoutPrefixAndReturnsNothing) {
    std::any result = EventManage::Instance().Event(EventName::Net_AddGold_Success);
    EXPECT_FALSE(result.has_value());
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[debug] 不存在标识为Net_AddGold_Success的事件，请先添加");
}

// Both handlers see the same one-element argument list. The int 1 from the first is discarded and
// the string from the second is what Event returns.
TEST_F(AccountEvents, HandlersRunInRegistrationOrderAndTheLastResultComesBack) {
    std::vector<std::string> calls;
    EventManage& events = EventManage::Instance();
    events.On("Sign", [&](const EventManage::Arguments& o) {
        calls.push_back("first " + std::to_string(o.size()));
        return std::any(1);
    });
    events.On("Sign", [&](const EventManage::Arguments& o) {
        calls.push_back("second " + std::any_cast<std::string>(o.at(0)));
        return std::any(std::string("last"));
    });
    std::any result = events.Event("Sign", {std::string("arg")});
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second arg"}));
    EXPECT_EQ(std::any_cast<std::string>(result), "last");
    // Names are compared exactly.
    EXPECT_FALSE(events.Event("sign").has_value());
    // Still two calls, so raising "sign" reached neither handler of "Sign".
    EXPECT_EQ(calls.size(), 2u);
}

// The registry keeps duplicates: "Twice" holds two entries, so one raise brings calls to 2, and
// three raises of the single "Thrice" entry bring it to 5.
TEST_F(AccountEvents, OneHandlerAddedTwiceRunsTwiceAndEveryRaiseCallsItAgain) {
    int calls = 0;
    // The counter is captured by reference, so every stored copy of the handler adds to the same
    // number.
    EventManage::Handler handler = [&](const EventManage::Arguments&) { return std::any(++calls); };
    EventManage::Instance().On("Twice", handler);
    EventManage::Instance().On("Twice", handler);
    EventManage::Instance().On("Thrice", handler);
    EventManage::Instance().Event("Twice");
    EXPECT_EQ(calls, 2);
    for (int i = 0; i < 3; ++i) EventManage::Instance().Event("Thrice");
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(EventManage::Instance().events.at("Twice").size(), 2u);
}

// The first raise runs only the outer handler, which appends an inner one, so inner stays 0. The
// second raise runs both and appends another inner handler, which has to wait, so inner is 1 and
// not 2.
TEST_F(AccountEvents, AHandlerRegisteringUnderItsOwnNameRunsTheNewOneFromTheNextRaise) {
    int inner = 0;
    EventManage& events = EventManage::Instance();
    events.On("Grow", [&](const EventManage::Arguments&) {
        events.On("Grow", [&](const EventManage::Arguments&) { return std::any(++inner); });
        return std::any();
    });
    events.Event("Grow");
    EXPECT_EQ(inner, 0);
    events.Event("Grow");
    EXPECT_EQ(inner, 1);
}

// A handler added through the saved pointer answers a raise made through a later Instance() call.
TEST_F(AccountEvents, TheRegistryIsOneObjectUntilReset) {
    EventManage* first = &EventManage::Instance();
    EXPECT_EQ(first, &EventManage::Instance());
    first->On("Kept", [](const EventManage::Arguments&) { return std::any(7); });
    EXPECT_EQ(std::any_cast<int>(EventManage::Instance().Event("Kept")), 7);
}

// Net_Register_Success and some other identifiers exist in both classes: in EventName the value is
// the key to raise, in DataTips the text to show. Comparison is exact, so any edit to a text must
// be repeated here.
TEST(AccountTexts, EventNamesEqualTheirOwnNamesAndMessagesAreExact) {
    EXPECT_EQ(EventName::Net_Register_Success, "Net_Register_Success");
    EXPECT_EQ(EventName::Net_Login_Success, "Net_Login_Success");
    EXPECT_EQ(EventName::Net_ConsumeGold_Success, "Net_ConsumeGold_Success");
    EXPECT_EQ(EventName::Net_ResetPassword_Success, "Net_ResetPassword_Success");
    EXPECT_EQ(EventName::Net_RetrievePassword_Success, "Net_RetrievePassword_Success");
    EXPECT_EQ(EventName::Net_GetCode_Success, "Net_GetCode_Success");
    EXPECT_EQ(EventName::Net_AddGold_Success, "Net_AddGold_Success");
    EXPECT_EQ(EventName::View_Register_Open, "View_Register_Open");
    EXPECT_EQ(EventName::View_ChangePass_Open, "View_ChangePass_Open");

    EXPECT_EQ(DataTips::Email_Wrong, "please enter right email");
    EXPECT_EQ(DataTips::Pass_Not_Same, "password not same");
    EXPECT_EQ(DataTips::Pass_Length_Shot, "password length less 3");
    EXPECT_EQ(DataTips::Code_Wrong, "code is wrong");
    EXPECT_EQ(DataTips::Net_Register_Success, "register success");
    EXPECT_EQ(DataTips::Net_Login_Success, "login success");
    EXPECT_EQ(DataTips::Net_RetrievePassword_Success,
              "Verification code has been sentd to the email. Please go to the email to check.");
    EXPECT_EQ(DataTips::Net_ResetPassword_Success, "Password modified successfully.");
    EXPECT_EQ(DataTips::Net_Connect_Failed, "Server connection failed");
}

}  // namespace
