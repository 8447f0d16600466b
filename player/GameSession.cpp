#include "player/GameSession.h"

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "platform/store/KeyValueStore.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"
#include "player/SaveStore.h"
#include "puzzle/GameController.h"
#include "screens/ViewSystemTips.h"

LocalData& GameSession::Save() const { return save ? *save : LocalData::GetInstance(); }

platform::KeyValueStore* GameSession::Store() const { return store ? store : SaveStore::Values(); }

platform::CredentialStore* GameSession::Credentials() const { return credentials ? credentials : SaveStore::Credentials(); }

bool GameSession::Flush() const {
    platform::KeyValueStore* values = Store();
    if (!values) return false;
    if (values->flush()) return true;
    Say("Progress could not be saved: " + values->notSavingReason() + ".", SaveStore::FAILURE_NOTICE_SECONDS);
    return false;
}

GoldLedger& GameSession::Gold() const { return gold ? *gold : GoldLedger::GetInstance(); }

ProgressSync& GameSession::Progress() const { return progress ? *progress : ProgressSync::GetInstance(); }

NetClient* GameSession::Server() const { return server ? server : NetClient::instance; }

DataLogin* GameSession::Account() const { return account ? account : DataLogin::instance; }

void GameSession::Say(const std::string& text, float seconds) const {
    if (seconds <= 0) seconds = ViewSystemTips::SHOW_SECONDS;
    if (messages)
        messages(text, seconds);
    else if (ViewSystemTips::instance)
        ViewSystemTips::instance->show(text, seconds);
}

void GameSession::Wear(int skin) const {
    if (skinWorn)
        skinWorn(skin);
    else
        GameController::GetInstance().curPlayerID = skin;
}

std::string GameSession::AccountUser() const {
    const DataLogin* data = Account();
    return data && data->LoginType == 1 && !data->userID.empty() ? data->userID : std::string();
}

const GameSession& GameSession::Game() {
    static const GameSession game;
    return game;
}
