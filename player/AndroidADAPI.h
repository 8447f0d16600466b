#pragma once
// The only door to the host activity that takes payments for gold packs and shows adverts.
// Every call writes its log line first; the host is reached only when the game runs inside
// one (Android). On a desktop there is no host: a gold-pack purchase opens nothing, and the
// player is told in the message line that packs cannot be bought on this device.
//
// A scene component and singleton (`instance`). The host reports a completed payment by
// calling GetGold on the object named "AndroidADAPI".

#include <functional>
#include <string>

#include "platform/engine/Component.h"

class AndroidADAPI : public platform::Component {
public:
    static inline const std::string OBJECT_NAME = "AndroidADAPI";
    static inline const std::string PAY_NOT_AVAILABLE = "gold packs can not be bought on this device";

    static AndroidADAPI* instance;

    // The host activity: receives a method name and its text arguments. Empty off Android,
    // where the bridge only logs.
    using Activity = std::function<void(const std::string& method, const std::string& argument)>;
    static Activity activity;

    void PayOfAndroid(const std::string& _payMID);
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void ShowBanner();

    // Call-back of the host: a payment of the gold pack gdid ("0", "1" or "2") went through.
    void GetGold(const std::string& gdid);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CallActivity(const std::string& method, const std::string& argument = "");
};
