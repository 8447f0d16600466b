#pragma once
// The result screen (step Win) that ends every level: records the best step count and the
// progress, pays the reward, and leads on to the next level, the level selection or the shop.
// The reward follows puzzle::recordLevelResult, the rule the server pays by: a visitor is paid
// on the device; an account holder's win is reported to the server (GoldLedger::ReportWin),
// which replays its moves and pays, and a skip was reported when it was paid. The fewest moves
// of all players on the level show beneath, from the server's last word (ProgressSync). The
// save, the gold and the progress are those of the session it is given.

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "player/GameSession.h"

class ViewWin : public platform::Component, public GivenSession {
public:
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
    platform::Label* textRecord = nullptr;  // "best of all players: N", hidden while none is known

    static std::string RecordText(int fewest) { return "best of all players: " + std::to_string(fewest); }

    // Set-up when the screen is shown; resultType 1 lets the next button go on a level.
    void InitData(int resultType);
    void ClickMenu();
    void ClickNext();
    void ClickShop();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowRecord();
    void ShowAnsweredReward();
    int progressListener_ = 0;
    int level_ = 0;
    std::string reportId_;  // the reported win shown here, until the server answers it
};
