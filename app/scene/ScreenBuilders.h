#pragma once
// Builders of the screens' panels in the game scene, one function per panel (each in the
// source file of its name), and the logo scene. Each object carries the name of the field
// that holds it ("buttonStart", "textUserID", ...), so tests and scripted runs find them.
// Panels come back hidden, except the main menu, which the game scene starts on.

#include "app/scene/SpriteLoader.h"
#include "platform/engine/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "screens/ScreenPanels.h"

class HandController;
class ViewController;
class ViewSystemTips;

// The screen controller's object; build it first in the game scene (it loads the save data).
ViewController* BuildScreenController(platform::GameObject& parent);
ViewMenu* BuildMenuPanel(platform::GameObject& parent, const SpriteLoader& sprite);
ViewGameExit* BuildExitPanel(platform::GameObject& parent, const SpriteLoader& sprite);
ViewSelect* BuildSelectPanel(platform::GameObject& parent, const SpriteLoader& sprite);
ViewSelectMap* BuildSelectMapPanel(platform::GameObject& parent, const SpriteLoader& sprite);
ViewPause* BuildPausePanel(platform::GameObject& parent, const SpriteLoader& sprite);
ViewWin* BuildWinPanel(platform::GameObject& parent, const SpriteLoader& sprite);
ViewLose* BuildLosePanel(platform::GameObject& parent, const SpriteLoader& sprite);
TipsPanel* BuildTipsPanel(platform::GameObject& parent, const SpriteLoader& sprite);
// The message line's strip in a landscape canvas: at the foot, below the puzzle screen's
// board frame. Upright it is fitted to the width at the canvas's foot, below the puzzle
// screen's direction cross.
inline constexpr platform::Rect MESSAGE_LINE_LANDSCAPE{0, -316, 880, 64};
// The message line (hidden by itself when created).
ViewSystemTips* BuildSystemTips(platform::GameObject& parent, const SpriteLoader& sprite);
// The focus hand; build it last so that it is drawn over every panel. handleType 0 turns the
// remote-control mode off.
HandController* BuildHand(platform::GameObject& parent, const SpriteLoader& sprite, int handleType);
// Gives the focus hand the panels the controller was wired with.
void ConnectScreens(ViewController& controller);

// The logo scene: loads "Game" in the background and hands over on a key press.
void BuildLogoScene(platform::Scene& scene, const SpriteLoader& sprite);
