// The server client's requests as a real HTTP server on 127.0.0.1 receives them, the busy
// rule, and the failure paths (statuses other than 200, a refused connection, a time-out),
// with completions arriving through the headless frame loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "account/DataTips.h"
#include "account/EventName.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/WaitUntil.h"

using account_test::AccountScene;
using account_test::GameServer;
using account_test::ReceivedRequest;
using State = NetClient::connectState;
using namespace std::chrono_literals;

namespace {

// Account and password come in two sets with different texts, user... and Cur..., so an expected
// body shows which set a request read: Register sends userAccount, userPasswrod and code, while
// Login sends CurAccount and CurPassword. Tests call this before a request, since replies and
// failures change these fields. The umlauts in CurPassword check that non-ASCII text arrives as
// UTF-8.
void fillAccountValues(DataLogin& data) {
    data.userAccount = "player@example.test";
    data.userPasswrod = "s3cret-Pass";
    data.code = "4711";
    data.userID = "17";
    data.token = "tok-abc.123";
    data.CurAccount = "cur@example.test";
    data.CurPassword = "pw-Ünï";
    data.CurCode = "9876";
    data.CurGoldConsumeNum = 50;
    data.CurConsumeGoldIndex = 99;
    data.CurAddGold = 200;
}

// One kind of request and what the server must receive for it. The target is the path with its
// query, and the body is compared as an exact string, so the order of the JSON keys counts.
struct RequestCase {
    State state;
    const char* method;
    const char* target;
    const char* contentType;  // "<none>" for no header
    const char* body;
    bool carriesToken;
};

// The values come from fillAccountValues, so a change there has to be made here too. The three
// gold kinds carry the token and the others must go without it. RetrievePassword is the one POST
// whose body is a form and not JSON.
const RequestCase kRequests[] = {
    {State::Register, "POST", "/api/client/v1/user/register", "application/json",
     R"({"account":"player@example.test","code":"4711","pwd":"s3cret-Pass"})", false},
    {State::Login, "POST", "/api/client/v1/user/login", "application/json",
     R"({"account":"cur@example.test","pwd":"pw-Ünï"})", false},
    {State::GetCode, "GET", "/api/client/v1/user/getCode?account=player@example.test", "<none>", "", false},
    {State::GetGold, "GET", "/api/client/v1/user/account?userId=17", "<none>", "", true},
    {State::ConsumeGold, "POST", "/api/client/v1/user/consumeGold", "application/json", R"({"gold":50,"userId":"17"})",
     true},
    {State::ResetPassword, "POST", "/api/client/v1/user/resetPassword", "application/json",
     R"({"code":"9876","pwd":"pw-Ünï","account":"cur@example.test"})", false},
    {State::RetrievePassword, "POST", "/api/client/v1/user/retrievePassword", "application/x-www-form-urlencoded",
     "email=cur@example.test&userId=17", false},
    {State::AddGold, "POST", "/api/client/v1/user/addGold", "application/json", R"({"gold":200,"userId":"17"})", true},
};

// One server and one client serve the whole table, so each request also shows that the one before
// it left the client ready for use.
TEST(AccountRequests, EightRequestsArriveWithTheirMethodsPathsHeadersAndBodies) {
    GameServer server;
    AccountScene scene(server.baseUrl());
    for (const RequestCase& expected : kRequests) {
        SCOPED_TRACE(NetClient::StateName(expected.state));
        // Filled again on each pass because a reply can overwrite a value: a GetCode reply puts
        // its result into code. This keeps each row independent of the rows before it.
        fillAccountValues(scene.data());
        const std::size_t before = server.received().size();
        scene.client().Client(expected.state);
        // Looked at before any frame has run: Client() marks itself busy and records the kind
        // before it returns.
        EXPECT_TRUE(scene.client().IsBusy);
        EXPECT_EQ(scene.client().currentState, expected.state);
        const int frames = scene.stepUntilIdle();
        // Fatal, because a client that is still busy would drop the next row's request and every
        // later check would compare the wrong one.
        ASSERT_FALSE(scene.client().IsBusy);
        EXPECT_GE(frames, 2) << "a completion never arrives in the frame that sent the request";

        const std::vector<ReceivedRequest> received = server.received();
        // Exactly one more than before, so neither a repeated nor a lost request passes; it also
        // makes sure that back() below has an element.
        ASSERT_EQ(received.size(), before + 1);
        const ReceivedRequest& request = received.back();
        EXPECT_EQ(request.method, expected.method);
        EXPECT_EQ(request.target, expected.target);
        EXPECT_EQ(request.header("Content-Type"), expected.contentType);
        EXPECT_EQ(request.header("appId"), "123456");
        EXPECT_EQ(request.body, expected.body);
        EXPECT_EQ(request.header("Authorization"), expected.carriesToken ? "Bearer tok-abc.123" : "<none>");
        EXPECT_EQ(scene.client().apiURL, request.path);
    }
    // Every start line names its kind; the password and the token never reach the log.
    const std::string log = scene.log().text();
    for (const char* name : {"Register", "Login", "GetCode", "GetGold", "ConsumeGold", "ResetPassword",
                             "RetrievePassword", "AddGold"})
        EXPECT_NE(log.find(std::string("-------DEBUG---------:start connectting......") + name), std::string::npos) << name;
    // Checked after the loop, when the log holds the lines of all eight requests and their
    // replies.
    EXPECT_EQ(log.find("s3cret-Pass"), std::string::npos);
    EXPECT_EQ(log.find("pw-Ünï"), std::string::npos);
    EXPECT_EQ(log.find("tok-abc.123"), std::string::npos);
}

// The bytes are pinned as they stand: the Chinese name stays plain UTF-8 in the query, and "&",
// "=" and "@" stay themselves in the form. Percent-encoding in the client would turn "a&b" into
// "a%26b" and fail here, so such a change has to be agreed with the server.
TEST(AccountRequests, QueryAndFormValuesGoOutUnescaped) {
    GameServer server;
    AccountScene scene(server.baseUrl());
    fillAccountValues(scene.data());
    scene.data().userAccount = "张三.@例子.com";
    scene.data().CurAccount = "a&b=c@example.test";
    scene.client().Client(State::GetCode);
    // The client must be idle before the next call, since a request made while it is busy is
    // dropped.
    scene.stepUntilIdle();
    scene.client().Client(State::RetrievePassword);
    scene.stepUntilIdle();
    const std::vector<ReceivedRequest> received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].target, "/api/client/v1/user/getCode?account=张三.@例子.com");
    EXPECT_EQ(received[1].body, "email=a&b=c@example.test&userId=17");
}

