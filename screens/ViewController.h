#pragma once
// The one place that shows and hides the screens of the game scene. Keeps the current screen
// step, which every screen's handlers check before they act, starts a level when the puzzle
// screen is shown, and asks the server for the gold balance every 120 seconds while the
// player is logged in with an account (the account and the server client of the session it is
// given; its start notice goes to that session's message line).

#include <string>

#include "platform/engine/Component.h"
#include "player/GameSession.h"
#include "screens/ScreenPanels.h"
#include "screens/UIStep.h"

class HandController;

class ViewController : public platform::Component, public GivenSession {
public:
    static constexpr float GOLD_REFRESH_SECONDS = 120;

    static ViewController* instance;
    static ViewController* GetInstance() { return instance; }

    UIStep currentUIStep = UIStep::SelectLevel;
    // Panels, wired when the scene is built; the controller never creates or destroys one.
    ViewMenu* startMenu = nullptr;
    ViewGameExit* exitPanel = nullptr;
    ViewSelect* selectLevel = nullptr;
    ViewSelectMap* selectMap = nullptr;
    ViewGame* game = nullptr;
    TipsPanel* tipsPanel = nullptr;
    ViewPause* pausePanel = nullptr;
    ViewWin* winPanel = nullptr;
    ViewLose* losePanel = nullptr;
    ViewShop* shopPanel = nullptr;
    HandController* hand = nullptr;
    float timeRefrushGold = GOLD_REFRESH_SECONDS;

    // Shows or hides the panel of step, runs its set-up when shown, makes a shown step the
    // current one and resets the focus hand (except for the message panel). ext1 is the
    // message panel's text, ext2 the result screen's result type; other steps ignore both.
    void ShowOrHideUI(UIStep step, bool isShow, const std::string& ext1 = "", int ext2 = 0);

    // The one switch between the whole screens (the menu, the level selection, the map
    // selection, the puzzle): every screen shown is hidden, the panels over it first and the
    // puzzle (which brings the menu music back) after them, then `screen` is shown, set up
    // and current. Panels over a screen (a message, the pause or result screen, the shop, the
    // exit question) open and close with ShowOrHideUI.
    void GotoScreen(UIStep screen);
    // Where the focus hand is when a panel closes: on the screen beneath, or still on the
    // panel's own first button (the shop's back button: the hand's back key, which presses it,
    // then puts the focus on the screen beneath).
    enum class HandFocus { Beneath, StaysOnPanel };
    // Closes a panel over a screen and gives the step back to the screen `beneath`. A panel
    // opened over this one (the result screen over a message) keeps its step.
    void ClosePanel(UIStep panel, UIStep beneath, HandFocus focus = HandFocus::Beneath);

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    platform::GameObject* panelObject(UIStep step) const;
    void setUp(UIStep step, UIStep stepBefore, const std::string& ext1, int ext2);
};
