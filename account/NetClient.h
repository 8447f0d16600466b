#pragma once
// The game's one connection to the game server: one HTTP request at a time, built from the
// values in DataLogin at the moment of the call. A reply with status 200 goes to the reply
// handler of its kind (NetClientReplies.cpp); any other outcome, a time-out or a refused
// connection included, shows the connection-failure message.
//
// A request started while another is in flight is dropped. Gold changes wait their turn in
// GoldLedger, which sends them one at a time with an operation id and hears their outcome
// from here. The answer to an account or balance request (anything but a gold change) sent
// before the player made another account choice (DataLogin::choice) changes nothing, its
// failure message included.
//
// A scene component and singleton (`instance`). The scene wires webURL, appId and
// httpTimeout from the settings; each request reads them when it is built. Awake hooks the
// HTTP client's poll into the frame loop, so completions run on the main thread in a later
// frame. What it needs of the game (the account data, the gold ledger, the progress, the save,
// the message line) it takes from the session it was given.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/http/HttpClient.h"
#include "platform/json/Json.h"
#include "player/GameSession.h"

class NetClient : public platform::Component, public GivenSession {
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
        // Beside the eight: the account's progress and the rewards the server checks.
        ReportWin = 9,
        ReportSkip = 10,
        SyncProgress = 11,
        Progress = 12,
        Records = 13,
        RefundGold = 14,
    };

    static NetClient* instance;
    // How often a still screen looks for the reply of a request on its way.
    static constexpr double REPLY_POLL_SECONDS = 0.05;

    std::string webURL;  // scheme and host (and port), no trailing slash
    std::string apiURL;  // path of the request last built
    std::string appId;   // six decimal digits, sent in the "appId" header
    connectState currentState = connectState::None;
    bool IsBusy = false;
    // The number of the request sent last (counted from 1).
    std::uint64_t lastRequest = 0;
    // After this long a request takes the failure path of its routine (status 0).
    std::chrono::milliseconds httpTimeout = platform::HttpClient::kDefaultTimeout;

    // Starts a request of this kind and returns at once; dropped while another is in flight.
    void Client(connectState state);
    // The same with more members for the request's JSON body (a report's level and moves, the
    // progress to merge), beside the user id.
    void Client(connectState state, platform::OrderedJson fields);

    // Whether request number `request` is still waiting for its answer.
    bool IsOnItsWay(std::uint64_t request) const { return IsBusy && request == lastRequest; }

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
    // What a request was sent with, for its completion.
    struct InFlight {
        std::int32_t gold = 0;
        std::int32_t consumeIndex = 0;
        std::string operationId;
        std::string userId;
        std::uint32_t choice = 0;
    };

    void Send(connectState state, platform::OrderedJson fields);
    // Hands the answer of a progress request (or its failure: no reply) to ProgressSync.
    void ReportProgress(const platform::HttpResponse& response) const;
    // Puts the values of the request in flight back into DataLogin for its reply handlers.
    void RestoreValuesInFlight() const;
    // False (and logged) when the player made another account choice since the request left.
    bool StillWanted() const;
    // Tells GoldLedger how the gold change in flight ended.
    void ReportOperation(const platform::HttpResponse& response) const;
    // headerType 0 = JSON body, 1 = form body.
    void ConnectPost(std::string url, std::string postBytes, int headerType);
    void ConnectGet(std::string url);
    void PostCompleted(const platform::HttpResponse& response);
    void HandlePost(const platform::HttpResponse& response);
    void GetCompleted(const platform::HttpResponse& response);
    // The token of the last login or registration, for the gold requests only.
    void AddAuthorization(platform::HttpHeaders& headers) const;
    void HandleAccountReply(std::string_view text, bool isLogin);

    platform::HttpClient http_;
    int frameHook_ = 0;
    InFlight inFlight_;
};
