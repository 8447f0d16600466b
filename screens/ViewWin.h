#pragma once
// The result screen (step Win) that ends every level: records the best step count and the
// progress, pays the reward, and leads on to the next level, the level selection or the shop.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"

class ViewWin : public platform::Component {
public:
    static constexpr int REWARD_FIRST_CLEAR = 200;
    static constexpr int REWARD_REPLAY = 50;
    static constexpr int REWARD_SKIP = 10;
    static constexpr int REWARD_NEW_BEST_BASE = 100;
    static constexpr int REWARD_NEW_BEST_PER_STEP = 5;
    static constexpr int REWARD_NEW_BEST_MAX = 300;

    static constexpr const char* TITLE_SOLVED = "Level complete!";
    static constexpr const char* TITLE_SKIPPED = "Level skipped";

    std::int32_t type = 0;
    platform::Label* textTitle = nullptr;
    platform::Label* textTitleShadow = nullptr;
    platform::Button* buttonMenu = nullptr;
    platform::Button* buttonNext = nullptr;
    platform::Button* buttonShop = nullptr;
    platform::Label* textCurrentStep = nullptr;
    platform::Label* textBestStep = nullptr;
    platform::Label* textGold = nullptr;
    platform::Image* imageNewScore = nullptr;

    // Set-up when the screen is shown; resultType 1 lets the next button go on a level.
    void InitData(int resultType);
    void ClickMenu();
    void ClickNext();
    void ClickShop();

protected:
    void Start() override;
};
