#include "screens/HandController.h"

#include <array>
#include <map>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "player/ViewShop.h"
#include "puzzle/ViewGame.h"
#include "screens/ScreenHelpers.h"
#include "screens/ViewController.h"
#include "screens/ViewGameExit.h"
#include "screens/ViewMenu.h"
#include "screens/ViewPause.h"
#include "screens/ViewSelect.h"
#include "screens/ViewSelectMap.h"
#include "screens/ViewWin.h"

namespace {

enum Arrow { UP, DOWN, LEFT, RIGHT };

// The screen the keys act on; none before the screen controller is built.
std::optional<UIStep> currentStep() {
    const ViewController* controller = ViewController::GetInstance();
    if (!controller) return std::nullopt;
    return controller->currentUIStep;
}
using MoveTable = std::map<int, std::array<int, 4>>;  // from -> {up, down, left, right}

const MoveTable MENU_MOVES = {
    {HandController::MENU_SOUND, {3, 3, 2, 1}},
    {HandController::MENU_START, {3, 3, 0, 2}},
    {HandController::MENU_EXIT, {3, 3, 1, 0}},
    {HandController::MENU_SHOP, {1, 1, 1, 1}},
};

const MoveTable SELECT_MOVES = {
    {6, {8, 13, 7, 8}},    {7, {12, 17, 12, 6}},  {8, {13, 13, 6, 9}},   {9, {14, 14, 8, 10}},
    {10, {15, 15, 9, 11}}, {11, {16, 16, 10, 12}}, {12, {17, 17, 11, 7}}, {13, {8, 8, 6, 14}},
    {14, {9, 9, 13, 15}},  {15, {10, 10, 14, 16}}, {16, {11, 11, 15, 17}}, {17, {12, 12, 16, 7}},
};

const MoveTable SHOP_PLAYER_MOVES = {
    {23, {25, 25, 24, 24}}, {24, {25, 25, 23, 23}}, {25, {23, 23, 27, 26}},
    {26, {23, 23, 25, 27}}, {27, {23, 23, 26, 25}},
};

const MoveTable SHOP_GOLD_MOVES = {
    {23, {28, 28, 24, 24}}, {24, {28, 28, 23, 23}}, {28, {24, 24, 30, 29}},
    {29, {24, 24, 28, 30}}, {30, {24, 24, 29, 28}},
};

int lookUp(const MoveTable& table, int from, Arrow arrow) {
    auto it = table.find(from);
    return it == table.end() ? from : it->second[arrow];
}

// Pause ring: up and left go 18 -> 31 -> 19 -> 18, down and right the other way round.
int pauseMove(int from, Arrow arrow) {
    const bool backwards = arrow == UP || arrow == LEFT;
    switch (from) {
        case HandController::PAUSE_MENU: return backwards ? HandController::PAUSE_RESTART : HandController::PAUSE_GOON;
        case HandController::PAUSE_RESTART: return backwards ? HandController::PAUSE_GOON : HandController::PAUSE_MENU;
        case HandController::PAUSE_GOON: return backwards ? HandController::PAUSE_MENU : HandController::PAUSE_RESTART;
        default: return from;
    }
}

// Result ring 20, 21, 22 in both directions; an index off the ring steps towards it.
int winMove(int from, Arrow arrow) {
    if (arrow == UP || arrow == LEFT) return from - 1 < HandController::WIN_MENU ? HandController::WIN_SHOP : from - 1;
    return from + 1 > HandController::WIN_SHOP ? HandController::WIN_MENU : from + 1;
}

platform::Button* buttonOn(platform::GameObject* object) {
    return object ? object->GetComponent<platform::Button>() : nullptr;
}

}  // namespace

// Return (and the keypad's Enter, which the front ends report as Return) confirms like P: a
// newcomer's first key, and the OK of remotes that send it.
int HandController::thirdConfirmKey() { return platform::Key::Return; }

bool HandController::confirmKeyDown(const platform::Input& input) {
    return input.GetKeyDown(platform::Key::P) || input.GetKeyDown(platform::Key::JoystickButton0) ||
           input.GetKeyDown(thirdConfirmKey());
}

void HandController::Start() {
    if (handleType == 0) return;
    if (imgHand) imgHand->SetActive(true);
    Pulse();
    InitHandIndex();
}

// The hand pulses while its image shows (and keys are in use, ShowWhileKeysInUse); a hidden
// hand's pulse would only keep frames coming.
void HandController::Pulse() {
    const bool shows = imgHand && imgHand->activeSelf() && input().keysInUse();
    if (shows && !pulse_) {
        pulse_ = gameObject().TweenScale(0.7f, 0.5f)->SetLoops(-1, platform::LoopType::Yoyo);
    } else if (!shows && pulse_) {
        pulse_->Kill();
        pulse_.reset();
        transform().localScale = platform::Vec3::one();
    }
}

