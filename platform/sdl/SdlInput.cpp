/*
 * Each SDL event goes through translate(), which appends zero or more InputEvents to the caller's
 * list. For keyboard, mouse and touch it remembers what is held, so a release is passed on only if
 * its press was. Positions come out in output pixels with y growing upwards, using the sizes from
 * the last setWindowSize(), which therefore has to follow every resize. releasePointers() ends
 * open presses early and forgets them, so the real releases that SDL sends afterwards are ignored.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>

#include "platform/sdl/InputMapping.h"

namespace platform {

namespace {

// The gap between the two limits keeps a stick resting near one threshold from producing a stream
// of presses and releases.
constexpr float kStickPress = 0.5f;    // the stick counts as an arrow press beyond this
constexpr float kStickRelease = 0.3f;  // and as released again below this

InputEvent keyEvent(InputEvent::Type type, int key) {
    InputEvent event;
    event.type = type;
    event.key = key;
    return event;
}

InputEvent pointerEvent(InputEvent::Type type, int pointer, Vec2 pos) {
    InputEvent event;
    event.type = type;
    event.pointer = pointer;
    event.pos = pos;
    return event;
}

}  // namespace

SdlInput::~SdlInput() { closeControllers(); }

// Clearing the map makes a second call harmless, such as an explicit call followed by the
// destructor's.
void SdlInput::closeControllers() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    controllers_.clear();
}

// Sizes are raised to at least 1 so that a window reported as 0 wide or high cannot cause a
// division by zero. A 1280 x 720 window with 2560 x 1440 output pixels gives a factor of 2 on both
// axes.
void SdlInput::setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    pixelWidth_ = std::max(pixelWidth, 1);
    pixelHeight_ = std::max(pixelHeight, 1);
    pixelsPerWindowX_ = static_cast<float>(pixelWidth_) / std::max(windowWidth, 1);
    pixelsPerWindowY_ = static_cast<float>(pixelHeight_) / std::max(windowHeight, 1);
}

// SDL counts y from the top, the result from the bottom: with a factor of 2 and 1440 pixels of
// height, window y 100 becomes 1440 - 200 = 1240.
Vec2 SdlInput::mousePixels(int x, int y) const {
    return {x * pixelsPerWindowX_, pixelHeight_ - y * pixelsPerWindowY_};
}

// SDL gives finger positions as fractions of the window, so the output size alone is enough: y
// 0.25 of 1440 pixels becomes 1080.
Vec2 SdlInput::fingerPixels(float x, float y) const {
    return {x * pixelWidth_, (1.0f - y) * pixelHeight_};
}

// Only a finger going down may create a slot; for other events an unknown finger yields -1 and the
// caller drops the event.
int SdlInput::touchSlot(SDL_FingerID finger, bool create) {
    auto known = touchSlots_.find(finger);
    if (known != touchSlots_.end()) return known->second;
    if (!create) return -1;
    int slot = 0;
    // Finds the lowest free slot, scanning again from the start after each clash because the map
    // is ordered by finger, not by slot. With slots 0 and 1 in use, lifting the first finger frees
    // 0, and the next touch gets 0 while the other keeps 1.
    for (bool taken = true; taken; ) {
        taken = false;
        for (auto& [id, used] : touchSlots_) {
            if (used == slot) {
                taken = true;
                ++slot;
                break;
            }
        }
    }
    touchSlots_[finger] = slot;
    return slot;
}

void SdlInput::stickAxis(int& state, float value, int negativeKey, int positiveKey,
                         std::vector<InputEvent>& out) {
    // Between the two thresholds the old state stands: 0.6 presses the positive key, 0.4 keeps it
    // held and 0.2 releases it.
    int wanted = state;
    if (value <= -kStickPress) wanted = -1;
    else if (value >= kStickPress) wanted = 1;
    else if (value > -kStickRelease && value < kStickRelease) wanted = 0;
    if (wanted == state) return;
    // The old arrow goes up before the new one goes down, so a stick flicked from -1 to 1 never
    // holds both directions at once.
    if (state != 0) out.push_back(keyEvent(InputEvent::Type::KeyUp, state < 0 ? negativeKey : positiveKey));
    if (wanted != 0) out.push_back(keyEvent(InputEvent::Type::KeyDown, wanted < 0 ? negativeKey : positiveKey));
    state = wanted;
}

void SdlInput::releasePointers(std::vector<InputEvent>& out) {
    if (mouseHeld_) {
        out.push_back(pointerEvent(InputEvent::Type::PointerUp, 0, lastMouse_));
        mouseHeld_ = false;
    }
    // Each slot has a position, since both are stored when the finger goes down, and the touch
    // ends where it was last seen.
    for (auto& [finger, slot] : touchSlots_) {
        out.push_back(pointerEvent(InputEvent::Type::PointerUp, slot, touchPositions_[finger]));
        out.back().touch = true;
    }
    touchSlots_.clear();
    touchPositions_.clear();
}

void SdlInput::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back(keyEvent(InputEvent::Type::Quit, 0));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Keys without a game meaning map to 0 and are dropped. Under Emscripten the release
            // of Return looks at keysDown_ rather than at the text field, so it goes out under the
            // same key as its press even if typing began or ended in between.
            int key = InputMapping::gameKeyForKeycode(event.key.keysym.sym);
            if (key == 0) break;
            bool down = event.type == SDL_KEYDOWN;
#ifdef __EMSCRIPTEN__
            // A TV browser's remote has arrows, Enter and Back: Enter confirms as the gamepad's
            // A button does, except while a field takes typing (there it stays Return).
            if (key == Key::Return && (down ? !textInputActive_ : keysDown_.count(Key::Return) == 0))
                key = Key::JoystickButton0;
#endif
            if (down) {
                // Auto-repeat passes only while typing, and only for the keys that InputMapping
                // lets repeat; otherwise a held key gives one KeyDown.
                if (event.key.repeat && !(textInputActive_ && InputMapping::repeatsWhileTyping(key))) break;
                // Leaving before the insert also suppresses the matching KeyUp. A key pressed
                // before typing began is already in keysDown_, so its release still gets through.
                if (textInputActive_ && InputMapping::isPrintable(key)) break;  // comes as Text
                keysDown_.insert(key);
            } else if (keysDown_.erase(key) == 0) {
                break;  // its press was not delivered
            }
            out.push_back(keyEvent(down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, key));
            break;
        }
        case SDL_TEXTINPUT: {
            InputEvent text;
            text.type = InputEvent::Type::Text;
            text.text = event.text.text;
            out.push_back(text);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report touches as mouse events under this id; they are skipped because
            // the finger events below already cover them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            Vec2 pos = mousePixels(event.button.x, event.button.y);
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseHeld_) break;  // a second down or a stray up
            mouseHeld_ = down;
            lastMouse_ = pos;
            out.push_back(pointerEvent(down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp, 0, pos));
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
            lastMouse_ = mousePixels(event.motion.x, event.motion.y);
            out.push_back(pointerEvent(InputEvent::Type::PointerMove, 0, lastMouse_));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = event.type == SDL_FINGERDOWN;
            int slot = touchSlot(event.tfinger.fingerId, down);
            if (slot < 0) break;
            Vec2 pos = fingerPixels(event.tfinger.x, event.tfinger.y);
            // Stored for moves too, so that releasePointers() has the latest place.
            touchPositions_[event.tfinger.fingerId] = pos;
            InputEvent::Type type = down ? InputEvent::Type::PointerDown
                                  : event.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                               : InputEvent::Type::PointerMove;
            out.push_back(pointerEvent(type, slot, pos));
            out.back().touch = true;
            // The slot is freed only after the event has been built with it.
            if (type == InputEvent::Type::PointerUp) {
                touchSlots_.erase(event.tfinger.fingerId);
                touchPositions_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here "which" is a device index, while the later controller events carry an instance
            // id, so the map is keyed by the id read from the opened controller.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                // SDL counts repeated opens of one device; closing the earlier one leaves a single
                // open for the single close on removal.
                if (controllers_.count(id)) SDL_GameControllerClose(controllers_[id]);
                controllers_[id] = controller;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto known = controllers_.find(event.cdevice.which);
            if (known != controllers_.end()) {
                SDL_GameControllerClose(known->second);
                controllers_.erase(known);
            }
            // A stick pushed over when the gamepad goes away would leave its arrow held, so both
            // axes are fed 0 to send the KeyUp. For an id with no stick entry this creates one at
            // rest, which sends nothing and is erased again.
            StickState& stick = sticks_[event.cdevice.which];
            stickAxis(stick.x, 0, Key::LeftArrow, Key::RightArrow, out);
            stickAxis(stick.y, 0, Key::UpArrow, Key::DownArrow, out);
            sticks_.erase(event.cdevice.which);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int key = InputMapping::gameKeyForControllerButton(
                static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (key == 0) break;
            out.push_back(keyEvent(event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::KeyDown
                                                                           : InputEvent::Type::KeyUp,
                                   key));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Scales the signed 16-bit value to about -1 to 1; a press therefore needs a raw value
            // of at least 16384.
            float value = event.caxis.value / 32767.0f;
            StickState& stick = sticks_[event.caxis.which];
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stickAxis(stick.x, value, Key::LeftArrow, Key::RightArrow, out);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)  // SDL's y grows downwards
                stickAxis(stick.y, value, Key::UpArrow, Key::DownArrow, out);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
