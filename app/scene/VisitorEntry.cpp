#include "app/scene/VisitorEntry.h"

#include "account/DataLogin.h"
#include "platform/engine/GameObject.h"
#include "player/AndroidADAPI.h"
#include "player/AudioManager.h"
#include "player/LocalData.h"
#include "screens/ViewController.h"
#include "screens/ViewMenu.h"

void VisitorEntry::Start() {
    EnterAsVisitor();
    gameObject().SetActive(false);
    HideLoginScreen();
}

void VisitorEntry::EnterAsVisitor() {
    LocalData& data = LocalData::GetInstance();
    if (DataLogin* account = DataLogin::instance) {
        account->LoginType = 0;
        account->SaveLocalUserData();
    }
    data.SaveLocalData();
    data.SetCoinTotal(data.goldVisitor);
}

void VisitorEntry::HideLoginScreen() {
    if (AudioManager* audio = AudioManager::instance) audio->SetSoundState(1);
    if (ViewController* controller = ViewController::GetInstance(); controller && controller->startMenu)
        controller->startMenu->InitUseId();
    if (AndroidADAPI::instance) AndroidADAPI::instance->ShowBanner();
}
