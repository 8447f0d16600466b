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
    const bool open = index < LocalData::GetInstance().levelCurMax;
    imageLock->gameObject().SetActive(!open);
    textNum->gameObject().SetActive(open);
}

void PrefabButtonLevel::ClickLevel() {
    platform::DebugLog::debug("view select level" + std::to_string(index));
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    if (!controller) return;
    if (index < LocalData::GetInstance().levelCurMax) {
        GameController::GetInstance().currentLevel = index;
        controller->ShowOrHideUI(UIStep::SelectLevel, false);
        controller->ShowOrHideUI(UIStep::Game, true);
    } else {
        controller->ShowOrHideUI(UIStep::TipsPanel, true, LanguageData::VIEWSELECT_LEVEL_UNLOCK, 0);
    }
}
