#include "player/AndroidADAPI.h"

#include "platform/log/DebugLog.h"
#include "player/ViewShop.h"
#include "screens/ViewController.h"
#include "screens/ViewSystemTips.h"

AndroidADAPI* AndroidADAPI::instance = nullptr;
AndroidADAPI::Activity AndroidADAPI::activity;

void AndroidADAPI::Awake() { instance = this; }

void AndroidADAPI::Start() {
    // A host activity is attached by the Android front end before the scene starts; a desktop
    // build has none and keeps `activity` empty.
    if (!activity) platform::DebugLog::info("AndroidADAPI: no host activity; payments and adverts are off");
}

void AndroidADAPI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AndroidADAPI::PayOfAndroid(const std::string& _payMID) {
    platform::DebugLog::debug("pay of android mid is " + _payMID);
    if (activity) {
        activity("Pay", _payMID);
        return;
    }
    // Without a host nothing can take the payment: say so instead of doing nothing visible.
    if (ViewSystemTips::instance) ViewSystemTips::instance->show(PAY_NOT_AVAILABLE);
}

void AndroidADAPI::LoadInterstitialAd() {
    platform::DebugLog::debug("LoadInterstitialAd");
    CallActivity("LoadInterstitialAd");
}

void AndroidADAPI::ShowInterstitialAd() {
    platform::DebugLog::debug("ShowInterstitialAd");
    CallActivity("ShowInterstitialAd");
}

void AndroidADAPI::ShowBanner() {
    platform::DebugLog::debug("show banner ad");
    CallActivity("showBannerAd");
}

void AndroidADAPI::GetGold(const std::string& gdid) {
    ViewController* controller = ViewController::GetInstance();
    if (!controller || !controller->shopPanel) {
        platform::DebugLog::error("AndroidADAPI: a payment of pack " + gdid + " arrived without a shop");
        return;
    }
    controller->shopPanel->GetGold(gdid);
}

void AndroidADAPI::CallActivity(const std::string& method, const std::string& argument) {
    if (activity) activity(method, argument);
}
