#include "account/AccountForm.h"

#include "account/DataTips.h"
#include "account/TavrinnetRegex.h"
#include "platform/engine/Engine.h"

using TavrinCommonSupport::TavrinnetRegex;

void AccountForm::StartForm() {
    buttonPassInfo->onClick.AddListener([this] { ClickPassInfo(); });
    buttonCode->onClick.AddListener([this] { ClickCode(); });
    keys.stopWaiting = [this] { return wait_.Leave(); };
    keys.StartMarker();
}

void AccountForm::ClearForm() {
    textPassInfo->SetActive(false);
    textAcc->SetText("");
    textPass->SetText("");
    textPassCor->SetText("");
    textCode->SetText("");
    textButtonCode->text = CODE_BUTTON_IDLE;
    timeButtonCodeCD = 0;
    // The first item takes the focus in the next frame in which the screen is on top.
    keys.ResetFocus();
    wasOnTop_ = false;
}

// Opening or closing the screen ends the presses under way: they belong to the screen below.
void AccountForm::OnEnable() {
    engine().EndPresses();
    AccountScreenKeys::ScreenOpened(this);
}

void AccountForm::OnDisable() {
    wait_.Leave();  // closed while a request waits: its answer changes nothing
    engine().EndPresses();
    AccountScreenKeys::ScreenClosed(this);
    wasOnTop_ = false;
}

void AccountForm::OnDestroy() { AccountScreenKeys::ScreenClosed(this); }

void AccountForm::Open() { gameObject().SetActive(true); }

void AccountForm::Close() { gameObject().SetActive(false); }

void AccountForm::ClickPassInfo() {
    textPassInfo->SetActive(true);
    Invoke("HidePassInfo", PASS_INFO_SECONDS, [this] { HidePassInfo(); });
}

void AccountForm::HidePassInfo() { textPassInfo->SetActive(false); }

void AccountForm::ClickCode() {
    if (timeButtonCodeCD > 0) return;
    if (!TavrinnetRegex::IsEmail(textAcc->text())) {
        Session().Say(DataTips::Email_Wrong);
        return;
    }
    RequestCode();
}

void AccountForm::Update(float dt) {
    wait_.Update();
    CodeCountdown::Step(timeButtonCodeCD, dt, *textButtonCode, [this](int seconds) { return CodeCaption(seconds); });
    keys.UpdateWhenOnTop(this, wasOnTop_, input(), engine().eventSystem());
}