// A token that is empty or cannot stand in a header leaves out the Authorization header but does
// not stop the request: both still reach the server.
TEST(AccountRequests, GoldRequestsWithoutTokenOrWithAnUnsendableOneCarryNoAuthorization) {
    GameServer server;
    AccountScene scene(server.baseUrl());
    fillAccountValues(scene.data());
    scene.data().token.clear();
    scene.client().Client(State::GetGold);
    scene.stepUntilIdle();
    // CR LF ends a header line in HTTP, so this token written out unchanged would start a second
    // header named X-Injected.
    scene.data().token = "abc\r\nX-Injected: 1";
    scene.client().Client(State::AddGold);
    scene.stepUntilIdle();
    const std::vector<ReceivedRequest> received = server.received();
    ASSERT_EQ(received.size(), 2u);
    for (const ReceivedRequest& request : received) {
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;
        EXPECT_FALSE(request.hasHeader("X-Injected")) << request.path;
    }
}

TEST(AccountRequests, PostLogsUrlStatusAndSuccessInOrder) {
    GameServer server;
    AccountScene scene(server.baseUrl());
    fillAccountValues(scene.data());
    scene.client().Client(State::AddGold);
    scene.stepUntilIdle();
    const std::vector<std::string> lines = scene.log().debugLines();
    const std::vector<std::string> expected = {
        "start connectting......AddGold",
        server.baseUrl() + "/api/client/v1/user/addGold",
        "Status Code: 200",
        "connect success",
        "data:" + std::string(R"({"status":"success","result":"ok"})"),
        "add gold success",
        "result:ok",
    };
    // Lines logged before the request, such as those of the account data loading, are skipped.
    // From the start line on the comparison runs to the end of the log, so an extra, missing or
    // reordered line fails.
    auto start = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(start, lines.end());
    EXPECT_EQ(std::vector<std::string>(start, lines.end()), expected);
}

// currentState takes on the requested kind even when nothing is sent, while IsBusy stays false. A
// value without a name is logged as its number, here 42.
TEST(AccountRequests, NoneAndUnknownKindsLogTheStartAndSendNothing) {
    GameServer server;
    AccountScene scene(server.baseUrl());
    scene.client().Client(State::None);
    EXPECT_FALSE(scene.client().IsBusy);
    EXPECT_EQ(scene.client().currentState, State::None);
    scene.client().Client(static_cast<State>(42));
    EXPECT_FALSE(scene.client().IsBusy);
    EXPECT_EQ(scene.client().currentState, static_cast<State>(42));
    // Some frames run before the server is asked, so that a request put off to a later frame would
    // get its chance to start.
    scene.driver().step(5);
    EXPECT_TRUE(server.received().empty());
    const std::vector<std::string> lines = scene.log().debugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "start connectting......None"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "start connectting......42"), lines.end());
}

