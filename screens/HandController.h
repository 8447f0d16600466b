#pragma once
// Remote-control navigation: a pulsing hand over one button of the current screen, moved by
// the arrow keys; the confirm key presses the button under it and the back key presses the
// screen's back button. Every button the hand can visit sits in one 32-entry ring, and each
// screen step has its own default index and table of moves. With handleType 0 the hand is
// never shown and the keys do nothing here.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/anim/Tween.h"
#include "platform/engine/Vec3.h"
#include "platform/engine/ui/Button.h"
#include "screens/ScreenPanels.h"

class HandController : public platform::Component {
public:
    static constexpr int BUTTON_COUNT = 32;
    // Focus indices of the ring.
    static constexpr int MENU_SOUND = 0, MENU_START = 1, MENU_EXIT = 2, MENU_SHOP = 3;
    static constexpr int EXIT_YES = 4, EXIT_NO = 5;
    static constexpr int SELECT_LEFT = 6, SELECT_RIGHT = 7, SELECT_LEVEL_FIRST = 8, SELECT_LEVEL_LAST = 17;
    static constexpr int SELECT_MAP_DEFAULT = 15;
    static constexpr int PAUSE_MENU = 18, PAUSE_GOON = 19, PAUSE_RESTART = 31;
    static constexpr int WIN_MENU = 20, WIN_NEXT = 21, WIN_SHOP = 22;
    static constexpr int SHOP_TAB_PLAYER = 23, SHOP_TAB_GOLD = 24, SHOP_PLAYER_FIRST = 25, SHOP_GOLD_FIRST = 28;
    // Where the hand image sits so that its fingertip is at the hand object's origin.
    static constexpr platform::Vec3 FINGERTIP_OFFSET{25, -35, 0};
    static constexpr float EDGE_RAISE = 0.1f;  // the fingertip's height on the right edge, above the middle

    platform::GameObject* imgHand = nullptr;
    std::int32_t handleType = 1;  // 0 = remote-control mode off
    ViewMenu* menu = nullptr;
    ViewGameExit* gameExit = nullptr;
    ViewSelect* select = nullptr;
    ViewSelectMap* selectMap = nullptr;
    ViewGame* game = nullptr;
    TipsPanel* tipsPanel = nullptr;
    ViewPause* pause = nullptr;
    ViewWin* win = nullptr;
    ViewLose* lose = nullptr;
    ViewShop* shop = nullptr;
    std::vector<platform::Button*> allButton;
    std::int32_t currentButtonIndex = 0;
    float timer = 0;
    bool isHaveClick = false;

    // Rebuilds the ring and puts the focus on the current screen's default button.
    void InitHandIndex();
    void InitAllButton();
    void ClickUp();
    void ClickDown();
    void ClickLeft();
    void ClickRight();
    void ClickSureDown();
    void ClickSureUp();
    void ClickReturn();
    // Runs the click handlers of btn, exactly as a tap on it would.
    void ClickBack(platform::Button* btn);
    // allButton[currentButtonIndex], or null before the ring is built.
    platform::Button* focusedButton() const;

    // The third confirm code: Return.
    static int thirdConfirmKey();
    static bool confirmKeyDown(const platform::Input& input);

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void moveTo();
    void Pulse();
    platform::TweenHandle pulse_;
    // The back key in the shop: the focus that fits the screen the shop returns to.
    void focusScreenBelowShop();
};
