#pragma once
// The player's account state: the account remembered on the device and its password, the
// user id from the game server, the login type, the token and code of the last exchanges,
// and the pending values through which screens hand their inputs to NetClient.
//
// A scene component and singleton: Awake stores it in `instance` and loads the stored values.
// Four values live in the save store ("userAccount", "userID", "userDataRemember",
// "LoginType"); the password lives in the protected credential store under "userPasswrod".
// Memory is the truth; only SaveLocalUserData writes, and no accessor saves. The stores are
// those of the session it was given; Awake loads from the game's own.

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "player/GameSession.h"

class DataLogin : public platform::Component, public GivenSession {
public:
    static DataLogin* instance;

    // Stored values.
    std::string userAccount;
    std::string userID;
    std::string userPasswrod;
    std::int32_t userDataRemember = 1;  // 1 = fill in the stored credentials at start
    std::int32_t LoginType = 0;         // 0 = visitor, 1 = server account

    // Whether this device holds a way in: a stored account with its password, or, after a
    // visitor login, the visitor account (its account and password are the save data's).
    bool HasStoredSignIn(const std::string& visitorAcc, const std::string& visitorPass) const {
        if (!userAccount.empty() && !userPasswrod.empty()) return true;
        return LoginType == 0 && !visitorAcc.empty() && !visitorPass.empty();
    }

    // In memory only.
    std::string code;   // verification code of the registration in progress
    std::string token;  // from the last registration or login reply; never logged or stored
    std::string CurAccount;
    std::string CurPassword;
    std::string CurCode;
    std::int32_t CurGoldConsumeNum = 0;
    std::int32_t CurConsumeGoldIndex = 0;  // 99 = an undo, 0 to 2 = the skin being bought
    std::int32_t CurAddGold = 0;
    std::string CurOperationId;  // id of the gold change the next gold request carries (GoldLedger)
    // Counts the player's account choices (a login asked for, visitor chosen, a wait for the
    // server left with Back): an answer to a request sent under an earlier choice changes
    // nothing.
    std::uint32_t choice = 0;

    const std::string& GetUserAccount() const { return userAccount; }
    void SetUserAccount(std::string value) { userAccount = std::move(value); }
    const std::string& GetUserID() const { return userID; }
    void SetUserID(std::string value) { userID = std::move(value); }
    const std::string& GetUserPassword() const { return userPasswrod; }
    void SetUserPasswrod(std::string value) { userPasswrod = std::move(value); }
    const std::string& GetCode() const { return code; }
    void SetCode(std::string value) { code = std::move(value); }
    const std::string& GetToken() const { return token; }
    void SetTokne(std::string value) { token = std::move(value); }
    std::int32_t GetUserDataRemember() const { return userDataRemember; }
    void SetUserDataRemember(std::int32_t value) { userDataRemember = value; }

    // Reads the stored values, each with its current value as the default. A password still
    // kept in the plain store by an earlier version moves into the credential store.
    void LoadLocalUserData();
    // Writes the stored values and flushes the store.
    void SaveLocalUserData();


protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadPassword();

};
