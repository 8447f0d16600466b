// The reply handlers, fed by a real HTTP server on 127.0.0.1 through the frame loop: success
// and failure replies, malformed JSON, missing members, and every form of "gold".

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "account/EventName.h"
#include "tests/account/AccountTestSupport.h"

using account_test::AccountScene;
using account_test::GameServer;
using State = NetClient::connectState;

namespace {

// Counts the raises of every event name, in order.
class EventLog {
public:
    // One listener per name, each holding this, so the log must outlive any later raise.
    // Net_AddGold_Success is not among the names; its test looks for the name in the debug log
    // instead.
    EventLog() {
        for (const std::string* name :
             {&EventName::Net_Register_Success, &EventName::Net_Login_Success, &EventName::Net_ConsumeGold_Success,
              &EventName::Net_ResetPassword_Success, &EventName::Net_RetrievePassword_Success,
              &EventName::Net_GetCode_Success, &EventName::View_Register_Open, &EventName::View_ChangePass_Open})
            EventManage::Instance().On(*name, [this, name](const EventManage::Arguments& arguments) {
                // These events carry no arguments; listeners read the new values from the shared
                // data objects.
                EXPECT_TRUE(arguments.empty());
                raised.push_back(*name);
                return std::any();
            });
    }
    std::vector<std::string> raised;
};

// The server comes first because the scene needs its address. The event log registers before any
// handler a test adds, so its entry is already in place when the test's own handler runs.
class AccountReplies : public ::testing::Test {
protected:
    // The seeds differ from anything the replies contain, so a handler that touches a value it
    // should leave alone is noticed.
    AccountReplies() : scene(server.baseUrl()) {
        scene.data().CurAccount = "typed@example.test";
        scene.data().CurPassword = "typed-pass";
        scene.data().userPasswrod = "old-pass";
        scene.local().Gold = 1000;
        scene.local().goldVisitor = 77;
    }

    // Sends a request of this kind answered by reply (status 200).
    void exchange(State state, const std::string& path, const std::string& reply) {
        // The path is only the last part of the request path, such as "login". The reply has to be
        // in place before the request starts.
        server.reply(path, 200, reply);
        scene.client().Client(state);
        scene.stepUntilIdle();
        // A failed ASSERT leaves only this helper, not the calling test, so the test's later
        // checks still run.
        ASSERT_FALSE(scene.client().IsBusy);
    }
    // What the store holds after a restart: what was flushed.
    std::unique_ptr<platform::KeyValueStore> reopenedStore() {
        // Opens the save file a second time, so values that the running game holds only in memory
        // do not show up.
        return std::make_unique<platform::KeyValueStore>(scene.folder() / "save.db");
    }

