#include "screens/PrefabButtonLevel.h"

#include <string>

#include "platform/engine/ui/Button.h"
#include "platform/log/DebugLog.h"
#include "player/LanguageData.h"
#include "player/LocalData.h"
#include "puzzle/GameController.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"

void PrefabButtonLevel::Start() {
    if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener([this] { ClickLevel(); });
}

void PrefabButtonLevel::InitData(std::int32_t levelIndex) {
    index = levelIndex;
    textNum->text = std::to_string(index + 1);
    const LocalData& data = Session().Save();
    const bool open = index < data.levelCurMax;
    imageLock->gameObject().SetActive(!open);
    textNum->gameObject().SetActive(open);

    // A level behind the highest unlocked one was passed: solved when it has a best step
    // count, otherwise by a skip.
    const std::int32_t best = index >= 0 && index < static_cast<std::int32_t>(data.levelStep.size())
                                  ? data.levelStep[static_cast<std::size_t>(index)]
                                  : 0;
    const bool solved = open && best > 0;
    const bool skipped = open && best == 0 && index + 1 < data.levelCurMax;
    if (imageSolved) imageSolved->gameObject().SetActive(solved);
    if (textBest) {
        textBest->text = "best " + std::to_string(best);
        textBest->gameObject().SetActive(solved);
    }
    if (textSkipped) textSkipped->gameObject().SetActive(skipped);
}

void PrefabButtonLevel::ClickLevel() {
    platform::DebugLog::debug("view select level" + std::to_string(index));
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    if (!controller) return;
    if (index < Session().Save().levelCurMax) {
        GameController::GetInstance().currentLevel = index;
        controller->GotoScreen(UIStep::Game);
    } else {
        controller->ShowOrHideUI(UIStep::TipsPanel, true, LanguageData::VIEWSELECT_LEVEL_UNLOCK, 0);
    }
}
