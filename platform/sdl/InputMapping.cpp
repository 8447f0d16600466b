/*
 * Translates SDL keycodes and controller buttons into one shared set of game key codes, and
 * classifies those codes for text entry. It keeps no state. Letters and digits pass through as
 * their ASCII values, which is what lets isPrintable test plain character ranges.
 */
#include "platform/sdl/InputMapping.h"

#include "platform/engine/Backend.h"

namespace platform {

int InputMapping::gameKeyForKeycode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<int>(key);  // lower-case ASCII
    // Keypad digits have keycodes outside this range, so they fall through to the default and give
    // 0.
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int>(key);
    switch (key) {
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // Android back
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_SPACE: return Key::Space;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_F11: return Key::F11;
        default: return 0;
    }
}

// The D-pad and B yield the same codes as the arrow keys and Escape, so the result no longer tells
// which device was used. Buttons without a case, such as X, give 0.
int InputMapping::gameKeyForControllerButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::RightArrow;
        case SDL_CONTROLLER_BUTTON_A: return Key::JoystickButton0;  // south face button
        case SDL_CONTROLLER_BUTTON_B: return Key::Escape;           // east face button
        case SDL_CONTROLLER_BUTTON_Y: return Key::JoystickButton3;  // north face button
        default: return 0;
    }
}

bool InputMapping::repeatsWhileTyping(int gameKey) {
    return gameKey == Key::Backspace || gameKey == Key::Delete || gameKey == Key::LeftArrow ||
           gameKey == Key::RightArrow;
}

bool InputMapping::isPrintable(int gameKey) {
    // Expects a mapped code, not a raw keycode: 'a' (97) passes, while 0 for an unmapped key does
    // not.
    return gameKey == Key::Space || (gameKey >= '0' && gameKey <= '9') || (gameKey >= 'a' && gameKey <= 'z');
}

}  // namespace platform