void HandController::InitHandIndex() {
    if (handleType == 0) return;
    if (imgHand) imgHand->SetActive(true);
    InitAllButton();
    const std::optional<UIStep> step = currentStep();
    if (!step) return;
    switch (*step) {
        case UIStep::Menu: currentButtonIndex = MENU_START; break;
        case UIStep::ExitPanel: currentButtonIndex = EXIT_YES; break;
        case UIStep::SelectLevel: currentButtonIndex = SELECT_LEVEL_FIRST; break;
        case UIStep::SelectMap: currentButtonIndex = SELECT_MAP_DEFAULT; break;
        case UIStep::TipsPanel:
        case UIStep::Game:
            if (imgHand) imgHand->SetActive(false);
            break;
        // Continue first: OK pressed straight after pausing must not throw the level's moves away.
        case UIStep::Pause: currentButtonIndex = PAUSE_GOON; break;
        case UIStep::Win: currentButtonIndex = WIN_NEXT; break;
        case UIStep::Shop: currentButtonIndex = SHOP_PLAYER_FIRST; break;
        case UIStep::Lose: break;
    }
}

void HandController::InitAllButton() {
    std::vector<platform::Button*> ring(BUTTON_COUNT, nullptr);
    if (menu) {
        ring[MENU_SOUND] = menu->buttonSound;
        ring[MENU_START] = menu->buttonStart;
        ring[MENU_EXIT] = menu->buttonExit;
        ring[MENU_SHOP] = menu->buttonShop;
    }
    if (gameExit) {
        ring[EXIT_YES] = gameExit->ButtonYes;
        ring[EXIT_NO] = gameExit->ButtonNo;
    }
    if (select) {
        ring[SELECT_LEFT] = select->buttonLeft;
        ring[SELECT_RIGHT] = select->buttonRight;
        for (int k = 0; k < ViewSelect::LEVELS_PER_PAGE; ++k)
            ring[static_cast<size_t>(SELECT_LEVEL_FIRST + k)] = buttonOn(select->btnHans[static_cast<size_t>(k)]);
    }
    if (pause) {
        ring[PAUSE_MENU] = pause->buttonMenu;
        ring[PAUSE_GOON] = pause->buttonGoon;
        ring[PAUSE_RESTART] = pause->buttonRestart;
    }
    if (win) {
        ring[WIN_MENU] = win->buttonMenu;
        ring[WIN_NEXT] = win->buttonNext;
        ring[WIN_SHOP] = win->buttonShop;
    }
    if (shop) {
        ring[SHOP_TAB_PLAYER] = shop->buttonTypePlayer;
        ring[SHOP_TAB_GOLD] = shop->buttonTypeGold;
        ring[SHOP_PLAYER_FIRST] = shop->buttonP0;
        ring[SHOP_PLAYER_FIRST + 1] = shop->buttonP1;
        ring[SHOP_PLAYER_FIRST + 2] = shop->buttonP2;
        ring[SHOP_GOLD_FIRST] = shop->buttonG0;
        ring[SHOP_GOLD_FIRST + 1] = shop->buttonG1;
        ring[SHOP_GOLD_FIRST + 2] = shop->buttonG2;
    }
    allButton = std::move(ring);
}

namespace {

// The focus index after an arrow on the given screen; unchanged where no table says otherwise.
int arrowMove(const HandController& hand, UIStep step, int from, Arrow arrow) {
    switch (step) {
        case UIStep::Menu: return lookUp(MENU_MOVES, from, arrow);
        case UIStep::ExitPanel: return from == HandController::EXIT_YES ? HandController::EXIT_NO : HandController::EXIT_YES;
        case UIStep::SelectLevel: return lookUp(SELECT_MOVES, from, arrow);
        case UIStep::Pause: return pauseMove(from, arrow);
        case UIStep::Win: return winMove(from, arrow);
        case UIStep::Shop:
            if (!hand.shop) return from;
            if (hand.shop->type == 0) return lookUp(SHOP_PLAYER_MOVES, from, arrow);
            if (hand.shop->type == 1) return lookUp(SHOP_GOLD_MOVES, from, arrow);
            return from;
        default: return from;
    }
}

}  // namespace

void HandController::ClickUp() {
    const std::optional<UIStep> step = currentStep();
    if (handleType == 0 || !input().GetKeyDown(platform::Key::UpArrow) || !step) return;
    currentButtonIndex = arrowMove(*this, *step, currentButtonIndex, UP);
}

