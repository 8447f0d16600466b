#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "screens/HandController.h"
#include "screens/ViewController.h"

using namespace platform;

// The focus hand: an object that follows the focused button, with the pointing hand image
// set off so that its fingertip touches the button's right edge. Hidden until the hand starts.
HandController* BuildHand(GameObject& parent, const SpriteLoader& sprite, int handleType) {
    GameObject* object = parent.CreateChild("HandController");
    auto* hand = object->AddComponent<HandController>();
    hand->handleType = handleType;
    Image* image = AddPicture(*object, "imgHand", sprite("ui/focus_hand.svg"),
                               HandController::FINGERTIP_OFFSET);
    hand->imgHand = &image->gameObject();
    hand->imgHand->SetActive(false);
    return hand;
}

void ConnectScreens(ViewController& controller) {
    HandController* hand = controller.hand;
    if (!hand) return;
    hand->menu = controller.startMenu;
    hand->gameExit = controller.exitPanel;
    hand->select = controller.selectLevel;
    hand->selectMap = controller.selectMap;
    hand->game = controller.game;
    hand->tipsPanel = controller.tipsPanel;
    hand->pause = controller.pausePanel;
    hand->win = controller.winPanel;
    hand->lose = controller.losePanel;
    hand->shop = controller.shopPanel;
}
