#pragma once
// Builder of the puzzle screen in the game scene.

#include "app/scene/SpriteLoader.h"
#include "platform/engine/GameObject.h"

class ViewGame;

// The puzzle screen: the background, the floor and piece layers of the board, the five piece
// templates, the step and gold counters, the pause, undo, restart and skip buttons, the four
// direction buttons, the first-level guide and the floating gold indicator. Hidden; the
// screen controller shows it with step Game.
ViewGame* BuildGamePanel(platform::GameObject& parent, const SpriteLoader& sprite);