// While a request is in flight, other requests are dropped without a word; gold changes wait
// their turn in GoldLedger, in order, each with its values and its own operation id, and the
// balance reply counts the changes that have not reached the server yet.
TEST(AccountRequests, WhileBusyGoldChangesWaitInOrderAndOtherRequestsAreDropped) {
    GameServer server;
    server.reply("account", 200, R"({"status":"success","result":{"gold":500}})");
    AccountScene scene(server.baseUrl());
    fillAccountValues(scene.data());
    scene.data().LoginType = 1;
    LocalData::GetInstance().Gold = 700;
    scene.client().Client(State::GetGold);
    GoldLedger& ledger = GoldLedger::GetInstance();
    // Both changes show in the local balance at once, before any reply: 700 + 200 - 100 = 800.
    ledger.Credit(200, "reward");  // same frame: waits
    ledger.Spend(100, "skip", 0, {});  // waits behind it
    EXPECT_EQ(scene.client().currentState, State::GetGold);
    EXPECT_EQ(LocalData::GetInstance().Gold, 800);
    scene.client().Client(State::Login);  // still in flight: dropped
    // Stays -1 if the event never comes. The index is read inside the handler, at the moment of
    // the confirmation; fillAccountValues had set it to 99.
    int consumedIndex = -1;
    EventManage::Instance().On(EventName::Net_ConsumeGold_Success, [&](const EventManage::Arguments&) {
        consumedIndex = scene.data().CurConsumeGoldIndex;
        return std::any{};
    });
    // Ends with the balance reply. Taking over the server's 500 alone would lose the two waiting
    // changes, so they are added again: 500 + 200 - 100 = 600.
    scene.stepUntilIdle();
    EXPECT_EQ(LocalData::GetInstance().Gold, 600);  // 500 from the server and the two on their way
    // Waits for the ledger and the client together: an idle client alone does not mean that the
    // waiting changes have been sent.
    test_support::stepUntil([&] { return ledger.WaitingCount() == 0 && !scene.client().IsBusy; },
                            [&] { scene.driver().step(); }, std::chrono::seconds(10), std::chrono::microseconds(200));

    const std::vector<ReceivedRequest> received = server.received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].path, "/api/client/v1/user/account");
    EXPECT_EQ(received[1].path, "/api/client/v1/user/addGold");
    // rfind(prefix, 0) == 0 means "starts with". Only the beginning is compared, because the
    // operation id after it is not known in advance.
    EXPECT_EQ(received[1].body.rfind(R"({"gold":200,"userId":"17","operationId":")", 0), 0u) << received[1].body;
    EXPECT_EQ(received[2].path, "/api/client/v1/user/consumeGold");
    EXPECT_EQ(received[2].body.rfind(R"({"gold":100,"userId":"17","operationId":")", 0), 0u) << received[2].body;
    EXPECT_NE(received[1].body, received[2].body.substr(0, received[1].body.size()));
    EXPECT_EQ(scene.log().text().find("start connectting......Login"), std::string::npos);
    // Still 600 after both confirmations: a change already counted in the balance is not applied a
    // second time.
    EXPECT_EQ(LocalData::GetInstance().Gold, 600);
    EXPECT_EQ(consumedIndex, 98);  // the confirmation names the payer that sent it
}

// A failing answer to one kind of request, with the full tip text and the account fields that must
// be empty afterwards.
struct FailureCase {
    State state;
    int status;  // what the server answers; 0 = nothing listens on the port
    const char* message;
    bool clearsCredentials;
    bool clearsCode;
};

// POST kinds end their tip with "code:" and GET kinds with "code is:". Success means exactly 200,
// so 201 fails as well. Login and Register clear account and password, Register also the code; the
// other kinds leave all three alone.
const FailureCase kFailures[] = {
    {State::Login, 500, "Server connection failedcode:500", true, false},
    {State::Register, 201, "Server connection failedcode:201", true, true},
    {State::AddGold, 404, "Server connection failedcode:404", false, false},
    {State::GetGold, 404, "Server connection failedcode is:404", false, false},
    {State::GetCode, 500, "Server connection failedcode is:500", false, false},
    {State::Login, 0, "Server connection failedcode:0", true, false},
    {State::GetGold, 0, "Server connection failedcode is:0", false, false},
};

TEST(AccountRequests, StatusesOtherThan200AndRefusedConnectionsTakeTheFailurePath) {
    for (const FailureCase& failure : kFailures) {
        SCOPED_TRACE(NetClient::StateName(failure.state) + " " + std::to_string(failure.status));
        GameServer server;
        const std::string url = failure.status == 0
                                    ? "http://127.0.0.1:" + std::to_string(account_test::refusedPort())
                                    : server.baseUrl();
        AccountScene scene(url);
        // The body reads like a success, so the status alone must decide: a client that looked at
        // the body would set the gold to 5 instead of leaving 30. For status 0 these replies go
        // unused, as the client talks to the refused port.
        for (const char* name : {"register", "login", "getCode", "account", "addGold"})
            server.reply(name, failure.status, R"({"status":"success","result":{"gold":5}})");
        fillAccountValues(scene.data());
        scene.local().Gold = 30;
        int raised = 0;
        for (const char* name : {"Net_Login_Success", "Net_Register_Success", "Net_GetCode_Success"})
            EventManage::Instance().On(name, [&](const EventManage::Arguments&) { return std::any(++raised); });

        scene.client().Client(failure.state);
        scene.stepUntilIdle();
        EXPECT_FALSE(scene.client().IsBusy);
        EXPECT_TRUE(scene.tipShown());
        EXPECT_EQ(scene.tipText(), failure.message);
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(scene.local().Gold, 30);
        // The fields were filled above, so each comparison works both ways: cleared where the flag
        // is set, untouched where it is not.
        EXPECT_EQ(scene.data().userAccount.empty(), failure.clearsCredentials);
        EXPECT_EQ(scene.data().userPasswrod.empty(), failure.clearsCredentials);
        EXPECT_EQ(scene.data().code.empty(), failure.clearsCode);
        EXPECT_EQ(scene.data().userID, "17");
        EXPECT_EQ(scene.data().token, "tok-abc.123");
        // Memory only: the store learns of the clearing with the next save.
        EXPECT_EQ(scene.stores().values().hasKey("userAccount"), false);

        const std::vector<std::string> lines = scene.log().debugLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "connect failed,error code is " + std::to_string(failure.status)),
                  lines.end());
        // The GET path logs no "Status Code:" line on failure, while the POST path does, even for
        // status 0.
        const bool isGet = failure.state == State::GetGold || failure.state == State::GetCode;
        const bool loggedStatus =
            std::find(lines.begin(), lines.end(), "Status Code: " + std::to_string(failure.status)) != lines.end();
        EXPECT_EQ(loggedStatus, !isGet);
    }
}

