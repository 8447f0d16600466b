#include "screens/ViewMenu.h"

#include "account/DataLogin.h"
#include "platform/engine/Engine.h"
#include "player/AudioManager.h"
#include "player/LocalData.h"
#include "player/ViewShop.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

void ViewMenu::Start() {
    buttonStart->onClick.AddListener([this] { StartClick(); });
    buttonSound->onClick.AddListener([this] { ClickSound(); });
    buttonExit->onClick.AddListener([this] { ExitClick(); });
    buttonShop->onClick.AddListener([this] { ClickShop(); });
    buttonCopy->onClick.AddListener([this] { ClickCopy(); });

    // The icon starts on "sound on", then the sound is switched off until the login screen
    // hides and switches it on again.
    AudioManager* audio = AudioManager::instance;
    if (audio) audio->soundState = 1;
    ImageSound->sprite = spriteSound[1];
    if (audio) audio->SetSoundState(0);
}

void ViewMenu::StartClick() {
    if (!IsCurrentStep(UIStep::Menu)) return;
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    controller->GotoScreen(UIStep::SelectLevel);
}

void ViewMenu::ClickSound() {
    if (!IsCurrentStep(UIStep::Menu)) return;
    PlayButtonClick();  // with the old state: switching on is silent, switching off clicks
    AudioManager* audio = AudioManager::instance;
    if (!audio) return;
    audio->SetSoundState(audio->soundState != 1 ? 1 : 0);
    ImageSound->sprite = spriteSound[audio->soundState != 0 ? 1 : 0];
}

void ViewMenu::ExitClick() {
    if (!IsCurrentStep(UIStep::Menu)) return;
    PlayButtonClick();
    ViewController::GetInstance()->ShowOrHideUI(UIStep::ExitPanel, true);
    Session().Save().SaveLocalData();
}

void ViewMenu::ClickShop() {
    if (!IsCurrentStep(UIStep::Menu)) return;
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    controller->ShowOrHideUI(UIStep::Shop, true);
    if (controller->shopPanel) controller->shopPanel->nextStep = UIStep::Menu;
}

void ViewMenu::ClickCopy() {
    if (textHasCopy->gameObject().activeSelf()) return;
    PlayButtonClick();
    engine().backend().setClipboardText(textUserID->text);
    textHasCopy->gameObject().SetActive(true);
    Invoke("HideTextHasCopy", COPY_NOTICE_SECONDS, [this] { HideTextHasCopy(); });
}

void ViewMenu::InitUseId() {
    const DataLogin* account = Session().Account();
    if (account && account->LoginType == 1) {
        textUserID->text = account->GetUserID();
        textHasCopy->gameObject().SetActive(false);
        buttonCopy->gameObject().SetActive(true);
    } else {
        buttonCopy->gameObject().SetActive(false);
    }
}

void ViewMenu::HideTextHasCopy() { textHasCopy->gameObject().SetActive(false); }
