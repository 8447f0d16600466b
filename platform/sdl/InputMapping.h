#pragma once
// Physical keys and gamepad buttons -> the game's key codes (platform::Key).

#include <SDL2/SDL.h>

namespace platform {

class InputMapping {
public:
    // 0 when the key means nothing to the game.
    static int gameKeyForKeycode(SDL_Keycode key);
    static int gameKeyForControllerButton(SDL_GameControllerButton button);
    // Key repeats from the OS count as presses only for these, and only while text input is on.
    static bool repeatsWhileTyping(int gameKey);
    // Letters, digits and space: while text input is on they arrive as typed text only.
    static bool isPrintable(int gameKey);
};

}  // namespace platform
