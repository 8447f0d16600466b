#include "screens/ViewSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/GridLayout.h"
#include "platform/log/DebugLog.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"
#include "player/Tools.h"
#include "puzzle/GameController.h"
#include "puzzle/MapContainer.h"
#include "screens/PrefabButtonLevel.h"
#include "screens/ScreenHelpers.h"
#include "screens/HandController.h"
#include "screens/ViewController.h"
#include "screens/ViewWin.h"

namespace {

constexpr float SWIPE_SHARE_OF_WIDTH = 0.05f;
constexpr float ROW_SPACING_AT_720 = 40;
constexpr float REFERENCE_HEIGHT = 720;

// Child k of parent among those not being destroyed: a page rebuilt in this frame still has
// its old buttons in the child list until the end of the frame.
platform::GameObject* liveChild(const platform::GameObject& parent, int k) {
    for (int i = 0; i < parent.childCount(); ++i) {
        platform::GameObject* child = parent.child(i);
        if (child->isDestroyed()) continue;
        if (k-- == 0) return child;
    }
    return nullptr;
}

}  // namespace

void ViewSelect::Awake() { fingerActionSensitivity = SWIPE_SHARE_OF_WIDTH * static_cast<float>(input().screenWidth()); }

void ViewSelect::Start() {
    ButtonBack->onClick.AddListener([this] { ClickBack(); });
    buttonLeft->onClick.AddListener([this] { ClickLeft(); });
    buttonRight->onClick.AddListener([this] { ClickRight(); });
    // The account's progress from another device came in: the page's buttons show it, in
    // place (a press on one of them goes on).
    progressListener_ = Session().Progress().OnChanged([this] {
        const int changes = Session().Progress().ProgressChanges();
        if (changes == progressShown_ || !gameObject().activeInHierarchy()) return;
        progressShown_ = changes;
        for (int k = 0; k < LEVELS_PER_PAGE; ++k)
            if (platform::GameObject* button = liveChild(*parentButtonLevel, k))
                if (auto* level = button->GetComponent<PrefabButtonLevel>()) level->InitData(level->index);
    });
}

void ViewSelect::OnDestroy() {
    if (progressListener_) Session().Progress().RemoveListener(progressListener_);
}

int ViewSelect::LevelInView() const {
    const ViewController* controller = ViewController::GetInstance();
    const int first = curPage * LEVELS_PER_PAGE;
    if (controller && controller->hand && controller->currentUIStep == UIStep::SelectLevel) {
        const int focused = controller->hand->currentButtonIndex - HAND_INDEX_FIRST_LEVEL;
        if (focused >= 0 && focused < LEVELS_PER_PAGE && controller->hand->imgHand &&
            controller->hand->imgHand->activeInHierarchy())
            return first + focused;
    }
    const int played = GameController::GetInstance().currentLevel;
    if (played >= first && played < first + LEVELS_PER_PAGE) return played;
    return std::clamp(Session().Save().levelCurMax - 1, first, first + LEVELS_PER_PAGE - 1);
}

std::string ViewSelect::RecordLine(int level, bool twoLines) const {
    const ProgressSync::Record record = Session().Progress().RecordOf(level);
    if (record.fewest <= 0) return {};
    const LocalData& data = Session().Save();
    const std::int32_t best = level >= 0 && level < static_cast<int>(data.levelStep.size())
                                  ? data.levelStep[static_cast<std::size_t>(level)]
                                  : 0;
    std::string line = "Level " + std::to_string(level + 1);
    if (best > 0) line += ": best " + std::to_string(best);
    return line + (twoLines ? "\n" : best > 0 ? ", " : ": ") + ViewWin::RecordText(record.fewest);
}

void ViewSelect::ShowRecord() {
    if (!textRecord) return;
    const std::string line = RecordLine(LevelInView(), recordOnTwoLines);
    if (textRecord->text != line) textRecord->text = line;
    const bool shown = !line.empty();
    if (textRecord->gameObject().activeSelf() != shown) textRecord->gameObject().SetActive(shown);
}

void ViewSelect::InitData() {
    parentButtonLevel->transform().localScale = platform::Vec3::uniform(0.2f);
    parentButtonLevel->TweenScale(1.0f, 0.2f);

    fingerActionSensitivity = SWIPE_SHARE_OF_WIDTH * static_cast<float>(input().screenWidth());
    fingerBeginX = fingerBeginY = fingerCurrentX = fingerCurrentY = fingerSegmentX = fingerSegmentY = 0;
    fingerTouchState = FINGER_STATE_NULL;

    // The page of the highest unlocked level; a save value out of range still opens a page.
    curPage = std::clamp((Session().Save().levelCurMax - 1) / LEVELS_PER_PAGE, 0, PAGE_COUNT - 1);

    if (auto* grid = parentButtonLevel->GetComponent<platform::GridLayout>()) {
        const int height = input().screenHeight();
        const float screenHeight = height > 0 ? static_cast<float>(height) : REFERENCE_HEIGHT;
        grid->spacing = {0, ROW_SPACING_AT_720 * REFERENCE_HEIGHT / screenHeight};
    }
    RefrushPanelButtonLevel();
    Invoke("RestHandBtnPos", 0.1f, [this] { RestHandBtnPos(); });
    Session().Progress().WantRecords();
}

