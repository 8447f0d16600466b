#pragma once
// The shop (step Shop): a tab of player skins, bought with gold and then worn on the board,
// and a tab of gold packs, bought through the host activity. Opened over the main menu or
// the result screen; its back button returns to the opener (`nextStep`). The save, the gold,
// the progress, the account and the server client are those of the session it is given.

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"
#include "player/GameSession.h"
#include "screens/UIStep.h"

namespace platform {
class Button;
class GameObject;
class Label;
}  // namespace platform

class ViewShop : public platform::Component, public GivenSession {
public:
    static constexpr std::array<std::int32_t, 3> GOLD_PACKS{1000, 2500, 4500};

    int type = 0;  // 0 = skins tab, 1 = gold packs tab
    platform::Button* buttonBack = nullptr;
    platform::Label* textGold = nullptr;
    platform::GameObject* objPlayer = nullptr;
    platform::GameObject* objGold = nullptr;
    platform::Button* buttonTypePlayer = nullptr;
    platform::Button* buttonTypeGold = nullptr;
    std::array<platform::SpriteId, 2> spriteBtnP{-1, -1};  // 0 = tab open, 1 = closed
    std::array<platform::SpriteId, 2> spriteBtnG{-1, -1};
    platform::Button* buttonP0 = nullptr;
    platform::Button* buttonP1 = nullptr;
    platform::Button* buttonP2 = nullptr;
    platform::Button* buttonG0 = nullptr;
    platform::Button* buttonG1 = nullptr;
    platform::Button* buttonG2 = nullptr;
    // State faces of each skin: element k is shown while the skin's state is k.
    std::array<platform::GameObject*, 3> buttonOjb0{};
    std::array<platform::GameObject*, 3> buttonOjb1{};
    std::array<platform::GameObject*, 3> buttonOjb2{};
    platform::GameObject* buttonGold0 = nullptr;
    platform::GameObject* buttonGold1 = nullptr;
    platform::GameObject* buttonGold2 = nullptr;
    platform::Label* textGold1 = nullptr;
    platform::Label* textGold2 = nullptr;
    static inline const std::string PACKS_NOT_SOLD = "Gold packs are not sold in this version: win gold by playing levels";
    // On the gold tab where no host activity takes payments: says that packs are not sold here.
    platform::GameObject* objNotSold = nullptr;
    UIStep nextStep = UIStep::Menu;
    int curScrollIndex = 0;
    platform::Button* buttonRefrush = nullptr;

    void InitData(int _type);
    void InitType(int value);
    void InitButtonState();
    void InitButtonGoldState();

    void ClickBack();
    void ClickTypePlayer();
    void ClickTypeGold();
    void ClickPlayer(int index);
    void ClickGold(int index);
    void ClickRefrush();
    // Credits the gold pack named by its index in decimal ("0", "1" or "2").
    void GetGold(const std::string& index);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool IsLoggedIn() const;
    void SetGameGoldLabel();
    // A visitor's purchase, paid here.
    void CompletePurchase(int index);
    // What follows a purchase once the skin is owned.
    void ShowPurchase();
    // The skin buttons whose purchase is on its way take no press and look it.
    void ShowBusyButtons();
    void ShowGold();
    int ledgerListener_ = 0;
};