TEST(AccountRequests, ATimedOutRequestFailsWithStatusZeroAndFreesTheClient) {
    GameServer server;
    // The answer would be a success but comes after 5000 ms, far beyond the client's 300 ms, so
    // only the time-out can make this login fail. It ends like a refused connection, with status
    // 0.
    server.reply("login", GameServer::Reply{200, R"({"status":"success"})", 5000ms});
    AccountScene scene(server.baseUrl(), 300ms);
    fillAccountValues(scene.data());
    scene.client().Client(State::Login);
    scene.stepUntilIdle();
    EXPECT_FALSE(scene.client().IsBusy);
    EXPECT_EQ(scene.tipText(), "Server connection failedcode:0");
    EXPECT_TRUE(scene.data().userAccount.empty());
    EXPECT_TRUE(scene.data().userPasswrod.empty());

    // The next request goes out and is answered normally.
    scene.client().Client(State::GetCode);
    scene.stepUntilIdle();
    EXPECT_EQ(server.received().back().path, "/api/client/v1/user/getCode");
    // "ok" is the result in the server's default reply; it replaces the "4711" filled in above.
    EXPECT_EQ(scene.data().code, "ok");
}

TEST(AccountRequests, AClientDestroyedMidRequestNeverCompletesIt) {
    GameServer server;
    server.reply("account", GameServer::Reply{200, R"({"status":"success","result":{"gold":9}})", 300ms});
    AccountScene scene(server.baseUrl());
    fillAccountValues(scene.data());
    // The gold starts at 0 and the reply carries 9, so a completion that still ran after the
    // destruction would show in the last check.
    scene.client().Client(State::GetGold);
    scene.driver().step();
    platform::Destroy(&scene.client().gameObject());
    scene.driver().step();
    EXPECT_EQ(NetClient::instance, nullptr);
    scene.driver().advance(1.0);
    EXPECT_EQ(scene.local().Gold, 0);
}

}  // namespace
