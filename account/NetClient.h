#pragma once
// The game's one connection to the game server: one HTTP request at a time, built from the
// values in DataLogin at the moment of the call. A reply with status 200 goes to the reply
// handler of its kind (NetClientReplies.cpp); any other outcome, a time-out or a refused
// connection included, shows the connection-failure message.
//
// A request started while another is in flight is dropped, except the gold changes (add
// gold, consume gold): they wait their turn, in order, each with the values it was started
// with, and a balance reply counts the added gold still waiting on top of the server's.
//
// A scene component and singleton (`instance`). The scene wires webURL, appId and
// httpTimeout from the settings; each request reads them when it is built. Awake hooks the
// HTTP client's poll into the frame loop, so completions run on the main thread in a later
// frame.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/http/HttpClient.h"

class NetClient : public platform::Component {
public:
    enum class connectState : std::int32_t {
        None = 0,
        Register = 1,
        Login = 2,
        GetCode = 3,
        GetGold = 4,
        ConsumeGold = 5,
        ResetPassword = 6,
        RetrievePassword = 7,
        AddGold = 8,
    };

    static NetClient* instance;

    std::string webURL;  // scheme and host (and port), no trailing slash
    std::string apiURL;  // path of the request last built
    std::string appId;   // six decimal digits, sent in the "appId" header
    connectState currentState = connectState::None;
    bool IsBusy = false;
    // After this long a request takes the failure path of its routine (status 0).
    std::chrono::milliseconds httpTimeout = platform::HttpClient::kDefaultTimeout;

    // Starts a request of this kind and returns at once. While busy a gold change waits its
    // turn and any other request is dropped.
    void Client(connectState state);
    // Gold that add-gold requests still waiting to be sent will add on the server.
    std::int64_t WaitingAddedGold() const;

    // The reply handlers, each taking the body of a status-200 reply.
    void DataHandleRegister(std::string_view text);
    void DataHandleLogin(std::string_view text);
    void DataHandleToken(std::string_view text);
    void DataHandleGold(std::string_view text);
    void DataHandleConsumeGold(std::string_view text);
    void DataHandleResetPassword(std::string_view text);
    void DataHandleRetrievePassword(std::string_view text);
    void DataHandleAddGold(std::string_view text);

    // The name of a request kind as the log writes it; other numbers in decimal.
    static std::string StateName(connectState state);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // A gold change with the values of DataLogin it was started with.
    struct GoldChange {
        connectState state = connectState::None;
        std::int32_t gold = 0;
        std::int32_t consumeIndex = 0;
    };

    void Send(connectState state);
    // Sends the oldest waiting gold change when nothing is in flight.
    void SendWaiting();
    // Puts the values of the request in flight back into DataLogin for its reply handlers.
    void RestoreValuesInFlight() const;
    // headerType 0 = JSON body, 1 = form body.
    void ConnectPost(std::string url, std::string postBytes, int headerType);
    void ConnectGet(std::string url);
    void PostCompleted(const platform::HttpResponse& response);
    void HandlePost(const platform::HttpResponse& response);
    void GetCompleted(const platform::HttpResponse& response);
    // The token of the last login or registration, for the gold requests only.
    void AddAuthorization(platform::HttpHeaders& headers) const;
    void HandleAccountReply(std::string_view text, bool isLogin);
    // A balance from the server with the gold of the add-gold requests still waiting.
    std::int32_t BalanceWithWaitingChanges(std::int32_t serverBalance) const;

    platform::HttpClient http_;
    int frameHook_ = 0;
    std::deque<GoldChange> waiting_;
    GoldChange inFlight_;
};