void ViewSelect::RefrushPanelButtonLevel() {
    progressShown_ = Session().Progress().ProgressChanges();
    Tools::RemoveAllChildren(parentButtonLevel);
    for (int i = 0; i < LEVELS_PER_PAGE; ++i) {
        const int index = i + LEVELS_PER_PAGE * curPage;
        if (index < MapContainer::LEVEL_TOTAL) CreatePreCar(index, {1, 1, 1});
    }
    textPage->text = std::to_string(curPage + 1) + " / 10";
    ShowRecord();
}

void ViewSelect::CreatePreCar(std::int32_t index, platform::Vec3 position) {
    platform::GameObject* button = scene().Instantiate(prefabButtonLevel, parentButtonLevel, position);
    if (!button) return;
    button->setName("buttonLevel" + std::to_string(index + 1));  // found by number in tests and scripts
    if (auto* level = button->GetComponent<PrefabButtonLevel>()) {
        level->UseSession(&Session());
        level->InitData(index);
    }
    button->transform().localScale = platform::Vec3::one();
    button->transform().localPosition.z = 0;
}

void ViewSelect::RestHandBtnPos() {
    for (int k = 0; k < LEVELS_PER_PAGE; ++k) {
        platform::GameObject* levelButton = liveChild(*parentButtonLevel, k);
        if (btnHans[static_cast<size_t>(k)] && levelButton)
            btnHans[static_cast<size_t>(k)]->transform().localPosition = levelButton->transform().localPosition;
    }
}

void ViewSelect::ClickHandFun(int id) {
    platform::GameObject* levelButton = liveChild(*parentButtonLevel, id - HAND_INDEX_FIRST_LEVEL);
    if (!levelButton) return;
    if (auto* level = levelButton->GetComponent<PrefabButtonLevel>()) level->ClickLevel();
}

void ViewSelect::ClickLeft() {
    PlayButtonClick();
    curPage = curPage - 1 < 0 ? PAGE_COUNT - 1 : curPage - 1;
    RefrushPanelButtonLevel();
}

void ViewSelect::ClickRight() {
    PlayButtonClick();
    curPage = curPage + 1 > PAGE_COUNT - 1 ? 0 : curPage + 1;
    RefrushPanelButtonLevel();
}

void ViewSelect::ClickBack() {
    PlayButtonClick();
    ViewController* controller = ViewController::GetInstance();
    if (!controller) return;
    controller->GotoScreen(UIStep::Menu);
}

void ViewSelect::Update(float) {
    updateSwipe();
    ShowRecord();
}

void ViewSelect::updateSwipe() {
    const platform::Input& in = input();
    const platform::Vec2 pointer = in.mousePosition();
    // A swipe is this screen's only when it began here, not on a panel over it, and it ends
    // with its press, also when a screen change spent the press.
    if (fingerTouchState != FINGER_STATE_NULL && in.pointerPress() != followedPress) fingerTouchState = FINGER_STATE_NULL;
    if (in.GetMouseButtonDown(0) && fingerTouchState == FINGER_STATE_NULL && IsCurrentStep(UIStep::SelectLevel)) {
        fingerTouchState = FINGER_STATE_TOUCH;
        followedPress = in.pointerPress();
        fingerBeginX = pointer.x;
        fingerBeginY = pointer.y;
    }
    if (fingerTouchState == FINGER_STATE_TOUCH) {
        fingerCurrentX = pointer.x;
        fingerCurrentY = pointer.y;
        fingerSegmentX = fingerCurrentX - fingerBeginX;
        fingerSegmentY = fingerCurrentY - fingerBeginY;
    }
    if (fingerTouchState == FINGER_STATE_TOUCH &&
        fingerSegmentX * fingerSegmentX + fingerSegmentY * fingerSegmentY >
            fingerActionSensitivity * fingerActionSensitivity) {
        fingerTouchState = FINGER_STATE_ADD;
        if (std::fabs(fingerSegmentX) > std::fabs(fingerSegmentY)) {
            fingerSegmentY = 0;
            if (fingerSegmentX > 0) {
                platform::DebugLog::debug("right");
                ClickLeft();
            } else {
                platform::DebugLog::debug("left");
                ClickRight();
            }
        } else {
            fingerSegmentX = 0;
            platform::DebugLog::debug(fingerSegmentY > 0 ? "up" : "down");
        }
    }
    if (in.GetMouseButtonUp(0)) fingerTouchState = FINGER_STATE_NULL;
}