    GameServer server;
    AccountScene scene;
    EventLog events;
};

// A complete login result. The replies in the tests below vary it by one member at a time or
// change its form.
const char* const kLoginReply =
    R"({"status":"success","result":{"account":"server@example.test","gold":350,"token":"T0K3N","userId":"17"}})";

// The order matters to listeners: by the time the login event is raised, the message is up and
// both the account and the balance can be read back from disk.
TEST_F(AccountReplies, LoginSuccessTakesTheServerBalanceSavesBothStoresThenRaises) {
    bool checkedAtRaise = false;
    // This handler looks at the state from inside the raise, which checks made after the exchange
    // could not tell apart from a later save.
    EventManage::Instance().On(EventName::Net_Login_Success, [&](const EventManage::Arguments&) {
        // Message shown and both saves flushed before the event.
        EXPECT_TRUE(scene.tipShown());
        auto store = reopenedStore();
        EXPECT_EQ(store->getString("userAccount", ""), "server@example.test");
        EXPECT_EQ(store->getString("userID", ""), "17");
        EXPECT_EQ(store->getInt("gold", -1), 350);
        checkedAtRaise = true;
        return std::any();
    });
    exchange(State::Login, "login", kLoginReply);

    // Without this flag the checks inside the handler would be skipped unnoticed if the event were
    // never raised.
    EXPECT_TRUE(checkedAtRaise);
    EXPECT_EQ(events.raised, std::vector<std::string>{EventName::Net_Login_Success});
    EXPECT_EQ(scene.local().Gold, 350);
    EXPECT_EQ(scene.local().goldVisitor, 77);
    EXPECT_EQ(scene.data().userAccount, "server@example.test");
    EXPECT_EQ(scene.data().userID, "17");
    EXPECT_EQ(scene.data().token, "T0K3N");
    EXPECT_EQ(scene.data().LoginType, 0);  // set by the login screen, not here
    EXPECT_EQ(scene.tipText(), "login success");
    // The login does not copy the typed password: "typed-pass" stays in CurPassword, and the saved
    // credential is still the one from userPasswrod.
    EXPECT_EQ(scene.stores().credentials().get("userPasswrod"), "old-pass");

    const std::vector<std::string> lines = scene.log().debugLines();
    for (const char* line : {"login success", "account:server@example.test", "gold:350", "userId:17"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    const std::string log = scene.log().text();
    // The token is kept out of the log. For the same reason a login has no "data:" line, which
    // would hold the whole reply; the balance and code replies do log one.
    EXPECT_EQ(log.find("T0K3N"), std::string::npos);
    EXPECT_EQ(log.find("data:"), std::string::npos);
}

// The result may be an object or a string that itself contains JSON. The string is parsed once
// more and then treated like the object.
TEST_F(AccountReplies, LoginResultSentAsAJsonStringGivesTheSameOutcome) {
    exchange(State::Login, "login",
             R"({"status":"success","result":"{\"account\":\"server@example.test\",\"gold\":350,\"token\":\"T\",\"userId\":\"17\"}"})");
    EXPECT_EQ(scene.local().Gold, 350);
    EXPECT_EQ(scene.data().userID, "17");
    EXPECT_EQ(scene.tipText(), "login success");
    EXPECT_EQ(events.raised, std::vector<std::string>{EventName::Net_Login_Success});
}

// One form of the "gold" member and what becomes of it.
struct GoldCase {
    const char* goldJson;
    bool accepted;
    int balance;  // when accepted
};

// A balance counts only if its whole text, after trimming spaces, is an integer from -2147483648
// to 2147483647. A leading plus sign is accepted, while fractions, empty text and other JSON types
// are refused without rounding or clamping.
TEST_F(AccountReplies, GoldIsTakenAsNumberOrStringOnlyWhenItIsA32BitInteger) {
    // Both ends of the range are here with their first neighbour outside it: 2147483647 is taken
    // and 2147483648 refused, -2147483648 is taken and -2147483649 refused.
    const GoldCase cases[] = {
        {"350", true, 350},
        {R"("350")", true, 350},
        {R"(" -42 ")", true, -42},
        {R"("+8")", true, 8},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {R"("2147483647")", true, 2147483647},
        {"0", true, 0},
        {"12.5", false, 0},
        {R"("12.5")", false, 0},
        {"2147483648", false, 0},
        {R"("-2147483649")", false, 0},
        {"99999999999999999999", false, 0},
        {R"("")", false, 0},
        {R"("1 2")", false, 0},
        {R"("٣")", false, 0},  // a digit of another script
        {"null", false, 0},
        {"true", false, 0},
        {"[1]", false, 0},
    };
    // The event log is not cleared between cases, so the expected count grows with each accepted
    // one.
    int expectedRaises = 0;
    for (const GoldCase& c : cases) {
        SCOPED_TRACE(c.goldJson);
        scene.local().Gold = 1000;
        scene.data().userAccount = "before";
        scene.data().token = "before";
        scene.data().userID = "before";
        // A message from the previous accepted case could still be up and would make a refused
        // case look as if it had shown one.
        ViewSystemTips::instance->gameObject().SetActive(false);
        // The gold text is pasted in as raw JSON, so a case decides for itself whether it is a
        // number, a string or an array.
        const std::string reply = std::string(R"({"status":"success","result":{"account":"a@b.cd","gold":)") +
                                  c.goldJson + R"(,"token":"tk","userId":"5"}})";
        exchange(State::Login, "login", reply);
        // Account, token and user id are taken before the balance is read.
        EXPECT_EQ(scene.data().userAccount, "a@b.cd");
        EXPECT_EQ(scene.data().token, "tk");
        EXPECT_EQ(scene.data().userID, "5");
        if (c.accepted) {
            ++expectedRaises;
            EXPECT_EQ(scene.local().Gold, c.balance);
            EXPECT_TRUE(scene.tipShown());
        } else {
            EXPECT_EQ(scene.local().Gold, 1000);
            EXPECT_FALSE(scene.tipShown());
        }
        EXPECT_EQ(static_cast<int>(events.raised.size()), expectedRaises);
    }
}

// The fixture is fresh here, with no earlier successful login that could have written to the
// store. The missing keys therefore show that a refused balance stops the handler before either
// save, although the account values in memory have already changed.
TEST_F(AccountReplies, LoginWithBalanceOfTwelveAndAHalfChangesOnlyTheAccountValues) {
    exchange(State::Login, "login",
             R"({"status":"success","result":{"account":"a@b.cd","gold":12.5,"token":"tk","userId":"5"}})");
    EXPECT_EQ(scene.data().userAccount, "a@b.cd");
    EXPECT_EQ(scene.data().token, "tk");
    EXPECT_EQ(scene.data().userID, "5");
    EXPECT_EQ(scene.local().Gold, 1000);
    EXPECT_FALSE(scene.tipShown());
    EXPECT_TRUE(events.raised.empty());
    auto store = reopenedStore();
    EXPECT_FALSE(store->hasKey("userAccount"));
    EXPECT_FALSE(store->hasKey("gold"));
}

// The values are taken in the order account, token, user id, balance. With no token the handler
// stops after the account, so the user id and gold in the reply are not used.
TEST_F(AccountReplies, ALoginResultWithoutTokenKeepsOnlyTheAccountTakenBeforeIt) {
    scene.data().userID = "old-id";
    scene.data().token = "old-token";
    exchange(State::Login, "login", R"({"status":"success","result":{"account":"a@b.cd","gold":5,"userId":"5"}})");
    EXPECT_EQ(scene.data().userAccount, "a@b.cd");
    EXPECT_EQ(scene.data().token, "old-token");
    EXPECT_EQ(scene.data().userID, "old-id");
    EXPECT_EQ(scene.local().Gold, 1000);
    EXPECT_TRUE(events.raised.empty());
}

// A reply that cannot be handled to the end.
struct BrokenCase {
    const char* name;
    State state;
    const char* path;
    const char* reply;
    const char* lastLogLine;  // the last line the handler writes before it stops
};

// Nothing is rolled back when a handler stops, so what survives depends on where it stops. In each
// of these cases that is before the first value is stored, and the last log line marks the spot.
TEST_F(AccountReplies, MalformedRepliesAndMissingMembersStopTheHandlerWhereTheyAreNeeded) {
    // A login logs account, gold and user id before it stores any of them. Without a userId it
    // therefore stops after "gold:1" with the old account still in place, whereas a missing token,
    // which is not logged, is noticed only after the account has been stored. The result "12"
    // parses as the number 12, is logged as "result:12" and fails when its gold is needed.
    const BrokenCase cases[] = {
        {"not JSON", State::GetGold, "account", "<html>oops</html>", "data:<html>oops</html>"},
        {"not an object", State::GetGold, "account", "[1,2]", "data:[1,2]"},
        {"empty body", State::GetCode, "getCode", "", "data:"},
        {"no status", State::GetCode, "getCode", R"({"result":"1234"})", R"(data:{"result":"1234"})"},
        {"failure without message", State::GetGold, "account", R"({"status":"fail"})", "get gold failed"},
        {"success without result", State::GetGold, "account", R"({"status":"success"})", "get gold success"},
        {"result not an object", State::GetGold, "account", R"({"status":"success","result":"12"})", "result:12"},
        {"result without gold", State::GetGold, "account", R"({"status":"success","result":{"g":1}})", R"(result:{"g":1})"},
        {"gold out of range", State::GetGold, "account", R"({"status":"success","result":{"gold":"3000000000"}})",
         "gold:3000000000"},
        {"login without userId", State::Login, "login",
         R"({"status":"success","result":{"account":"x@y.zz","gold":1,"token":"t"}})", "gold:1"},
        {"login result broken", State::Login, "login", R"({"status":"success","result":"{oops"})", "login success"},
        {"consume without result", State::ConsumeGold, "consumeGold", R"({"status":"success"})", "consume gold success"},
        {"reset without result", State::ResetPassword, "resetPassword", R"({"status":"success"})",
         "reset password success"},
        {"retrieve without result", State::RetrievePassword, "retrievePassword", R"({"status":"success"})",
         "retrieve password success"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene.local().Gold = 1000;
        scene.data().userAccount = "kept@example.test";
        scene.data().code = "kept";
        // Hidden by hand so that a visible line after the exchange can only come from this case.
        ViewSystemTips::instance->gameObject().SetActive(false);
        exchange(c.state, c.path, c.reply);
        EXPECT_EQ(scene.local().Gold, 1000);
        EXPECT_EQ(scene.data().userAccount, "kept@example.test");
        EXPECT_EQ(scene.data().code, "kept");
        EXPECT_FALSE(scene.tipShown());
        EXPECT_TRUE(events.raised.empty());
        EXPECT_EQ(scene.log().debugLines().back(), c.lastLogLine);
    }
    // The client stayed usable throughout.
    exchange(State::GetCode, "getCode", R"({"status":"success","result":"5555"})");
    // A handler that stopped early has still freed the client, so this request is sent and its
    // code stored.
    EXPECT_EQ(scene.data().code, "5555");
}

// One request kind and the line its handler logs when the server reports failure.
struct FailureReplyCase {
    State state;
    const char* path;
    const char* failureLine;
};

// Only the exact status "success" counts. With any other text the handler logs its failure line
// and the message, shows the message and ignores the result, so the gold of 1 is not taken.
TEST_F(AccountReplies, FailureRepliesShowTheServerMessageAndChangeNothingElse) {
    const FailureReplyCase cases[] = {
        {State::Register, "register", "register failed"},
        {State::Login, "login", "login failed"},
        {State::GetCode, "getCode", "get token failed"},
        {State::GetGold, "account", "get gold failed"},
        {State::ConsumeGold, "consumeGold", "consume gold failed"},
        {State::ResetPassword, "resetPassword", "reset password failed"},
        {State::RetrievePassword, "retrievePassword", "retrieve password failed"},
        {State::AddGold, "addGold", "add gold failed"},
    };
    for (const FailureReplyCase& c : cases) {
        SCOPED_TRACE(c.path);
        // The raw string below needs its delimiter J because the message ends in a bracket
        // followed by a quote, which would close a plain one.
        scene.data().userAccount = "kept@example.test";
        // "Success" with a capital S is a failure too.
        exchange(c.state, c.path, R"J({"status":"Success","message":"账号不存在 (no such account)","result":{"gold":1}})J");
        EXPECT_EQ(scene.tipText(), "账号不存在 (no such account)");
        EXPECT_TRUE(scene.tipShown());
        EXPECT_EQ(scene.local().Gold, 1000);
        EXPECT_EQ(scene.data().userAccount, "kept@example.test");
        const std::vector<std::string> lines = scene.log().debugLines();
        // Guards the index of the second-last line below.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.failureLine);
        EXPECT_EQ(lines.back(), "message:账号不存在 (no such account)");
    }
    EXPECT_TRUE(events.raised.empty());
}

// Registration saves the account values only. The "100" in the reply reaches neither the balance
// in memory nor the store; a balance has to come from a login or a balance request.
TEST_F(AccountReplies, RegisterSuccessStoresTheAccountButNotTheBalanceOrLoginType) {
    exchange(State::Register, "register",
             R"({"status":"success","result":{"account":"new@example.test","gold":"100","token":"REG-T0KEN-XYZ","userId":"99"}})");
    EXPECT_EQ(events.raised, std::vector<std::string>{EventName::Net_Register_Success});
    EXPECT_EQ(scene.data().userAccount, "new@example.test");
    EXPECT_EQ(scene.data().userID, "99");
    EXPECT_EQ(scene.data().token, "REG-T0KEN-XYZ");
    EXPECT_EQ(scene.local().Gold, 1000);
    EXPECT_EQ(scene.data().LoginType, 0);
    EXPECT_EQ(scene.tipText(), "register success");
    auto store = reopenedStore();
    EXPECT_EQ(store->getString("userID", ""), "99");
    EXPECT_FALSE(store->hasKey("gold"));
    EXPECT_FALSE(scene.log().contains("REG-T0KEN-XYZ"));
}

// Both replies raise Net_GetCode_Success, so a listener cannot tell from the name which one
// arrived. A code sent as the number 123456 is stored as text.
TEST_F(AccountReplies, CodeAndBalanceRepliesRaiseTheSameEventAndShowNothing) {
    exchange(State::GetCode, "getCode", R"({"status":"success","result":123456})");
    EXPECT_EQ(scene.data().code, "123456");
    exchange(State::GetGold, "account", R"({"status":"success","result":{"gold":"  2500 "}})");
    EXPECT_EQ(scene.local().Gold, 2500);
    EXPECT_FALSE(scene.tipShown());
    EXPECT_EQ(events.raised, (std::vector<std::string>{EventName::Net_GetCode_Success, EventName::Net_GetCode_Success}));
    // The balance reply does not save.
    EXPECT_FALSE(reopenedStore()->hasKey("gold"));
    // The log shows the gold text as it was received, spaces included, while the stored balance is
    // the trimmed 2500.
    const std::vector<std::string> lines = scene.log().debugLines();
    for (const char* line : {"get token success", "code:123456", "get gold success",
                             R"(result:{"gold":"  2500 "})", "gold:  2500 "})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The handler reports the confirmed spending and leaves the balance to the listeners, so the 950
// in the reply is only logged.
TEST_F(AccountReplies, ConsumeRaisesThenLogsTheSpendingIndex) {
    scene.data().CurConsumeGoldIndex = 99;
    // Remembers how many lines existed during the raise. The total being exactly one higher proves
    // that the closing line is written after the listeners have run.
    std::size_t linesAtRaise = 0;
    EventManage::Instance().On(EventName::Net_ConsumeGold_Success, [&](const EventManage::Arguments&) {
        linesAtRaise = scene.log().debugLines().size();
        return std::any();
    });
    exchange(State::ConsumeGold, "consumeGold", R"({"status":"success","result":{"gold":950}})");
    EXPECT_EQ(events.raised, std::vector<std::string>{EventName::Net_ConsumeGold_Success});
    EXPECT_EQ(scene.local().Gold, 1000);  // the listeners take the gold, not the handler
    EXPECT_FALSE(scene.tipShown());
    const std::vector<std::string> lines = scene.log().debugLines();
    EXPECT_EQ(lines.back(), "金币消耗成功，处理游戏逻辑99");
    EXPECT_EQ(lines[lines.size() - 2], R"(result:{"gold":950})");
    EXPECT_EQ(linesAtRaise, lines.size() - 1);
}

// The reverse of login: here listeners run while the message line is still hidden, so a listener
// that shows its own text would be overwritten.
TEST_F(AccountReplies, ResetAndRetrieveRaiseBeforeShowingTheirMessage) {
    std::vector<bool> shownAtRaise;
    for (const std::string* name : {&EventName::Net_ResetPassword_Success, &EventName::Net_RetrievePassword_Success})
        EventManage::Instance().On(*name, [&](const EventManage::Arguments&) {
            shownAtRaise.push_back(scene.tipShown());
            return std::any();
        });
    // A null result is enough here, because the member only has to exist; leaving it out stops the
    // handler.
    exchange(State::ResetPassword, "resetPassword", R"({"status":"success","result":null})");
    EXPECT_EQ(scene.tipText(), "Password modified successfully.");
    // The first message would otherwise still be visible and turn the second recorded value into
    // true.
    ViewSystemTips::instance->gameObject().SetActive(false);
    exchange(State::RetrievePassword, "retrievePassword", R"({"status":"success","result":"sent"})");
    EXPECT_EQ(scene.tipText(), "Verification code has been sentd to the email. Please go to the email to check.");
    EXPECT_EQ(shownAtRaise, (std::vector<bool>{false, false}));
    EXPECT_EQ(events.raised,
              (std::vector<std::string>{EventName::Net_ResetPassword_Success, EventName::Net_RetrievePassword_Success}));
}

// Added gold is credited before the request, so the 1200 in the reply is not taken over.
TEST_F(AccountReplies, AddGoldSuccessChangesNothingAndRaisesNothing) {
    exchange(State::AddGold, "addGold", R"({"status":"success","result":{"gold":1200}})");
    EXPECT_EQ(scene.local().Gold, 1000);
    EXPECT_FALSE(scene.tipShown());
    EXPECT_TRUE(events.raised.empty());
    // Raising a name without handlers logs a line containing that name, so its absence shows that
    // no raise took place.
    EXPECT_FALSE(scene.log().contains("Net_AddGold_Success"));
    EXPECT_EQ(scene.log().debugLines().back(), R"(result:{"gold":1200})");
}

}  // namespace
