#pragma once
// Turns SDL events into the engine's InputEvents: keys and gamepad buttons become game key
// codes, the left mouse button behaves as one touch, touches get small pointer indices, and
// the left stick moves in discrete arrow-key bumps. While a text field has the keyboard,
// printable keys arrive only as typed text: typing "p" into a name must not press P.

#include <SDL2/SDL.h>

#include <map>
#include <set>
#include <vector>

#include "platform/engine/Backend.h"

namespace platform {

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in SDL's window coordinates and in output pixels (they differ on high-DPI).
    void setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void setTextInputActive(bool active) { textInputActive_ = active; }

    // Appends what the event means to the game (often nothing).
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    void closeControllers();
    // Ends a held mouse press and the touches (the window lost focus).
    void releasePointers(std::vector<InputEvent>& out);

private:
    struct StickState {
        int x = 0, y = 0;  // -1, 0, 1: which arrow the stick holds down on each axis
    };
    Vec2 mousePixels(int x, int y) const;
    Vec2 fingerPixels(float x, float y) const;
    int touchSlot(SDL_FingerID finger, bool create);
    void stickAxis(int& state, float value, int negativeKey, int positiveKey,
                   std::vector<InputEvent>& out);

    float pixelsPerWindowX_ = 1, pixelsPerWindowY_ = 1;
    int pixelWidth_ = 1280, pixelHeight_ = 720;
    bool textInputActive_ = false;
    std::set<int> keysDown_;  // game keys delivered as down and not yet as up
    bool mouseHeld_ = false;
    Vec2 lastMouse_;
    std::map<SDL_FingerID, int> touchSlots_;
    std::map<SDL_FingerID, Vec2> touchPositions_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<SDL_JoystickID, StickState> sticks_;
};

}  // namespace platform