void HandController::ClickDown() {
    const std::optional<UIStep> step = currentStep();
    if (handleType == 0 || !input().GetKeyDown(platform::Key::DownArrow) || !step) return;
    currentButtonIndex = arrowMove(*this, *step, currentButtonIndex, DOWN);
}

void HandController::ClickLeft() {
    const std::optional<UIStep> step = currentStep();
    if (handleType == 0 || !input().GetKeyDown(platform::Key::LeftArrow) || !step) return;
    currentButtonIndex = arrowMove(*this, *step, currentButtonIndex, LEFT);
}

void HandController::ClickRight() {
    const std::optional<UIStep> step = currentStep();
    if (handleType == 0 || !input().GetKeyDown(platform::Key::RightArrow) || !step) return;
    currentButtonIndex = arrowMove(*this, *step, currentButtonIndex, RIGHT);
    moveTo();
}

void HandController::ClickSureDown() {
    const std::optional<UIStep> step = currentStep();
    if (handleType == 0 || !confirmKeyDown(input()) || !step) return;
    isHaveClick = true;
    switch (*step) {
        case UIStep::SelectLevel:
            if (currentButtonIndex == SELECT_LEFT || currentButtonIndex == SELECT_RIGHT) {
                ClickBack(focusedButton());
            } else if (select) {
                select->ClickHandFun(currentButtonIndex);
            }
            break;
        case UIStep::Game:
            if (game) game->ClickStepBack();
            break;
        case UIStep::TipsPanel: break;
        default: ClickBack(focusedButton()); break;
    }
}

void HandController::ClickSureUp() {}

void HandController::ClickReturn() {
    const std::optional<UIStep> step = currentStep();
    if (handleType == 0 || !input().GetKeyDown(platform::Key::Escape) || !step) return;
    switch (*step) {
        case UIStep::Menu:
            if (menu) ClickBack(menu->buttonExit);
            break;
        case UIStep::ExitPanel:
            if (gameExit) ClickBack(gameExit->ButtonNo);
            break;
        case UIStep::SelectLevel:
            if (select) ClickBack(select->ButtonBack);
            break;
        case UIStep::SelectMap:
            if (selectMap) ClickBack(selectMap->ButtonBack);
            break;
        case UIStep::Game:
            if (game) ClickBack(game->buttonPause);
            break;
        case UIStep::Pause:
            if (game) game->ClickPause();
            break;
        case UIStep::Win:
            if (win) ClickBack(win->buttonMenu);
            break;
        case UIStep::Shop:
            if (!shop) break;
            focusScreenBelowShop();
            ClickBack(shop->buttonBack);
            focusScreenBelowShop();
            break;
        case UIStep::TipsPanel:
        case UIStep::Lose: break;
    }
}

void HandController::focusScreenBelowShop() {
    if (shop->nextStep == UIStep::Menu) currentButtonIndex = MENU_START;
    else if (shop->nextStep == UIStep::Win) currentButtonIndex = WIN_NEXT;
}

void HandController::ClickBack(platform::Button* btn) {
    if (btn) btn->Press();
}

void HandController::Update(float dt) {
    if (handleType == 0) return;
    ShowWhileKeysInUse(gameObject(), input());
    Pulse();
    // Keys typed into a text field belong to the field ("p" is also the confirm key).
    if (engine().eventSystem().focusedField()) return;
    ClickUp();
    ClickDown();
    ClickLeft();
    ClickRight();
    ClickSureDown();
    ClickReturn();
    if (isHaveClick) {
        scene().wakeIn(0);
        timer += dt;
        if (timer >= 0.00001f) {
            timer = 0;
            isHaveClick = false;
        }
    }
    moveTo();
}

platform::Button* HandController::focusedButton() const {
    if (currentButtonIndex < 0 || currentButtonIndex >= static_cast<int>(allButton.size())) return nullptr;
    return allButton[static_cast<size_t>(currentButtonIndex)];
}

void HandController::moveTo() {
    platform::Button* focused = focusedButton();
    if (!focused) return;
    // The fingertip rests on the button's right edge, a little above its middle, so that the
    // hand leaves the button's number or label (inside or beneath it) in sight, and pulses
    // about that point.
    const platform::GameObject& target = focused->gameObject();
    const platform::WorldTransform world = target.worldTransform();
    const platform::Vec2 size = target.transform().size;
    gameObject().SetWorldPosition(world.position + platform::Vec3{world.scale.x * size.x / 2,
                                                                  world.scale.y * size.y * EDGE_RAISE, 0});
}
