#include "account/DataLogin.h"

#include <optional>

#include "platform/log/DebugLog.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"
#include "player/Utils.h"

DataLogin* DataLogin::instance = nullptr;

namespace {

constexpr const char* kPasswordName = "userPasswrod";

void logAccountLine(const DataLogin& data) { Utils::Log("userAccount=" + data.userAccount + "userID=" + data.userID); }

}  // namespace

void DataLogin::Awake() {
    instance = this;
    LoadLocalUserData();
}

void DataLogin::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DataLogin::LoadLocalUserData() {
    Utils::Log("加载玩家本地账号数据");
    if (platform::KeyValueStore* store = Session().Store()) {
        userAccount = store->getString("userAccount", userAccount);
        userID = store->getString("userID", userID);
        LoadPassword();
        userDataRemember = store->getInt("userDataRemember", userDataRemember);
        LoginType = store->getInt("LoginType", LoginType);
    } else {
        platform::DebugLog::error("Account data: no save store; starting with the initial values");
    }
    logAccountLine(*this);
    Utils::Log("userDataRemember=" + std::to_string(userDataRemember) + "LoginType=" + std::to_string(LoginType));
}

void DataLogin::LoadPassword() {
    platform::KeyValueStore& store = *Session().Store();
    platform::CredentialStore* credentials = Session().Credentials();
    if (store.hasKey(kPasswordName)) {
        // Written in the clear by an earlier version: move it into the credential store. The
        // plain copy goes only once the protected one is safe.
        const std::string plain = store.getString(kPasswordName, "");
        userPasswrod = plain;
        if (credentials && credentials->set(kPasswordName, plain)) {
            store.deleteKey(kPasswordName);
            if (!store.flush()) platform::DebugLog::error("Account data: the old plain password could not be removed yet");
        } else {
            platform::DebugLog::error("Account data: the password could not be moved into the credential store; kept where it was");
        }
        return;
    }
    if (!credentials) return;
    if (std::optional<std::string> stored = credentials->get(kPasswordName)) userPasswrod = *stored;
}

void DataLogin::SaveLocalUserData() {
    Utils::Log("存储玩家本地账号数据");
    if (platform::KeyValueStore* store = Session().Store()) {
        store->setString("userAccount", userAccount);
        store->setString("userID", userID);
        platform::CredentialStore* credentials = Session().Credentials();
        if (!credentials || !credentials->set(kPasswordName, userPasswrod))
            platform::DebugLog::error("Account data: the password could not be stored");
        store->setInt("userDataRemember", userDataRemember);
        store->setInt("LoginType", LoginType);
        if (!Session().Flush()) platform::DebugLog::error("Account data: the save store could not be written");
    } else {
        platform::DebugLog::error("Account data: no save store; not saved");
    }
    logAccountLine(*this);
    Utils::Log("userDataRemember=" + std::to_string(userDataRemember) + " LoginType=" + std::to_string(LoginType));
}
